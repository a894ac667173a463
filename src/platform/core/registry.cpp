/*
 * Keeps named strings under named keys in one JSON file per root, shaped as a "keys" object that
 * holds one object per key. Readers load and check the whole file at each call and take no lock,
 * relying on writeStore to replace the file in one step. Changes go through modifyStore, which
 * locks, reads, runs a callback and writes when the callback returns true. The callbacks must
 * therefore return false when they leave the keys as they were.
 */
#include "registry.h"

#include "coreerror.h"
#include "paths.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>
#include <QSaveFile>

#include <atomic>
#include <functional>

namespace core {

namespace {

constexpr auto kKeys = "keys";

// Counts replaced files, not calls: writing a text that is already stored does not raise it.
std::atomic<std::uint64_t> g_writes{0};

// the name as stored, nullopt when missing (an empty name, the key's unnamed value, is a name)
std::optional<QString> findName(const QJsonObject& object, const QString& name)
{
    // A scan is needed because QJsonObject looks names up by exact case. Returning the stored
    // spelling lets callers use it for such a lookup; if two names differ in case alone, the first
    // one met is taken.
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (it.key().compare(name, Qt::CaseInsensitive) == 0)
            return it.key();
    }
    return std::nullopt;
}

QJsonObject readStore(const QString& path)
{
    QFile file(path);
    if (!file.exists())
        return {};
    if (!file.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("The file %1 cannot be read.").arg(path));
    const QByteArray bytes = file.readAll();
    // A missing file is an empty store, but an empty file is damage. Treating them alike would let
    // the next write replace a file that had lost its content.
    if (bytes.trimmed().isEmpty())
        throw DamagedFileError(path, QStringLiteral("it is empty"));
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError)
        throw DamagedFileError(path, QStringLiteral("%1 at offset %2").arg(error.errorString()).arg(error.offset));
    if (!doc.isObject() || !doc.object().value(QLatin1String(kKeys)).isObject())
        throw DamagedFileError(path, QStringLiteral("it holds no registry keys"));
    const QJsonObject keys = doc.object().value(QLatin1String(kKeys)).toObject();
    // Checked up front because toObject and toString turn a wrong type into an empty result
    // without an error, and a later write would then drop what was there.
    for (auto it = keys.begin(); it != keys.end(); ++it) {
        if (!it.value().isObject())
            throw DamagedFileError(path, QStringLiteral("the key %1 is not a key").arg(it.key()));
        const QJsonObject values = it.value().toObject();
        for (auto v = values.begin(); v != values.end(); ++v) {
            if (!v.value().isString())
                throw DamagedFileError(path, QStringLiteral("the value %1 is not a string").arg(v.key()));
        }
    }
    return keys;
}

void writeStore(const QString& path, const QJsonObject& keys)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw Error(QStringLiteral("The file %1 cannot be written.").arg(path));
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    QJsonObject top;
    top.insert(QLatin1String(kKeys), keys);
    file.write(QJsonDocument(top).toJson(QJsonDocument::Indented));
    if (!file.commit())
        throw Error(QStringLiteral("The file %1 cannot be written.").arg(path));
}

// Runs change() on the keys read under the store's lock and writes them back.
void modifyStore(const QString& folder, const QString& path, const std::function<bool(QJsonObject&)>& change)
{
    ensurePrivateDir(folder);
    QLockFile lock(path + QStringLiteral(".lock"));
    lock.setStaleLockTime(30000);
    if (!lock.tryLock(20000))
        throw Error(QStringLiteral("The file %1 is locked by another program.").arg(path));
    // The read has to follow the lock. Keys read earlier could lack a write that another program
    // has just finished, and writing them back would undo it.
    QJsonObject keys = readStore(path);
    if (change(keys)) {
        writeStore(path, keys);
        // Reached after a successful commit; an exception from reading or writing leaves the count
        // alone, and the lock is released on the way out.
        ++g_writes;
    }
}

} // namespace

std::uint64_t registryWriteCount()
{
    return g_writes.load();
}

QString registryRootName(RegistryRoot root)
{
    return root == RegistryRoot::CurrentConfig ? QStringLiteral("HKEY_CURRENT_CONFIG")
                                               : QStringLiteral("HKEY_CURRENT_USER");
}

std::optional<RegistryRoot> registryRootFromName(const QString& name)
{
    // A root added to the enum must be added to this list and to registryRootName, or its name
    // will not be recognised.
    for (RegistryRoot root : {RegistryRoot::CurrentConfig, RegistryRoot::CurrentUser}) {
        if (name.compare(registryRootName(root), Qt::CaseInsensitive) == 0)
            return root;
    }
    return std::nullopt;
}

// m_path is built from m_folder, so m_folder must stay declared first: members are initialised in
// the order of their declaration.
Registry::Registry(RegistryRoot root, const QString& folder)
    : m_folder(folder.isEmpty() ? configDir() : folder)
    , m_path(m_folder + QLatin1Char('/') + registryRootName(root) + QStringLiteral(".json"))
{
}

std::optional<QString> Registry::value(const QString& key, const QString& name) const
{
    const QJsonObject keys = readStore(m_path);
    const std::optional<QString> keyName = findName(keys, key);
    if (!keyName)
        return std::nullopt;
    const QJsonObject values = keys.value(*keyName).toObject();
    const std::optional<QString> valueName = findName(values, name);
    if (!valueName)
        return std::nullopt;
    return values.value(*valueName).toString();
}

QString Registry::readString(const QString& key, const QString& name) const
{
    return value(key, name).value_or(QString());
}

void Registry::writeString(const QString& key, const QString& name, const QString& text)
{
    modifyStore(m_folder, m_path, [&](QJsonObject& keys) {
        // With Software\App stored, a write to SOFTWARE\APP takes the stored spelling and changes
        // that key instead of adding a second one.
        const QString keyName = findName(keys, key).value_or(key);
        QJsonObject values = keys.value(keyName).toObject();
        const std::optional<QString> found = findName(values, name);
        const QString valueName = found.value_or(name);
        // The test of found matters for empty texts: a missing value also reads as empty, so
        // without it a new name with an empty text would not be stored.
        if (found && values.value(valueName).toString() == text)
            return false;
        values.insert(valueName, text);
        // values is a copy, so the change reaches the store through this insert.
        keys.insert(keyName, values);
        return true;
    });
}

void Registry::removeValue(const QString& key, const QString& name)
{
    modifyStore(m_folder, m_path, [&](QJsonObject& keys) {
        const std::optional<QString> keyName = findName(keys, key);
        if (!keyName)
            return false;
        QJsonObject values = keys.value(*keyName).toObject();
        const std::optional<QString> valueName = findName(values, name);
        if (!valueName)
            return false;
        values.remove(*valueName);
        // The key stays even when its last value is gone, so keyExists still answers true.
        keys.insert(*keyName, values);
        return true;
    });
}

bool Registry::keyExists(const QString& key) const
{
    return findName(readStore(m_path), key).has_value();
}

void Registry::createKey(const QString& key)
{
    // Spares the lock and the folder creation when the key is already there. The callback asks
    // again because another program may add the key in between, and inserting an empty object
    // would then wipe its values.
    if (keyExists(key))
        return;
    modifyStore(m_folder, m_path, [&](QJsonObject& keys) {
        if (findName(keys, key))
            return false;
        keys.insert(key, QJsonObject());
        return true;
    });
}

QStringList Registry::valueNames(const QString& key) const
{
    const QJsonObject keys = readStore(m_path);
    const std::optional<QString> keyName = findName(keys, key);
    // A missing key and a key without values give the same empty list; keyExists tells them apart.
    return keyName ? keys.value(*keyName).toObject().keys() : QStringList();
}

} // namespace core
