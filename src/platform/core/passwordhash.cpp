/*
 * Makes and checks password hashes with libsodium. hashPassword produces the text to store, and
 * passwordMatches uses isPasswordHash to choose between verifying a hash and comparing plain text.
 * The library is initialised before each use, which may be repeated without harm.
 */
#include "passwordhash.h"

#include "coreerror.h"

#include <sodium.h>

#include <cstdlib>
#include <cstring>

namespace core {

namespace {

struct Cost {
    unsigned long long ops;
    size_t mem;
};

Cost configuredCost()
{
    // Read anew for each hash. Changing the setting does not affect stored hashes, because
    // verification takes the cost from the hash itself.
    const char* setting = std::getenv("ERP_PWHASH_COST");
    if (setting && std::strcmp(setting, "min") == 0)
        return {crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN};
    if (setting && std::strcmp(setting, "moderate") == 0)
        return {crypto_pwhash_OPSLIMIT_MODERATE, crypto_pwhash_MEMLIMIT_MODERATE};
    return {crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE};
}

} // namespace

QString hashPassword(const QString& plain)
{
    if (sodium_init() < 0)
        throw Error(QStringLiteral("The cryptographic library cannot be initialised."));
    const QByteArray bytes = plain.toUtf8();
    const Cost cost = configuredCost();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, bytes.constData(), bytes.size(), cost.ops, cost.mem) != 0)
        throw Error(QStringLiteral("There is not enough memory to protect the password."));
    return QString::fromLatin1(out);
}

bool isPasswordHash(const QString& stored)
{
    // New hashes are Argon2id; the other prefix is accepted because crypto_pwhash_str_verify
    // handles both variants.
    return stored.startsWith(QLatin1String("$argon2id$")) || stored.startsWith(QLatin1String("$argon2i$"));
}

bool passwordMatches(const QString& typed, const QString& stored)
{
    if (stored.isEmpty())
        return false;
    if (!isPasswordHash(stored))
        return typed == stored;
    if (sodium_init() < 0)
        throw Error(QStringLiteral("The cryptographic library cannot be initialised."));
    const QByteArray hash = stored.toLatin1();
    // crypto_pwhash_STRBYTES includes the terminating zero, so a valid hash text is shorter than
    // that.
    if (hash.size() >= int(crypto_pwhash_STRBYTES))
        return false;
    const QByteArray bytes = typed.toUtf8();
    return crypto_pwhash_str_verify(hash.constData(), bytes.constData(), bytes.size()) == 0;
}

} // namespace core
