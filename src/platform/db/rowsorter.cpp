#include "rowsorter.h"

#include "asciicase.h"
#include "error.h"
#include "valuecodec.h"

#include <libpq-fe.h>

#include <QDateTime>
#include <QObject>
#include <QTimer>
#include <QtEndian>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>
#include <thread>

namespace db {

namespace {

enum class KeyKind { Text, Number };

// One cell's sort key: numbers and dates as an ordered 64-bit value; text as its first eight
// bytes (big-endian, so integers compare as the bytes do) and the whole folded text, compared
// bytewise after the prefix.
struct KeyCell {
    quint64 prefix = 0;
    const char* text = nullptr; // the folded text: the cell itself when folding changes nothing
    int length = -1;            // -1: null
};

// One row as the first sort key orders it: the first sixteen bytes of its folded text (after
// the bytes every text shares), or its number; ties of longer texts go on from the text itself.
struct Entry {
    quint64 k0;
    quint64 k1;
    int length; // of the text after the shared bytes; -1: null
    int pos;    // the row's place in the sort's input
};

struct SortColumn {
    int column;
    FieldType type;
    KeyKind kind;
    bool descending;
};

// What a sort reads, taken on the data set's thread: the rows it points into stay until the
// sort is cancelled and joined (see DataSet::Private::backgroundSort).
struct SortInput {
    const RowStore* store = nullptr;
    std::vector<SortColumn> keys;
    std::vector<int> rows;    // the rows to order, in the server's order
    std::vector<int> sources; // per row: its row of the store, or -1 - n for the n-th changed row
    std::vector<KeyCell> changedCells; // keys.size() cells per changed row, texts in changedArena
    // on the heap, so the texts stay where the cells point when the input moves
    std::unique_ptr<std::string> changedArena = std::make_unique<std::string>();
};

struct Cancelled {};

class CancelCheck {
public:
    explicit CancelCheck(const std::atomic<bool>* flag) : m_flag(flag) {}
    void operator()() const
    {
        if (m_flag && m_flag->load(std::memory_order_relaxed))
            throw Cancelled();
    }

private:
    const std::atomic<bool>* m_flag;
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

// the first min(len, 8) bytes, big-endian, zero-padded (no text holds a NUL byte)
inline quint64 load8(const char* s, int len)
{
    if (len >= 8) {
        quint64 v;
        std::memcpy(&v, s, sizeof v);
        return qFromBigEndian(v);
    }
    quint64 p = 0;
    for (int i = 0; i < len; ++i)
        p |= quint64(static_cast<unsigned char>(s[i])) << (56 - 8 * i);
    return p;
}

constexpr quint64 kHighBits = 0x8080808080808080ull;

// 0x80 in each byte of eight ASCII bytes that is a capital letter (no byte may be 0x80 or above:
// the sums then stay within their bytes)
inline quint64 asciiCapitals(quint64 w)
{
    const quint64 fromA = w + 0x3F3F3F3F3F3F3F3Full;  // 0x80 - 'A': the top bit set from 'A' on
    const quint64 pastZ = w + 0x2525252525252525ull;  // 0x80 - ('Z' + 1): the top bit set past 'Z'
    return fromA & ~pastZ & kHighBits;
}

// <0, 0, >0 for two texts whose first `from` bytes are equal
inline int compareFrom(const char* a, int alen, const char* b, int blen, int from)
{
    const int n = std::min(alen, blen) - from;
    if (n > 0) {
        const int c = std::memcmp(a + from, b + from, size_t(n));
        if (c != 0)
            return c;
    }
    return alen < blen ? -1 : (alen > blen ? 1 : 0);
}

inline bool caselessCodePoint(unsigned cp)
{
    return (cp >= 0x2E80 && cp <= 0x9FFF) || (cp >= 0xAC00 && cp <= 0xD7FF) || (cp >= 0xF900 && cp <= 0xFAFF);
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
        if (!caselessCodePoint((unsigned(c & 0x0F) << 12) | (unsigned(u[i + 1] & 0x3F) << 6) | unsigned(u[i + 2] & 0x3F)))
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
        if ((c & 0xF0) == 0xE0 && i + 2 < len
            && caselessCodePoint((unsigned(c & 0x0F) << 12) | (unsigned(u[i + 1] & 0x3F) << 6) | unsigned(u[i + 2] & 0x3F))) {
            arena.append(s + i, 3);
            i += 3;
            continue;
        }
        arena.resize(start);
        arena += QString::fromUtf8(s, len).toLower().toStdString();
        return;
    }
}

// Text cells of one sort: a cell points at its source when folding changes nothing, otherwise
// at its folded copy in the arena, which is only complete (and stays put) after finish().
class TextCells {
public:
    void set(KeyCell& cell, const char* s, int len, FieldType type)
    {
        if (type == FieldType::FixedChar)
            while (len > 0 && s[len - 1] == ' ')
                --len;
        // ASCII, the common case, eight bytes at a time: no capital leaves the cell pointing at its
        // source, otherwise its copy is lowered in place
        quint64 high = 0;
        quint64 capitals = 0;
        int i = 0;
        for (; i + 8 <= len; i += 8) {
            quint64 w;
            std::memcpy(&w, s + i, sizeof w);
            high |= w;
            capitals |= asciiCapitals(w);
        }
        for (; i < len; ++i) {
            const unsigned char c = static_cast<unsigned char>(s[i]);
            high |= c;
            capitals |= unsigned(c - 'A') < 26u;
        }
        const size_t offset = m_arena.size();
        if ((high & kHighBits) == 0) {
            if (!capitals) {
                cell.text = s;
                cell.length = len;
                return;
            }
            m_arena.append(s, size_t(len));
            char* p = &m_arena[offset];
            int j = 0;
            for (; j + 8 <= len; j += 8) {
                quint64 w;
                std::memcpy(&w, p + j, sizeof w);
                w |= asciiCapitals(w) >> 2; // 0x80 >> 2: the bit between capital and small letter
                std::memcpy(p + j, &w, sizeof w);
            }
            for (; j < len; ++j)
                p[j] = lowerAscii(p[j]);
            m_pending.push_back({&cell, offset, len});
            cell.length = 0;
            return;
        }
        if (caseless(s, len)) {
            cell.text = s;
            cell.length = len;
            return;
        }
        foldInto(m_arena, s, len);
        m_pending.push_back({&cell, offset, int(m_arena.size() - offset)});
        cell.length = 0;
    }
    void finish()
    {
        for (const Pending& p : m_pending) {
            p.cell->text = m_arena.data() + p.offset;
            p.cell->length = p.length;
        }
        m_pending.clear();
    }

private:
    struct Pending {
        KeyCell* cell;
        size_t offset;
        int length;
    };
    std::string m_arena;
    std::vector<Pending> m_pending;
};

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

// the key of a server text, read without building a value where the text is plain
quint64 numberKeyOfText(FieldType type, const char* text, int length)
{
    switch (type) {
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::LargeInt: {
        qint64 v;
        if (ValueCodec::parseInteger(text, length, &v))
            return orderedInt(type == FieldType::LargeInt ? v : qint64(int(v)));
        break;
    }
    case FieldType::Boolean: return length > 0 && text[0] == 't' ? 1 : 0;
    case FieldType::Date: {
        int jd;
        // infinity and -infinity parse to the extremes, beyond every date as the decoded values are
        if (ValueCodec::parseIsoDate(text, length, &jd))
            return orderedInt(jd);
        break;
    }
    case FieldType::Float:
    case FieldType::BCD: return orderedDouble(std::strtod(text, nullptr));
    default: break;
    }
    return numberKey(ValueCodec::decode(type, text, length), type);
}

// the rows a rebuild of the view would show, in the server's order (as rebuildView)
std::vector<int> rowsToSort(DataSet::Private& d)
{
    if (!d.filtered && d.changes.empty())
        return d.natural;
    std::vector<int> rows;
    rows.reserve(d.natural.size());
    for (int slot : d.natural)
        if (d.editing(slot) || d.accepts(slot))
            rows.push_back(slot);
    return rows;
}

// Takes what the sort reads on the data set's thread: the rows' places in the result, and the
// keys of rows the client changed (their values live in the change cache and the edit buffer).
SortInput snapshot(DataSet::Private& d, std::vector<int> rows)
{
    SortInput in;
    in.store = d.store ? &d.store : nullptr;
    for (const DataSet::Private::SortKey& key : d.sortKeys) {
        const FieldType type = d.fields[size_t(key.column)]->dataType();
        in.keys.push_back({key.column, type, kindOf(type), key.descending});
    }
    in.rows = std::move(rows);
    in.sources.resize(in.rows.size());
    struct Pending {
        size_t cell;
        size_t offset;
        int length;
    };
    std::vector<Pending> pending;
    // nothing changed in the client and nothing being edited: every row is read from the result
    const bool plain = d.changes.empty() && d.state == DataSetState::Browse && in.store;
    for (size_t i = 0; i < in.rows.size(); ++i) {
        const int slot = in.rows[i];
        const RowSlot& s = d.records[size_t(slot)];
        if (plain && s.source >= 0) {
            in.sources[i] = s.source;
            continue;
        }
        const std::vector<QVariant>* overlay = d.overlay(slot);
        if (!overlay && s.source >= 0 && in.store) {
            in.sources[i] = s.source;
            continue;
        }
        in.sources[i] = -1 - int(in.changedCells.size() / in.keys.size());
        for (const SortColumn& key : in.keys) {
            in.changedCells.emplace_back();
            KeyCell& cell = in.changedCells.back();
            const QVariant v = overlay ? (*overlay)[size_t(key.column)] : QVariant();
            if (!v.isValid() || v.isNull())
                continue;
            if (key.kind == KeyKind::Number) {
                cell.prefix = numberKey(v, key.type);
                cell.length = 0;
                continue;
            }
            const QByteArray shown = ValueCodec::displayText(v, key.type).toUtf8();
            int len = int(shown.size());
            if (key.type == FieldType::FixedChar)
                while (len > 0 && shown[len - 1] == ' ')
                    --len;
            std::string& arena = *in.changedArena;
            const size_t offset = arena.size();
            foldInto(arena, shown.constData(), len);
            pending.push_back({in.changedCells.size() - 1, offset, int(arena.size() - offset)});
            cell.length = 0;
        }
    }
    for (const Pending& p : pending) {
        KeyCell& cell = in.changedCells[p.cell];
        cell.text = in.changedArena->data() + p.offset;
        cell.length = p.length;
        cell.prefix = load8(cell.text, cell.length);
    }
    return in;
}

// A stable merge sort in steps short enough to notice a cancel between them: blocks sorted by
// std::stable_sort, then merged pairwise (std::merge takes the left one of equal entries).
template <typename Less>
void stableSort(std::vector<Entry>& v, Less less, const CancelCheck& check)
{
    constexpr size_t block = size_t(1) << 14;
    const size_t n = v.size();
    if (n <= block) {
        std::stable_sort(v.begin(), v.end(), less);
        return;
    }
    for (size_t b = 0; b < n; b += block) {
        check();
        std::stable_sort(v.begin() + ptrdiff_t(b), v.begin() + ptrdiff_t(std::min(b + block, n)), less);
    }
    std::unique_ptr<Entry[]> buffer(new Entry[n]);
    Entry* src = v.data();
    Entry* dst = buffer.get();
    for (size_t width = block; width < n; width *= 2) {
        for (size_t lo = 0; lo < n; lo += 2 * width) {
            check();
            const size_t mid = std::min(lo + width, n);
            const size_t hi = std::min(lo + 2 * width, n);
            std::merge(src + lo, src + mid, src + mid, src + hi, dst + lo, less);
        }
        std::swap(src, dst);
    }
    if (src != v.data())
        std::copy(src, src + n, v.data());
}

inline int compareCell(const KeyCell& x, const KeyCell& y, KeyKind kind)
{
    if (x.length < 0 || y.length < 0)
        return (x.length < 0) == (y.length < 0) ? 0 : (x.length < 0 ? -1 : 1);
    if (x.prefix != y.prefix)
        return x.prefix < y.prefix ? -1 : 1;
    return kind == KeyKind::Text ? compareFrom(x.text, x.length, y.text, y.length, 8) : 0;
}

// The new order of in.rows by the sort keys. Throws Cancelled when asked to stop.
std::vector<int> computeOrder(const SortInput& in, const CancelCheck& check)
{
    const size_t n = in.rows.size();
    const size_t keyCount = in.keys.size();
    std::vector<std::vector<KeyCell>> cells(keyCount);
    TextCells texts;
    for (size_t k = 0; k < keyCount; ++k) {
        const SortColumn& key = in.keys[k];
        std::vector<KeyCell>& keyCells = cells[k];
        keyCells.resize(n);
        for (size_t i = 0; i < n; ++i) {
            if ((i & 0xFFFF) == 0)
                check();
            KeyCell& cell = keyCells[i];
            const int source = in.sources[i];
            if (source < 0) {
                cell = in.changedCells[size_t(-1 - source) * keyCount + k];
                continue;
            }
            // a null cell has length 0, like an empty text
            const int len = in.store->length(source, key.column);
            if (len == 0 && in.store->isNull(source, key.column))
                continue;
            const char* value = in.store->value(source, key.column);
            if (key.kind == KeyKind::Text) {
                texts.set(cell, value, len, key.type);
            } else {
                cell.prefix = numberKeyOfText(key.type, value, len);
                cell.length = 0;
            }
        }
    }
    texts.finish();
    for (size_t k = 1; k < keyCount; ++k)
        if (in.keys[k].kind == KeyKind::Text)
            for (KeyCell& cell : cells[k])
                if (cell.length >= 0)
                    cell.prefix = load8(cell.text, cell.length);
    check();

    const bool firstText = in.keys[0].kind == KeyKind::Text;
    const std::vector<KeyCell>& first = cells[0];
    // the bytes every text of the first key begins with decide nothing: the entries' keys start
    // after them ("HEX BOLT M..." sorts as fast as names that differ at once)
    int skip = 0;
    if (firstText) {
        const KeyCell* model = nullptr;
        for (const KeyCell& c : first) {
            if (c.length < 0)
                continue;
            if (!model) {
                model = &c;
                skip = c.length;
                continue;
            }
            const int m = std::min(skip, c.length);
            int i = 0;
            for (; i + 8 <= m; i += 8) {
                quint64 x, y;
                std::memcpy(&x, c.text + i, sizeof x);
                std::memcpy(&y, model->text + i, sizeof y);
                if (x != y)
                    break;
            }
            while (i < m && c.text[i] == model->text[i])
                ++i;
            skip = i;
            if (skip == 0)
                break;
        }
    }
    // nulls of the first key go first ascending, last descending, ordered among themselves by
    // the other keys
    std::vector<Entry> values;
    std::vector<Entry> nulls;
    values.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        const KeyCell& c = first[i];
        if (c.length < 0)
            nulls.push_back({0, 0, -1, int(i)});
        else if (firstText)
            values.push_back({load8(c.text + skip, c.length - skip),
                              c.length - skip > 8 ? load8(c.text + skip + 8, c.length - skip - 8) : 0,
                              c.length - skip, int(i)});
        else
            values.push_back({c.prefix, 0, 0, int(i)});
    }
    check();

    auto rest = [&](const Entry& a, const Entry& b) {
        for (size_t k = 1; k < keyCount; ++k) {
            int c = compareCell(cells[k][size_t(a.pos)], cells[k][size_t(b.pos)], in.keys[k].kind);
            if (c != 0)
                return in.keys[k].descending ? c > 0 : c < 0;
        }
        return false;
    };
    const bool multi = keyCount > 1;
    auto firstLess = [&](const Entry& x, const Entry& y, const Entry& a, const Entry& b) {
        if (x.k0 != y.k0)
            return x.k0 < y.k0;
        if (x.k1 != y.k1)
            return x.k1 < y.k1;
        // sixteen equal bytes: equal texts unless one goes on
        if (firstText && (x.length > 16 || y.length > 16)) {
            const int c = compareFrom(first[size_t(x.pos)].text + skip, x.length, first[size_t(y.pos)].text + skip,
                                      y.length, 16);
            if (c != 0)
                return c < 0;
        }
        return multi && rest(a, b);
    };
    if (in.keys[0].descending)
        stableSort(values, [&](const Entry& a, const Entry& b) { return firstLess(b, a, a, b); }, check);
    else
        stableSort(values, [&](const Entry& a, const Entry& b) { return firstLess(a, b, a, b); }, check);
    if (multi && nulls.size() > 1)
        stableSort(nulls, rest, check);

    std::vector<int> order;
    order.reserve(n);
    const std::vector<Entry>& before = in.keys[0].descending ? values : nulls;
    const std::vector<Entry>& after = in.keys[0].descending ? nulls : values;
    // the rows are most often the result's rows in its order: the entries' places are the rows
    bool identity = true;
    for (size_t i = 0; i < n && identity; ++i)
        identity = in.rows[i] == int(i);
    order.resize(n);
    int* out = order.data();
    for (const std::vector<Entry>* part : {&before, &after})
        if (identity)
            for (const Entry& e : *part)
                *out++ = e.pos;
        else
            for (const Entry& e : *part)
                *out++ = in.rows[size_t(e.pos)];
    return order;
}

// the new order of the visible rows, the current record kept (as rebuildView)
void applyOrder(DataSet::Private& d, std::vector<int> order)
{
    const int currentSlotBefore = d.currentSlot();
    d.visible = std::move(order);
    d.current = d.visible.empty() ? -1 : 0;
    if (currentSlotBefore >= 0) {
        const auto it = std::find(d.visible.begin(), d.visible.end(), currentSlotBefore);
        if (it != d.visible.end())
            d.current = int(it - d.visible.begin());
    }
    d.bof = d.current <= 0;
    d.eof = d.visible.empty();
}

} // namespace

// The sort of one start() on its worker thread. The result arrives through a queued call on
// m_context, which lives on the data set's thread.
class BackgroundSort {
public:
    BackgroundSort(DataSet::Private& d, SortInput input, RowSorter::Done done)
        : m_d(d), m_input(std::move(input)), m_done(std::move(done)), m_context(std::make_unique<QObject>())
    {
        m_thread = std::thread([this] { run(); });
    }
    ~BackgroundSort()
    {
        m_cancelled = true;
        if (m_thread.joinable())
            m_thread.join();
        // a finish() already queued goes with the context
        if (m_done)
            m_done(false);
    }
    RowSorter::Done takeDone() { return std::move(m_done); }

private:
    void run()
    {
        try {
            m_order = computeOrder(m_input, CancelCheck(&m_cancelled));
        } catch (const Cancelled&) {
            return;
        } catch (...) {
            m_failed = true; // out of memory: finish() sorts on the data set's thread instead
        }
        QMetaObject::invokeMethod(m_context.get(), [this] { finish(); }, Qt::QueuedConnection);
    }

    void finish()
    {
        if (m_thread.joinable())
            m_thread.join();
        DataSet::Private& d = m_d;
        if (d.state == DataSetState::Edit || d.state == DataSetState::Insert) {
            // the new order waits until the record being edited is posted or cancelled
            QTimer::singleShot(50, m_context.get(), [this] { finish(); });
            return;
        }
        const bool failed = m_failed;
        // the rows shown may have changed meanwhile (a record inserted or deleted)
        bool same = !failed && d.visible.size() == m_order.size();
        if (same) {
            std::vector<char> sorted(d.records.size(), 0);
            for (int slot : m_order)
                sorted[size_t(slot)] = 1;
            for (int slot : d.visible)
                if (!sorted[size_t(slot)]) {
                    same = false;
                    break;
                }
        }
        RowSorter::Done done = takeDone();
        std::vector<int> order = std::move(m_order);
        // this object goes now; the context delivering this call goes once the call has returned
        m_context.release()->deleteLater();
        d.backgroundSort.reset();
        if (failed) {
            d.rebuildView(true);
            d.notifyDataSet();
            if (done)
                done(true);
        } else if (!same) {
            try {
                RowSorter::start(d, done);
            } catch (...) {
                // an onFilterRecord handler raised: the sort is over, the error goes to the loop's handler
                if (done)
                    done(false);
                throw;
            }
        } else {
            applyOrder(d, std::move(order));
            d.notifyDataSet();
            if (done)
                done(true);
        }
    }

    DataSet::Private& m_d;
    const SortInput m_input;
    RowSorter::Done m_done;
    std::unique_ptr<QObject> m_context;
    std::atomic<bool> m_cancelled{false};
    bool m_failed = false;
    std::vector<int> m_order;
    std::thread m_thread;
};

void BackgroundSortDeleter::operator()(BackgroundSort* sort) const
{
    delete sort;
}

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
    // what rebuilds the rows supersedes a sort still running
    cancel(d);
    if (d.sortKeys.empty() || d.visible.size() < 2)
        return;
    d.visible = computeOrder(snapshot(d, d.visible), CancelCheck(nullptr));
}

void RowSorter::start(DataSet::Private& d, Done done)
{
    cancel(d);
    std::vector<int> rows = rowsToSort(d);
    if (!d.sortKeys.empty() && rows.size() >= size_t(std::max(d.backgroundSortRows, 2))) {
        try {
            d.backgroundSort.reset(new BackgroundSort(d, snapshot(d, std::move(rows)), done));
            return;
        } catch (const std::system_error&) {
            // no thread to be had: sorted here and now
        }
    }
    d.rebuildView(true);
    d.notifyDataSet();
    if (done)
        done(true);
}

void RowSorter::cancel(DataSet::Private& d)
{
    if (!d.backgroundSort)
        return;
    std::unique_ptr<BackgroundSort, BackgroundSortDeleter> sort = std::move(d.backgroundSort);
    RowSorter::Done done = sort->takeDone();
    sort.reset();
    if (done)
        done(false);
}

} // namespace db
