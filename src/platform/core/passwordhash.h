#pragma once

#include <QString>

namespace core {

// Salted one-way password hashes: libsodium's crypto_pwhash_str (Argon2id), stored as the
// "$argon2id$..." text of at most 128 characters, which carries its own salt and cost.
// The cost of new hashes comes from the setting ERP_PWHASH_COST: "min", "moderate", or
// anything else for libsodium's interactive cost.
QString hashPassword(const QString& plain);

// True when the stored text is in the hash form.
bool isPasswordHash(const QString& stored);

// True when the typed text hashes to the stored hash with its salt and cost, or, for a stored
// value that is not in the hash form (written by an earlier installation), when it equals it
// exactly. Nothing matches an empty stored value: without a stored password nobody gets in.
bool passwordMatches(const QString& typed, const QString& stored);

} // namespace core
