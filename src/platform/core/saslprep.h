#pragma once

#include <QByteArray>
#include <QString>

namespace core {

// SASLprep (RFC 4013, the stringprep profile of RFC 3454) as PostgreSQL's SCRAM authentication
// applies it to a password, on both sides: libpq when it computes a verifier and when it logs
// in. Non-ASCII spaces become a blank, the characters "commonly mapped to nothing" are dropped,
// the result is NFKC-normalised, and prohibited characters and mixed right-to-left text are
// refused. Unassigned code points are let through, as the server does.
//
// Where the profile refuses a password, the server falls back to its raw bytes: such a password
// still works, but only typed byte for byte, so callers treat a refusal as a password not to
// store.
struct SaslPrepared {
    enum Outcome {
        Prepared,    // text holds the prepared password
        InvalidUtf8, // the bytes are not UTF-8
        Empty,       // nothing is left after the mapping
        Prohibited,  // character is a code point the profile forbids
        MixedBidi,   // right-to-left letters mixed with left-to-right ones, or not at both ends
    };
    Outcome outcome = Prepared;
    QString text;
    char32_t character = 0;
};

SaslPrepared saslPrep(const QByteArray& utf8);

// True for the code points that SASLprep drops or turns into a blank although nothing shows
// where they stand (soft hyphen, zero-width space and joiners, variation selectors, the byte
// order mark ...): a password holding one is not what its owner sees.
bool isInvisibleInPassword(char32_t character);

// "U+00AD" for a code point
QString codePointName(char32_t character);

} // namespace core
