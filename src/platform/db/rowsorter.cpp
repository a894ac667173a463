#include "rowsorter.h"

#include "asciicase.h"
#include "error.h"
#include "valuecodec.h"

#include <libpq-fe.h>

#include <QDateTime>

#include <algorithm>
#include <cstring>
#include <string>

namespace db {

namespace {

// One cell's sort key: numbers and dates as an ordered 64-bit value; text as its first eight
// bytes (big-endian, so integers compare as the bytes do) and the whole folded text, compared
// bytewise after the prefix. Built once per sort.
struct KeyCell {
    quint64 prefix = 0;
    const char* text = nullptr; // the folded text: the cell itself when folding changes nothing
    int length = -1;            // -1: null
};

struct Entry {
    quint64 prefix;
    const char* text;
    int length; // -1: null
    int slot;
};

quint64 orderedInt(qint64 v)
{
    return quint64(v) ^ (quint64(1) << 63);
}

quint64 orderedDouble(double d)
{
    quint64 bits;
    std::memcpy(&bits, &d, sizeof bits);
    return (bits & (quint64(1) << 63)) ? ~bits : bits | (quint64(1) << 63);
}

quint64 textPrefix(const char* s, int len)
{
    quint64 p = 0;
    for (int i = 0; i < 8; ++i) {
        p <<= 8;
        if (i < len)
            p |= static_cast<unsigned char>(s[i]);
    }
    return p;
}

// <0, 0, >0 for two texts whose prefixes are equal
inline int compareTail(const char* a, int alen, const char* b, int blen)
{
    const int n = std::min(alen, blen) - 8;
    if (n > 0) {
        const int c = std::memcmp(a + 8, b + 8, size_t(n));
        if (c != 0)
            return c;
    }
    return alen < blen ? -1 : (alen > blen ? 1 : 0);
}

// true when lower-casing leaves the UTF-8 text as it is: no ASCII capital, and beyond ASCII only
// scripts without letter case (CJK ideographs and punctuation, kana, hangul)
bool caseless(const char* s, int len)
{
    const auto* u = reinterpret_cast<const unsigned char*>(s);
    for (int i = 0; i < len;) {
        const unsigned char c = u[i];
        if (c < 0x80) {
            if (c >= 'A' && c <= 'Z')
                return false;
            ++i;
            continue;
        }
        if ((c & 0xF0) != 0xE0 || i + 2 >= len)
            return false; // two- and four-byte sequences: Latin, Greek, Cyrillic, ... may have case
        const unsigned cp = (unsigned(c & 0x0F) << 12) | (unsigned(u[i + 1] & 0x3F) << 6) | unsigned(u[i + 2] & 0x3F);
        if (!((cp >= 0x2E80 && cp <= 0x9FFF) || (cp >= 0xAC00 && cp <= 0xD7FF) || (cp >= 0xF900 && cp <= 0xFAFF)))
            return false;
        i += 3;
    }
    return true;
}

// appends the folded text to the arena: ASCII letters lowered byte by byte, characters of
// caseless scripts copied, anything else through QString's lower-casing
void foldInto(std::string& arena, const char* s, int len)
{
    const size_t start = arena.size();
    const auto* u = reinterpret_cast<const unsigned char*>(s);
    for (int i = 0; i < len;) {
        const unsigned char c = u[i];
        if (c < 0x80) {
            arena += lowerAscii(char(c));
            ++i;
            continue;
        }
        if ((c & 0xF0) == 0xE0 && i + 2 < len) {
            const unsigned cp = (unsigned(c & 0x0F) << 12) | (unsigned(u[i + 1] & 0x3F) << 6) | unsigned(u[i + 2] & 0x3F);
            if ((cp >= 0x2E80 && cp <= 0x9FFF) || (cp >= 0xAC00 && cp <= 0xD7FF) || (cp >= 0xF900 && cp <= 0xFAFF)) {
                arena.append(s + i, 3);
                i += 3;
                continue;
            }
        }
        arena.resize(start);
        arena += QString::fromUtf8(s, len).toLower().toStdString();
        return;
    }
}

enum class KeyKind { Text, Number };

KeyKind kindOf(FieldType type)
{
    switch (type) {
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::LargeInt:
    case FieldType::Float:
    case FieldType::BCD:
    case FieldType::Currency:
    case FieldType::Boolean:
    case FieldType::Date:
    case FieldType::Time:
    case FieldType::DateTime:
        return KeyKind::Number;
    default:
        return KeyKind::Text;
    }
}

quint64 numberKey(const QVariant& v, FieldType type)
{
    switch (type) {
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::LargeInt: return orderedInt(v.toLongLong());
    case FieldType::Boolean: return v.toBool() ? 1 : 0;
    case FieldType::Date: return orderedInt(v.toDate().toJulianDay());
    case FieldType::Time:
        // "24:00:00", kept as text, ends the day
        if (v.metaType().id() == QMetaType::QString)
            return orderedInt(86400000);
        return orderedInt(v.toTime().msecsSinceStartOfDay());
    case FieldType::DateTime: return orderedInt(ValueCodec::timestampKey(v.toDateTime()));
    default: return orderedDouble(v.toDouble());
    }
}

} // namespace

std::vector<DataSet::Private::SortKey> RowSorter::parse(const QString& text,
                                                        const std::vector<std::unique_ptr<Field>>& fields)
{
    std::vector<DataSet::Private::SortKey> keys;
    int offset = 0;
    for (const QString& rawPart : text.split(QLatin1Char(','))) {
        const int partStart = offset;
        offset += rawPart.size() + 1;
        QString part = rawPart.trimmed();
        if (part.isEmpty()) {
            if (text.trimmed().isEmpty())
                continue;
            throw FilterError(QStringLiteral("Invalid sort at position %1: a field name is missing").arg(partStart + 1),
                              partStart, text);
        }
        bool descending = false;
        const QStringList words = part.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        QString name = part;
        if (words.size() >= 2) {
            const QString dir = words.last();
            if (dir.compare(QLatin1String("desc"), Qt::CaseInsensitive) == 0) {
                descending = true;
                name = part.left(part.lastIndexOf(dir)).trimmed();
            } else if (dir.compare(QLatin1String("asc"), Qt::CaseInsensitive) == 0) {
                name = part.left(part.lastIndexOf(dir)).trimmed();
            }
        }
        if ((name.startsWith(QLatin1Char('[')) && name.endsWith(QLatin1Char(']')))
            || (name.startsWith(QLatin1Char('"')) && name.endsWith(QLatin1Char('"'))))
            name = name.mid(1, name.size() - 2);
        int column = -1;
        for (const auto& f : fields)
            if (f->fieldName().compare(name, Qt::CaseInsensitive) == 0)
                column = f->index();
        if (column < 0)
            throw FilterError(QStringLiteral("Invalid sort at position %1: unknown field '%2'")
                                  .arg(partStart + 1)
                                  .arg(name),
                              partStart, text);
        keys.push_back({column, descending});
    }
    return keys;
}

void RowSorter::sort(DataSet::Private& d)
{
    if (d.sortKeys.empty() || d.visible.size() < 2)
        return;
    const PGresult* r = d.result.get();
    const size_t slotCount = d.records.size();
    const size_t keyCount = d.sortKeys.size();
    std::vector<std::vector<KeyCell>> cells(keyCount);
    std::vector<KeyKind> kinds;
    // folded copies of the texts that change when folded; cells point into it once it is built
    std::string arena;
    struct Pending {
        size_t key;
        int slot;
        size_t offset;
        int length;
    };
    std::vector<Pending> pending;
    for (size_t k = 0; k < keyCount; ++k) {
        const int column = d.sortKeys[k].column;
        const FieldType type = d.fields[size_t(column)]->dataType();
        const KeyKind kind = kindOf(type);
        kinds.push_back(kind);
        std::vector<KeyCell>& keyCells = cells[k];
        keyCells.resize(slotCount);
        auto text = [&](KeyCell& cell, int slot, const char* s, int len) {
            if (type == FieldType::FixedChar)
                while (len > 0 && s[len - 1] == ' ')
                    --len;
            if (caseless(s, len)) {
                cell.text = s;
                cell.length = len;
                cell.prefix = textPrefix(s, len);
                return;
            }
            const size_t offset = arena.size();
            foldInto(arena, s, len);
            pending.push_back({k, slot, offset, int(arena.size() - offset)});
            cell.length = 0;
        };
        for (int slot : d.visible) {
            KeyCell& cell = keyCells[size_t(slot)];
            const std::vector<QVariant>* overlay = d.overlay(slot);
            const RowSlot& s = d.records[size_t(slot)];
            if (!overlay && s.source >= 0 && r) {
                if (PQgetisnull(r, s.source, column))
                    continue;
                const char* value = PQgetvalue(r, s.source, column);
                const int len = PQgetlength(r, s.source, column);
                if (kind == KeyKind::Text) {
                    text(cell, slot, value, len);
                } else {
                    cell.prefix = numberKey(ValueCodec::decode(type, value, len), type);
                    cell.length = 0;
                }
                continue;
            }
            const QVariant v = overlay ? (*overlay)[size_t(column)] : QVariant();
            if (!v.isValid() || v.isNull())
                continue;
            if (kind == KeyKind::Text) {
                const QByteArray shown = ValueCodec::displayText(v, type).toUtf8();
                const size_t offset = arena.size();
                int len = int(shown.size());
                if (type == FieldType::FixedChar)
                    while (len > 0 && shown[len - 1] == ' ')
                        --len;
                foldInto(arena, shown.constData(), len);
                pending.push_back({k, slot, offset, int(arena.size() - offset)});
                cell.length = 0;
            } else {
                cell.prefix = numberKey(v, type);
                cell.length = 0;
            }
        }
    }
    // the arena is complete: its texts stay where they are now
    for (const Pending& p : pending) {
        KeyCell& cell = cells[p.key][size_t(p.slot)];
        cell.text = arena.data() + p.offset;
        cell.length = p.length;
        cell.prefix = textPrefix(cell.text, cell.length);
    }

    const bool firstDesc = d.sortKeys[0].descending;
    const bool firstText = kinds[0] == KeyKind::Text;
    const std::vector<KeyCell>& first = cells[0];
    // the bytes every text of the first key begins with decide nothing: the prefix of each entry
    // starts after them ("HEX BOLT M..." sorts as fast as names that differ at once)
    int skip = 0;
    if (firstText) {
        const KeyCell* model = nullptr;
        for (int slot : d.visible) {
            const KeyCell& c = first[size_t(slot)];
            if (c.length < 0)
                continue;
            if (!model) {
                model = &c;
                skip = c.length;
                continue;
            }
            int n = std::min(skip, c.length);
            int i = 0;
            while (i < n && c.text[i] == model->text[i])
                ++i;
            skip = i;
            if (skip == 0)
                break;
        }
    }
    std::vector<Entry> entries;
    entries.reserve(d.visible.size());
    for (int slot : d.visible) {
        const KeyCell& c = first[size_t(slot)];
        if (firstText && c.length >= 0)
            entries.push_back({textPrefix(c.text + skip, c.length - skip), c.text + skip, c.length - skip, slot});
        else
            entries.push_back({c.prefix, c.text, c.length, slot});
    }

    // ascending: nulls first; descending: the reverse order, nulls last
    auto compareKey = [&](size_t k, int a, int b) -> int {
        const KeyCell& x = cells[k][size_t(a)];
        const KeyCell& y = cells[k][size_t(b)];
        int c;
        if (x.length < 0 || y.length < 0)
            c = (x.length < 0) == (y.length < 0) ? 0 : (x.length < 0 ? -1 : 1);
        else if (x.prefix != y.prefix)
            c = x.prefix < y.prefix ? -1 : 1;
        else if (kinds[k] == KeyKind::Text)
            c = compareTail(x.text, x.length, y.text, y.length);
        else
            c = 0;
        return d.sortKeys[k].descending ? -c : c;
    };

    auto rest = [&](const Entry& a, const Entry& b) {
        for (size_t k = 1; k < keyCount; ++k) {
            const int c = compareKey(k, a.slot, b.slot);
            if (c != 0)
                return c < 0;
        }
        return false;
    };
    auto less = [&](const Entry& a, const Entry& b) {
        if ((a.length | b.length) < 0) {
            if ((a.length < 0) != (b.length < 0))
                return firstDesc ? b.length < 0 : a.length < 0;
        } else if (a.prefix != b.prefix) {
            return firstDesc ? a.prefix > b.prefix : a.prefix < b.prefix;
        } else if (firstText) {
            const int c = compareTail(a.text, a.length, b.text, b.length);
            if (c != 0)
                return firstDesc ? c > 0 : c < 0;
        }
        return keyCount > 1 && rest(a, b);
    };
    std::stable_sort(entries.begin(), entries.end(), less);
    for (size_t i = 0; i < entries.size(); ++i)
        d.visible[i] = entries[i].slot;
}

} // namespace db
