#pragma once

#include <QString>

namespace core {

// Per-machine protection of stored secrets (connection strings, remembered passwords).
// protect() seals the text with libsodium's secretbox under a 32-byte key generated once into
// configDir()/machine.key (mode 0600) and returns "enc1:" + base64(nonce + ciphertext).
// unprotect() opens such a value; any other text is returned as it is (values written by
// installations that stored them plain). A protected value that does not open is an error,
// never silently taken as plain text.
QString protect(const QString& plain);
QString unprotect(const QString& stored);
bool isProtected(const QString& stored);

} // namespace core
