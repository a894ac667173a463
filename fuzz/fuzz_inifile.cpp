// The ini file reader and writer: any file content is read or refused as damaged (and then never
// overwritten); a value written reads back exactly, or the write is refused and the file stays
// as it was.

#include "coreerror.h"
#include "fuzzcommon.h"
#include "inifile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/fuzz.ini");
    const QByteArray content(reinterpret_cast<const char*>(data), qsizetype(size));
    {
        QFile file(path);
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(content);
    }
    core::IniFile ini(path);
    // the first line of the input names a section, key and value to write
    const QString text = fuzz::text(data, size);
    const QStringList parts = text.section(QLatin1Char('\n'), 0, 0).split(QLatin1Char('|'));
    const QString section = parts.value(0, QStringLiteral("vorl"));
    const QString key = parts.value(1, QStringLiteral("loginname"));
    const QString value = parts.value(2, text);
    bool damaged = false;
    try {
        (void)ini.readString(section, key, QStringLiteral("fallback"));
    } catch (const core::DamagedFileError&) {
        damaged = true;
    } catch (const core::Error&) {
        return 0;
    }
    try {
        ini.writeString(section, key, value);
        fuzz::require(!damaged, "a damaged file is never written");
        fuzz::require(ini.readString(section, key) == value, "a written value reads back");
    } catch (const core::Error&) {
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        fuzz::require(file.readAll() == content, "a refused write leaves the file as it was");
    }
    return 0;
}
