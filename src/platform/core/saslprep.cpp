#include "saslprep.h"

#include <QChar>
#include <QList>
#include <QStringDecoder>

#include <algorithm>
#include <iterator>
#include <vector>

namespace core {

namespace {

struct Range {
    char32_t first;
    char32_t last;
};

template <size_t N>
bool inTable(char32_t c, const Range (&table)[N])
{
    return std::any_of(std::begin(table), std::end(table), [c](const Range& r) { return c >= r.first && c <= r.last; });
}

// RFC 3454 table C.1.2: mapped to a blank (the server checks this table before B.1, so the
// zero-width space, which is in both, becomes a blank)
constexpr Range kNonAsciiSpace[] = {
    {0x00A0, 0x00A0}, {0x1680, 0x1680}, {0x2000, 0x200B}, {0x202F, 0x202F}, {0x205F, 0x205F}, {0x3000, 0x3000},
};

// table B.1: mapped to nothing
constexpr Range kMappedToNothing[] = {
    {0x00AD, 0x00AD}, {0x034F, 0x034F}, {0x1806, 0x1806}, {0x180B, 0x180D}, {0x200B, 0x200D},
    {0x2060, 0x2060}, {0xFE00, 0xFE0F}, {0xFEFF, 0xFEFF},
};

// tables C.1.2 and C.2.1 to C.9: prohibited in the output
constexpr Range kProhibited[] = {
    // C.1.2 non-ASCII space
    {0x00A0, 0x00A0}, {0x1680, 0x1680}, {0x2000, 0x200B}, {0x202F, 0x202F}, {0x205F, 0x205F}, {0x3000, 0x3000},
    // C.2.1 ASCII control
    {0x0000, 0x001F}, {0x007F, 0x007F},
    // C.2.2 non-ASCII control
    {0x0080, 0x009F}, {0x06DD, 0x06DD}, {0x070F, 0x070F}, {0x180E, 0x180E}, {0x200C, 0x200D}, {0x2028, 0x2029},
    {0x2060, 0x2063}, {0x206A, 0x206F}, {0xFEFF, 0xFEFF}, {0xFFF9, 0xFFFC}, {0x1D173, 0x1D17A},
    // C.3 private use
    {0xE000, 0xF8FF}, {0xF0000, 0xFFFFD}, {0x100000, 0x10FFFD},
    // C.4 non-characters (the last two of every plane are added below)
    {0xFDD0, 0xFDEF},
    // C.5 surrogates
    {0xD800, 0xDFFF},
    // C.6 inappropriate for plain text
    {0xFFF9, 0xFFFD},
    // C.7 inappropriate for canonical representation
    {0x2FF0, 0x2FFB},
    // C.8 change display properties or deprecated
    {0x0340, 0x0341}, {0x200E, 0x200F}, {0x202A, 0x202E}, {0x206A, 0x206F},
    // C.9 tagging
    {0xE0001, 0xE0001}, {0xE0020, 0xE007F},
};

bool prohibited(char32_t c)
{
    if ((c & 0xFFFE) == 0xFFFE) // C.4: U+xFFFE and U+xFFFF of every plane
        return true;
    return inTable(c, kProhibited);
}

// tables D.1 and D.2, taken from the character's bidirectional class
bool randAL(char32_t c)
{
    const QChar::Direction d = QChar::direction(c);
    return d == QChar::DirR || d == QChar::DirAL;
}

bool leftToRight(char32_t c)
{
    return QChar::direction(c) == QChar::DirL;
}

} // namespace

SaslPrepared saslPrep(const QByteArray& utf8)
{
    SaslPrepared out;
    // a byte order mark at the start is a character of the password, not a mark to skip
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    const QString input = decoder(utf8);
    if (decoder.hasError()) {
        out.outcome = SaslPrepared::InvalidUtf8;
        return out;
    }

    // 1. map
    std::vector<char32_t> mapped;
    for (char32_t c : input.toUcs4()) {
        if (inTable(c, kNonAsciiSpace))
            mapped.push_back(U' ');
        else if (!inTable(c, kMappedToNothing))
            mapped.push_back(c);
    }
    if (mapped.empty()) {
        out.outcome = SaslPrepared::Empty;
        return out;
    }

    // 2. normalise (NFKC)
    const QString normalised =
        QString::fromUcs4(mapped.data(), qsizetype(mapped.size())).normalized(QString::NormalizationForm_KC);
    const QList<uint> chars = normalised.toUcs4();

    // 3. prohibit
    for (char32_t c : chars) {
        if (prohibited(c)) {
            out.outcome = SaslPrepared::Prohibited;
            out.character = c;
            return out;
        }
    }

    // 4. bidirectional text: right-to-left letters only without left-to-right ones, and first
    // and last
    const bool anyRandAL = std::any_of(chars.begin(), chars.end(), [](uint c) { return randAL(c); });
    if (anyRandAL) {
        const bool anyL = std::any_of(chars.begin(), chars.end(), [](uint c) { return leftToRight(c); });
        if (anyL || !randAL(chars.front()) || !randAL(chars.back())) {
            out.outcome = SaslPrepared::MixedBidi;
            return out;
        }
    }
    out.text = normalised;
    return out;
}

bool isInvisibleInPassword(char32_t character)
{
    return character == 0x200B || inTable(character, kMappedToNothing);
}

QString codePointName(char32_t character)
{
    return QStringLiteral("U+%1").arg(uint(character), 4, 16, QLatin1Char('0')).toUpper();
}

} // namespace core
