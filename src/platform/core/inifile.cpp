/*
 * Reads and changes single values of an ini file by working on its list of text lines. Both public
 * operations re-read the file through readLines, which checks the lines with parseLine before it
 * returns them, so the loops that parse them again can ignore the ok flag. A write checks its
 * arguments first, then replaces or inserts one entry and rewrites the whole file.
 */
#include "inifile.h"

#include "coreerror.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

namespace core {

namespace {

enum class LineKind { Blank, Section, Entry };

struct Line {
    LineKind kind = LineKind::Blank;
    QString name;  // section or key
    QString value; // entries only
};

// Sorts a line into one of the three kinds and sets ok to false when it fits none. Comments come
// back as Blank, so callers pass over them without a case of their own. " Port = 5 " gives an
// Entry named "Port" with the value "5".
Line parseLine(const QString& raw, bool* ok)
{
    *ok = true;
    const QString text = raw.trimmed();
    if (text.isEmpty() || text.startsWith(QLatin1Char(';')) || text.startsWith(QLatin1Char('#')))
        return {};
    if (text.startsWith(QLatin1Char('['))) {
        if (!text.endsWith(QLatin1Char(']'))) {
            *ok = false;
            return {};
        }
        return {LineKind::Section, text.mid(1, text.size() - 2).trimmed(), {}};
    }
    const qsizetype eq = raw.indexOf(QLatin1Char('='));
    // eq is -1 without an equals sign and 0 when the line starts with one; neither leaves a key
    // name.
    if (eq <= 0 || raw.left(eq).trimmed().isEmpty()) {
        *ok = false;
        return {};
    }
    QString value = raw.mid(eq + 1);
    const QString trimmed = value.trimmed();
    // The size test keeps a lone quote character from counting as both the opening and the closing
    // one.
    if (trimmed.size() >= 2 && trimmed.startsWith(QLatin1Char('"')) && trimmed.endsWith(QLatin1Char('"')))
        value = trimmed.mid(1, trimmed.size() - 2);
    else
        value = trimmed;
    return {LineKind::Entry, raw.left(eq).trimmed(), value};
}

QString encodeValue(const QString& value)
{
    // A value that already has enclosing quotes gets a second pair, because parseLine removes
    // exactly one: "a" is stored as ""a"" and reads back as "a".
    if (value != value.trimmed() || (value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"'))))
        return QLatin1Char('"') + value + QLatin1Char('"');
    return value;
}

bool hasLineBreak(const QString& text)
{
    return text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'));
}

// what a line of the file cannot carry so that it reads back the same
void checkWritable(const QString& path, const QString& section, const QString& key, const QString& value)
{
    auto refuse = [&](const QString& why) {
        throw Error(QStringLiteral("The file %1 cannot hold %2.").arg(path, why));
    };
    if (section.isEmpty() || section != section.trimmed() || hasLineBreak(section))
        refuse(QStringLiteral("the section name \"%1\"").arg(section.simplified()));
    // These tests mirror parseLine: the first equals sign ends the key, and a leading bracket,
    // semicolon or hash would turn the entry into another kind of line.
    if (key.isEmpty() || key != key.trimmed() || hasLineBreak(key) || key.contains(QLatin1Char('='))
        || key.startsWith(QLatin1Char('[')) || key.startsWith(QLatin1Char(';')) || key.startsWith(QLatin1Char('#')))
        refuse(QStringLiteral("the key name \"%1\"").arg(key.simplified()));
    if (hasLineBreak(value))
        refuse(QStringLiteral("a value with a line break for the key %1").arg(key));
}

} // namespace

IniFile::IniFile(const QString& path)
    : m_path(path)
{
}

QStringList IniFile::readLines() const
{
    QFile file(m_path);
    if (!file.exists())
        return {};
    if (!file.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("The file %1 cannot be read.").arg(m_path));
    QByteArray bytes = file.readAll();
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    // Stateless makes a multi-byte character cut off at the end of the data an error instead of
    // something held back for a next call.
    auto decoder = QStringDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder(bytes);
    if (decoder.hasError())
        throw DamagedFileError(m_path, QStringLiteral("it is not a text file"));
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString& line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    }
    // Text that ends in a line break splits into an extra empty piece; dropping it keeps each
    // write from adding one more blank line.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (int i = 0; i < lines.size(); ++i) {
        bool ok = false;
        parseLine(lines[i], &ok);
        if (!ok)
            throw DamagedFileError(m_path, QStringLiteral("line %1 is not a section or a key").arg(i + 1));
    }
    return lines;
}

QString IniFile::readString(const QString& section, const QString& key, const QString& fallback) const
{
    bool inSection = false;
    bool ok = false;
    for (const QString& raw : readLines()) {
        const Line line = parseLine(raw, &ok);
        if (line.kind == LineKind::Section)
            inSection = line.name.compare(section, Qt::CaseInsensitive) == 0;
        else if (inSection && line.kind == LineKind::Entry && line.name.compare(key, Qt::CaseInsensitive) == 0)
            return line.value;
    }
    return fallback;
}

void IniFile::writeString(const QString& section, const QString& key, const QString& value)
{
    checkWritable(m_path, section, key, value);
    QStringList lines = readLines();
    const QString entry = key + QLatin1Char('=') + encodeValue(value);
    bool inSection = false;
    bool ok = false;
    int sectionEnd = -1; // index after the last line of the section
    bool done = false;
    for (int i = 0; i < lines.size() && !done; ++i) {
        const Line line = parseLine(lines[i], &ok);
        if (line.kind == LineKind::Section) {
            // The next header ends the search, so of two sections with the same name the first is
            // the one changed. readString also meets that one first and so finds the new value.
            if (inSection)
                break;
            inSection = line.name.compare(section, Qt::CaseInsensitive) == 0;
            if (inSection)
                sectionEnd = i + 1;
        } else if (inSection) {
            if (line.kind == LineKind::Entry && line.name.compare(key, Qt::CaseInsensitive) == 0) {
                lines[i] = entry;
                done = true;
            } else if (line.kind == LineKind::Entry) {
                // Moves past entries but not past blanks or comments. With the lines [A], x=1, a
                // blank and [B], sectionEnd goes from 1 to 2, and a new key of A is inserted at
                // index 2, before the blank.
                sectionEnd = i + 1;
            }
        }
    }
    if (!done) {
        if (sectionEnd < 0) {
            lines << QLatin1Char('[') + section + QLatin1Char(']') << entry;
        } else {
            lines.insert(sectionEnd, entry);
        }
    }

    QDir().mkpath(QFileInfo(m_path).absolutePath());
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly))
        throw Error(QStringLiteral("The file %1 cannot be written.").arg(m_path));
    // readLines removed the line ends, so the lines are all written with CRLF whatever they had
    // before. A failed write needs no test here, because QSaveFile remembers it and commit then
    // fails.
    file.write((lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8());
    if (!file.commit())
        throw Error(QStringLiteral("The file %1 cannot be written.").arg(m_path));
}

} // namespace core
