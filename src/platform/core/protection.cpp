/*
 * Seals texts under a key kept in the configuration folder and opens them again. protect and
 * unprotect share one layout: the prefix, then base64 of the nonce, the authentication tag and the
 * ciphertext. Both initialise libsodium before they ask machineKey for the key, and that order
 * matters because a missing key is generated there. Once read, a key stays cached for the life of
 * the process.
 */
#include "protection.h"

#include "coreerror.h"
#include "paths.h"

#include <QByteArray>
#include <QFile>
#include <QHash>
#include <QLockFile>
#include <QSaveFile>

#include <sodium.h>

namespace core {

namespace {

const QString kPrefix = QStringLiteral("enc1:");

void initSodium()
{
    // A repeated call returns 1, so a negative result is the one that means failure.
    if (sodium_init() < 0)
        throw ProtectionError(QStringLiteral("The cryptographic library cannot be initialised."));
}

QByteArray readKey(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ProtectionError(QStringLiteral("The machine key %1 cannot be read.").arg(path));
    const QByteArray key = file.readAll();
    // A file of the wrong size is reported and not replaced: values sealed with the earlier key
    // would not open with a new one.
    if (key.size() != int(crypto_secretbox_KEYBYTES))
        throw DamagedFileError(path, QStringLiteral("a machine key has %1 bytes").arg(crypto_secretbox_KEYBYTES));
    return key;
}

// The key of the current configuration folder, created on first use.
QByteArray machineKey()
{
    // Keyed by folder because configDir follows the environment and may give another answer later
    // in the same process.
    static QHash<QString, QByteArray> cache;
    const QString folder = configDir();
    const auto found = cache.constFind(folder);
    if (found != cache.constEnd())
        return *found;

    const QString path = folder + QStringLiteral("/machine.key");
    if (!QFile::exists(path)) {
        ensurePrivateDir(folder);
        QLockFile lock(path + QStringLiteral(".lock"));
        lock.setStaleLockTime(30000);
        if (!lock.tryLock(20000))
            throw ProtectionError(QStringLiteral("The machine key %1 is locked by another program.").arg(path));
        // Asked again under the lock, because another program may have made the key during the
        // wait. A second key would leave values sealed with the first one unreadable.
        if (!QFile::exists(path)) {
            QByteArray key(int(crypto_secretbox_KEYBYTES), '\0');
            crypto_secretbox_keygen(reinterpret_cast<unsigned char*>(key.data()));
            QSaveFile file(path);
            if (!file.open(QIODevice::WriteOnly))
                throw ProtectionError(QStringLiteral("The machine key %1 cannot be written.").arg(path));
            // Set before the key bytes are written, so they do not lie in a file with wider
            // permissions in the meantime.
            file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
            file.write(key);
            if (!file.commit())
                throw ProtectionError(QStringLiteral("The machine key %1 cannot be written.").arg(path));
        }
    }
    // A key just made is read back too, so it passes the same size check as one made by another
    // program.
    const QByteArray key = readKey(path);
    cache.insert(folder, key);
    return key;
}

} // namespace

bool isProtected(const QString& stored)
{
    return stored.startsWith(kPrefix);
}

QString protect(const QString& plain)
{
    initSodium();
    const QByteArray key = machineKey();
    const QByteArray message = plain.toUtf8();
    // With a 24-byte nonce and a 16-byte tag, a text of 5 bytes takes 45 bytes, which become 60
    // characters of base64 after the prefix.
    QByteArray sealed(int(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES) + message.size(), '\0');
    auto* nonce = reinterpret_cast<unsigned char*>(sealed.data());
    // A fresh nonce for each call is required by secretbox under a fixed key; it also makes the
    // same text seal differently each time.
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char*>(message.constData()), message.size(), nonce,
                          reinterpret_cast<const unsigned char*>(key.constData()));
    return kPrefix + QString::fromLatin1(sealed.toBase64());
}

QString unprotect(const QString& stored)
{
    if (!isProtected(stored))
        return stored;
    initSodium();
    const auto decoded = QByteArray::fromBase64Encoding(stored.mid(kPrefix.size()).toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    const qsizetype overhead = crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES;
    // Exactly the overhead is valid and opens as an empty text. Anything shorter would make the
    // size of plain negative below.
    if (!decoded || decoded.decoded.size() < overhead)
        throw ProtectionError(QStringLiteral("A protected setting is damaged and cannot be read."));
    const QByteArray key = machineKey();
    const QByteArray& sealed = decoded.decoded;
    const auto* nonce = reinterpret_cast<const unsigned char*>(sealed.constData());
    QByteArray plain(sealed.size() - overhead, '\0');
    // The tag is checked before anything is decrypted, so an altered value and a different key end
    // in the same error.
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(plain.data()), nonce + crypto_secretbox_NONCEBYTES,
                                   sealed.size() - crypto_secretbox_NONCEBYTES, nonce,
                                   reinterpret_cast<const unsigned char*>(key.constData()))
        != 0)
        throw ProtectionError(QStringLiteral("A protected setting does not open with this machine's key."));
    return QString::fromUtf8(plain);
}

} // namespace core
