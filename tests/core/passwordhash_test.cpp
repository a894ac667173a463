/*
 * Checks how passwords are hashed and how a typed password is compared with a stored value. The
 * stored value is either an Argon2id hash, told by its prefix, or plain text, and passwordMatches
 * has to choose the right comparison for each.
 */
#include "passwordhash.h"

#include <gtest/gtest.h>

TEST(CorePasswordHash, HashesAreSaltedAndVerify)
{
    const QString hash = core::hashPassword(QStringLiteral("pässword 1"));
    EXPECT_TRUE(hash.startsWith(QStringLiteral("$argon2id$")));
    EXPECT_LE(hash.size(), 128);
    EXPECT_TRUE(core::isPasswordHash(hash));
    // The same password hashed again gives another text because the salt is fresh, so hashes can
    // only be checked through passwordMatches and not by comparing strings.
    EXPECT_NE(hash, core::hashPassword(QStringLiteral("pässword 1")));

    EXPECT_TRUE(core::passwordMatches(QStringLiteral("pässword 1"), hash));
    EXPECT_FALSE(core::passwordMatches(QStringLiteral("pässword1"), hash));
    EXPECT_FALSE(core::passwordMatches(QString(), hash));
}

TEST(CorePasswordHash, StoredPlainValuesCompareExactly)
{
    struct Case {
        const char* typed;
        const char* stored;
        bool matches;
    };
    const Case cases[] = {
        {"1234", "1234", true},
        {"", "", false}, // nothing stored: nothing passes
        {" ", "", false},
        {"abc", "ABC", false},
        {"$argon2id$x", "$argon2id$x", false}, // a damaged hash is never compared as text
    };
    for (const Case& c : cases)
        EXPECT_EQ(core::passwordMatches(QString::fromUtf8(c.typed), QString::fromUtf8(c.stored)), c.matches)
            << c.typed << " / " << c.stored;
}
