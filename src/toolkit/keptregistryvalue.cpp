/*
 * Saves repeated registry reads by keeping each value with a stamp of the store at the time it was
 * read. A call takes a fresh stamp and returns the kept value while the two are equal; otherwise
 * it reads again and replaces the entry. A missing value is kept as well.
 */
#include "keptregistryvalue.h"

#include <QFile>
#include <QHash>

#include <sys/stat.h>

#include <cstdint>
#include <utility>

namespace {

// what the value was read under: this program's writes and the file as it was on disk
struct Stamp {
    QString path;
    std::uint64_t writes = 0;
    bool exists = false;
    timespec modified{};
    off_t size = 0;
    ino_t inode = 0;

    static Stamp of(const QString& path)
    {
        Stamp s;
        s.path = path;
        s.writes = core::registryWriteCount();
        struct stat info {};
        // A missing file leaves the other details at zero, so two stamps of a missing file compare
        // equal.
        s.exists = ::stat(QFile::encodeName(path).constData(), &info) == 0;
        s.modified = s.exists ? info.st_mtim : timespec{};
        s.size = s.exists ? info.st_size : 0;
        // The inode changes when another program replaces the file by renaming a new one over it,
        // even if size and time agree.
        s.inode = s.exists ? info.st_ino : 0;
        return s;
    }
    bool operator==(const Stamp& other) const
    {
        return path == other.path && writes == other.writes && exists == other.exists && modified.tv_sec == other.modified.tv_sec
            && modified.tv_nsec == other.modified.tv_nsec && size == other.size && inode == other.inode;
    }
};

struct Kept {
    Stamp stamp;
    std::optional<QString> value;
};

QHash<QString, Kept>& kept()
{
    static QHash<QString, Kept> values;
    return values;
}

} // namespace

std::optional<QString> KeptRegistryValue(core::RegistryRoot root, const QString& key, const QString& name)
{
    core::Registry registry(root);
    // Taken before the value is read: a write in between leaves an older stamp with the value, and
    // the next call reads again.
    Stamp stamp = Stamp::of(registry.filePath());
    // The line breaks keep key and name apart; without them "a" + "bc" and "ab" + "c" would share
    // an entry.
    const QString id = registry.filePath() + QLatin1Char('\n') + key + QLatin1Char('\n') + name;
    const auto found = kept().constFind(id);
    if (found != kept().cend() && found->stamp == stamp)
        return found->value;
    std::optional<QString> value = registry.value(key, name);
    // opening the key creates it; only a missing key costs the write
    if (!value && !registry.keyExists(key)) {
        registry.createKey(key);
        // Creating the key is itself a write, so the earlier stamp would no longer match at the
        // next call.
        stamp = Stamp::of(registry.filePath());
    }
    kept().insert(id, Kept{std::move(stamp), value});
    return value;
}
