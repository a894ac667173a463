/*
 * Turns change notices from a ChangeFeed into small edits of an open query's record list. Opening
 * the query resolves which tables its fields come from and subscribes to each; a notice then
 * reaches enqueue(), which stores the named keys with their table and starts a timer. The timer
 * runs step(), which waits until the query is free, takes one batch of keys, has reread() fetch
 * the matching rows and lets apply() merge them into the data set's own records. All of it works
 * on the data set's private state through data(), so field indexes, record slots and visible
 * positions must not be mixed up. Whatever cannot be merged sets the behind mark, and opened() is
 * where that mark can be cleared.
 */
#include "liverows.h"

#include "asyncfetch.h"
#include "changefeed.h"
#include "connection.h"
#include "connectionaccess.h"
#include "datasetprivate.h"
#include "datasource.h"
#include "error.h"
#include "field.h"
#include "query.h"
#include "tableinfo.h"

#include <QElapsedTimer>
#include <QHash>
#include <QLoggingCategory>
#include <QSet>
#include <QTimer>

#include <libpq-fe.h>

#include <algorithm>

namespace db {

namespace {

Q_LOGGING_CATEGORY(lcLive, "erp.db.live")

int g_batchSize = 256;
// Wait between two tries of step() while the query is busy; the queued keys stay queued meanwhile.
constexpr int kRetryMs = 100;
// At 200001 waiting keys enqueue() drops them all and sets the table's all flag, which step()
// turns into the behind mark.
constexpr size_t kMostQueued = 200000; // beyond this a list reads everything again instead

// Stands between the columns of a composite key, so that ("1", "23") and ("12", "3") do not both
// become "123".
constexpr char kSeparator = '\x1f';

// a list's key text as the server's key text: char(n) pads with blanks that its text cast drops
QByteArray keyPart(const char* text, int length, bool padded)
{
    // Applied to both sides of each key comparison: a char(5) value "ab" arrives as "ab" plus
    // three blanks from the list and as "ab" from the key text, and both end up as "ab".
    if (padded)
        while (length > 0 && text[length - 1] == ' ')
            --length;
    return QByteArray(text, length);
}

// Builds a PostgreSQL array literal from one column of the keys: keys (7, a) and (8, b) with part
// 1 give {"a","b"}. The arrays of all parts have the same length and order, which the unnest in
// reread() relies on to pair the columns again; a missing or null part therefore becomes NULL
// instead of being left out.
QString arrayLiteral(const std::vector<QStringList>& keys, int part)
{
    QString text = QStringLiteral("{");
    for (size_t i = 0; i < keys.size(); ++i) {
        if (i)
            text += QLatin1Char(',');
        const QString value = part < keys[i].size() ? keys[i].at(part) : QString();
        if (value.isNull()) {
            text += QStringLiteral("NULL");
            continue;
        }
        QString escaped = value;
        // Backslashes go first; the other way round, the backslash put before a quote would itself
        // be doubled. The quotes around each value keep commas, braces, an empty text and the word
        // NULL from being read as array syntax.
        escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('"'), QStringLiteral("\\\""));
        text += QLatin1Char('"') + escaped + QLatin1Char('"');
    }
    return text + QLatin1Char('}');
}

} // namespace

struct LiveRows::Private {
    explicit Private(Query& q) : query(q) {}

    // One table the list shows, with what is waiting for it. resolve() builds these anew and
    // carries the subscription and the waiting keys over by name, so nothing may keep a pointer to
    // a Table across a resolve().
    struct Table {
        QString name;
        unsigned oid = 0;
        std::vector<int> keyFields; // the fields of its key columns, in the key's order
        // Parallel to keyFields; reread() casts the key texts to these types.
        QStringList keyTypes;
        // True when the key has columns and each is shown under a field name that occurs once.
        // keyFields may be only partly filled when false, so it is used for mapped tables only.
        bool mapped = false;
        // 0 means not subscribed.
        int subscription = 0;
        // its keys as the shown records hold them, built at the first change
        QHash<QByteArray, std::vector<int>> index;
        bool indexed = false;
        // Keys in the order they were named; step() takes them from the front.
        std::vector<QStringList> queue;
        // The joined keys of queue, for finding duplicates; both must be filled and emptied
        // together.
        QSet<QByteArray> queued;
        // The keys are unknown or too many; step() marks the list behind instead of reading rows.
        bool all = false;
    };

    Query& query;
    std::vector<Table> tables;
    std::vector<int> identity; // the key fields of every table shown: a record's identity
    // The data set's generation at the last resolve(); another value makes step() resolve again,
    // as keyFields holds indexes into the data set's fields.
    quint64 resolvedGeneration = 0;
    bool resolved = false;
    // Stays set after a lost session or a failed subscription until an open finds the feed
    // listening.
    bool feedLost = false;
    Connection* subscribedOn = nullptr;
    ChangeFeed* feed = nullptr; // of subscribedOn; feeds live as long as the program
    QTimer timer;
    Stats stats;

    DataSet::Private& data() { return DataSetAccess::of(static_cast<DataSet&>(query)); }

    // A delay of 0 restarts a running timer, so fresh news cuts a retry wait short; any other
    // delay leaves a running timer alone.
    void schedule(int ms)
    {
        if (!timer.isActive() || ms == 0)
            timer.start(ms);
    }

    bool hasWork() const
    {
        for (const Table& t : tables)
            if (t.all || !t.queue.empty())
                return true;
        return false;
    }

    // Notifies only when the mark really changes, so callers may set it again freely.
    void setBehind(bool behind)
    {
        DataSet::Private& d = data();
        if (d.behind == behind)
            return;
        d.behind = behind;
        d.notifyBehind();
    }

    void unsubscribeAll()
    {
        for (Table& t : tables)
            if (t.subscription && feed)
                feed->unsubscribe(std::exchange(t.subscription, 0));
        subscribedOn = nullptr;
        feed = nullptr;
    }

    Table* tableNamed(const QString& name)
    {
        for (Table& t : tables)
            if (t.name == name)
                return &t;
        return nullptr;
    }

    // Called by the feed's callback. It only records the keys and starts the timer; no row is read
    // here. A key already waiting is skipped, because one read fetches its latest state however
    // often it changed.
    void enqueue(const QString& name, const std::vector<QStringList>& keys, bool all)
    {
        Table* t = tableNamed(name);
        if (!t)
            return;
        if (all) {
            t->all = true;
        } else {
            for (const QStringList& key : keys) {
                const QByteArray encoded = key.join(QLatin1Char(kSeparator)).toUtf8();
                if (t->queued.contains(encoded))
                    continue;
                t->queued.insert(encoded);
                t->queue.push_back(key);
            }
            if (t->queue.size() > kMostQueued) {
                t->queue.clear();
                t->queued.clear();
                t->all = true;
            }
        }
        schedule(0);
    }

    // The tables of the fields, their key fields, and a subscription to each: at the open,
    // before anything else of it is read, so that what changes from then on is heard. Read on
    // the feed's session; raises db::Error when that cannot be opened.
    void resolve()
    {
        DataSet::Private& d = data();
        Connection* connection = d.connection;
        std::vector<unsigned> oids;
        // A field without a table oid, such as a computed column, belongs to no table and is
        // passed over; each oid is asked for once.
        for (const auto& f : d.fields)
            if (f->tableOid() && std::find(oids.begin(), oids.end(), f->tableOid()) == oids.end())
                oids.push_back(f->tableOid());
        std::vector<ChangeFeed::TableKey> keys;
        if (!oids.empty())
            keys = ChangeFeed::of(*connection).tableKeys(oids);
        std::vector<Table> found;
        for (const ChangeFeed::TableKey& key : keys) {
            Table t;
            t.name = key.name;
            t.oid = key.oid;
            t.mapped = !key.columns.empty();
            // Every key column has to be found among the fields. With key (order_id, line_no) and
            // only order_id shown, the second column gives field -1 and the table stays unmapped:
            // it is still subscribed to, but its changes can only mark the list behind.
            for (size_t i = 0; i < key.columns.size(); ++i) {
                int field = -1;
                for (const auto& g : d.fields)
                    if (g->tableOid() == key.oid && g->tableColumn() == key.columns[i]) {
                        field = g->index();
                        break;
                    }
                // the re-read names the key by the list's column name: it must name one column
                int sameName = 0;
                if (field >= 0)
                    for (const auto& g : d.fields)
                        if (g->fieldName().compare(d.fields[size_t(field)]->fieldName(), Qt::CaseInsensitive) == 0)
                            ++sameName;
                if (field < 0 || sameName != 1) {
                    t.mapped = false;
                    break;
                }
                t.keyFields.push_back(field);
                t.keyTypes << key.types.at(int(i));
            }
            found.push_back(std::move(t));
        }
        // what was queued for a table still shown stays queued: it may be news of these rows
        for (Table& t : found) {
            // Taking the subscription out of the old entry, leaving 0, keeps the clean-up further
            // down from ending it; only tables no longer shown are unsubscribed there.
            if (Table* old = tableNamed(t.name)) {
                t.subscription = std::exchange(old->subscription, 0);
                t.queue = std::move(old->queue);
                t.queued = std::move(old->queued);
                t.all = old->all;
            }
        }
        if (subscribedOn != connection)
            unsubscribeAll();
        for (Table& old : tables)
            if (old.subscription && feed)
                feed->unsubscribe(std::exchange(old.subscription, 0));
        tables = std::move(found);
        // For orders joined with customers this holds the key fields of both; a field already
        // present is not added twice.
        identity.clear();
        for (const Table& t : tables)
            if (t.mapped)
                for (int f : t.keyFields)
                    if (std::find(identity.begin(), identity.end(), f) == identity.end())
                        identity.push_back(f);
        subscribedOn = connection;
        feed = &ChangeFeed::of(*connection);
        subscribe();
        resolved = true;
        resolvedGeneration = d.generation;
    }

    // listens to every table known by name: at the open, before anything else of it is read,
    // so that what changes from then on is heard
    void subscribe()
    {
        for (Table& t : tables) {
            if (t.subscription)
                continue;
            // The callback captures the name, not the Table, because the tables vector is replaced
            // at each resolve(). enqueue() looks the name up again and ignores a table that is
            // gone.
            const QString name = t.name;
            try {
                t.subscription = feed->subscribe(
                    name, [this, name](const std::vector<QStringList>& keys, bool all) { enqueue(name, keys, all); },
                    [this] {
                        feedLost = true;
                        setBehind(true);
                    });
            } catch (const Error& e) {
                qCWarning(lcLive) << "a list cannot listen to" << name << ":" << e.what();
                // One table that cannot be listened to does not stop the others; the callers read
                // feedLost afterwards and mark the list behind.
                feedLost = true;
            }
        }
    }

    // A failure must not make the open itself fail: it is logged, and with resolved left false the
    // next step() tries again.
    void resolveAtOpen()
    {
        if (!data().connection)
            return;
        try {
            resolve();
        } catch (const Error& e) {
            qCWarning(lcLive) << "a list cannot listen for changes:" << e.what();
            feedLost = true;
            resolved = false;
        }
    }

    // The key of a record shown, from its original text rather than an edit in progress. It must
    // give the same bytes as the overload for a server row, or apply() would take a known row for
    // a new one.
    QByteArray keyOf(int slot, const std::vector<int>& fieldsOfKey)
    {
        DataSet::Private& d = data();
        QByteArray key;
        for (size_t i = 0; i < fieldsOfKey.size(); ++i) {
            if (i)
                key += kSeparator;
            bool null = false;
            const QByteArray text = d.originalText(slot, fieldsOfKey[i], &null);
            key += keyPart(text.constData(), int(text.size()), d.fields[size_t(fieldsOfKey[i])]->typeOid() == 1042);
        }
        return key;
    }

    QByteArray keyOf(const PGresult* r, int row, const std::vector<int>& fieldsOfKey)
    {
        DataSet::Private& d = data();
        QByteArray key;
        for (size_t i = 0; i < fieldsOfKey.size(); ++i) {
            if (i)
                key += kSeparator;
            const int c = fieldsOfKey[i];
            key += keyPart(PQgetvalue(r, row, c), PQgetlength(r, row, c), d.fields[size_t(c)]->typeOid() == 1042);
        }
        return key;
    }

    // Maps each key to all slots showing it, since in a join customer 7 may stand on many rows. It
    // is built only when a table's first keys are applied, so a list that hears no changes does
    // not pay for it.
    void buildIndex(Table& t)
    {
        DataSet::Private& d = data();
        t.index.clear();
        t.index.reserve(int(d.natural.size()));
        for (int slot : d.natural)
            t.index[keyOf(slot, t.keyFields)].push_back(slot);
        t.indexed = true;
    }

    // Must run while the record still has its old source row: the key is computed from that text,
    // and after the swap the old entry would no longer be found.
    void unindex(int slot)
    {
        for (Table& t : tables) {
            if (!t.indexed)
                continue;
            auto it = t.index.find(keyOf(slot, t.keyFields));
            if (it == t.index.end())
                continue;
            it->erase(std::remove(it->begin(), it->end(), slot), it->end());
            if (it->empty())
                t.index.erase(it);
        }
    }

    void addToIndex(int slot)
    {
        for (Table& t : tables)
            if (t.indexed)
                t.index[keyOf(slot, t.keyFields)].push_back(slot);
    }

    // a record the clerk is working on: never overwritten nor removed
    bool isHeld(int slot)
    {
        DataSet::Private& d = data();
        if (d.editing(slot))
            return true;
        const RowSlot& s = d.records[size_t(slot)];
        return s.change >= 0 && d.changes[size_t(s.change)].status != UpdateStatus::Unmodified;
    }

    // Compares null flags first, then bytes, so a null and an empty text differ. An equal row is
    // left alone: nothing is added to the store and the controls are not told.
    bool sameRow(int slot, const PGresult* r, int row)
    {
        DataSet::Private& d = data();
        for (size_t c = 0; c < d.fields.size(); ++c) {
            bool null = false;
            const QByteArray text = d.originalText(slot, int(c), &null);
            if (null != (PQgetisnull(r, row, int(c)) != 0))
                return false;
            if (!null && (text.size() != PQgetlength(r, row, int(c))
                          || std::memcmp(text.constData(), PQgetvalue(r, row, int(c)), size_t(text.size())) != 0))
                return false;
        }
        return true;
    }

    // The rows are stored by column position, so the count and types must still match the fields.
    // A "select *" over a table that gained a column since the open fails here, and step() marks
    // the list behind.
    bool rowsFit(const PGresult* r)
    {
        DataSet::Private& d = data();
        if (PQnfields(r) != int(d.fields.size()))
            return false;
        for (size_t c = 0; c < d.fields.size(); ++c)
            if (PQftype(r, int(c)) != d.fields[c]->typeOid())
                return false;
        return true;
    }

    // Wraps the query's own statement and adds the keys as extra parameters, one array per key
    // column. A single column id of type int4 gives live_.id = any(:live_key_1::text[]::int4[]),
    // with the name quoted; two columns are compared as a pair against unnest of both arrays.
    // Raises db::Error when the server refuses.
    ResultPtr reread(const Table& t, const std::vector<QStringList>& keys)
    {
        DataSet::Private& d = data();
        QString statement = query.sql().trimmed();
        // A closing semicolon would end the statement inside the parentheses.
        while (statement.endsWith(QLatin1Char(';')))
            statement.chop(1);
        Parameters parameters = query.parameters();
        QStringList names, casts;
        for (size_t i = 0; i < t.keyFields.size(); ++i) {
            const QString name = QStringLiteral("live_key_%1").arg(i + 1);
            Parameter p(name, FieldType::String);
            p.setValue(arrayLiteral(keys, int(i)));
            parameters.add(p);
            names << QStringLiteral("live_.") + quoteIdentifier(d.fields[size_t(t.keyFields[i])]->fieldName());
            casts << QLatin1Char(':') + name + QStringLiteral("::text[]::") + t.keyTypes.at(int(i)) + QStringLiteral("[]");
        }
        QString where;
        if (names.size() == 1)
            where = names.first() + QStringLiteral(" = any(") + casts.first() + QLatin1Char(')');
        else
            where = QLatin1Char('(') + names.join(QLatin1Char(',')) + QStringLiteral(") in (select * from unnest(")
                + casts.join(QLatin1Char(',')) + QStringLiteral("))");
        // the line breaks end a comment the statement may close with
        const QString sql = QStringLiteral("select * from (\n") + statement + QStringLiteral("\n) live_ where ") + where;
        return ConnectionAccess::execParsed(*d.connection, sql, parameters);
    }

    // Merges the re-read rows into the list. Three numberings meet here: a slot indexes records,
    // natural and visible hold slots, and d.current is a position in visible. Slots stay valid
    // because removed records are marked dead and not erased. Needs a mapped table, rows that
    // passed rowsFit(), and the same keys the rows were read with, since a key without a row means
    // removal.
    void apply(Table& t, const std::vector<QStringList>& keys, const PGresult* r)
    {
        DataSet::Private& d = data();
        const int countBefore = query.recordCount();
        if (!t.indexed)
            buildIndex(t);
        // Remembered as a slot, because positions shift when earlier rows go.
        const int currentSlot = d.currentSlot();
        std::vector<int> candidates;
        // Collects every record that showed one of the keys; those the server does not return
        // again are the ones to remove.
        for (const QStringList& key : keys) {
            QByteArray encoded;
            for (int i = 0; i < key.size(); ++i) {
                if (i)
                    encoded += kSeparator;
                encoded += keyPart(key.at(i).toUtf8().constData(), int(key.at(i).toUtf8().size()),
                                   d.fields[size_t(t.keyFields[size_t(i)])]->typeOid() == 1042);
            }
            const auto it = t.index.constFind(encoded);
            if (it != t.index.constEnd())
                candidates.insert(candidates.end(), it->begin(), it->end());
        }
        std::sort(candidates.begin(), candidates.end());
        candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
        // The changed table's key alone does not tell joined rows apart: three orders of customer
        // 7 are three candidates, and the full identity pairs each with its own new row.
        QHash<QByteArray, int> byIdentity;
        for (int slot : candidates)
            byIdentity.insert(keyOf(slot, identity), slot);

        // Sized before new records are added; it is indexed only by candidates, which all existed
        // by then.
        std::vector<char> matched(d.records.size(), 0);
        std::vector<int> changedSlots;
        std::vector<int> added;
        bool behind = false;
        const int rows = PQntuples(r);
        for (int row = 0; row < rows; ++row) {
            const auto it = byIdentity.constFind(keyOf(r, row, identity));
            if (it != byIdentity.constEnd()) {
                const int slot = *it;
                matched[size_t(slot)] = 1;
                if (isHeld(slot) || sameRow(slot, r, row))
                    continue;
                // The order matters: out of the index under the old key, then the new source row,
                // then in again under the new key. If the store takes no row, the record goes back
                // in unchanged and the list is marked behind.
                unindex(slot);
                if (!d.store.appendRow(r, row)) {
                    addToIndex(slot);
                    behind = true;
                    continue;
                }
                RowSlot& s = d.records[size_t(slot)];
                s.source = d.store.rows() - 1;
                s.change = -1; // an applied change's overlay: the server's row replaces it
                addToIndex(slot);
                changedSlots.push_back(slot);
            } else {
                // The row is stored first, so a failure leaves no record without a source.
                if (!d.store.appendRow(r, row)) {
                    behind = true;
                    continue;
                }
                RowSlot s;
                s.source = d.store.rows() - 1;
                const int slot = int(d.records.size());
                d.records.push_back(s);
                d.natural.push_back(slot);
                added.push_back(slot);
                addToIndex(slot);
            }
        }
        std::vector<char> gone(d.records.size(), 0);
        bool anyGone = false;
        for (int slot : candidates) {
            // Matched records were dealt with above; held ones stay even though the server no
            // longer returns them.
            if (matched[size_t(slot)] || isHeld(slot))
                continue;
            if (slot == currentSlot) {
                // the clerk's record stays where it is; the list no longer says what the server holds
                behind = true;
                continue;
            }
            unindex(slot);
            d.records[size_t(slot)].dead = true;
            gone[size_t(slot)] = 1;
            anyGone = true;
        }

        // The positions in removed count in the list as it was, those in changed in the list as it
        // is now. With slots 0 1 2 3 visible, slot 1 gone, slot 3 changed and one row added,
        // removed is 1, changed is 2 and appended is 1.
        RowsRefreshed change;
        if (anyGone) {
            d.natural.erase(std::remove_if(d.natural.begin(), d.natural.end(),
                                           [&](int slot) { return slot < int(gone.size()) && gone[size_t(slot)]; }),
                            d.natural.end());
            std::vector<int> kept;
            kept.reserve(d.visible.size());
            for (size_t i = 0; i < d.visible.size(); ++i) {
                const int slot = d.visible[i];
                if (slot < int(gone.size()) && gone[size_t(slot)])
                    change.removed.push_back(int(i));
                else
                    kept.push_back(slot);
            }
            d.visible.swap(kept);
        }
        d.visible.insert(d.visible.end(), added.begin(), added.end());
        change.appended = int(added.size());
        if (!changedSlots.empty() || anyGone) {
            std::vector<char> isChanged(d.records.size(), 0);
            for (int slot : changedSlots)
                isChanged[size_t(slot)] = 1;
            for (size_t i = 0; i < d.visible.size(); ++i) {
                const int slot = d.visible[i];
                // The cursor follows its record: if two rows above it went, its position drops by
                // two.
                if (slot == currentSlot)
                    d.current = int(i);
                if (isChanged[size_t(slot)])
                    change.changed.push_back(int(i));
            }
        }
        // A list that was empty gets its first row as the current one.
        if (d.current < 0 && !d.visible.empty() && currentSlot < 0)
            d.current = 0;
        d.bof = d.current <= 0;
        d.eof = d.visible.empty();
        if (behind)
            setBehind(true);
        if (!change.removed.empty() || change.appended || !change.changed.empty()) {
            change.currentChanged = std::find(changedSlots.begin(), changedSlots.end(), currentSlot) != changedSlots.end();
            d.notifyRowsRefreshed(change);
        }
        // the record count shown with the list follows it, as during a fetch
        tellFetchObserver(query, countBefore);
    }

    // One turn of the work, run by the timer. It returns without rescheduling when the query is
    // closed or has no connection; the keys then wait for opened() to start the timer again.
    void step()
    {
        if (!query.isActive())
            return;
        DataSet::Private& d = data();
        if (!d.connection)
            return;
        // Rows may be swapped only while the list is at rest. The state is polled, not signalled,
        // so the step comes back after kRetryMs with the queue untouched.
        if ((d.fetch && d.fetch->running()) || d.state != DataSetState::Browse || d.connection->inTransaction()
            || d.disableCount > 0 || d.backgroundSort) {
            schedule(kRetryMs);
            return;
        }
        if (!resolved || resolvedGeneration != d.generation) {
            try {
                resolve();
            } catch (const Error& e) {
                qCWarning(lcLive) << "a list cannot tell which tables it shows:" << e.what();
                setBehind(true);
                return;
            }
            if (feedLost)
                setBehind(true);
        }
        if (!hasWork())
            return;
        // a client-side filter or sort decides where rows go: the rows shown stay as they are
        if (d.filtered || !d.sortKeys.empty() || identity.empty()) {
            // Dropping the keys loses nothing the mark does not cover: the list has to be opened
            // again anyway, and that reads everything.
            for (Table& t : tables) {
                t.queue.clear();
                t.queued.clear();
                t.all = false;
            }
            setBehind(true);
            return;
        }
        QElapsedTimer clock;
        clock.start();
        for (Table& t : tables) {
            // Such tables cost no query, so the loop goes on to the next one; past this point a
            // table with waiting keys is mapped, as reread() and apply() need.
            if (t.all || (!t.mapped && !t.queue.empty())) {
                t.all = false;
                t.queue.clear();
                t.queued.clear();
                setBehind(true);
                continue;
            }
            if (t.queue.empty())
                continue;
            // With 600 keys waiting and a batch of 256, three steps take 256, 256 and 88.
            const size_t take = std::min(t.queue.size(), size_t(std::max(g_batchSize, 1)));
            std::vector<QStringList> keys(t.queue.begin(), t.queue.begin() + ptrdiff_t(take));
            t.queue.erase(t.queue.begin(), t.queue.begin() + ptrdiff_t(take));
            // Forgotten before the read, so that a later change to the same key is queued again
            // and not taken for a duplicate.
            for (const QStringList& key : keys)
                t.queued.remove(key.join(QLatin1Char(kSeparator)).toUtf8());
            try {
                const ResultPtr r = reread(t, keys);
                if (!rowsFit(r.get()))
                    setBehind(true);
                else
                    apply(t, keys, r.get());
            } catch (const Error& e) {
                qCWarning(lcLive) << "a list cannot read its changed rows again:" << e.what();
                setBehind(true);
            }
            ++stats.steps;
            stats.keys += int(take);
            stats.largestStep = std::max(stats.largestStep, int(take));
            break; // one batch a step: the event loop runs between them
        }
        stats.longestStepNs = std::max(stats.longestStepNs, clock.nsecsElapsed());
        if (hasWork())
            schedule(0);
    }
};

LiveRows::LiveRows(Query& query) : d(std::make_unique<Private>(query))
{
    d->timer.setSingleShot(true);
    // The timer is also the context object, so the connection ends with it and the lambda cannot
    // run after Private is gone.
    QObject::connect(&d->timer, &QTimer::timeout, &d->timer, [this] { d->step(); });
}

LiveRows::~LiveRows()
{
    // The feed outlives this object and its callbacks hold a pointer to Private, so they must be
    // withdrawn before it is destroyed.
    d->unsubscribeAll();
}

// To be called once the query has its fields. The indexes are dropped because they name slots of
// the previous record set, while waiting keys survive and the timer is started for them.
void LiveRows::opened()
{
    d->resolved = false;
    d->resolveAtOpen();
    for (Private::Table& t : d->tables) {
        t.index.clear();
        t.indexed = false;
    }
    // read everything just now: behind only while the notification session is lost
    if (d->feedLost && d->feed && d->feed->isListening())
        d->feedLost = false;
    d->setBehind(d->feedLost);
    d->schedule(0);
}

// Stops the work but keeps subscriptions and queues, so changes heard between a close and a reopen
// are still applied afterwards.
void LiveRows::closed()
{
    d->timer.stop();
    for (Private::Table& t : d->tables) {
        t.index.clear();
        t.indexed = false;
    }
}

int LiveRows::batchSize()
{
    return g_batchSize;
}

void LiveRows::setBatchSize(int keys)
{
    // At least 1, as a batch of 0 keys would never empty a queue.
    g_batchSize = std::max(keys, 1);
}

const LiveRows::Stats& LiveRows::stats() const
{
    return d->stats;
}

bool LiveRows::isIdle() const
{
    // A running retry timer also counts as work, even with empty queues.
    return !d->hasWork() && !d->timer.isActive();
}

QStringList LiveRows::tables() const
{
    QStringList names;
    for (const Private::Table& t : d->tables)
        names << t.name;
    return names;
}

} // namespace db
