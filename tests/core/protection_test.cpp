/*
 * Checks that protect seals a text under a key file in the configuration folder and that unprotect
 * opens it again. Sealed values carry the prefix enc1:, and a value without it passes through
 * unchanged. A sealed value that was altered or belongs to another key must throw instead of
 * giving a wrong text.
 */
#include "coreerror.h"
#include "protection.h"
#include "tempdirs.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

TEST(CoreProtection, RoundTripHidesTheTextAndUsesAFreshNonce)
{
    support::TempDirs dirs;
    const QString secret = QStringLiteral("Provider=PostgreSQL;Password=s3cr;et\"密碼;User ID=sa");
    const QString sealed = core::protect(secret);
    EXPECT_TRUE(sealed.startsWith(QStringLiteral("enc1:")));
    EXPECT_FALSE(sealed.contains(QStringLiteral("s3cr")));
    EXPECT_NE(sealed, core::protect(secret));
    EXPECT_EQ(core::unprotect(sealed), secret);

    const QFileInfo key(dirs.config() + QStringLiteral("/machine.key"));
    // Nothing in the test makes the key file; sealing the first value has to create it, readable
    // by neither group nor others.
    ASSERT_TRUE(key.exists());
    EXPECT_EQ(key.size(), 32);
    EXPECT_EQ(key.permissions() & (QFile::ReadGroup | QFile::ReadOther), 0);
}

TEST(CoreProtection, PlainValuesOfEarlierInstallationsReadAsTheyAre)
{
    support::TempDirs dirs;
    // The prefix counts in small letters only, so ENC1:x is a plain value.
    for (const QString& plain : {QString(), QStringLiteral("Provider=SQLOLEDB.1;Data Source=srv"), QStringLiteral("ENC1:x")})
        EXPECT_EQ(core::unprotect(plain), plain);
}

TEST(CoreProtection, TamperedOrForeignValuesAreErrors)
{
    support::TempDirs dirs;
    const QString sealed = core::protect(QStringLiteral("secret"));
    QByteArray raw = QByteArray::fromBase64(sealed.mid(5).toLatin1());
    // mid(5) has cut off the five characters of enc1:, and flipping one bit of the last byte
    // leaves valid base64 of the same length, so only the integrity check can notice it.
    raw[raw.size() - 1] = char(raw[raw.size() - 1] ^ 1);
    const QString flipped = QStringLiteral("enc1:") + QString::fromLatin1(raw.toBase64());

    for (const QString& bad : {flipped, QStringLiteral("enc1:%%%"), QStringLiteral("enc1:AAAA")})
        EXPECT_THROW(core::unprotect(bad), core::ProtectionError) << bad.toStdString();

    // another machine's key cannot open it either
    QFile key(dirs.config() + QStringLiteral("/machine.key"));
    ASSERT_TRUE(key.remove());
    support::TempDirs other;
    // The key that sealed the value is gone, so neither a missing key nor a newly made one may
    // yield a text.
    EXPECT_THROW(core::unprotect(sealed), core::ProtectionError);
}
