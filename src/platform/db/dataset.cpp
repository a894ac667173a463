/*
 * Holds the rows of a query in memory and lets callers browse, filter, sort, edit and write them
 * back. A record is known by its slot, an index into records that leads to its row in the stored
 * result and to its entry in changes; natural lists slots in base order and visible the ones
 * shown, in shown order, with current as an index into visible. Opening fills these from a libpq
 * result, whole or in chunks, and edits go through a buffer into changes, which BatchWriter sends
 * at once or as a batch. Slots stay valid only within one opening, which the generation number
 * marks. Attached data sources are told of each step unless the controls are disabled.
 */
#include "dataset.h"

#include "asyncfetch.h"
#include "batchwriter.h"
#include "connection.h"
#include "connectionaccess.h"
#include "datasetprivate.h"
#include "datasource.h"
#include "error.h"
#include "filterexpression.h"
#include "liverows.h"
#include "rowsorter.h"
#include "tableinfo.h"
#include "valuecodec.h"

#include <libpq-fe.h>

#include <algorithm>
#include <exception>
#include <utility>

namespace db {

namespace {

struct TypeMapping {
    FieldType type;
    int size;
    int width;
};

// Gathers the type together with the size and width that typeOf() hands back through pointers.
TypeMapping mapType(unsigned oid, int mod)
{
    TypeMapping m;
    m.type = ValueCodec::typeOf(oid, mod, &m.size, &m.width);
    return m;
}

} // namespace

// --- Private: storage

QVariant DataSet::Private::cell(int slot, int column) const
{
    // Edited values come before stored ones. A record without a stored row, or a NULL in it, gives
    // a null of the column's type rather than an invalid QVariant.
    if (const std::vector<QVariant>* o = overlay(slot))
        return (*o)[size_t(column)];
    const RowSlot& s = records[size_t(slot)];
    const FieldType type = fields[size_t(column)]->dataType();
    if (s.source < 0 || !store || store.isNull(s.source, column))
        return ValueCodec::nullValue(type);
    return ValueCodec::decode(type, store.value(s.source, column),
                              store.length(s.source, column));
}

bool DataSet::Private::cellIsNull(int slot, int column) const
{
    // Answers without decoding the value, which findRow() relies on for its test of each row.
    if (const std::vector<QVariant>* o = overlay(slot)) {
        const QVariant& v = (*o)[size_t(column)];
        return !v.isValid() || v.isNull();
    }
    const RowSlot& s = records[size_t(slot)];
    return s.source < 0 || !store || store.isNull(s.source, column);
}

QByteArray DataSet::Private::originalText(int slot, int column, bool* isNull) const
{
    const RowSlot& s = records[size_t(slot)];
    // What the server now holds: the texts kept with the change when there are some, else the row
    // as it was read. A null QByteArray stands for NULL, and an empty one for an empty string.
    if (s.change >= 0 && changes[size_t(s.change)].hasOriginal) {
        const QByteArray& t = changes[size_t(s.change)].original[size_t(column)];
        *isNull = t.isNull();
        return t;
    }
    if (s.source < 0 || !store || store.isNull(s.source, column)) {
        *isNull = true;
        return QByteArray();
    }
    *isNull = false;
    return QByteArray(store.value(s.source, column),
                      store.length(s.source, column));
}

QVariant DataSet::Private::originalValue(int slot, int column) const
{
    bool null = false;
    // Decodes the server's text, ignoring edits; revertChange() uses it to put values back.
    const QByteArray text = originalText(slot, column, &null);
    const FieldType type = fields[size_t(column)]->dataType();
    if (null)
        return ValueCodec::nullValue(type);
    return ValueCodec::decode(type, text.constData(), int(text.size()));
}

std::vector<QVariant> DataSet::Private::rowValues(int slot) const
{
    std::vector<QVariant> values;
    values.reserve(fields.size());
    for (size_t c = 0; c < fields.size(); ++c)
        values.push_back(cell(slot, int(c)));
    return values;
}

// Lists the slots whose changes still have to be written. updateBatch() passes the list on as it
// is, so sorting it makes the batch follow slot order and not the order in which the edits were
// made.
std::vector<int> DataSet::Private::pendingRecords() const
{
    std::vector<int> out;
    for (size_t i = 0; i < changes.size(); ++i) {
        const RowChange& c = changes[i];
        if (c.status == UpdateStatus::Unmodified || c.record < 0)
            continue;
        // Entries in changes are not removed when a record lets go of them, so an entry counts
        // only when its record still points back at it.
        const RowSlot& s = records[size_t(c.record)];
        if (!s.dead && s.change == int(i)) // not an orphan left by a rolled-back post
            out.push_back(c.record);
    }
    std::sort(out.begin(), out.end());
    return out;
}

void DataSet::Private::checkActive() const
{
    if (state == DataSetState::Inactive)
        throw Error(QStringLiteral("Cannot perform this operation on a closed dataset")
                    + (name.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(name)));
}

// Empties everything that belongs to one opening. The filter and sort texts and the filtered flag
// survive, so the next opening applies them again.
void DataSet::Private::clear()
{
    RowSorter::cancel(*this); // it reads the result
    fetch.reset(); // cancels rows still arriving; they go into result
    fetchError = nullptr;
    store.clear();
    fields.clear();
    records.clear();
    changes.clear();
    natural.clear();
    visible.clear();
    buffer.clear();
    bufferChanged.clear();
    current = -1;
    bof = eof = true;
    modified = false;
    editSlot = -1;
    filter.reset();
    sortKeys.clear();
    keyColumns.clear();
    keyColumnsResolved = false;
}

// --- Private: view

bool DataSet::Private::accepts(int slot)
{
    // Decides whether a record belongs in the view. Dead and deleted records are out even without
    // a filter; with one, the expression is tested first and the handler sees only what passed.
    const RowSlot& s = records[size_t(slot)];
    if (s.dead)
        return false;
    if (s.change >= 0 && changes[size_t(s.change)].status == UpdateStatus::Deleted)
        return false;
    if (!filtered)
        return true;
    if (filter && !filter->matches(store, s.source, overlay(slot)))
        return false;
    if (q->onFilterRecord) {
        bool accept = true;
        // Marks the record under test for the duration of the handler. It is reset on both ways
        // out, or a throwing handler would leave it pointing at that record.
        filterSlot = slot;
        try {
            q->onFilterRecord(*q, accept);
        } catch (...) {
            filterSlot = -1;
            throw;
        }
        filterSlot = -1;
        return accept;
    }
    return true;
}

// Recomputes visible from natural, sorts it and finds the current record again by slot, since its
// row number may have changed. Without keepCurrent, or when the record is no longer shown, the
// first row becomes current.
void DataSet::Private::rebuildView(bool keepCurrent)
{
    const int currentSlotBefore = keepCurrent ? currentSlot() : -1;
    std::vector<int> rows;
    rows.reserve(natural.size());
    // With no filter and no changes no record can be hidden, so the list is copied without testing
    // each row.
    const bool plain = !filtered && changes.empty();
    if (plain) {
        rows = natural;
    } else if (filter && changes.empty() && !q->onFilterRecord && state != DataSetState::Edit
               && state != DataSetState::Insert) {
        // only the stored rows to test: no record with changes, none being edited
        for (int slot : natural) {
            const RowSlot& s = records[size_t(slot)];
            if (!s.dead && filter->matches(store, s.source, nullptr))
                rows.push_back(slot);
        }
    } else {
        // The record being edited stays in view even when it fails the filter, or the edit would
        // lose its row.
        for (int slot : natural)
            if (editing(slot) || accepts(slot))
                rows.push_back(slot);
    }
    visible.swap(rows);
    RowSorter::sort(*this);
    current = visible.empty() ? -1 : 0;
    if (currentSlotBefore >= 0) {
        const auto it = std::find(visible.begin(), visible.end(), currentSlotBefore);
        if (it != visible.end())
            current = int(it - visible.begin());
    }
    bof = current <= 0;
    eof = visible.empty();
}

// --- Private: notifications

template <typename Call>
void DataSet::Private::eachSource(Call call)
{
    // a source may detach itself while it is told
    const std::vector<DataSource*> copy = sources;
    for (DataSource* s : copy)
        call(s);
}

// Returns true when a notification must be held back. Only the fact that something changed is
// remembered; enableControls() then sends one general pair of notifications in its place.
bool DataSet::Private::holdWhileDisabled()
{
    if (disableCount == 0)
        return false;
    changedWhileDisabled = true;
    return true;
}

void DataSet::Private::notifyActive()
{
    if (!holdWhileDisabled())
        eachSource([](DataSource* s) { s->notifyActive(); });
}

void DataSet::Private::notifyState()
{
    if (!holdWhileDisabled())
        eachSource([](DataSource* s) { s->notifyState(); });
}

void DataSet::Private::notifyRecord(const Field* field)
{
    if (!holdWhileDisabled())
        eachSource([field](DataSource* s) { s->notifyRecord(field); });
}

void DataSet::Private::notifyDataSet()
{
    if (!holdWhileDisabled())
        eachSource([](DataSource* s) { s->notifyDataSet(); });
}

void DataSet::Private::notifyRowsAppended(int first, int count)
{
    if (!holdWhileDisabled())
        eachSource([first, count](DataSource* s) { s->notifyRowsAppended(first, count); });
}

// --- Private: fetching in chunks

void DataSet::Private::fetchAll()
{
    if (fetch && fetch->running())
        fetch->receiveAll();
    // A failure during the fetch is kept in fetchError until someone needs the rows. The exchange
    // clears it first, so it is raised once and not at every later call.
    if (fetchError)
        std::rethrow_exception(std::exchange(fetchError, nullptr));
}

// Makes at least this many rows visible if the statement has them, and otherwise stops at its end.
// An error met on the way is left for fetchAll() to raise.
void DataSet::Private::fetchUntil(int rows)
{
    // Asks for 1024 rows or more at a time: with 100 rows here and 101 wanted, it receives until
    // the store holds 1124. Stepping down a grid thus does not go to the connection for each row.
    while (fetch && fetch->running() && int(visible.size()) < rows)
        fetch->receiveUntil(store.rows() + std::max(rows - int(visible.size()), 1024));
}

// Gives the newly stored rows from up to to their slots and shows them at the end. They are
// neither filtered nor sorted, so operations that turn a filter or a sort on fetch all rows first.
void DataSet::Private::appendFetched(int from, int to)
{
    if (to <= from || state == DataSetState::Inactive)
        return;
    const int firstRow = int(visible.size());
    for (int source = from; source < to; ++source) {
        const int slot = int(records.size());
        RowSlot s;
        s.source = source;
        records.push_back(s);
        natural.push_back(slot);
        visible.push_back(slot);
    }
    // A caller who stood at the end no longer does once rows have been added behind it.
    eof = eof && visible.empty();
    notifyRowsAppended(firstRow, to - from);
    if (q->onFetchProgress)
        q->onFetchProgress(*q);
}

void DataSet::Private::notifyRowsRefreshed(const RowsRefreshed& change)
{
    if (!holdWhileDisabled())
        eachSource([&change](DataSource* s) { s->notifyRowsRefreshed(change); });
}

void DataSet::Private::notifyBehind()
{
    // Goes out even while the controls are disabled, since enableControls() would not send this
    // one later.
    eachSource([](DataSource* s) { s->notifyBehind(); });
}

void DataSet::Private::notifyUpdateData()
{
    // Not held back by disabled controls: checkBrowseMode() and post() need the text still in a
    // control now, before they decide what to save.
    eachSource([](DataSource* s) { s->notifyUpdateData(); });
}

void DataSet::Private::notifyLeaving()
{
    // code walking the rows with the controls disabled is no leaving of the record shown
    if (disableCount == 0)
        eachSource([](DataSource* s) { s->notifyLeaving(); });
}

// --- Private: editing

void DataSet::Private::removeVisible(int slot)
{
    // The index stays where it is, so the record after the removed one becomes current: removing
    // slot 5 from {4, 5, 6} at index 1 leads to slot 6. After removing the last row it steps back,
    // down to -1 when none is left.
    const auto it = std::find(visible.begin(), visible.end(), slot);
    if (it != visible.end())
        visible.erase(it);
    if (current >= int(visible.size()))
        current = int(visible.size()) - 1;
    bof = current <= 0;
    eof = visible.empty();
}

// Drops the buffer and returns to browsing without telling the sources; callers notify once their
// own lists are right too.
void DataSet::Private::endEdit()
{
    state = DataSetState::Browse;
    editSlot = -1;
    modified = false;
    buffer.clear();
    bufferChanged.clear();
}

// Takes away an inserted record. The slot must have a change and be in natural. It is marked dead
// instead of erased, because erasing would renumber the slots that changes, views and bookmarks
// refer to.
void DataSet::Private::dropInserted(int slot)
{
    RowSlot& s = records[size_t(slot)];
    s.dead = true;
    changes[size_t(s.change)].status = UpdateStatus::Unmodified;
    natural.erase(std::find(natural.begin(), natural.end(), slot));
    removeVisible(slot);
}

// Undoes the change of one record that was not inserted. It does not bring a deleted record back
// into view; cancelBatch() rebuilds the view for that.
void DataSet::Private::revertChange(int slot)
{
    RowSlot& s = records[size_t(slot)];
    RowChange& change = changes[size_t(s.change)];
    // Never written, so the stored row is still right. The record lets go of its change, and the
    // entry left behind is ignored by pendingRecords().
    if (!change.hasOriginal) {
        s.change = -1;
        return;
    }
    // an applied change stays as the overlay of what the server now holds
    for (size_t c = 0; c < fields.size(); ++c)
        change.values[c] = originalValue(slot, int(c));
    change.status = UpdateStatus::Unmodified;
    change.changed.assign(fields.size(), false);
}

// Makes written changes pending again after their transaction ended without a commit. Each written
// record brings its change from before the write, and naturalBefore gives the order at that time.
// Work done on the records since then is merged in rather than lost.
void DataSet::Private::restoreWritten(quint64 writtenGeneration, const std::vector<WrittenRecord>& written,
                                     const std::vector<int>& naturalBefore)
{
    if (writtenGeneration != generation || state == DataSetState::Inactive)
        return; // reopened or closed since: the rows were read again
    const size_t columns = fields.size();
    std::vector<char> revived(records.size(), 0);
    std::vector<char> dropped(records.size(), 0);
    bool anyRevived = false;
    // Starts from the change as it was before the write and lays the record's later edits or
    // deletion over it.
    for (const WrittenRecord& w : written) {
        RowSlot& s = records[size_t(w.slot)];
        RowChange restored = w.before;
        if (s.change >= 0) {
            const RowChange& now = changes[size_t(s.change)];
            if (now.status == UpdateStatus::Modified && now.changed.size() == columns) {
                // edited again after the write: those edits stay
                for (size_t c = 0; c < columns; ++c)
                    if (now.changed[c]) {
                        restored.values[c] = now.values[c];
                        restored.changed[c] = true;
                    }
            } else if (now.status == UpdateStatus::Deleted) {
                if (w.before.status == UpdateStatus::Inserted) {
                    // a new record deleted after it was written: it never was
                    restored.status = UpdateStatus::Unmodified;
                    dropped[size_t(w.slot)] = 1;
                } else {
                    restored.status = UpdateStatus::Deleted;
                }
            }
        }
        // The written deletion had removed the record. It returns to the lists, but still as a
        // pending deletion, so the view goes on hiding it.
        if (s.dead && w.before.status == UpdateStatus::Deleted) {
            s.dead = false;
            revived[size_t(w.slot)] = 1;
            anyRevived = true;
        }
        if (dropped[size_t(w.slot)])
            s.dead = true;
        restored.record = w.slot;
        if (s.change >= 0) {
            changes[size_t(s.change)] = std::move(restored);
        } else {
            changes.push_back(std::move(restored));
            s.change = int(changes.size()) - 1;
        }
    }
    if (anyRevived) {
        // the revived records where they were, the others in their present order
        std::vector<char> inNow(records.size(), 0), inBefore(records.size(), 0);
        // With {0, 1, 2} before, {0, 2, 7} now and slot 1 revived, the first loop gives 0, 1, 2
        // and the second adds 7. Slots that went away for another reason are in neither set and
        // stay out.
        for (int slot : natural)
            inNow[size_t(slot)] = 1;
        std::vector<int> rebuilt;
        rebuilt.reserve(natural.size() + written.size());
        for (int slot : naturalBefore) {
            inBefore[size_t(slot)] = 1;
            if (inNow[size_t(slot)] || revived[size_t(slot)])
                rebuilt.push_back(slot);
        }
        for (int slot : natural)
            if (!inBefore[size_t(slot)])
                rebuilt.push_back(slot);
        natural.swap(rebuilt);
    }
    natural.erase(std::remove_if(natural.begin(), natural.end(),
                                 [&](int slot) { return dropped[size_t(slot)] != 0; }),
                  natural.end());
    rebuildView(true);
    notifyDataSet();
}

// --- DataSet

DataSet::DataSet(Connection* connection) : d(std::make_unique<Private>())
{
    d->q = this;
    d->connection = connection;
}

DataSet::~DataSet()
{
    // The sources hold a pointer to this data set and must let go of it while it still exists. No
    // close handlers run here.
    d->eachSource([](DataSource* s) { s->dataSetDestroyed(); });
}

Connection* DataSet::connection() const
{
    return d->connection;
}

void DataSet::setConnection(Connection* connection)
{
    if (d->connection == connection)
        return;
    // The rows and a running fetch belong to the old connection, so the data set is closed before
    // the pointer changes.
    close();
    d->connection = connection;
}

QString DataSet::name() const
{
    return d->name;
}

void DataSet::setName(const QString& name)
{
    d->name = name;
}

// Reached when a data set provides no statement of its own, which turns opening it into an error.
PGresult* DataSet::fetchResult()
{
    throw Error(QStringLiteral("The dataset has no statement to run"));
}

PGconn* DataSet::sendForFetch()
{
    // Null tells openOrExecuteResult() that rows cannot be sent one by one, and it falls back to
    // fetchResult().
    return nullptr;
}

QString DataSet::statementText() const
{
    return QString();
}

bool DataSet::asyncFetch() const
{
    return d->asyncFetch;
}

void DataSet::setAsyncFetch(bool on)
{
    d->asyncFetch = on;
}

int DataSet::firstFetchRows() const
{
    return d->firstFetchRows;
}

void DataSet::setFirstFetchRows(int rows)
{
    // At least one row is asked for, so zero and negative counts become 1.
    d->firstFetchRows = std::max(1, rows);
}

bool DataSet::isFetching() const
{
    return d->fetch && d->fetch->running();
}

void DataSet::fetchAll()
{
    d->fetchAll();
}

void DataSet::cancelFetch()
{
    if (d->fetch)
        d->fetch->cancel();
}

// Counts only what has arrived and never waits, unlike rowCount(), which receives the rest first.
int DataSet::fetchedRowCount() const
{
    return int(d->visible.size());
}

void DataSet::open()
{
    // By the time this throws the statement has already run; only its lack of rows is the error.
    if (!openOrExecuteResult())
        throw NoRowSetError(QStringLiteral("The statement returns no row set"));
}

// Runs the statement and opens the data set when it returns rows. True means it is open, also when
// it already was; false means the statement ran without a row set and the data set stays closed.
bool DataSet::openOrExecuteResult()
{
    if (d->state != DataSetState::Inactive)
        return true;
    doBeforeOpen();
    // in chunks only where nothing needs every row at once
    const bool chunks = d->asyncFetch && d->connection && d->maxRecords == 0 && d->sortText.trimmed().isEmpty()
        && !(d->filtered && (!d->filterText.trimmed().isEmpty() || onFilterRecord))
        && !d->connection->inTransaction();
    std::unique_ptr<AsyncFetch> fetch;
    PGresult* r = nullptr;
    // The fetch hands over the first rows as an ordinary result. If everything arrived with them,
    // it is dropped and the opening goes on as for a whole result.
    if (PGconn* conn = chunks ? sendForFetch() : nullptr) {
        fetch = std::make_unique<AsyncFetch>(*this, *d->connection, conn, statementText());
        r = fetch->first(d->firstFetchRows).release();
        d->emptyRows = fetch->emptyRows();
        if (!fetch->running())
            fetch.reset();
    } else {
        r = fetchResult();
    }
    // The result is owned here until openWithResult() gives it to the store, so this way out has
    // to free it.
    if (PQresultStatus(r) != PGRES_TUPLES_OK) {
        PQclear(r);
        return false;
    }
    // A filter or sort text that no longer fits does not undo the opening. The error is held until
    // the after-open and scroll handlers have run, and then raised with the data set open.
    std::exception_ptr filterFailure;
    try {
        openWithResult(r);
    } catch (const FilterError&) {
        if (!isActive())
            throw;
        filterFailure = std::current_exception();
    }
    // Installed only after the first rows have their slots, so later rows are numbered behind
    // them. A handler may have closed the data set meanwhile, hence the second test.
    if (fetch && isActive()) {
        d->fetch = std::move(fetch);
        d->fetch->install();
        if (!d->fetch->running() && d->fetchError) {
            // the statement failed before open() returned: it fails the open, as a whole fetch does
            const std::exception_ptr error = std::exchange(d->fetchError, nullptr);
            close();
            std::rethrow_exception(error);
        }
    }
    doAfterOpen();
    if (!isEmpty())
        doAfterScroll();
    if (filterFailure)
        std::rethrow_exception(filterFailure);
    return true;
}

// Takes ownership of the result and builds fields, slots and view from it. The sources are told
// only when all of that is ready, and a misfit of the filter or sort is raised last.
void DataSet::openWithResult(PGresult* r)
{
    d->clear();
    d->store.reset(r);
    // A new number makes bookmarks and written changes of the previous opening recognisable, since
    // the same slot now means another record.
    ++d->generation;
    const int columns = PQnfields(r);
    for (int c = 0; c < columns; ++c) {
        std::unique_ptr<Field> f(new Field(this, c));
        f->m_name = QString::fromUtf8(PQfname(r, c));
        f->m_displayLabel = f->m_name;
        f->m_typeOid = PQftype(r, c);
        const int mod = PQfmod(r, c);
        const TypeMapping m = mapType(f->m_typeOid, mod);
        f->m_type = m.type;
        f->m_size = m.size;
        f->m_displayWidth = std::clamp(m.width, 0, Field::MaxDisplayWidth);
        // The modifier of a numeric column packs precision and scale after an offset of 4.
        // numeric(10,2) arrives as 655366: less 4 that is 655362, whose upper half is 10 and lower
        // half 2. Without a declared precision it is -1 and both stay unset.
        if (f->m_typeOid == 1700 && mod >= 4) {
            f->m_precision = ((mod - 4) >> 16) & 0xffff;
            f->m_scale = (mod - 4) & 0xffff;
        }
        f->m_tableOid = PQftable(r, c);
        f->m_tableColumn = PQftablecol(r, c);
        // citext and other extension types: a string, sized by the domain's length check
        if (f->m_typeOid >= 16384 && f->m_tableOid != 0 && d->connection) {
            const int width = ConnectionAccess::columnWidth(*d->connection, f->m_tableOid, f->m_tableColumn);
            if (width > 0) {
                f->m_type = FieldType::String;
                f->m_size = width;
                f->m_displayWidth = std::min(width, Field::MaxDisplayWidth);
            }
        }
        d->fields.push_back(std::move(f));
    }
    // The count is taken and zeroed in one step, so the next opening does not add these rows
    // again. It must come before rows() is read.
    d->store.appendEmptyRows(std::exchange(d->emptyRows, 0));
    int rows = d->store.rows();
    // Rows above the limit stay in the store but get no slot, so they are never shown. A limit of
    // 0 means none.
    if (d->maxRecords > 0)
        rows = std::min(rows, d->maxRecords);
    d->records.resize(size_t(rows));
    d->natural.resize(size_t(rows));
    // At opening, slot, stored row and natural position are the same number; inserts, deletes and
    // sorting make them differ later.
    for (int i = 0; i < rows; ++i) {
        d->records[size_t(i)].source = i;
        d->natural[size_t(i)] = i;
    }
    d->state = DataSetState::Browse;
    std::exception_ptr filterFailure;
    if (d->filtered && !d->filterText.trimmed().isEmpty()) {
        try {
            d->filter = FilterExpression::parse(d->filterText, d->fields);
        } catch (const FilterError&) {
            // the text names a field these rows lack: every row is shown, so the caller is told
            d->filtered = false;
            filterFailure = std::current_exception();
        }
    }
    if (!d->sortText.trimmed().isEmpty()) {
        try {
            d->sortKeys = RowSorter::parse(d->sortText, d->fields);
        } catch (const FilterError&) {
            // likewise: the rows stay in the server's order and the caller is told (the filter's
            // error first when both no longer fit)
            d->sortKeys.clear();
            if (!filterFailure)
                filterFailure = std::current_exception();
        }
    }
    // The view has to exist before the sources are told, because they may read rows at once.
    d->rebuildView(false);
    d->notifyActive();
    if (d->live)
        d->live->opened();
    if (filterFailure)
        std::rethrow_exception(filterFailure);
}

// The leaving notice and the before-close handler run while the rows can still be read. An edit in
// progress is discarded with the buffer; close() itself does not post it.
void DataSet::close()
{
    if (d->state == DataSetState::Inactive)
        return;
    d->notifyLeaving();
    doBeforeClose();
    if (d->live)
        d->live->closed();
    d->clear();
    d->state = DataSetState::Inactive;
    doAfterClose();
    d->notifyActive();
}

bool DataSet::isActive() const
{
    return d->state != DataSetState::Inactive;
}

void DataSet::setActive(bool active)
{
    if (active)
        open();
    else
        close();
}

// Closes and opens again, then returns to the record that was current. If that record is gone, the
// new opening's first row stays current. With the controls disabled, the sources hear of the
// result once and not of each step.
void DataSet::requery()
{
    const Bookmark mark = isActive() ? bookmark() : Bookmark();
    disableControls();
    std::exception_ptr filterFailure;
    try {
        close();
        open();
    } catch (const FilterError&) {
        // Each way out must enable the controls again, or the sources would stay silent from then
        // on. An error that left the data set open waits until the position is restored.
        if (!isActive()) {
            enableControls();
            throw;
        }
        filterFailure = std::current_exception();
    } catch (...) {
        enableControls();
        throw;
    }
    if (mark.isValid())
        gotoBookmark(mark);
    enableControls();
    if (filterFailure)
        std::rethrow_exception(filterFailure);
}

bool DataSet::isBehind() const
{
    return d->behind;
}

DataSetState DataSet::state() const
{
    return d->state;
}

LockType DataSet::lockType() const
{
    return d->lockType;
}

void DataSet::setLockType(LockType type)
{
    d->lockType = type;
}

CursorType DataSet::cursorType() const
{
    return d->cursorType;
}

void DataSet::setCursorType(CursorType type)
{
    d->cursorType = type;
}

int DataSet::maxRecords() const
{
    return d->maxRecords;
}

void DataSet::setMaxRecords(int count)
{
    // Negative counts become 0, which means no limit.
    d->maxRecords = std::max(0, count);
}

int DataSet::fieldCount() const
{
    return int(d->fields.size());
}

Field* DataSet::field(int index) const
{
    if (index < 0 || index >= int(d->fields.size()))
        throw Error(QStringLiteral("Field index %1 out of range").arg(index));
    return d->fields[size_t(index)].get();
}

Field* DataSet::findField(const QString& name) const
{
    // When two columns share a name, ignoring case, the first one is returned.
    for (const auto& f : d->fields)
        if (f->fieldName().compare(name, Qt::CaseInsensitive) == 0)
            return f.get();
    // The name is tried as given before its outer blanks are dropped, so a column whose name
    // really has them is still found. The second call gets a trimmed name and cannot recurse
    // again.
    const QString trimmed = name.trimmed();
    if (trimmed != name)
        return findField(trimmed);
    return nullptr;
}

Field* DataSet::fieldByName(const QString& name) const
{
    if (Field* f = findField(name))
        return f;
    throw Error(QStringLiteral("Field '%1' not found").arg(name)
                + (d->name.isEmpty() ? QString() : QStringLiteral(" in %1").arg(d->name)));
}

QStringList DataSet::fieldNames() const
{
    QStringList names;
    for (const auto& f : d->fields)
        names << f->fieldName();
    return names;
}

// --- navigation

namespace {

// posts a modified edit, cancels an unmodified one (as a grid does when the user moves on)
void checkBrowseMode(DataSet& ds, DataSet::Private& d)
{
    if (d.state == DataSetState::Edit || d.state == DataSetState::Insert) {
        // The controls hand over their text first, because that alone may turn an unmodified edit
        // into a modified one.
        d.notifyUpdateData();
        if (d.modified) {
            // Tells post() that the controls have just been asked, so it does not ask them a
            // second time.
            d.dataUpdated = true;
            ds.post();
        } else {
            ds.cancel();
        }
    }
}

} // namespace

void DataSet::first()
{
    d->checkActive();
    checkBrowseMode(*this, *d);
    // The leaving notice goes out only when the move reaches another record, while the scroll
    // handlers below run in either case.
    if (d->current != (d->visible.empty() ? -1 : 0))
        d->notifyLeaving();
    doBeforeScroll();
    const int before = d->current;
    d->current = d->visible.empty() ? -1 : 0;
    d->bof = true;
    d->eof = d->visible.empty();
    doAfterScroll();
    if (before != d->current)
        d->notifyRecord(nullptr);
}

void DataSet::last()
{
    d->checkActive();
    checkBrowseMode(*this, *d);
    // The last row is known only when all rows have arrived, so this waits for a running fetch and
    // raises its error.
    d->fetchAll();
    if (d->current != int(d->visible.size()) - 1)
        d->notifyLeaving();
    doBeforeScroll();
    const int before = d->current;
    d->current = int(d->visible.size()) - 1;
    d->eof = true;
    d->bof = d->visible.empty();
    doAfterScroll();
    if (before != d->current)
        d->notifyRecord(nullptr);
}

// Moves by a signed number of rows, stopping at the ends, and returns how far it really went.
// Trying to go beyond an end sets bof or eof, which is what ends a loop of next() calls.
int DataSet::moveBy(int distance)
{
    d->checkActive();
    checkBrowseMode(*this, *d);
    if (distance == 0)
        return 0;
    // The target is an index and fetchUntil() wants a count, hence the 1: going from row 9 to row
    // 10 needs 11 rows.
    if (distance > 0 && d->current + distance >= int(d->visible.size()))
        d->fetchUntil(d->current + distance + 1);
    if (const int rows = int(d->visible.size()); rows > 0 && std::clamp(d->current + distance, 0, rows - 1) != d->current)
        d->notifyLeaving();
    doBeforeScroll();
    // Read after the before-scroll handler, which may itself have changed the rows.
    const int count = int(d->visible.size());
    const int before = d->current;
    int target = d->current + distance;
    if (count == 0) {
        d->bof = d->eof = true;
    } else if (target >= count) {
        // With 5 rows and index 4 current, next() aims at 5, is set back to 4, raises eof and
        // returns 0.
        target = count - 1;
        d->eof = true;
        d->bof = false;
        d->current = target;
    } else if (target < 0) {
        target = 0;
        d->bof = true;
        d->eof = false;
        d->current = target;
    } else {
        d->current = target;
        d->bof = false;
        d->eof = false;
    }
    doAfterScroll();
    if (before != d->current)
        d->notifyRecord(nullptr);
    return d->current - before;
}

void DataSet::next()
{
    moveBy(1);
}

void DataSet::prior()
{
    moveBy(-1);
}

bool DataSet::bof() const
{
    // A closed data set is at both ends, so a loop over it ends at once instead of failing.
    return d->state == DataSetState::Inactive || d->bof;
}

bool DataSet::eof() const
{
    return d->state == DataSetState::Inactive || d->eof;
}

bool DataSet::isEmpty() const
{
    return d->visible.empty();
}

int DataSet::recordCount() const
{
    const int n = int(d->visible.size());
    // The record being inserted is already in the view but does not count until it is posted. Rows
    // still arriving are not counted either.
    return d->state == DataSetState::Insert ? n - 1 : n;
}

int DataSet::recNo() const
{
    if (d->state == DataSetState::Inactive || d->current < 0)
        return 0;
    // Record numbers start at 1; 0 means there is no current record.
    return d->current + 1;
}

void DataSet::setRecNo(int recNo)
{
    d->checkActive();
    d->fetchUntil(recNo);
    if (d->visible.empty())
        return;
    // Numbers outside the range go to the nearest record. With 5 records, 9 leads to the fifth,
    // once fetching has shown that there are no more.
    const int target = std::clamp(recNo - 1, 0, int(d->visible.size()) - 1);
    if (target != d->current)
        moveBy(target - d->current);
    // Going to a given record is not running into an end, so both flags are cleared even on the
    // first or last row.
    d->bof = false;
    d->eof = false;
}

// --- bookmarks and locate

Bookmark DataSet::bookmark() const
{
    return d->state == DataSetState::Inactive ? Bookmark() : bookmarkOf(d->currentSlot());
}

Bookmark DataSet::bookmarkOf(int slot) const
{
    Bookmark b;
    if (slot < 0)
        return b;
    // The slot and generation find the record quickly within this opening. The values of all
    // columns are kept as well, for finding it after a reopen.
    b.m_slot = slot;
    b.m_generation = d->generation;
    for (size_t c = 0; c < d->fields.size(); ++c)
        b.m_key << d->cell(slot, int(c));
    return b;
}

namespace {

bool sameValue(const QVariant& a, const QVariant& b)
{
    // An invalid and a null QVariant both count as NULL, and two NULLs are equal here, unlike in
    // SQL.
    const bool an = !a.isValid() || a.isNull();
    const bool bn = !b.isValid() || b.isNull();
    if (an || bn)
        return an == bn;
    return a == b;
}

} // namespace

// Returns the row now showing the bookmarked record, or -1. Within the same opening it looks for
// the slot; after a reopen it compares values, and the first matching row wins when there are
// duplicates.
int DataSet::rowOf(const Bookmark& bookmark) const
{
    if (!bookmark.isValid() || d->state == DataSetState::Inactive)
        return -1;
    if (bookmark.m_generation == d->generation) {
        const auto it = std::find(d->visible.begin(), d->visible.end(), bookmark.m_slot);
        return it == d->visible.end() ? -1 : int(it - d->visible.begin());
    }
    // another opening: find the record by its key values
    if (bookmark.m_key.size() != int(d->fields.size()))
        return -1;
    // Without known key columns all values must match, so a record changed in the meantime is not
    // found.
    std::vector<int> columns = d->keyColumns;
    if (columns.empty())
        for (size_t c = 0; c < d->fields.size(); ++c)
            columns.push_back(int(c));
    d->fetchAll();
    for (size_t row = 0; row < d->visible.size(); ++row) {
        const int slot = d->visible[row];
        bool match = true;
        for (int c : columns)
            if (!sameValue(d->cell(slot, c), bookmark.m_key.at(c))) {
                match = false;
                break;
            }
        if (match)
            return int(row);
    }
    return -1;
}

bool DataSet::bookmarkValid(const Bookmark& bookmark) const
{
    return rowOf(bookmark) >= 0;
}

bool DataSet::gotoBookmark(const Bookmark& bookmark)
{
    if (!isActive() || !bookmark.isValid())
        return false;
    if (bookmark.m_generation != d->generation && !d->keyColumnsResolved) {
        // the base table's primary key identifies the record across a reopen
        d->keyColumnsResolved = true;
        try {
            unsigned table = 0;
            // The first column that comes from a table decides whose primary key is used.
            for (const auto& f : d->fields)
                if (f->tableOid()) {
                    table = f->tableOid();
                    break;
                }
            if (table && d->connection) {
                const TableInfo& info = d->connection->tableInfo(table);
                const QStringList pk = info.primaryKey();
                std::vector<int> cols;
                for (const QString& name : pk) {
                    int found = -1;
                    // Compares table and column number, not the field's name, so a key column
                    // selected under an alias is recognised.
                    for (const auto& f : d->fields)
                        if (f->tableOid() == table && info.column(f->tableColumn())
                            && info.column(f->tableColumn())->name == name)
                            found = f->index();
                    // A key of two columns with only one selected does not identify a record, so a
                    // partial match is thrown away and all columns are compared.
                    if (found < 0) {
                        cols.clear();
                        break;
                    }
                    cols.push_back(found);
                }
                if (!pk.isEmpty())
                    d->keyColumns = cols;
            }
        } catch (const Error&) {
            // Failing to read the metadata is no error for the caller; the search falls back to
            // comparing all values.
            d->keyColumns.clear();
        }
    }
    const int row = rowOf(bookmark);
    if (row < 0)
        return false;
    setCurrentRow(row);
    return true;
}

// Searches the shown rows from fromRow on and returns the first match or -1, without moving. The
// wanted values are prepared once, before the loop, so each row costs only comparisons.
int DataSet::findRow(const QString& fieldNames, const QVariantList& values, unsigned options,
                     int fromRow) const
{
    d->checkActive();
    QStringList names = fieldNames.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    // Commas separate names only when several values were given for what looks like one name. A
    // single field whose name holds a comma can thus still be searched.
    if (names.size() == 1 && values.size() > 1)
        names = fieldNames.split(QLatin1Char(','), Qt::SkipEmptyParts);
    if (names.size() != values.size())
        throw Error(QStringLiteral("Locate needs one value per field (%1)").arg(fieldNames));
    std::vector<const Field*> fs;
    std::vector<QVariant> wanted;
    std::vector<QString> wantedText;
    for (int i = 0; i < names.size(); ++i) {
        const Field* f = fieldByName(names.at(i).trimmed());
        fs.push_back(f);
        const QVariant& v = values.at(i);
        // A null value is wanted as it is: it matches only rows where the column is NULL.
        if (!v.isValid() || v.isNull()) {
            wanted.push_back(QVariant());
            wantedText.push_back(QString());
        } else if (isStringType(f->dataType())) {
            wanted.push_back(v);
            QString t = v.toString();
            // Fixed-length columns come padded with blanks, so trailing blanks are ignored on both
            // sides. For a partial key they stay, since they are part of the prefix asked for.
            if (f->dataType() == FieldType::FixedChar && !(options & LocatePartialKey))
                while (t.endsWith(QLatin1Char(' ')))
                    t.chop(1);
            wantedText.push_back(t);
        } else {
            // a value that cannot be converted matches nothing
            try {
                wanted.push_back(ValueCodec::convert(v, f->dataType(), f->fieldName()));
            } catch (const ConversionError&) {
                return -1;
            }
            wantedText.push_back(QString());
        }
    }
    for (int row = std::max(0, fromRow);; ++row) {
        // All rows at hand are searched before waiting for the rest, so a match among the first
        // ones is quick. A failed search receives everything.
        if (row >= int(d->visible.size())) {
            // the rows fetched hold none: the rest decide
            if (!isFetching())
                break;
            d->fetchAll();
            if (row >= int(d->visible.size()))
                break;
        }
        const int slot = d->visible[size_t(row)];
        bool match = true;
        for (size_t k = 0; k < fs.size() && match; ++k) {
            const int c = fs[k]->index();
            const bool null = d->cellIsNull(slot, c);
            if (!wanted[k].isValid()) {
                match = null;
                continue;
            }
            if (null) {
                match = false;
                continue;
            }
            if (isStringType(fs[k]->dataType())) {
                QString cell = d->cell(slot, c).toString();
                if (fs[k]->dataType() == FieldType::FixedChar)
                    while (cell.endsWith(QLatin1Char(' ')))
                        cell.chop(1);
                // strings ignore case like the server's citext (ADO's Find does too)
                if (options & LocatePartialKey)
                    match = cell.startsWith(wantedText[k], Qt::CaseInsensitive);
                else
                    match = cell.compare(wantedText[k], Qt::CaseInsensitive) == 0;
            } else {
                match = sameValue(d->cell(slot, c), wanted[k]);
            }
        }
        if (match)
            return row;
    }
    return -1;
}

bool DataSet::locate(const QString& fieldNames, const QVariantList& values, unsigned options)
{
    // An edit is ended before the search, since posting or cancelling it can change which rows
    // exist. It is therefore ended even when nothing is found.
    checkBrowseMode(*this, *d);
    const int row = findRow(fieldNames, values, options);
    if (row < 0)
        return false;
    setCurrentRow(row);
    return true;
}

bool DataSet::locate(const QString& fieldName, const QVariant& value, unsigned options)
{
    return locate(fieldName, QVariantList{value}, options);
}

// --- editing

bool DataSet::canModify() const
{
    return isActive() && d->lockType != LockType::ReadOnly;
}

namespace {

void checkCanModify(const DataSet& ds)
{
    if (!ds.canModify())
        throw Error(ds.isActive() ? QStringLiteral("Cannot modify a read-only dataset")
                                  : QStringLiteral("Cannot perform this operation on a closed dataset"));
}

} // namespace

// Starts editing the current record on a copy of its values. The record itself is untouched until
// post(), so cancel() only has to drop the copy. Calling it during an edit or insert does nothing.
void DataSet::edit()
{
    if (d->state == DataSetState::Edit || d->state == DataSetState::Insert)
        return;
    checkCanModify(*this);
    if (d->visible.empty()) {
        // editing an empty data set starts a new record
        insert();
        return;
    }
    doBeforeEdit();
    const int slot = d->currentSlot();
    d->buffer = d->rowValues(slot);
    d->bufferChanged.assign(d->fields.size(), false);
    d->editSlot = slot;
    d->modified = false;
    d->state = DataSetState::Edit;
    d->notifyState();
    doAfterEdit();
}

namespace {

// Creates an empty record with its change entry and makes it current, at the end or before the
// current record. It counts as pending from the start, which hasUnsavedChanges() has to allow for.
void beginInsert(const std::function<void()>& newRecord, DataSet::Private& d, bool atEnd)
{
    const int slot = int(d.records.size());
    RowChange change;
    change.status = UpdateStatus::Inserted;
    change.values.reserve(d.fields.size());
    for (const auto& f : d.fields)
        change.values.push_back(ValueCodec::nullValue(f->dataType()));
    change.changed.assign(d.fields.size(), false);
    change.record = slot;
    d.changes.push_back(std::move(change));
    RowSlot s;
    s.source = -1;
    s.change = int(d.changes.size()) - 1;
    d.records.push_back(s);
    // Taken before the lists grow, because it says where the new record goes.
    const int currentSlot = d.currentSlot();
    if (atEnd || currentSlot < 0) {
        d.natural.push_back(slot);
        d.visible.push_back(slot);
        d.current = int(d.visible.size()) - 1;
    } else {
        // The two lists can be ordered differently, so the place is looked up in natural, while in
        // visible it is simply the current index. That index then points at the new record.
        const auto it = std::find(d.natural.begin(), d.natural.end(), currentSlot);
        d.natural.insert(it, slot);
        d.visible.insert(d.visible.begin() + d.current, slot);
    }
    d.buffer = d.changes.back().values;
    d.bufferChanged.assign(d.fields.size(), false);
    d.editSlot = slot;
    d.state = DataSetState::Insert;
    d.bof = d.eof = false;
    try {
        newRecord();
    } catch (...) {
        // a failing new-record handler takes the new record away again
        d.endEdit();
        d.dropInserted(slot);
        throw;
    }
    // Defaults written by the handler do not count as a modification, so moving away from an
    // untouched new record cancels it instead of saving it.
    d.modified = false;
    d.notifyDataSet();
    d.notifyState();
}

} // namespace

void DataSet::insert()
{
    insertRecord(false);
}

void DataSet::append()
{
    insertRecord(true);
}

void DataSet::insertRecord(bool atEnd)
{
    checkCanModify(*this);
    // Arriving rows are added at the end of the lists, so all must be in before a new record takes
    // its place there.
    d->fetchAll();
    checkBrowseMode(*this, *d);
    d->notifyLeaving();
    doBeforeInsert();
    doBeforeScroll();
    beginInsert([this] { doOnNewRecord(); }, *d, atEnd);
    doAfterInsert();
    doAfterScroll();
    // what the handlers wrote is the new record's start; a change from here on is the user's
    d->newRecordUntouched = d->state == DataSetState::Insert;
}

// Moves the buffer into the record's change and, unless changes are collected for a batch, writes
// it at once. A throw from the before-post handler leaves the edit open as it was.
void DataSet::post()
{
    d->checkActive();
    if (d->state != DataSetState::Edit && d->state != DataSetState::Insert)
        return;
    d->fetchAll(); // a write needs the connection; the rows must not move under the edit either
    if (!d->dataUpdated)
        d->notifyUpdateData();
    d->dataUpdated = false;
    doBeforePost();
    const int slot = d->editSlot;
    RowSlot& s = d->records[size_t(slot)];
    const bool inserting = d->state == DataSetState::Insert;
    // keep what was there, to restore it when an immediate write fails
    const int previousChange = s.change;
    const RowChange previous = previousChange >= 0 ? d->changes[size_t(previousChange)] : RowChange();
    // A new record is saved even when no field was set; an edit without changed fields writes
    // nothing and only ends.
    bool anyChange = inserting;
    for (bool c : d->bufferChanged)
        anyChange = anyChange || c;
    if (anyChange) {
        if (s.change < 0) {
            RowChange change;
            change.status = UpdateStatus::Modified;
            change.changed.assign(d->fields.size(), false);
            change.record = slot;
            d->changes.push_back(std::move(change));
            s.change = int(d->changes.size()) - 1;
        }
        RowChange& change = d->changes[size_t(s.change)];
        change.values = d->buffer;
        if (change.changed.size() != d->fields.size())
            change.changed.assign(d->fields.size(), false);
        // Flags are only added, so fields changed in an earlier post stay marked until the batch
        // is written.
        for (size_t c = 0; c < d->fields.size(); ++c)
            if (d->bufferChanged[c])
                change.changed[c] = true;
        // A record still marked as inserted keeps that mark, so editing it again before the batch
        // is written remains an insert.
        if (change.status == UpdateStatus::Unmodified)
            change.status = UpdateStatus::Modified;
    }
    const DataSetState stateBefore = d->state;
    // The writer works on a record that is no longer in edit. The buffer is kept until it
    // succeeds, which is what lets the handler below resume the edit.
    d->state = DataSetState::Browse;
    d->editSlot = -1;
    if (anyChange && d->lockType != LockType::BatchOptimistic) {
        try {
            BatchWriter::write(*this, {slot});
        } catch (...) {
            // back into the edit with everything as the user left it
            if (previousChange >= 0)
                d->changes[size_t(previousChange)] = previous;
            else if (!inserting) {
                d->records[size_t(slot)].change = -1;
            }
            d->state = stateBefore;
            d->editSlot = slot;
            throw;
        }
    }
    d->modified = false;
    d->buffer.clear();
    d->bufferChanged.clear();
    d->notifyState();
    d->notifyRecord(nullptr);
    doAfterPost();
}

void DataSet::cancel()
{
    if (d->state != DataSetState::Edit && d->state != DataSetState::Insert)
        return;
    doBeforeCancel();
    // Remembered first, because endEdit() resets it.
    const int slot = d->editSlot;
    const bool inserting = d->state == DataSetState::Insert;
    d->endEdit();
    if (inserting) {
        d->dropInserted(slot);
        d->notifyDataSet();
    } else {
        d->notifyRecord(nullptr);
    }
    d->notifyState();
    doAfterCancel();
}

// Deletes the current record, at once or as a pending change. While inserting it is the same as
// cancel(), and an edit in progress is dropped without posting.
void DataSet::deleteRecord()
{
    d->checkActive();
    if (d->state == DataSetState::Insert) {
        cancel();
        return;
    }
    checkCanModify(*this);
    d->fetchAll();
    if (d->visible.empty())
        throw Error(QStringLiteral("Cannot perform this operation on an empty dataset"));
    d->notifyLeaving();
    doBeforeDelete();
    doBeforeScroll();
    if (d->state == DataSetState::Edit)
        d->endEdit();
    const int slot = d->currentSlot();
    RowSlot& s = d->records[size_t(slot)];
    // Such a record has no stored row and the server does not know it, so there is nothing to
    // send.
    if (s.source < 0 && s.change >= 0
        && d->changes[size_t(s.change)].status == UpdateStatus::Inserted) {
        // a record never written: just forget it
        s.dead = true;
        d->changes[size_t(s.change)].status = UpdateStatus::Unmodified;
    } else {
        const int previousChange = s.change;
        const RowChange previous = previousChange >= 0 ? d->changes[size_t(previousChange)] : RowChange();
        if (s.change < 0) {
            RowChange change;
            change.changed.assign(d->fields.size(), false);
            // The entry gets a full copy of the row, so that it has a value for each column like
            // any other change.
            change.values = d->rowValues(slot);
            change.record = slot;
            d->changes.push_back(std::move(change));
            s.change = int(d->changes.size()) - 1;
        }
        d->changes[size_t(s.change)].status = UpdateStatus::Deleted;
        if (d->lockType != LockType::BatchOptimistic) {
            try {
                BatchWriter::write(*this, {slot});
            } catch (...) {
                // The record goes back to its earlier change or to none. It has not left the view
                // yet, so a refused deletion keeps the row in place.
                if (previousChange >= 0)
                    d->changes[size_t(previousChange)] = previous;
                else
                    d->records[size_t(slot)].change = -1;
                throw;
            }
        }
    }
    d->removeVisible(slot);
    d->notifyDataSet();
    doAfterDelete();
    doAfterScroll();
}

bool DataSet::isModified() const
{
    return d->modified;
}

bool DataSet::isUntouchedNewRecord() const
{
    return d->state == DataSetState::Insert && d->newRecordUntouched;
}

bool DataSet::hasUnsavedChanges() const
{
    if (!isActive())
        return false;
    // the record being inserted is one of the pending ones
    if (isUntouchedNewRecord())
        return pendingCount() > 1;
    return d->modified || hasPendingChanges();
}

void DataSet::updateRecord()
{
    if (d->state == DataSetState::Inactive)
        return;
    d->notifyUpdateData();
}

// --- filter and sort

QString DataSet::filter() const
{
    return d->filterText;
}

// Replaces the filter text. While open it is compiled first, so a wrong expression throws and
// leaves the old filter working; while closed it is only stored and compiled at the next opening.
void DataSet::setFilter(const QString& expression)
{
    if (expression == d->filterText)
        return;
    std::unique_ptr<FilterExpression> compiled;
    if (isActive() && !expression.trimmed().isEmpty())
        compiled = FilterExpression::parse(expression, d->fields); // throws, nothing changed
    d->filterText = expression;
    if (!isActive())
        return;
    if (d->filtered)
        d->fetchAll();
    checkBrowseMode(*this, *d);
    d->filter = std::move(compiled);
    // With filtering off the compiled expression just waits for setFiltered(true), and the view
    // stays as it is.
    if (d->filtered) {
        d->rebuildView(false);
        d->notifyDataSet();
        if (!isEmpty())
            doAfterScroll();
    }
}

void DataSet::checkFilter(const QString& expression) const
{
    // Compiles only for the exception; the result is thrown away. On a closed data set there are
    // no fields to test against, so nothing is checked.
    if (isActive() && !expression.trimmed().isEmpty())
        FilterExpression::parse(expression, d->fields);
}

bool DataSet::isFiltered() const
{
    return d->filtered;
}

void DataSet::setFiltered(bool filtered)
{
    if (filtered == d->filtered)
        return;
    // Compiled before the flag changes, so a text that does not fit throws and leaves filtering
    // off.
    if (filtered && isActive() && !d->filter && !d->filterText.trimmed().isEmpty())
        d->filter = FilterExpression::parse(d->filterText, d->fields);
    // Must come before the flag is set, because arriving rows are added without being tested.
    if (isActive())
        d->fetchAll();
    d->filtered = filtered;
    if (!isActive())
        return;
    checkBrowseMode(*this, *d);
    d->rebuildView(false);
    d->notifyDataSet();
    if (!isEmpty())
        doAfterScroll();
}

QString DataSet::sort() const
{
    return d->sortText;
}

void DataSet::setSort(const QString& sortText)
{
    // Without fields the text cannot be tested yet; the next opening parses it.
    if (!isActive()) {
        d->sortText = sortText;
        return;
    }
    std::vector<Private::SortKey> keys = RowSorter::parse(sortText, d->fields);
    d->fetchAll();
    checkBrowseMode(*this, *d);
    d->sortText = sortText;
    d->sortKeys = std::move(keys);
    // Unlike a new filter, a new order keeps the current record, at whatever row it now has.
    d->rebuildView(true);
    d->notifyDataSet();
}

// Does the same preparation as setSort() but leaves the sorting to RowSorter. On a closed data set
// there is nothing to sort, so done is called before this returns.
void DataSet::sortInBackground(const QString& sortText, std::function<void(bool applied)> done)
{
    if (!isActive()) {
        d->sortText = sortText;
        if (done)
            done(true);
        return;
    }
    std::vector<Private::SortKey> keys = RowSorter::parse(sortText, d->fields);
    d->fetchAll(); // the worker reads the rows: none may arrive meanwhile
    checkBrowseMode(*this, *d);
    d->sortText = sortText;
    d->sortKeys = std::move(keys);
    RowSorter::start(*d, std::move(done));
}

bool DataSet::isSorting() const
{
    return RowSorter::running(*d);
}

int DataSet::backgroundSortRows() const
{
    return d->backgroundSortRows;
}

void DataSet::setBackgroundSortRows(int rows)
{
    d->backgroundSortRows = rows;
}

// --- change cache

bool DataSet::hasPendingChanges() const
{
    return pendingCount() > 0;
}

int DataSet::pendingCount() const
{
    return int(d->pendingRecords().size());
}

UpdateStatus DataSet::updateStatus() const
{
    const int slot = d->currentSlot();
    return slot < 0 ? UpdateStatus::Unmodified : rowStatus(d->current);
}

void DataSet::updateBatch()
{
    d->checkActive();
    d->fetchAll();
    // what is still in a control is part of the batch
    updateRecord();
    // With batch locking this post only adds to the cache and is written below. With any other
    // locking it writes at once and may leave nothing pending.
    if (d->state == DataSetState::Edit || d->state == DataSetState::Insert)
        post();
    const std::vector<int> pending = d->pendingRecords();
    if (pending.empty())
        return;
    BatchWriter::write(*this, pending);
    d->notifyDataSet();
}

// Gives up the open edit and all pending changes: new records vanish, while changed and deleted
// ones return to what the server holds.
void DataSet::cancelBatch()
{
    if (!isActive())
        return;
    d->fetchAll();
    if (d->state == DataSetState::Edit || d->state == DataSetState::Insert)
        cancel();
    const std::vector<int> pending = d->pendingRecords();
    if (pending.empty())
        return;
    const int currentSlotBefore = d->currentSlot();
    for (int slot : pending) {
        if (d->changes[size_t(d->records[size_t(slot)].change)].status == UpdateStatus::Inserted)
            d->dropInserted(slot);
        else
            d->revertChange(slot);
    }
    // Rebuilding brings the deleted records back. Dropping records has moved the current index, so
    // the record is found again by its slot.
    d->rebuildView(false);
    if (currentSlotBefore >= 0) {
        const auto it = std::find(d->visible.begin(), d->visible.end(), currentSlotBefore);
        if (it != d->visible.end())
            d->current = int(it - d->visible.begin());
    }
    d->notifyDataSet();
}

// Works on the current record only. During an edit it ends just that edit and keeps changes posted
// earlier. Deleted records are not shown and cannot be current, so only cancelBatch() restores
// them.
void DataSet::cancelUpdates()
{
    if (d->state == DataSetState::Edit || d->state == DataSetState::Insert) {
        cancel();
        return;
    }
    const int slot = d->currentSlot();
    if (slot < 0)
        return;
    const int change = d->records[size_t(slot)].change;
    if (change < 0)
        return;
    if (d->changes[size_t(change)].status == UpdateStatus::Inserted) {
        d->dropInserted(slot);
        d->notifyDataSet();
        return;
    }
    d->revertChange(slot);
    d->notifyRecord(nullptr);
}

// --- controls

void DataSet::disableControls()
{
    // Calls nest: the sources hear nothing until each call has been matched by enableControls().
    ++d->disableCount;
}

void DataSet::enableControls()
{
    if (d->disableCount == 0)
        return;
    // Only the last enabling reports, and only when something was held back. A surplus call was
    // ignored above, so the count never drops below 0.
    if (--d->disableCount == 0 && d->changedWhileDisabled) {
        d->changedWhileDisabled = false;
        d->notifyActive();
        d->notifyDataSet();
    }
}

bool DataSet::controlsDisabled() const
{
    return d->disableCount > 0;
}

const std::vector<DataSource*>& DataSet::dataSources() const
{
    return d->sources;
}

// --- per-row access

int DataSet::rowCount() const
{
    // Receives all remaining rows to give the true number, so on a running fetch it waits and can
    // raise the fetch's error.
    d->fetchAll();
    return int(d->visible.size());
}

int DataSet::currentRow() const
{
    return d->state == DataSetState::Inactive ? -1 : d->current;
}

void DataSet::setCurrentRow(int row)
{
    d->checkActive();
    if (row == d->current)
        return;
    // Fetched before the range test, so a row that has not arrived yet is not refused.
    d->fetchUntil(row + 1);
    if (row < 0 || row >= int(d->visible.size()))
        throw Error(QStringLiteral("Row %1 out of range").arg(row));
    // The row is the one shown now: an edit ended first (an untouched new record dropped, rows
    // after it moving up) must not make the move land on another record.
    const int target = d->visible[size_t(row)];
    checkBrowseMode(*this, *d);
    const auto it = std::find(d->visible.begin(), d->visible.end(), target);
    // If ending the edit took the record out of view, the row number is used as given, and
    // moveBy() keeps it in range.
    if (it != d->visible.end())
        row = int(it - d->visible.begin());
    moveBy(row - d->current);
    d->bof = false;
    d->eof = false;
}

QVariant DataSet::value(int row, int column) const
{
    // The row is checked, a wrong one throwing std::out_of_range, but the column is not; callers
    // must pass a valid one.
    return d->cell(d->visible.at(size_t(row)), column);
}

bool DataSet::isNull(int row, int column) const
{
    return d->cellIsNull(d->visible.at(size_t(row)), column);
}

QString DataSet::displayText(int row, int column) const
{
    const int slot = d->visible.at(size_t(row));
    const FieldType type = d->fields[size_t(column)]->dataType();
    // Unedited strings are shown straight from the stored text, saving the way through a QVariant
    // for each cell drawn.
    if (isStringType(type) && !d->overlay(slot)) {
        const RowSlot& s = d->records[size_t(slot)];
        if (s.source < 0 || d->store.isNull(s.source, column))
            return QString();
        return QString::fromUtf8(d->store.value(s.source, column),
                                 d->store.length(s.source, column));
    }
    return ValueCodec::displayText(d->cell(slot, column), type);
}

const char* DataSet::rawText(int row, int column, int* length) const
{
    const int slot = d->visible.at(size_t(row));
    const RowSlot& s = d->records[size_t(slot)];
    // Null is returned both for NULL and for a record with edited values, so the caller has to use
    // isNull() or displayText() to tell them apart. A pointer that is returned belongs to the
    // store and must not be used once the data set is closed or reopened.
    if (d->overlay(slot) || s.source < 0 || d->store.isNull(s.source, column)) {
        if (length)
            *length = 0;
        return nullptr;
    }
    if (length)
        *length = d->store.length(s.source, column);
    return d->store.value(s.source, column);
}

UpdateStatus DataSet::rowStatus(int row) const
{
    const int slot = d->visible.at(size_t(row));
    const RowSlot& s = d->records[size_t(slot)];
    if (s.change < 0)
        return UpdateStatus::Unmodified;
    return d->changes[size_t(s.change)].status;
}

Bookmark DataSet::bookmarkAt(int row) const
{
    // A row outside the view gives an invalid bookmark instead of an error.
    return row < 0 || row >= int(d->visible.size()) ? Bookmark() : bookmarkOf(d->visible[size_t(row)]);
}

const PGresult* DataSet::result() const
{
    return d->store.head();
}

// --- events

#define DB_EVENT(method, member)                                                                   \
    void DataSet::method()                                                                         \
    {                                                                                              \
        if (member)                                                                                \
            member(*this);                                                                         \
    }

// Each handler is optional, and what it throws passes to the operation that called it. A throwing
// before handler therefore stops the operation at that point.
DB_EVENT(doBeforeOpen, beforeOpen)
DB_EVENT(doAfterOpen, afterOpen)
DB_EVENT(doBeforeClose, beforeClose)
DB_EVENT(doAfterClose, afterClose)
DB_EVENT(doBeforeInsert, beforeInsert)
DB_EVENT(doAfterInsert, afterInsert)
DB_EVENT(doBeforeEdit, beforeEdit)
DB_EVENT(doAfterEdit, afterEdit)
DB_EVENT(doBeforePost, beforePost)
DB_EVENT(doAfterPost, afterPost)
DB_EVENT(doBeforeCancel, beforeCancel)
DB_EVENT(doAfterCancel, afterCancel)
DB_EVENT(doBeforeDelete, beforeDelete)
DB_EVENT(doAfterDelete, afterDelete)
DB_EVENT(doBeforeScroll, beforeScroll)
DB_EVENT(doAfterScroll, afterScroll)
DB_EVENT(doOnNewRecord, onNewRecord)

#undef DB_EVENT

} // namespace db
