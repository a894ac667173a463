#pragma once

// The fast path of the client's case-insensitive text comparisons (filter, sort): ASCII text is
// folded byte by byte; anything else goes through QString's lower-casing.

namespace db {

inline char lowerAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? char(c + 32) : c;
}

inline bool isAscii(const char* s, int len)
{
    for (int i = 0; i < len; ++i)
        if (s[i] & 0x80)
            return false;
    return true;
}

} // namespace db
