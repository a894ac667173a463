#pragma once

#include <QString>
#include <QStringList>

namespace core {

// A Windows-style ini file: [section] lines, key=value lines, ";" or "#" comments.
// Sections and keys compare without regard to case. A value with leading or trailing blanks is
// written between double quotes so the blanks survive; one pair of enclosing quotes is removed
// on reading. Writing keeps every other line of the file as it was and replaces the file
// atomically. A file that is not valid UTF-8 or holds a line of none of these forms raises
// DamagedFileError and is never overwritten. A write that could not read back (a line break in
// the value or a name, a key holding "=" or starting like a comment or section, names with
// blanks at either end) raises core::Error and leaves the file as it was.
class IniFile {
public:
    explicit IniFile(const QString& path);

    const QString& path() const { return m_path; }

    QString readString(const QString& section, const QString& key, const QString& fallback = QString()) const;
    void writeString(const QString& section, const QString& key, const QString& value);

private:
    QStringList readLines() const;

    QString m_path;
};

} // namespace core
