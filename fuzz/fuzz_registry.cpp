// The registry file reader and writer: any file content is read or refused as damaged (and then
// never overwritten); a value written reads back exactly.

#include "coreerror.h"
#include "fuzzcommon.h"
#include "registry.h"

#include <QFile>
#include <QTemporaryDir>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QTemporaryDir dir;
    core::Registry registry(core::RegistryRoot::CurrentUser, dir.path());
    const QByteArray content(reinterpret_cast<const char*>(data), qsizetype(size));
    {
        // The bytes go straight to the registry's own path, before its first read. Truncating
        // removes the previous input's content, as the directory is shared by all calls.
        QFile file(registry.filePath());
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(content);
    }
    const QString text = fuzz::text(data, size);
    // The text is cut by position: 24 characters of key, 8 of name, the rest as value. 40
    // characters give 24, 8 and 8; 10 give a key with an empty name and value.
    const QString key = text.left(24).isEmpty() ? QStringLiteral("Software\\Erp") : text.left(24);
    const QString name = text.mid(24, 8);
    const QString value = text.mid(32);
    bool damaged = false;
    try {
        (void)registry.value(key, name);
        (void)registry.keyExists(key);
        (void)registry.valueNames(key);
    } catch (const core::DamagedFileError&) {
        // No return here: the write below must still be tried, to show that it is refused.
        damaged = true;
    } catch (const core::Error&) {
        return 0;
    }
    try {
        registry.writeString(key, name, value);
        // A broken property aborts instead of throwing, so the handlers below cannot swallow it.
        fuzz::require(!damaged, "a damaged file is never written");
        fuzz::require(registry.value(key, name) == value, "a written value reads back");
    } catch (const core::DamagedFileError&) {
        fuzz::require(damaged, "only a damaged file refuses a write");
        QFile file(registry.filePath());
        file.open(QIODevice::ReadOnly);
        fuzz::require(file.readAll() == content, "a damaged file stays as it was");
    } catch (const core::Error&) {
    }
    return 0;
}
