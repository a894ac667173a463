#pragma once

#include "dataset.h"
#include "result.h"
#include "rowstore.h"

#include <QByteArray>
#include <QVariant>

#include <exception>
#include <memory>
#include <vector>

namespace db {

class AsyncFetch;
class FilterExpression;
class LiveRows;
struct RowsRefreshed;

// A pending or applied change of one record. Applied changes stay as an overlay (status
// Unmodified) so the record shows what the server now holds.
struct RowChange {
    UpdateStatus status = UpdateStatus::Modified;
    std::vector<QVariant> values;     // every column's current value
    std::vector<bool> changed;        // columns set since the last write
    std::vector<QByteArray> original; // server text of the values last read or written; empty:
                                      // the libpq result holds them
    bool hasOriginal = false;
    int record = -1; // the record it belongs to
};

struct RowSlot {
    int source = -1; // row of the store, -1 for an inserted record
    int change = -1; // index into changes, -1 when none
    bool dead = false;
};

// A record as it was before a write inside the caller's transaction, to be pending again when
// that transaction is rolled back.
struct WrittenRecord {
    int slot = -1;
    RowChange before;
};

class DataSetAccess;
class BackgroundSort;
struct BackgroundSortDeleter {
    void operator()(BackgroundSort* sort) const; // rowsorter.cpp
};

struct DataSet::Private {
    DataSet* q = nullptr;
    Connection* connection = nullptr;
    QString name;
    RowStore store; // the rows read from the server
    std::vector<std::unique_ptr<Field>> fields;
    std::vector<RowSlot> records;
    std::vector<RowChange> changes;
    std::vector<int> natural; // live records in the server's order (inserted ones where inserted)
    std::vector<int> visible; // records shown: filtered, sorted, without deleted ones
    int current = -1;         // index into visible
    bool bof = true;
    bool eof = true;
    DataSetState state = DataSetState::Inactive;
    LockType lockType = LockType::Optimistic;
    CursorType cursorType = CursorType::Static;
    int maxRecords = 0;
    quint64 generation = 0;

    // fetching in chunks: the rows still arriving, and the error that ended a fetch and was not
    // reported yet
    bool asyncFetch = false;
    int firstFetchRows = 256;
    int emptyRows = 0; // rows of no columns of the first rows, for openWithResult
    std::unique_ptr<AsyncFetch> fetch;
    std::exception_ptr fetchError;
    // waits for the rows still arriving (raising an unreported error); then every row is there
    void fetchAll();
    // waits until the visible rows number at least rows (or the fetch has ended)
    void fetchUntil(int rows);
    // rows from..to-1 of the result, just fetched, become records (visible at the end)
    void appendFetched(int from, int to);

    // edit buffer of the current record in edit or insert state
    std::vector<QVariant> buffer;
    std::vector<bool> bufferChanged;
    bool modified = false;
    bool newRecordUntouched = false; // the record being inserted holds its handlers' values only
    int editSlot = -1;
    bool dataUpdated = false; // the controls have just written their pending text

    QString filterText;
    bool filtered = false;
    std::unique_ptr<FilterExpression> filter;
    QString sortText;
    struct SortKey {
        int column;
        bool descending;
    };
    std::vector<SortKey> sortKeys;
    int filterSlot = -1; // the slot an onFilterRecord handler is looking at
    int backgroundSortRows = 50000; // sorts of at least this many rows run on a worker thread

    // expires with the data set: what outlives it (a connection's open transaction) checks it
    std::shared_ptr<void> life = std::make_shared<char>(0);

    // a live list's follower of the server (owned by its query), and whether what it shows may
    // no longer be what the server holds
    LiveRows* live = nullptr;
    bool behind = false;

    int disableCount = 0;
    bool changedWhileDisabled = false;
    std::vector<DataSource*> sources;
    std::vector<int> keyColumns; // resolved lazily for bookmarks
    bool keyColumnsResolved = false;

    // --- storage
    int currentSlot() const
    {
        if (filterSlot >= 0)
            return filterSlot;
        return current >= 0 && current < int(visible.size()) ? visible[size_t(current)] : -1;
    }
    bool editing(int slot) const
    {
        return (state == DataSetState::Edit || state == DataSetState::Insert) && slot == editSlot;
    }
    const std::vector<QVariant>* overlay(int slot) const
    {
        if (editing(slot))
            return &buffer;
        const RowSlot& s = records[size_t(slot)];
        return s.change >= 0 ? &changes[size_t(s.change)].values : nullptr;
    }
    QVariant cell(int slot, int column) const;
    bool cellIsNull(int slot, int column) const;
    QByteArray originalText(int slot, int column, bool* isNull) const;
    QVariant originalValue(int slot, int column) const;
    std::vector<QVariant> rowValues(int slot) const;

    // --- view
    void rebuildView(bool keepCurrent);
    bool accepts(int slot);
    // takes a slot out of the visible rows; the cursor stays at its position, or the last row
    void removeVisible(int slot);

    // --- editing
    void endEdit(); // back to browsing, the edit buffer dropped
    // forgets a record inserted in the client and never written
    void dropInserted(int slot);
    // the pending change of a record dropped: back to the values last read or written
    void revertChange(int slot);
    // a transaction that held a write of these records was rolled back: they are pending again
    // as before the write (edits made since kept); natural: the live records before the write
    void restoreWritten(quint64 writtenGeneration, const std::vector<WrittenRecord>& written,
                        const std::vector<int>& naturalBefore);

    // --- notifications
    void notifyActive();
    void notifyState();
    void notifyRecord(const Field* field);
    void notifyDataSet();
    void notifyUpdateData();
    void notifyLeaving();
    void notifyRowsAppended(int first, int count);
    void notifyRowsRefreshed(const RowsRefreshed& change);
    void notifyBehind();
    // true (and remembered for enableControls) while the controls are disabled
    bool holdWhileDisabled();
    template <typename Call>
    void eachSource(Call call);

    void checkActive() const;
    void clear();
    // records with pending changes, in storage order (a scan of the change cache only)
    std::vector<int> pendingRecords() const;

    // the sort running on a worker thread (RowSorter), which reads the result: declared last, so
    // it is cancelled and joined before anything else of the data set goes
    std::unique_ptr<BackgroundSort, BackgroundSortDeleter> backgroundSort;
};

// Gives the classes of this layer access to a data set's storage.
class DataSetAccess {
public:
    static DataSet::Private& of(DataSet& dataSet) { return *dataSet.d; }
    static const DataSet::Private& of(const DataSet& dataSet) { return *dataSet.d; }
};

} // namespace db
