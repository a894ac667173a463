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

struct KeyCell {
    quint64 prefix = 0;
    const char* text = nullptr; // for strings: the cell (lower-cased on the fly)
    int length = 0;
    bool null = true;
};

struct Entry {
    quint64 prefix;
    int slot;
    int null; // 1 for null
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
            p |= static_cast<unsigned char>(lowerAscii(s[i]));
    }
    return p;
}

int compareFolded(const KeyCell& a, const KeyCell& b, int from)
{
    const int n = std::min(a.length, b.length);
    for (int i = from; i < n; ++i) {
        const unsigned char ca = static_cast<unsigned char>(lowerAscii(a.text[i]));
        const unsigned char cb = static_cast<unsigned char>(lowerAscii(b.text[i]));
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    return a.length < b.length ? -1 : (a.length > b.length ? 1 : 0);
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
    std::vector<std::vector<KeyCell>> cells(d.sortKeys.size());
    std::vector<KeyKind> kinds;
    std::vector<std::string> side; // folded text of non-ASCII and changed cells
    side.reserve(64);
    std::vector<std::pair<size_t, size_t>> sideRefs; // (key, slot) whose text lives in side
    for (size_t k = 0; k < d.sortKeys.size(); ++k) {
        const int column = d.sortKeys[k].column;
        const FieldType type = d.fields[size_t(column)]->dataType();
        const KeyKind kind = kindOf(type);
        kinds.push_back(kind);
        std::vector<KeyCell>& keyCells = cells[k];
        keyCells.resize(slotCount);
        for (int slot : d.visible) {
            KeyCell& cell = keyCells[size_t(slot)];
            const std::vector<QVariant>* overlay = d.overlay(slot);
            const RowSlot& s = d.records[size_t(slot)];
            if (!overlay && s.source >= 0 && r) {
                if (PQgetisnull(r, s.source, column))
                    continue;
                cell.null = false;
                const char* text = PQgetvalue(r, s.source, column);
                const int len = PQgetlength(r, s.source, column);
                if (kind == KeyKind::Text) {
                    if (isAscii(text, len)) {
                        cell.text = text;
                        cell.length = len;
                        if (type == FieldType::FixedChar)
                            while (cell.length > 0 && text[cell.length - 1] == ' ')
                                --cell.length;
                        cell.prefix = textPrefix(text, cell.length);
                    } else {
                        side.push_back(QString::fromUtf8(text, len).toLower().toStdString());
                        sideRefs.emplace_back(k, size_t(slot));
                    }
                } else {
                    cell.prefix = numberKey(ValueCodec::decode(type, text, len), type);
                }
                continue;
            }
            const QVariant v = overlay ? (*overlay)[size_t(column)] : QVariant();
            if (!v.isValid() || v.isNull())
                continue;
            cell.null = false;
            if (kind == KeyKind::Text) {
                QString t = ValueCodec::displayText(v, type);
                if (type == FieldType::FixedChar)
                    while (t.endsWith(QLatin1Char(' ')))
                        t.chop(1);
                side.push_back(t.toLower().toStdString());
                sideRefs.emplace_back(k, size_t(slot));
            } else {
                cell.prefix = numberKey(v, type);
            }
        }
    }
    // side strings are stable now (no more push_back)
    for (size_t i = 0; i < sideRefs.size(); ++i) {
        KeyCell& cell = cells[sideRefs[i].first][sideRefs[i].second];
        cell.text = side[i].data();
        cell.length = int(side[i].size());
        cell.prefix = textPrefix(cell.text, cell.length);
    }

    std::vector<Entry> entries;
    entries.reserve(d.visible.size());
    const std::vector<KeyCell>& first = cells[0];
    for (int slot : d.visible) {
        const KeyCell& c = first[size_t(slot)];
        entries.push_back({c.prefix, slot, c.null ? 1 : 0});
    }
    const bool firstDesc = d.sortKeys[0].descending;
    const bool firstText = kinds[0] == KeyKind::Text;
    const size_t keyCount = d.sortKeys.size();

    auto compareKey = [&](size_t k, int a, int b) -> int {
        const KeyCell& x = cells[k][size_t(a)];
        const KeyCell& y = cells[k][size_t(b)];
        int c;
        if (x.null || y.null)
            c = x.null == y.null ? 0 : (x.null ? -1 : 1);
        else if (x.prefix != y.prefix)
            c = x.prefix < y.prefix ? -1 : 1;
        else if (kinds[k] == KeyKind::Text && (x.length > 8 || y.length > 8))
            c = compareFolded(x, y, 8);
        else
            c = 0;
        if (d.sortKeys[k].descending && (!x.null && !y.null))
            c = -c;
        else if (d.sortKeys[k].descending)
            c = -c; // nulls last descending
        return c;
    };

    std::stable_sort(entries.begin(), entries.end(), [&](const Entry& a, const Entry& b) {
        if (a.null | b.null) {
            if (a.null != b.null)
                return firstDesc ? b.null != 0 : a.null != 0;
        } else if (a.prefix != b.prefix) {
            return firstDesc ? a.prefix > b.prefix : a.prefix < b.prefix;
        } else if (firstText) {
            const KeyCell& x = first[size_t(a.slot)];
            const KeyCell& y = first[size_t(b.slot)];
            if (x.length > 8 || y.length > 8) {
                const int c = compareFolded(x, y, 8);
                if (c != 0)
                    return firstDesc ? c > 0 : c < 0;
            }
        }
        for (size_t k = 1; k < keyCount; ++k) {
            const int c = compareKey(k, a.slot, b.slot);
            if (c != 0)
                return c < 0;
        }
        return false;
    });
    for (size_t i = 0; i < entries.size(); ++i)
        d.visible[i] = entries[i].slot;
}

} // namespace db
