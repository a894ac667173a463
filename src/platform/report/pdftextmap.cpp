/*
 * Rewrites the text maps inside a finished PDF so that glyphs shared by a radical and an ideograph
 * map to the ideograph. radicalEquivalents() builds the table by comparing glyph indexes within
 * each face, and repairTextMaps() applies it to the streams that /ToUnicode entries name. Because
 * a changed map can change length, the edits are collected first, and the offsets in the
 * cross-reference table are then moved by the growth before them. The repair is all or nothing:
 * where the file's layout is not the expected one, the input is returned as it came.
 */
#include "pdftextmap.h"

#include <QFont>
#include <QMutex>
#include <QRawFont>
#include <QRegularExpression>

#include <map>
#include <vector>

namespace report {

namespace {

constexpr char32_t kRadicalsFirst = 0x2E80, kRadicalsLast = 0x2FDF;

bool isRadical(char32_t c)
{
    return c >= kRadicalsFirst && c <= kRadicalsLast;
}

// With the ranges used here each code point takes one QChar, so position i in the string stands
// for first + i. equivalentsOf() turns positions back into code points that way.
QString charsOf(char32_t first, char32_t last)
{
    QString s;
    for (char32_t c = first; c <= last; ++c)
        s += QString::fromUcs4(&c, 1);
    return s;
}

// Finds the pairs by glyph: a radical and an ideograph that the face draws with the same glyph
// index are equivalent. A family without a valid raw font, or without radicals, gives an empty
// table.
QHash<char32_t, char32_t> equivalentsOf(const QString& family)
{
    QHash<char32_t, char32_t> out;
    QFont font(family);
    font.setPixelSize(16);
    const QRawFont raw = QRawFont::fromFont(font);
    if (!raw.isValid())
        return out;
    const QString radicals = charsOf(kRadicalsFirst, kRadicalsLast);
    const QList<quint32> radicalGlyphs = raw.glyphIndexesForString(radicals);
    QHash<quint32, char32_t> wanted;
    for (int i = 0; i < radicalGlyphs.size(); ++i)
        if (radicalGlyphs[i] != 0)
            wanted.insert(radicalGlyphs[i], 0);
    if (wanted.isEmpty())
        return out;
    // the unified ideographs, the common ones first
    for (const auto& [first, last] : {std::pair<char32_t, char32_t>{0x4E00, 0x9FFF}, {0x3400, 0x4DBF}}) {
        // The main block is searched before the extension, and the first ideograph found for a
        // glyph stays. If U+2F47 and U+65E5 share a glyph, i is 0x17E5 and 0x4E00 + 0x17E5 gives
        // U+65E5.
        const QString ideographs = charsOf(first, last);
        const QList<quint32> glyphs = raw.glyphIndexesForString(ideographs);
        for (int i = 0; i < glyphs.size(); ++i) {
            auto it = wanted.find(glyphs[i]);
            if (it != wanted.end() && it.value() == 0)
                it.value() = first + char32_t(i);
        }
    }
    // A second pass over the radicals, not the glyphs, lets several radicals with one glyph each
    // get their entry. Those still at 0 found no ideograph and are left out.
    for (int i = 0; i < radicalGlyphs.size(); ++i)
        if (const char32_t c = wanted.value(radicalGlyphs[i], 0); c != 0)
            out.insert(kRadicalsFirst + char32_t(i), c);
    return out;
}

// Pads to four digits in upper case, so 0x65e5 becomes <65E5>.
QString hex4(char32_t c)
{
    return QStringLiteral("<%1>").arg(uint(c), 4, 16, QLatin1Char('0')).toUpper();
}

// One ToUnicode map with its radicals replaced; false when it holds none.
bool repairMap(QByteArray& map, const QHash<char32_t, char32_t>& equivalents)
{
    bool changed = false;
    // Besides replacing a code, this records that something changed; the caller's map is
    // overwritten only then.
    auto mapped = [&](uint c) -> uint {
        const auto it = equivalents.find(char32_t(c));
        if (it == equivalents.end())
            return c;
        changed = true;
        return uint(it.value());
    };
    QString text = QString::fromLatin1(map);
    // <a> <b> [<x> <y> ...] and <a> <b> <x> (x, x + 1, ... for a..b) in bfrange; <a> <x> in bfchar
    static const QRegularExpression range(QStringLiteral("<([0-9A-Fa-f]{4})> <([0-9A-Fa-f]{4})> (\\[[^\\]]*\\]|<[0-9A-Fa-f]{4}>)"));
    static const QRegularExpression single(QStringLiteral("<([0-9A-Fa-f]{4})>"));
    QString out;
    qsizetype at = 0;
    for (QRegularExpressionMatchIterator it = range.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out += text.mid(at, m.capturedStart() - at);
        at = m.capturedEnd();
        const QString target = m.captured(3);
        QStringList values;
        // In the list form each code has its own target, so the codes can be replaced one by one.
        if (target.startsWith(QLatin1Char('['))) {
            for (QRegularExpressionMatchIterator v = single.globalMatch(target); v.hasNext();)
                values << hex4(mapped(v.next().captured(1).toUInt(nullptr, 16)));
            out += QStringLiteral("<%1> <%2> [%3]").arg(m.captured(1), m.captured(2), values.join(QLatin1Char(' ')));
            continue;
        }
        const uint first = m.captured(1).toUInt(nullptr, 16), last = m.captured(2).toUInt(nullptr, 16);
        const uint start = target.mid(1, 4).toUInt(nullptr, 16);
        bool any = false;
        // A run holding no radical is kept in its short form.
        for (uint c = start; c <= start + (last - first); ++c)
            any = any || equivalents.contains(char32_t(c));
        if (!any) {
            out += m.captured(0);
            continue;
        }
        // A replaced code breaks the sequence, so the run is written out as a list. If only 2F47
        // has an equivalent, 65E5, then <0010> <0012> <2F46> becomes <0010> <0012> [<2F46> <65E5>
        // <2F48>].
        for (uint c = start; c <= start + (last - first); ++c)
            values << hex4(mapped(c));
        out += QStringLiteral("<%1> <%2> [%3]").arg(m.captured(1), m.captured(2), values.join(QLatin1Char(' ')));
    }
    out += text.mid(at);
    // bfchar pairs: "<a> <x>" on lines of their own
    static const QRegularExpression pair(QStringLiteral("^(<[0-9A-Fa-f]{4}>) <([0-9A-Fa-f]{4})>$"),
                                         QRegularExpression::MultilineOption);
    // This pass reads the output of the first. The pattern takes whole lines of exactly two codes,
    // so the three-part range lines pass through untouched.
    QString result;
    at = 0;
    for (QRegularExpressionMatchIterator it = pair.globalMatch(out); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        result += out.mid(at, m.capturedStart() - at);
        at = m.capturedEnd();
        result += m.captured(1) + QLatin1Char(' ') + hex4(mapped(m.captured(2).toUInt(nullptr, 16)));
    }
    result += out.mid(at);
    if (changed)
        map = result.toLatin1();
    return changed;
}

} // namespace

QHash<char32_t, char32_t> radicalEquivalents(const QStringList& families)
{
    static QMutex mutex;
    static std::map<QString, QHash<char32_t, char32_t>> cache;
    // Order is priority: for a radical that several faces pair, the entry of the earliest family
    // wins, and the requested families come before the added ones.
    QStringList all = families;
    all << QStringLiteral("Noto Sans CJK TC") << QStringLiteral("Noto Sans CJK SC") << QStringLiteral("Noto Sans CJK JP");
    QHash<char32_t, char32_t> out;
    // The lock covers both the lookup and the reading of a face, as the cache is shared by all
    // callers. An empty result is cached too.
    const QMutexLocker lock(&mutex);
    for (const QString& family : all) {
        auto it = cache.find(family);
        if (it == cache.end())
            it = cache.emplace(family, equivalentsOf(family)).first;
        for (auto e = it->second.cbegin(); e != it->second.cend(); ++e)
            if (!out.contains(e.key()))
                out.insert(e.key(), e.value());
    }
    return out;
}

QByteArray repairTextMaps(const QByteArray& pdf, const QHash<char32_t, char32_t>& equivalents)
{
    if (equivalents.isEmpty())
        return pdf;
    // the objects the fonts name as their text maps
    static const QRegularExpression toUnicode(QStringLiteral("/ToUnicode (\\d+) 0 R"));
    // Latin-1 gives one character per byte, so offsets found in this string are also valid in the
    // byte array.
    const QString latin = QString::fromLatin1(pdf);
    std::vector<int> maps;
    for (QRegularExpressionMatchIterator it = toUnicode.globalMatch(latin); it.hasNext();)
        maps.push_back(it.next().captured(1).toInt());
    if (maps.empty())
        return pdf;

    struct Edit {
        qsizetype at;   // where the replaced bytes start
        qsizetype size; // how many were replaced
        QByteArray with;
    };
    std::vector<Edit> edits;
    for (int object : maps) {
        // The leading newline keeps object 12 from being found inside "112 0 obj".
        const QByteArray head = "\n" + QByteArray::number(object) + " 0 obj\n";
        const qsizetype start = pdf.indexOf(head);
        if (start < 0)
            return pdf;
        // Only a dictionary holding nothing but a direct length is accepted. A stream with a
        // filter does not match, and its compressed bytes could not be edited as text.
        static const QRegularExpression dict(QStringLiteral("^<< /Length (\\d+) >>\nstream\n"));
        const qsizetype dictAt = start + head.size();
        const QRegularExpressionMatch m = dict.match(latin.mid(dictAt, 64));
        if (!m.hasMatch())
            return pdf;
        const qsizetype dataAt = dictAt + m.capturedLength();
        const qsizetype length = m.captured(1).toLongLong();
        if (dataAt + length > pdf.size())
            return pdf;
        QByteArray map = pdf.mid(dataAt, length);
        if (!repairMap(map, equivalents))
            continue;
        // The edit spans the dictionary and the data together, because the length has to match the
        // new map.
        QByteArray replaced = "<< /Length " + QByteArray::number(map.size()) + " >>\nstream\n" + map;
        edits.push_back({dictAt, dataAt + length - dictAt, replaced});
    }
    if (edits.empty())
        return pdf;
    // The maps were gathered in the order the fonts name them; the copy loop below moves forward
    // only and needs them by position.
    std::sort(edits.begin(), edits.end(), [](const Edit& a, const Edit& b) { return a.at < b.at; });
    // An offset moves by the growth of the edits that start before it. If an edit at 500 grows
    // from 300 to 320 bytes, offset 400 stays and 900 becomes 920. An edited object keeps its own
    // offset, since its edit starts after the "obj" line.
    auto shifted = [&edits](qsizetype offset) {
        qsizetype by = 0;
        for (const Edit& e : edits)
            if (e.at < offset)
                by += e.with.size() - e.size;
        return offset + by;
    };

    // the cross-reference table and startxref, found before the edits move them
    const qsizetype startxref = pdf.lastIndexOf("startxref\n");
    if (startxref < 0)
        return pdf;
    // The 10 skips "startxref\n" itself. The number must lead to a classic table starting with
    // "xref"; otherwise there are no plain offsets to move.
    const qsizetype xrefAt = pdf.mid(startxref + 10, 24).split('\n').value(0).trimmed().toLongLong();
    if (xrefAt <= 0 || xrefAt >= startxref || !pdf.mid(xrefAt).startsWith("xref\n"))
        return pdf;

    QByteArray out;
    out.reserve(pdf.size() + 4096);
    qsizetype at = 0;
    for (const Edit& e : edits) {
        out += pdf.mid(at, e.at - at);
        out += e.with;
        at = e.at + e.size;
    }
    // up to the table unchanged, then the table with the moved offsets
    out += pdf.mid(at, xrefAt - at);
    const qsizetype trailer = pdf.indexOf("trailer", xrefAt);
    if (trailer < 0)
        return pdf;
    const QList<QByteArray> lines = pdf.mid(xrefAt, trailer - xrefAt).split('\n');
    // Matches entries in use only; subsection headers and free entries are copied as they are.
    static const QRegularExpression entry(QStringLiteral("^(\\d{10}) (\\d{5}) n ?$"));
    for (int i = 0; i < lines.size(); ++i) {
        const QString line = QString::fromLatin1(lines[i]);
        const QRegularExpressionMatch m = entry.match(line);
        // Ten digits, five digits, the "n", the spaces and the newline added below keep an entry
        // at the 20 bytes the format prescribes.
        if (m.hasMatch())
            out += QStringLiteral("%1 %2 n ").arg(shifted(m.captured(1).toLongLong()), 10, 10, QLatin1Char('0')).arg(m.captured(2)).toLatin1();
        else
            out += lines[i];
        // split() removed the newlines; the last piece had none after it.
        if (i + 1 < lines.size())
            out += '\n';
    }
    out += pdf.mid(trailer, startxref - trailer);
    out += "startxref\n" + QByteArray::number(shifted(xrefAt)) + " \n%%EOF\n";
    return out;
}

} // namespace report
