#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace core {

enum class RegistryRoot { CurrentConfig, CurrentUser };

// "HKEY_CURRENT_CONFIG" / "HKEY_CURRENT_USER", and back (any letter case).
QString registryRootName(RegistryRoot root);
std::optional<RegistryRoot> registryRootFromName(const QString& name);

// The machine's string settings, one file per root in configDir():
//   HKEY_CURRENT_CONFIG.json, HKEY_CURRENT_USER.json
// Key paths keep their backslashes; key paths and value names compare without regard to case
// and keep the case they were first written with. Every write re-reads the file under a lock
// file, changes one value and replaces the file atomically (write, then rename), so the four
// programs sharing the store lose nothing of each other's writes. Files are mode 0600.
// A file that is not a registry file raises DamagedFileError and is never overwritten.
// Supports string values only; no sub-key enumeration, no deletion of keys.
//
// registryWriteCount() tells how many writes this program has made to the store (any root, any
// folder): a reader that keeps values it read can compare it to know whether they may have
// changed through this program since.
class Registry {
public:
    explicit Registry(RegistryRoot root, const QString& folder = QString());

    QString filePath() const { return m_path; }

    // The value, or nullopt when the key or the value is missing.
    std::optional<QString> value(const QString& key, const QString& name) const;
    // The value, empty when missing.
    QString readString(const QString& key, const QString& name) const;
    void writeString(const QString& key, const QString& name, const QString& text);
    void removeValue(const QString& key, const QString& name);

    bool keyExists(const QString& key) const;
    // Opening a key creates it when missing, as the registry does.
    void createKey(const QString& key);
    QStringList valueNames(const QString& key) const;

private:
    QString m_folder;
    QString m_path;
};

std::uint64_t registryWriteCount();

} // namespace core
