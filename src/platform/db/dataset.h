#pragma once

#include "bookmark.h"
#include "field.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <exception>

#include <functional>
#include <memory>
#include <vector>

typedef struct pg_result PGresult;
typedef struct pg_conn PGconn;

namespace db {

class Connection;
class DataSource;

enum class DataSetState { Inactive, Browse, Edit, Insert };
enum class LockType { ReadOnly, Pessimistic, Optimistic, BatchOptimistic };
enum class CursorType { Static, Keyset, Dynamic, ForwardOnly }; // kept; the cursor is static
enum class UpdateStatus { Unmodified, Modified, Inserted, Deleted };

enum LocateOption : unsigned { LocateCaseInsensitive = 1, LocatePartialKey = 2 };

// A static client-side record set with ADO's semantics: the rows of one statement held in the
// client (the libpq result is the storage; a change cache overlays edited, inserted and deleted
// rows), navigated, filtered and sorted locally, and written back by updateBatch().
//
// States: Inactive (closed), Browse, Edit, Insert. edit() on an empty data set starts an insert.
// insert() adds a record before the current one, append() at the end; post() ends editing
// (before-post handlers may throw to refuse it); cancel() drops the edit. Moving the cursor
// while editing posts first.
//
// Lock types: BatchOptimistic keeps posted changes in the change cache until updateBatch() (or
// cancelBatch()); Optimistic and Pessimistic write each post and delete at once; ReadOnly
// refuses edits. Default: Optimistic, as ADO.
//
// Events: every before-event may throw to cancel the operation (the exception reaches the
// caller; the data set stays as it was). The protected virtual do...() methods run the events;
// a subclass overrides them and calls the base.
//
// Cheap per-row access for views (no cursor move, no scan, no allocation except for the
// QString/QVariant returned): rowCount(), value(), isNull(), displayText(), rawText(),
// rowStatus(). Rows are the visible records in their current order (filter and sort applied,
// deleted rows left out, the record being inserted included), 0-based. currentRow() is the
// cursor's row.
//
// Fetch in chunks (setAsyncFetch, ADO's asynchronous fetch): open() returns once the first
// rows have arrived (firstFetchRows(), or all of a shorter result); the rest arrives while the
// event loop runs (fetchedRowCount() grows, rowsAppended reaches the data sources, the
// fetch-progress and fetch-complete events run). What needs every row waits for the rest
// first: rowCount(), last(), moving or setRecNo() past the rows fetched, locate()/findRow()
// beyond them, a bookmark of another opening, the filter, the sort, insert(), append(), post(),
// deleteRecord(), updateBatch() and cancelBatch(). recordCount() and the cheap per-row access
// work on the rows fetched so far. Any other statement on the connection lets the fetch finish
// first; close() (and a reopen) cancels it and frees the rows. An error after open() returned
// keeps the rows fetched and is reported once: to the fetch-error handler when the fetch ran
// from the event loop, otherwise by the next fetchAll(). Only a statement that starts with
// select, outside a transaction, with no filter, sort or record limit set, is fetched in chunks;
// anything else is fetched whole as before.
//
// Not supported: server cursors, calculated and lookup fields, nested data sets. The data set
// belongs to one thread (that of its event loop, for sortInBackground).
class DataSet {
public:
    explicit DataSet(Connection* connection = nullptr);
    virtual ~DataSet();
    DataSet(const DataSet&) = delete;
    DataSet& operator=(const DataSet&) = delete;

    Connection* connection() const;
    void setConnection(Connection* connection); // not owned
    QString name() const; // component name, used in messages
    void setName(const QString& name);

    // --- opening
    // A filter text that names a field the new rows lack does not stop the opening: the data
    // set opens unfiltered (isFiltered() false, filter() kept), runs its after-open events, and
    // then raises FilterError naming the field. A sort text that names such a field is handled
    // alike: the rows come in the server's order, sort() keeps the text, FilterError names the
    // field (the filter's error is the one raised when both fail). requery() raises it too, once
    // it has gone back to its record (when it can) and enabled the controls again.
    void open();
    void close();
    bool isActive() const;
    void setActive(bool active);
    // re-run the statement and go back to the current record when it is still there
    void requery();
    DataSetState state() const;
    // A live list (Query::setLive) that could not apply a change of the server, or lost the
    // notifications: what it shows may be out of date until it is opened again.
    bool isBehind() const;
    LockType lockType() const;
    void setLockType(LockType type);
    CursorType cursorType() const;
    void setCursorType(CursorType type);
    int maxRecords() const; // 0: all
    void setMaxRecords(int count);

    // --- fetching in chunks (see the class comment)
    bool asyncFetch() const;
    void setAsyncFetch(bool on); // takes effect at the next open
    int firstFetchRows() const;
    void setFirstFetchRows(int rows);
    bool isFetching() const; // rows are still arriving
    // Waits for the rest of the rows; raises the error that ended the fetch, when it was not
    // reported yet.
    void fetchAll();
    // Cancels the fetch; the rows fetched stay.
    void cancelFetch();
    int fetchedRowCount() const; // visible rows fetched so far; never waits
    // Receives errors that end a fetch while the event loop runs it (the application's error
    // handler); without one they wait for the next fetchAll().
    static void setFetchErrorHandler(std::function<void(const std::exception&)> handler);
    // Told of every data set whose rows arrived after its open (with its record count before
    // them), and when its fetch ended: the main window keeps its record-count display and
    // progress indication with it.
    static void setFetchObserver(std::function<void(DataSet&, int countBefore)> observer);

    // --- fields
    int fieldCount() const;
    Field* field(int index) const;
    Field* findField(const QString& name) const; // case-insensitive; nullptr when missing
    Field* fieldByName(const QString& name) const; // throws db::Error "Field 'x' not found"
    QStringList fieldNames() const;
    QVariant fieldValue(const QString& name) const { return fieldByName(name)->value(); }

    // --- navigation
    void first();
    void last();
    void next();
    void prior();
    int moveBy(int distance); // returns the distance moved
    bool bof() const;
    bool eof() const;
    bool isEmpty() const;
    // visible posted records (the record being inserted not counted); while rows are still
    // arriving, of those fetched so far
    int recordCount() const;
    int recNo() const;       // 1-based position of the current record, 0 when empty
    void setRecNo(int recNo);

    // --- bookmarks and locate
    Bookmark bookmark() const;
    bool bookmarkValid(const Bookmark& bookmark) const;
    // moves to the record; false (cursor unchanged) when it is gone or filtered out
    bool gotoBookmark(const Bookmark& bookmark);
    // fields separated by ";" (or ","), one value per field; LocatePartialKey: the strings
    // begin with the values. Strings always compare without regard to case, as ADO's Find and
    // the server's citext do (LocateCaseInsensitive is accepted and changes nothing); char(n)
    // without trailing blanks; other types after converting the value to the field's type.
    // Moves to the first match in the current order and returns true, else false.
    bool locate(const QString& fieldNames, const QVariantList& values, unsigned options = 0);
    bool locate(const QString& fieldName, const QVariant& value, unsigned options = 0);
    // the same search without moving: the visible row, -1 when none
    int findRow(const QString& fieldNames, const QVariantList& values, unsigned options = 0,
                int fromRow = 0) const;

    // --- editing
    void edit();
    void insert();
    void append();
    void post();
    void cancel();
    void deleteRecord();
    bool isModified() const; // the current record has unposted changes
    // The current record is a new one that nothing has changed since it was made: it holds only
    // the values its new-record and after-insert handlers gave it.
    bool isUntouchedNewRecord() const;
    // Changes a save would write: the current record's unposted changes, or records posted and
    // not applied yet. An untouched new record is none: leaving it loses nothing the user typed.
    bool hasUnsavedChanges() const;
    // Asks the controls of every data source for what was typed into them and not written yet
    // (a cell editor still open, a text box not left): they write it into the fields now, a
    // control of a browsing data set starting the edit first. Raises what a field raises for a
    // refused text; the control keeps the text. post() and updateBatch() ask first themselves.
    void updateRecord();
    bool canModify() const;  // active and lock type not ReadOnly

    // --- filter and sort (client side)
    // ADO filter text: field op value, op one of = <> < > <= >= LIKE, NOT LIKE, IN (...),
    // NOT IN (...), IS [NOT] NULL; values in single quotes (doubled quote inside), numbers,
    // #dates#; AND, OR, NOT, parentheses; * and % wildcards. A quoted value is compared by the
    // field's type; strings ignore case. A malformed text raises FilterError and leaves the
    // data set as it was. Applied while filtered() is true; see open() for a text that no
    // longer fits the fields after a reopen.
    QString filter() const;
    void setFilter(const QString& expression);
    // Reads a filter text against the fields as setFilter would, applying nothing: raises the
    // FilterError setFilter would raise (an open data set is needed to know the fields).
    void checkFilter(const QString& expression) const;
    bool isFiltered() const;
    void setFiltered(bool filtered);
    // "f1 ASC, f2 DESC": stable, nulls first ascending, strings without regard to case. An empty
    // text restores the server's order. The current record stays current. See open() for a text
    // that no longer fits the fields after a reopen.
    QString sort() const;
    void setSort(const QString& sortText);
    // setSort without freezing the caller: from backgroundSortRows() rows on, the new order is
    // computed on a worker thread over a snapshot of the sort keys while the rows stay as they
    // are, and the event loop of the calling thread applies it (the current record kept, the
    // controls told); isSorting() is true until then, while sort() already answers the new
    // text. Another sort, a filter, close, a reopen or anything else that rebuilds the rows
    // cancels it; while a record is being edited the new order waits for its post or cancel.
    // done(true) runs once the order is applied (at once below the threshold), done(false) when
    // the sort was cancelled. Raises as setSort does (a bad text, a refused post), and then never
    // calls done.
    void sortInBackground(const QString& sortText, std::function<void(bool applied)> done = {});
    bool isSorting() const;
    int backgroundSortRows() const; // default 50,000
    void setBackgroundSortRows(int rows);

    // --- change cache
    bool hasPendingChanges() const;
    int pendingCount() const;
    UpdateStatus updateStatus() const; // of the current record
    // Writes every pending change to the base table of its columns, by primary key (or by all
    // original values when the table has none); an update sets only the changed columns and
    // also compares their original values. All statements go in one libpq pipeline, inside one
    // transaction when the caller has none open; server-generated values of inserted rows
    // (identity, defaults) come back into the rows. A statement touching no row raises ConflictError ("the row was
    // changed or deleted by another user"); on any failure nothing of the batch is written and
    // every change stays pending. Inside the caller's transaction the changes become final only
    // at its commit: when it ends otherwise (rolled back, failed, lost with the connection) they
    // are pending again. Text holding a NUL character is refused before anything is sent.
    void updateBatch();
    void cancelBatch(); // drops every pending change and returns to the rows as read
    // drops the pending change of the current record only
    void cancelUpdates();

    // --- controls
    void disableControls();
    void enableControls();
    bool controlsDisabled() const;
    const std::vector<DataSource*>& dataSources() const;

    // --- cheap per-row access (see the class comment)
    int rowCount() const; // waits for the rows still arriving (fetchedRowCount() does not)
    int currentRow() const; // -1 when there is none
    void setCurrentRow(int row); // moves the cursor (posting an edit, scroll events)
    QVariant value(int row, int column) const;
    bool isNull(int row, int column) const;
    QString displayText(int row, int column) const; // as Field::text()
    // The server's text of a cell not changed in the client, with its length in bytes; nullptr
    // for a null cell or one overlaid by the change cache (then use value()). Blob cells are in
    // PostgreSQL's hex form.
    const char* rawText(int row, int column, int* length = nullptr) const;
    UpdateStatus rowStatus(int row) const;
    Bookmark bookmarkAt(int row) const;
    int rowOf(const Bookmark& bookmark) const; // -1 when not visible
    // the first libpq result read, all the rows of a whole fetch (for measurements); nullptr
    // when closed
    const PGresult* result() const;

    // --- events
    using Event = std::function<void(DataSet&)>;
    Event beforeOpen, afterOpen, beforeClose, afterClose;
    Event beforeInsert, afterInsert, beforeEdit, afterEdit;
    Event beforePost, afterPost, beforeCancel, afterCancel;
    Event beforeDelete, afterDelete, beforeScroll, afterScroll;
    Event onNewRecord;
    Event onFetchProgress, onFetchComplete; // rows arrived after open(); the last of them did
    std::function<void(DataSet&, bool& accept)> onFilterRecord;

protected:
    // Runs the statement and returns its result (ownership passes to the data set); the
    // base class has no statement and raises db::Error.
    virtual PGresult* fetchResult();
    // Sends the statement for a fetch in chunks (libpq's single-row mode) and returns the
    // connection it went on; nullptr when this statement is fetched whole by fetchResult().
    virtual PGconn* sendForFetch();
    // the text of the statement, for messages
    virtual QString statementText() const;

    virtual void doBeforeOpen();
    virtual void doAfterOpen();
    virtual void doBeforeClose();
    virtual void doAfterClose();
    virtual void doBeforeInsert();
    virtual void doAfterInsert();
    virtual void doBeforeEdit();
    virtual void doAfterEdit();
    virtual void doBeforePost();
    virtual void doAfterPost();
    virtual void doBeforeCancel();
    virtual void doAfterCancel();
    virtual void doBeforeDelete();
    virtual void doAfterDelete();
    virtual void doBeforeScroll();
    virtual void doAfterScroll();
    virtual void doOnNewRecord();

    // Installs an already fetched result as the open data set (used by subclasses that run
    // their statement themselves); runs no before-open event. Raises FilterError once the data
    // set is open when its filter no longer fits the fields (see open()).
    void openWithResult(PGresult* result);
    // open() for a statement that may return no row set: false when it ran without one
    bool openOrExecuteResult();

public:
    struct Private; // the storage, for the classes of this layer

private:
    friend class Field;
    friend class DataSource;
    friend class DataSetAccess;
    friend class AsyncFetch;
    void insertRecord(bool atEnd);
    Bookmark bookmarkOf(int slot) const;
    std::unique_ptr<Private> d;
};

} // namespace db
