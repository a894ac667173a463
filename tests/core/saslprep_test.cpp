// SASLprep as the server's SCRAM check applies it: the prepared text is what a verifier is
// computed from, and a refused password is one the server only takes byte for byte.
#include "saslprep.h"

#include <gtest/gtest.h>

namespace {

TEST(SaslPrep, MapsNormalisesAndRefusesAsTheServerDoes)
{
    using O = core::SaslPrepared;
    const struct {
        const char* input;
        O::Outcome outcome;
        const char* prepared;
        char32_t character;
    } cases[] = {
        {"plain pw", O::Prepared, "plain pw", 0},
        {"pass\u00ADword", O::Prepared, "password", 0},      // soft hyphen: mapped to nothing
        {"pass\u200Bword", O::Prepared, "pass word", 0},     // zero-width space: a blank, as the server has it
        {"a\u3000b\u00A0c", O::Prepared, "a b c", 0},       // ideographic and no-break space
        {"\uFF21\uFF42\uFB01", O::Prepared, "Abfi", 0},     // full-width letters, a ligature (NFKC)
        {"\u2168", O::Prepared, "IX", 0},                     // a roman numeral (NFKC)
        {"e\u0301", O::Prepared, "\u00E9", 0},                // composed
        {"\u05D0\u05D1", O::Prepared, "\u05D0\u05D1", 0},     // right-to-left only
        {"\u00AD\u200D", O::Empty, "", 0},
        {"ab\x07", O::Prohibited, "", 0x07},
        {"ab\x7F", O::Prohibited, "", 0x7F},
        {"a\u200Eb", O::Prohibited, "", 0x200E},              // left-to-right mark
        {"a\uE000", O::Prohibited, "", 0xE000},               // private use
        {"a\xEF\xBF\xBE", O::Prohibited, "", 0xFFFE},         // a non-character
        {"\u05D0a\u05D1", O::MixedBidi, "", 0},
        {"\u05D01", O::MixedBidi, "", 0},                     // right-to-left text ending otherwise
        {"a\xFF", O::InvalidUtf8, "", 0},
        {"\xC0\xAF", O::InvalidUtf8, "", 0},                  // an overlong form
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        const core::SaslPrepared p = core::saslPrep(QByteArray(c.input));
        EXPECT_EQ(p.outcome, c.outcome);
        EXPECT_EQ(p.text, QString::fromUtf8(c.prepared));
        EXPECT_EQ(p.character, c.character);
    }
}

} // namespace
