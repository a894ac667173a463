/*
 * Exercises saving local edits of a query to a PostgreSQL server in one go. A test opens a query,
 * changes records with edit(), deleteRecord() or append() and post(), and these stay pending in
 * the query until updateBatch() writes them. The outcome is then checked from both sides: rows()
 * and scalar() show what the server holds, while pendingCount() and the fields show what the query
 * believes. Much of the code deals with saves that fail, through conflicts, constraints, lost
 * sessions or rollbacks, where the server must be unchanged and the edits must be pending again.
 * The tests build on the three rows that the first fixture inserts; a second fixture adds a detail
 * table with unsaved lines.
 */
#include "dbfixture.h"

#include "batchwriter.h"
#include "error.h"


#include <libpq-fe.h>

using namespace db;

// Gives its tests a table doc with the rows D1, D2 and D3. Their identity values are 1 to 3, so
// the first row a test inserts gets 4, a number some checks rely on.
class DbBatch : public DbFixture {
protected:
    void SetUp() override
    {
        // The domain is based on citext, so the unique constraint on code ignores case: 'd3'
        // collides with 'D3'. Several tests depend on that, and on the defaults of made and
        // modified being filled in by the server.
        exec("create domain vc20 as citext check (length(value) <= 20);"
             "create table doc (id int generated always as identity primary key, code vc20 not null unique,"
             " qty int, note text, made date default date '2024-01-01', modified int default 0);"
             "insert into doc (code, qty, note) values ('D1', 1, 'one'), ('D2', 2, 'two'), ('D3', 3, 'three')");
    }

    // Puts a whole table into one string ordered by code, so that a single comparison covers its
    // rows. A row with code D4, qty 4 and no note reads "D4:4:-".
    std::string rows(const std::string& table = "doc")
    {
        // Without coalesce a null qty or note would make the whole concatenation null, and
        // string_agg skips nulls, so the row would silently be absent from the result.
        return scalar("select string_agg(code || ':' || coalesce(qty::text, '-') || ':' || coalesce(note, '-'), ' ' order by code) from " + table);
    }
};

TEST_F(DbBatch, InsertsEditsAndDeletesAreWrittenTogether)
{
    auto q = query(QStringLiteral("select * from doc order by id"));
    q->open();
    q->edit();
    q->fieldByName(QStringLiteral("qty"))->setValue(10);
    q->post();
    q->next();
    q->deleteRecord();
    q->append();
    q->fieldByName(QStringLiteral("code"))->setValue(QStringLiteral("D4"));
    q->fieldByName(QStringLiteral("qty"))->setValue(4);
    q->post();
    // One edit (D1), one delete (D2) and one insert (D4) make three.
    EXPECT_EQ(q->pendingCount(), 3);
    // nothing reaches the server before updateBatch
    EXPECT_EQ(rows(), "D1:1:one D2:2:two D3:3:three");
    // With no transaction open, the batch runs in one of its own and has ended it on return, which
    // the inTransaction() check below confirms.
    q->updateBatch();
    EXPECT_EQ(rows(), "D1:10:one D3:3:three D4:4:-");
    EXPECT_EQ(q->pendingCount(), 0);
    EXPECT_FALSE(connection.inTransaction());
    // the identity and the defaults of the new row came back
    ASSERT_TRUE(q->locate(QStringLiteral("code"), QStringLiteral("d4")));
    // The query never set id. The value can only have come from the server, where the three rows
    // of SetUp() took 1 to 3.
    EXPECT_EQ(q->fieldByName(QStringLiteral("id"))->asInteger(), 4);
    EXPECT_EQ(q->fieldByName(QStringLiteral("made"))->asDate(), QDate(2024, 1, 1));
    EXPECT_EQ(q->updateStatus(), UpdateStatus::Unmodified);
    // a second round on the rows just written uses their new values as the originals
    q->edit();
    // The current record is D4, found by locate(). Its qty goes from 4 to 40, and since 4 was
    // written a moment ago, the update must compare with 4 and not with the null of a fresh
    // record.
    q->fieldByName(QStringLiteral("qty"))->setValue(40);
    q->post();
    q->first();
    q->edit();
    q->fieldByName(QStringLiteral("qty"))->setValue(100);
    q->post();
    q->updateBatch();
    EXPECT_EQ(rows(), "D1:100:one D3:3:three D4:40:-");
}

// An update names only the columns the user changed, both in what it sets and, for a table with a
// key, in what it compares with the values read.
TEST_F(DbBatch, OnlyChangedColumnsAreSetSoOtherChangesSurvive)
{
    auto q = query(QStringLiteral("select id, code, qty, note from doc order by id"));
    q->open();
    // The query is already open, so its record keeps note = 'one' while the server now has another
    // text. The first save touches only qty and must neither overwrite the note nor fail over it.
    exec("update doc set note = 'changed elsewhere' where code = 'D1'");
    q->edit();
    q->fieldByName(QStringLiteral("qty"))->setValue(11);
    q->post();
    q->updateBatch();
    EXPECT_EQ(scalar("select qty || ' ' || note from doc where code = 'D1'"), "11 changed elsewhere");
    // the column the other user changed is still compared when this user changes it too
    q->edit();
    q->fieldByName(QStringLiteral("note"))->setValue(QStringLiteral("mine"));
    q->post();
    // The note read was 'one' and the server has 'changed elsewhere'. Saving qty before did not
    // refresh the original note, so the difference is found here.
    EXPECT_THROW(q->updateBatch(), ConflictError);
    EXPECT_EQ(scalar("select note from doc where code = 'D1'"), "changed elsewhere");
}

TEST_F(DbBatch, TwoUsersEditingTheSameRowTheSecondGetsAConflict)
{
    // Declared before the query that takes its address, so that it is destroyed after that query.
    Connection second(QString::fromStdString(database.adoConnectionString()));
    second.open();
    auto first = query(QStringLiteral("select * from doc order by id"));
    Query other(&second);
    other.setLockType(LockType::BatchOptimistic);
    other.setSql(QStringLiteral("select * from doc order by id"));
    first->open();
    other.open();

    first->edit();
    first->fieldByName(QStringLiteral("qty"))->setValue(111);
    first->post();
    first->updateBatch();

    // This record was read before the first user's save, so its original qty is still 1 while the
    // server has 111.
    other.edit();
    other.fieldByName(QStringLiteral("qty"))->setValue(222);
    other.post();
    other.next();
    other.edit();
    // This change to D2 would succeed on its own. It is in the batch to show that a conflict on
    // one row also holds back the others.
    other.fieldByName(QStringLiteral("note"))->setValue(QStringLiteral("also mine"));
    other.post();
    try {
        other.updateBatch();
        ADD_FAILURE() << "no conflict";
    } catch (const ConflictError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("The row was changed or deleted by another user"));
    }
    // the first user's change stays, nothing of the second batch is written, nothing is lost
    EXPECT_EQ(rows(), "D1:111:one D2:2:two D3:3:three");
    EXPECT_EQ(other.pendingCount(), 2);
    other.first();
    EXPECT_EQ(other.fieldByName(QStringLiteral("qty"))->asInteger(), 222);
    // The failed save leaves both values in place: 222 as entered and 1 as read. If the original
    // had moved on to 111, a second attempt would overwrite the first user's change unnoticed.
    EXPECT_EQ(other.fieldByName(QStringLiteral("qty"))->oldValue().toInt(), 1);
    EXPECT_FALSE(second.inTransaction());
    // a deleted row is a conflict too
    exec("delete from doc where code = 'D2'");
    // Cancelling goes back to the rows as they were read and does not ask the server: qty becomes
    // 1 again although the server has 111.
    other.cancelBatch();
    EXPECT_EQ(other.pendingCount(), 0);
    EXPECT_EQ(other.fieldByName(QStringLiteral("qty"))->asInteger(), 1);
    other.next();
    other.edit();
    // D2 is gone from the server, so the update finds no row to change, and that has to be
    // reported and not taken for success.
    other.fieldByName(QStringLiteral("qty"))->setValue(5);
    other.post();
    EXPECT_THROW(other.updateBatch(), ConflictError);
}

// The batch holds a good update, a bad update and a good insert, so the failure has valid work
// both before and after it.
TEST_F(DbBatch, AFailingStatementInTheMiddleWritesNothingAndKeepsTheEdits)
{
    auto q = query(QStringLiteral("select * from doc order by id"));
    q->open();
    q->edit();
    q->fieldByName(QStringLiteral("qty"))->setValue(7);
    q->post();
    q->next();
    q->edit();
    q->fieldByName(QStringLiteral("code"))->setValue(QStringLiteral("d3")); // unique, ignoring case
    q->post();
    q->append();
    q->fieldByName(QStringLiteral("code"))->setValue(QStringLiteral("D9"));
    q->post();
    EXPECT_THROW(q->updateBatch(), ConstraintError);
    EXPECT_EQ(rows(), "D1:1:one D2:2:two D3:3:three");
    EXPECT_EQ(q->pendingCount(), 3);
    // The transaction the batch opened for itself must be closed after the error too. Otherwise
    // the following statements would fail in an aborted transaction.
    EXPECT_FALSE(connection.inTransaction());
    EXPECT_EQ(connection.execute(QStringLiteral("select 1")), 1); // still usable
    // corrected, the same batch goes through
    q->setRecNo(2);
    // setRecNo() counts from 1, so this is the D2 record. No edit() comes first: setting a field
    // starts the edit, and post() ends it.
    q->fieldByName(QStringLiteral("code"))->setValue(QStringLiteral("D2b"));
    q->post();
    q->updateBatch();
    EXPECT_EQ(rows(), "D1:7:one D2b:2:two D3:3:three D9:-:-");
}

// PostgreSQL refuses further statements in a transaction after an error until it is rolled back,
// wholly or to a savepoint. A batch that fails inside the caller's transaction must therefore undo
// just its own part.
TEST_F(DbBatch, InsideTheCallersTransactionAFailureLeavesItUsable)
{
    auto q = query(QStringLiteral("select * from doc order by id"));
    q->open();
    connection.beginTrans();
    // Takes the code T1 inside the open transaction, so that the batch below runs into the unique
    // constraint.
    connection.execute(QStringLiteral("insert into doc (code) values ('T1')"));
    q->edit();
    q->fieldByName(QStringLiteral("code"))->setValue(QStringLiteral("T1"));
    q->post();
    EXPECT_THROW(q->updateBatch(), ConstraintError);
    EXPECT_TRUE(connection.inTransaction());
    q->fieldByName(QStringLiteral("code"))->setValue(QStringLiteral("T2"));
    q->post();
    q->updateBatch();
    EXPECT_TRUE(connection.inTransaction()); // the caller commits
    connection.commitTrans();
    // T1 is the caller's own insert from before the failed batch. That it is there shows the
    // failure did not roll back the caller's earlier work.
    EXPECT_EQ(rows(), "D2:2:two D3:3:three T1:-:- T2:1:one");
}

// With no key to find a row by, the values read have to identify it. That raises two questions
// checked here: what happens with identical rows, and how nulls are compared.
TEST_F(DbBatch, TableWithoutKeyUsesAllOriginalValues)
{
    exec("create table loose (code text, qty int, at date);"
         "insert into loose values ('a', 1, '2024-01-01'), ('a', 1, '2024-01-01'), ('b', null, null)");
    auto q = query(QStringLiteral("select * from loose order by code"));
    q->open();
    q->edit(); // one of two identical rows
    // The original values ('a', 1, 2024-01-01) match two rows on the server, yet only one may
    // change. The expected "a1,a2,b3" would be "a2,a2,b3" if both were updated.
    q->fieldByName(QStringLiteral("qty"))->setValue(2);
    q->post();
    q->last(); // the row with nulls
    q->edit();
    // The original qty and date of this row are null. A plain "= null" is not true for any row in
    // SQL, so the comparison has to treat null as equal to null.
    q->fieldByName(QStringLiteral("qty"))->setValue(3);
    q->post();
    q->updateBatch();
    EXPECT_EQ(scalar("select string_agg(code || coalesce(qty::text, '-'), ',' order by code, qty) from loose"),
              "a1,a2,b3");
    q->first();
    // The local order is still a2, a1, b3, so the second record is the twin that was not edited.
    q->next();
    q->deleteRecord();
    q->updateBatch();
    EXPECT_EQ(scalar("select string_agg(code || coalesce(qty::text, '-'), ',' order by code, qty) from loose"),
              "a2,b3");
    // The query believes qty is 3. The user then changes only code, but without a key the
    // unchanged columns are compared too, so this is a conflict; with a key such a change would
    // pass.
    exec("update loose set qty = 9 where code = 'b'");
    q->last();
    q->edit();
    q->fieldByName(QStringLiteral("code"))->setValue(QStringLiteral("c"));
    q->post();
    EXPECT_THROW(q->updateBatch(), ConflictError);
}

TEST_F(DbBatch, ImmediateLockTypesWriteEachPost)
{
    // The lock type given here replaces the batch mode the other tests get: post() and
    // deleteRecord() go to the server at once and nothing becomes pending.
    auto q = query(QStringLiteral("select * from doc order by id"), LockType::Optimistic);
    q->open();
    q->edit();
    q->fieldByName(QStringLiteral("qty"))->setValue(50);
    q->post();
    EXPECT_EQ(rows(), "D1:50:one D2:2:two D3:3:three");
    EXPECT_EQ(q->pendingCount(), 0);
    q->last();
    q->deleteRecord();
    EXPECT_EQ(rows(), "D1:50:one D2:2:two");
    // a refused post keeps the edit
    q->first();
    q->edit();
    q->fieldByName(QStringLiteral("code"))->setValue(QStringLiteral("D2"));
    EXPECT_THROW(q->post(), ConstraintError);
    // The record stays in edit with the refused value, so the user can correct it or give up.
    // cancel() then brings back D1 as read.
    EXPECT_EQ(q->state(), DataSetState::Edit);
    EXPECT_EQ(q->fieldByName(QStringLiteral("code"))->asString(), QStringLiteral("D2"));
    q->cancel();
    EXPECT_EQ(q->fieldByName(QStringLiteral("code"))->asString(), QStringLiteral("D1"));
}

TEST_F(DbBatch, CancelBatchReturnsToTheRowsAsRead)
{
    auto q = query(QStringLiteral("select * from doc order by id"));
    q->open();
    q->edit();
    q->fieldByName(QStringLiteral("qty"))->setValue(10);
    q->post();
    q->last();
    q->deleteRecord();
    q->append();
    q->fieldByName(QStringLiteral("code"))->setValue(QStringLiteral("X"));
    q->post();
    // Undoes the three kinds of change together: qty is 1 again, the deleted D3 is back in its
    // place and the appended X is gone.
    q->cancelBatch();
    EXPECT_EQ(column(*q, QStringLiteral("qty")), QStringList({"1", "2", "3"}));
    EXPECT_FALSE(q->hasPendingChanges());
    q->updateBatch(); // nothing to write
    EXPECT_EQ(rows(), "D1:1:one D2:2:two D3:3:three");
}

// Two queries on one connection share the transaction the caller opens. Their batches join it and
// do not commit by themselves, so lines and header are saved together or not at all.
TEST_F(DbBatch, MasterAndDetailSavedInOneTransaction)
{
    exec("create table line (doc_id int references doc(id), line int, item vc20, primary key (doc_id, line))");
    auto header = query(QStringLiteral("select * from doc where id = 1"));
    auto lines = query(QStringLiteral("select * from line where doc_id = 1 order by line"));
    header->open();
    lines->open();
    for (int i = 1; i <= 3; ++i) {
        lines->append();
        lines->fieldByName(QStringLiteral("doc_id"))->setValue(1);
        lines->fieldByName(QStringLiteral("line"))->setValue(i);
        lines->fieldByName(QStringLiteral("item"))->setValue(QStringLiteral("item %1").arg(i));
        lines->post();
    }
    header->edit();
    header->fieldByName(QStringLiteral("note"))->setValue(QStringLiteral("with lines"));
    header->post();
    connection.beginTrans();
    // The lines may go first because the header row they refer to is already on the server; only
    // its note changes.
    lines->updateBatch();
    header->updateBatch();
    connection.commitTrans();
    EXPECT_EQ(scalar("select count(*) from line"), "3");
    EXPECT_EQ(scalar("select note from doc where id = 1"), "with lines");
}

// Quotes, backslashes, commas, braces, outer spaces and the word NULL have a meaning in
// PostgreSQL's text form of arrays. Values holding them must come through a grouped statement
// unchanged, in keys as well as in data.
TEST_F(DbBatch, AwkwardValuesSurviveTheGroupedWrite)
{
    // The keys carry awkward endings as well: row 1 ends in a backslash, row 2 in ",{", row 3 in a
    // space and row 4 in a double quote. An update has to find its row by such a key.
    exec("create table odd (k vc20 primary key, v vc20, n numeric(6,2), b bytea, d date);"
         "insert into odd select 'k' || g || case g % 4 when 0 then '\"' when 1 then '\\' when 2 then ',{' else ' ' end,"
         " 'v' || g, g, null, null from generate_series(1, 40) g");
    auto q = query(QStringLiteral("select * from odd order by k"));
    q->open();
    // The text "NULL" and the null QString() stand side by side, because the first must arrive as
    // a four-letter string and the second as a real null.
    const QStringList awkward = {QStringLiteral("a\"b"), QStringLiteral("c\\d"), QStringLiteral("{e,f}"),
                                 QStringLiteral("NULL"), QString(), QStringLiteral(" g "), QStringLiteral("中文")};
    for (int row = 0; row < q->rowCount(); ++row) {
        q->setCurrentRow(row);
        const QString value = awkward.at(row % awkward.size());
        if (value.isNull())
            q->fieldByName(QStringLiteral("v"))->clear();
        else
            q->fieldByName(QStringLiteral("v"))->setValue(value);
        // The length is given because the value has a zero byte in the middle; read as a C string
        // it would end after the backslash.
        q->fieldByName(QStringLiteral("b"))->setValue(QByteArray("\\\x00\"", 3));
        q->fieldByName(QStringLiteral("d"))->setValue(QDate(2024, 1, 1).addDays(row));
        q->post();
    }
    q->updateBatch();
    EXPECT_EQ(scalar("select count(*) from odd where b = '\\x5c0022'::bytea"), "40");
    // The null is entry 4 of the 7 values. Forty rows give 5 full rounds, and the 5 rows left over
    // (entries 0 to 4) reach it once more, so 6 rows are null.
    EXPECT_EQ(scalar("select count(*) from odd where v is null"), std::to_string(40 / 7 + (40 % 7 > 4 ? 1 : 0)));
    const QStringList local = column(*q, QStringLiteral("v"));
    auto server = query(QStringLiteral("select * from odd order by k"));
    server->open();
    EXPECT_EQ(column(*server, QStringLiteral("v")), local);
    EXPECT_EQ(column(*server, QStringLiteral("d")), column(*q, QStringLiteral("d")));
    // the written values are the originals of the next round
    for (int row = 0; row < q->rowCount(); row += 3) {
        // rowCount() shrinks with each delete. Pass i works on row 3 * i of 40 - i rows, so the
        // loop runs for i = 0 to 9 and stops at row 30 of 30: ten deletes, thirty rows left.
        q->setCurrentRow(row);
        // Changed but not posted before the delete. The server holds whole numbers in n and row +
        // 0.5 is not one, so the delete succeeds only if it compares with the value saved before
        // and not with this one.
        q->fieldByName(QStringLiteral("n"))->setValue(row + 0.5);
        q->deleteRecord();
    }
    q->updateBatch();
    EXPECT_EQ(scalar("select count(*) from odd"), "30"); // every third of the shrinking list
}

// Checks that inserts with the same set of filled columns can be written together while each
// returned row still ends up in the record it came from.
TEST_F(DbBatch, NewRowsOfOneShapeAreInsertedTogetherAndComeBackToTheirRecords)
{
    // a trigger numbers the rows as the server inserts them; the third new row of a shape fails
    exec("create sequence seen; alter table doc add column seen int;"
         "create function t_seen() returns trigger language plpgsql as $$ begin"
         "  if new.code = 'X-FAIL' then raise exception 'refused row'; end if;"
         "  new.seen := nextval('seen'); return new; end $$;"
         "create trigger t_seen before insert on doc for each row execute function t_seen();");
    // Opened after the column was added, so "select *" includes seen. The three existing rows have
    // null there, as the trigger did not exist when they were inserted.
    auto q = query(QStringLiteral("select * from doc order by id"));
    q->open();
    const QStringList awkward = {QStringLiteral("a\"b"), QStringLiteral("c\\d"), QStringLiteral("{e,f}"),
                                 QStringLiteral("NULL"), QString(), QStringLiteral(" g "), QStringLiteral("中文")};
    // two shapes interleaved: with and without a note (a row without one takes no default)
    std::vector<std::pair<Bookmark, QString>> entered;
    for (int i = 0; i < 30; ++i) {
        q->append();
        // Two digits with a leading zero (N00 to N29) make the text order the same as the order of
        // entry, which the check on seen uses further down. Row 12 gets the code the trigger
        // refuses.
        q->fieldByName(QStringLiteral("code"))->setValue(i == 12 ? QStringLiteral("X-FAIL") : QStringLiteral("N%1").arg(i, 2, 10, QLatin1Char('0')));
        q->fieldByName(QStringLiteral("qty"))->setValue(i);
        // Entry 4 is null, so rows 4, 11, 18 and 25 leave the note untouched and form the second
        // shape.
        if (!awkward.at(i % awkward.size()).isNull())
            q->fieldByName(QStringLiteral("note"))->setValue(awkward.at(i % awkward.size()));
        q->post();
        // Row 12 is listed as N12 although it was entered as X-FAIL, since that is its code after
        // the correction. The bookmarks must stay valid through the failed save and the successful
        // one.
        entered.emplace_back(q->bookmark(), QStringLiteral("N%1").arg(i, 2, 10, QLatin1Char('0')));
    }
    EXPECT_THROW(q->updateBatch(), Error);
    EXPECT_EQ(scalar("select count(*) from doc"), "3");
    // Records that had been inserted before the refused one must count as pending again, not only
    // the refused one.
    EXPECT_EQ(q->pendingCount(), 30);
    EXPECT_FALSE(connection.inTransaction());
    ASSERT_TRUE(q->locate(QStringLiteral("code"), QStringLiteral("X-FAIL")));
    q->edit();
    q->fieldByName(QStringLiteral("code"))->setValue(QStringLiteral("N12"));
    q->post();
    q->updateBatch();
    EXPECT_EQ(q->pendingCount(), 0);
    // each record is still the one entered, now with the server's identity of its row
    for (const auto& [mark, code] : entered) {
        ASSERT_TRUE(q->gotoBookmark(mark));
        EXPECT_EQ(q->fieldByName(QStringLiteral("code"))->asString(), code);
        // Compared with the server and not with fixed numbers: PostgreSQL does not take back
        // identity values on a rollback, so the failed save leaves gaps.
        EXPECT_EQ(q->fieldByName(QStringLiteral("id"))->asString().toStdString(),
                  scalar("select id from doc where code = '" + code.toStdString() + "'"));
    }
    // every record holds the row the server made of it: identity, default, trigger's column
    auto server = query(QStringLiteral("select * from doc order by id"));
    server->open();
    // Rows are written shape by shape, so the ids need not follow the order of entry. Sorting both
    // sides by id lines the records up for the comparison by column.
    q->setSort(QStringLiteral("id"));
    for (const char* name : {"id", "code", "qty", "note", "made", "seen"})
        EXPECT_EQ(column(*q, QString::fromLatin1(name)), column(*server, QString::fromLatin1(name))) << name;
    // a shape's rows go in the order they were entered
    EXPECT_EQ(scalar("select string_agg(code, ',' order by seen) from doc where note is not null and id > 3"),
              scalar("select string_agg(code, ',' order by code) from doc where note is not null and id > 3"));
    // The 3 rows of SetUp() and the 30 new ones, all with the server's default date.
    EXPECT_EQ(scalar("select count(*) from doc where made = date '2024-01-01'"), "33");
}

// The connection breaks in the middle of a save (a trigger keeps the server busy there, a second
// connection ends the session).
TEST_F(DbBatch, ALostConnectionKeepsTheEditsForTheNextSave)
{
    exec("create function t_slow() returns trigger language plpgsql as $$ begin perform pg_sleep(30); return new; end $$;"
         "create trigger t_slow before update on doc for each row execute function t_slow()");
    auto q = query(QStringLiteral("select * from doc order by id"));
    q->open();
    q->edit();
    q->fieldByName(QStringLiteral("qty"))->setValue(70);
    q->post();
    q->append();
    q->fieldByName(QStringLiteral("code"))->setValue(QStringLiteral("D4"));
    q->post();
    // Has to be started before the save, because updateBatch() blocks while the trigger sleeps.
    // The result is fetched afterwards to make sure a session really was ended.
    auto killer = database.terminateSleepingSession();
    EXPECT_THROW(q->updateBatch(), LostConnectionError);
    ASSERT_TRUE(killer.get());
    // Without this the next save would sleep in the trigger again.
    exec("drop trigger t_slow on doc");
    EXPECT_EQ(rows(), "D1:1:one D2:2:two D3:3:three");
    EXPECT_EQ(q->pendingCount(), 2);
    // The failed save does not move the current record either: it is still the appended one.
    EXPECT_EQ(q->fieldByName(QStringLiteral("code"))->asString(), QStringLiteral("D4"));
    // the next save reconnects and writes the same changes once
    q->updateBatch();
    EXPECT_EQ(rows(), "D1:70:one D2:2:two D3:3:three D4:-:-");
    EXPECT_EQ(q->pendingCount(), 0);
}

// The server ends the session while the clerk edits (a restart, a failover): the save finds that
// out before it sends anything and writes its changes once, on a new session.
TEST_F(DbBatch, ASessionEndedWhileIdleIsReplacedBeforeTheSave)
{
    auto q = query(QStringLiteral("select * from doc order by id"));
    q->open();
    q->edit();
    q->fieldByName(QStringLiteral("qty"))->setValue(70);
    q->post();
    const int before = PQbackendPID(connection.rawHandle());
    // The timeout argument makes the server wait until the session has really ended, for up to 10
    // seconds. Without it the save could start while the old session is still alive and the test
    // would prove nothing.
    exec("select pg_terminate_backend(" + std::to_string(before) + ", 10000)");
    q->updateBatch();
    EXPECT_EQ(rows(), "D1:70:one D2:2:two D3:3:three");
    EXPECT_EQ(q->pendingCount(), 0);
    // A different backend process shows that the save ran on a new session.
    EXPECT_NE(PQbackendPID(connection.rawHandle()), before);
}

// Starts each test with two unsaved data sets on the same connection: three new lines and one
// changed header note. No transaction is open yet; the tests decide when one begins and how it
// ends.
class DbBatchInTransaction : public DbBatch {
protected:
    void SetUp() override
    {
        // Must come first, as the new table refers to doc and the header query reads its first
        // row.
        DbBatch::SetUp();
        exec("create table line (doc_id int references doc(id), line int, item vc20, primary key (doc_id, line))");
        header = query(QStringLiteral("select * from doc where id = 1"));
        lines = query(QStringLiteral("select * from line where doc_id = 1 order by line"));
        header->open();
        lines->open();
        for (int i = 1; i <= 3; ++i) {
            lines->append();
            lines->fieldByName(QStringLiteral("doc_id"))->setValue(1);
            lines->fieldByName(QStringLiteral("line"))->setValue(i);
            lines->fieldByName(QStringLiteral("item"))->setValue(QStringLiteral("item %1").arg(i));
            lines->post();
        }
        header->edit();
        header->fieldByName(QStringLiteral("note"))->setValue(QStringLiteral("with lines"));
        header->post();
    }

    // Ends the server session behind the connection without telling the connection, which finds
    // out at its next statement. The command goes through exec(), which does not use that
    // connection.
    void terminateSession()
    {
        exec("select pg_terminate_backend(" + std::to_string(PQbackendPID(connection.rawHandle())) + ")");
    }

    std::unique_ptr<Query> header, lines;
};

// Reconnecting quietly here would be harmful: the new session knows nothing of the lines already
// written, so later statements would be saved without them. The connection therefore refuses
// everything until the caller rolls back.
TEST_F(DbBatchInTransaction, AConnectionLostInsideTheTransactionFailsEveryLaterStatementUntilRollback)
{
    connection.beginTrans();
    lines->updateBatch();
    terminateSession();
    // another statement meets the break first; nothing reconnects under the open transaction
    EXPECT_THROW(connection.execute(QStringLiteral("select 1")), LostConnectionError);
    EXPECT_TRUE(connection.inTransaction());
    EXPECT_THROW(header->updateBatch(), LostConnectionError);
    // On a new session this insert would be committed alone, outside the transaction the caller
    // believes in.
    EXPECT_THROW(connection.execute(QStringLiteral("insert into line values (1, 9, 'x')")), LostConnectionError);
    EXPECT_THROW(connection.open(), LostConnectionError);
    EXPECT_TRUE(connection.inTransaction());
    // The server dropped the uncommitted lines together with their session. scalar() can still ask
    // because it does not use the broken connection.
    EXPECT_EQ(scalar("select count(*) from line"), "0");
    EXPECT_EQ(scalar("select coalesce(note, '-') from doc where id = 1"), "one");
    connection.rollbackTrans();
    EXPECT_FALSE(connection.inTransaction());
    // both data sets still hold their changes, the lines' written ones pending again
    EXPECT_EQ(lines->pendingCount(), 3);
    EXPECT_EQ(header->pendingCount(), 1);
    // the next statement reconnects, and the whole save goes through once
    connection.beginTrans();
    lines->updateBatch();
    header->updateBatch();
    connection.commitTrans();
    EXPECT_EQ(scalar("select string_agg(line || item, ',' order by line) from line"), "1item 1,2item 2,3item 3");
    EXPECT_EQ(scalar("select note from doc where id = 1"), "with lines");
    EXPECT_EQ(lines->pendingCount(), 0);
}

TEST_F(DbBatchInTransaction, ACommitAfterTheBreakRaisesAndEndsTheTransaction)
{
    connection.beginTrans();
    lines->updateBatch();
    terminateSession();
    EXPECT_THROW(header->updateBatch(), LostConnectionError);
    // Unlike a failing statement, a failing commit ends the transaction on the client as well. No
    // rollbackTrans() is needed: the lines are pending again and the next statement reconnects.
    EXPECT_THROW(connection.commitTrans(), LostConnectionError);
    EXPECT_FALSE(connection.inTransaction());
    EXPECT_EQ(lines->pendingCount(), 3);
    EXPECT_EQ(connection.execute(QStringLiteral("select 1")), 1);
}

TEST_F(DbBatchInTransaction, ARolledBackTransactionLeavesEveryWrittenChangePendingAgain)
{
    // the lines go through, the header meets another user's change
    exec("update doc set note = 'elsewhere' where id = 1");
    connection.beginTrans();
    lines->updateBatch();
    // Written changes stop being pending at once, before the commit. That is why a rollback has to
    // restore them.
    EXPECT_EQ(lines->pendingCount(), 0);
    EXPECT_THROW(header->updateBatch(), ConflictError);
    connection.rollbackTrans();
    EXPECT_EQ(scalar("select count(*) from line"), "0");
    EXPECT_EQ(lines->pendingCount(), 3);
    EXPECT_EQ(column(*lines, QStringLiteral("item")), QStringList({"item 1", "item 2", "item 3"}));
    // The status must return too: as an unmodified or modified record the next save would not
    // insert the line again.
    EXPECT_EQ(lines->rowStatus(0), UpdateStatus::Inserted);
    EXPECT_EQ(header->pendingCount(), 1);

    // edits, a delete and an insert of one data set, rolled back by plain SQL
    auto q = query(QStringLiteral("select * from doc order by id"));
    q->open();
    q->edit();
    q->fieldByName(QStringLiteral("qty"))->setValue(10);
    q->post();
    q->next();
    q->deleteRecord();
    q->append();
    q->fieldByName(QStringLiteral("code"))->setValue(QStringLiteral("D4"));
    q->post();
    connection.beginTrans();
    q->updateBatch();
    EXPECT_EQ(q->fieldByName(QStringLiteral("id"))->isNull(), false);
    // Sent as an ordinary statement and not through rollbackTrans(). The connection has to notice
    // by itself that the transaction is over and restore the pending changes in the same way.
    connection.execute(QStringLiteral("rollback"));
    EXPECT_FALSE(connection.inTransaction());
    EXPECT_EQ(rows(), "D1:1:elsewhere D2:2:two D3:3:three");
    EXPECT_EQ(q->pendingCount(), 3);
    EXPECT_EQ(column(*q, QStringLiteral("code")), QStringList({"D1", "D3", "D4"}));
    // The identity that came back with the insert belonged to a row that no longer exists, so it
    // is taken away again.
    EXPECT_EQ(column(*q, QStringLiteral("id")), QStringList({"1", "3", "<null>"}));
    // an edit made after the write survives the rollback too
    connection.beginTrans();
    q->updateBatch();
    q->first();
    q->edit();
    q->fieldByName(QStringLiteral("note"))->setValue(QStringLiteral("later"));
    q->post();
    connection.rollbackTrans();
    // The written qty and the later note belong to the same record D1 and merge into one pending
    // edit. With the delete of D2 and the insert of D4 that makes three.
    EXPECT_EQ(q->pendingCount(), 3);
    EXPECT_EQ(q->fieldByName(QStringLiteral("note"))->asString(), QStringLiteral("later"));
    EXPECT_EQ(q->fieldByName(QStringLiteral("qty"))->asInteger(), 10);
    // written for good at last, each change once
    q->fieldByName(QStringLiteral("note"))->clear();
    q->edit();
    // This query was opened after the other user's change, so 'elsewhere' is the original value of
    // the note. Going back to it leaves qty as the real difference in D1 and meets no conflict.
    q->fieldByName(QStringLiteral("note"))->setValue(QStringLiteral("elsewhere"));
    q->post();
    connection.beginTrans();
    q->updateBatch();
    connection.commitTrans();
    EXPECT_EQ(q->pendingCount(), 0);
    EXPECT_EQ(rows(), "D1:10:elsewhere D3:3:three D4:-:-");
    // a transaction that commits leaves nothing to restore
    EXPECT_EQ(column(*q, QStringLiteral("code")), QStringList({"D1", "D3", "D4"}));
}

// citext treats 'd1' and 'D1' as equal, so a plain comparison in SQL would miss the other user's
// change. The original has to be compared exactly, with a key and without one.
TEST_F(DbBatch, ALetterCaseChangeByAnotherUserIsAConflict)
{
    exec("create table loose (code vc20, qty int); insert into loose values ('a', 1)");
    auto keyed = query(QStringLiteral("select * from doc order by id"));
    auto keyless = query(QStringLiteral("select * from loose"));
    keyed->open();
    keyless->open();
    exec("update doc set code = 'd1' where id = 1; update loose set code = 'A'");
    keyed->edit();
    keyed->fieldByName(QStringLiteral("code"))->setValue(QStringLiteral("X1"));
    keyed->post();
    EXPECT_THROW(keyed->updateBatch(), ConflictError);
    keyless->edit();
    keyless->fieldByName(QStringLiteral("code"))->setValue(QStringLiteral("b"));
    keyless->post();
    EXPECT_THROW(keyless->updateBatch(), ConflictError);
    EXPECT_EQ(scalar("select code from doc where id = 1"), "d1");
    EXPECT_EQ(scalar("select code from loose"), "A");
}

// A delete compares the columns that were read, not only the key, so nobody removes a row whose
// present content they have not seen.
TEST_F(DbBatch, DeletingARowAnotherUserChangedIsAConflict)
{
    auto q = query(QStringLiteral("select id, code, qty, note from doc order by id"));
    q->open();
    exec("update doc set qty = 20 where code = 'D2'; update doc set code = 'd3' where code = 'D3'");
    for (int row : {1, 2}) {
        // Drops the refused delete of the previous pass and puts its record back. Otherwise D3
        // would have moved up to row 1 and row 2 would not exist.
        q->cancelBatch();
        q->setCurrentRow(row);
        q->deleteRecord();
        EXPECT_THROW(q->updateBatch(), ConflictError) << row;
        // The refused delete is kept as a pending change, like a refused edit.
        EXPECT_EQ(q->pendingCount(), 1);
    }
    EXPECT_EQ(rows(), "D1:1:one D2:20:two d3:3:three");
    // a row nobody touched is deleted; one changed only in a column not read is too
    exec("update doc set modified = 5 where code = 'D1'");
    q->cancelBatch();
    q->first();
    // The other user's change was to modified, which this query does not select, so there is no
    // original to compare it with and the delete goes through.
    q->deleteRecord();
    q->updateBatch();
    EXPECT_EQ(rows(), "D2:20:two d3:3:three");
}

TEST_F(DbBatchInTransaction, AnAttemptThatFailsLeavesTheTransactionUsableAndUndoesItsSaves)
{
    connection.beginTrans();
    try {
        // An SQL error would normally make the rest of the transaction unusable. attempt()
        // confines it, so the header can still be saved in the same transaction afterwards.
        connection.attempt([&] { connection.execute(QStringLiteral("select nosuchcolumn from doc")); });
        ADD_FAILURE() << "no error";
    } catch (const Error&) {
        // swallowed, as a fall-back does
    }
    EXPECT_TRUE(connection.inTransaction());
    header->updateBatch();
    // a save inside an attempt that fails later is undone with the savepoint
    EXPECT_THROW(connection.attempt([&] {
        // This save succeeds. It is the failing statement after it that undoes it, so the lines
        // must become pending again although their own batch had no error.
        lines->updateBatch();
        connection.execute(QStringLiteral("select 1/0"));
    }),
                 ConversionError);
    EXPECT_EQ(lines->pendingCount(), 3);
    // The header was saved before the second attempt began, so undoing that attempt does not touch
    // it.
    EXPECT_EQ(header->pendingCount(), 0);
    connection.commitTrans();
    EXPECT_EQ(scalar("select note from doc where id = 1"), "with lines");
    EXPECT_EQ(scalar("select count(*) from line"), "0");
    // without a transaction the work just runs
    connection.attempt([&] { lines->updateBatch(); });
    // No transaction was open for this last attempt, so the batch committed by itself and the
    // lines are visible at once.
    EXPECT_EQ(scalar("select count(*) from line"), "3");
}

// A false conflict would make a row impossible to save. The values here are those whose text or
// comparison is delicate, and none of them has been changed by anyone else.
TEST_F(DbBatch, EveryKindOfColumnMatchesItsOriginalWhenNobodyChangedIt)
{
    // Examples are padded char, a negative zero, an infinite timestamp, and empty text and bytea
    // next to nulls. The json type has no equality operator in PostgreSQL, so it cannot be
    // compared as it is.
    exec("create table kinds (id int primary key, b boolean, c char(4), f float8, n numeric(8,3), ts timestamptz,"
         " ip inet, j json, x bytea, t text);"
         "insert into kinds values (1, true, 'ab', 0.1, 1.5, '2024-01-01 10:00+03', '10.0.0.1', '{\"a\": 1}', '\\x00ff', 'Mixed'),"
         " (2, false, 'x', -0.0, 2, '-infinity', '::1', '[]', '\\x', ''),"
         " (3, null, null, null, null, null, null, null, null, null)");
    auto q = query(QStringLiteral("select * from kinds order by id"));
    q->open();
    const QStringList columns = {"b", "c", "f", "n", "ts", "ip", "j", "x", "t"};
    for (int row = 0; row < 3; ++row) {
        q->setCurrentRow(row);
        q->edit();
        for (const QString& c : columns)
            q->fieldByName(c)->setValue(q->fieldByName(c)->value()); // the same values, each compared
        q->post();
    }
    q->updateBatch();
    for (int row = 0; row < 3; ++row) {
        // The index stays 0 because each delete moves the remaining records up.
        q->setCurrentRow(0);
        q->deleteRecord();
    }
    q->updateBatch();
    EXPECT_EQ(scalar("select count(*) from kinds"), "0");
}

// The connection breaks while the server runs the COMMIT of a batch's own transaction (a
// deferred trigger keeps it busy there; a second connection ends the session): whether the
// changes were saved cannot be told, the error says so, the edits stay pending, and the next
// statement reconnects, so the retry saves.
TEST_F(DbBatch, ALossAtTheCommitOfItsOwnTransactionLeavesTheConnectionUsable)
{
    // A deferred constraint trigger runs at the commit and not at the update. The update itself
    // therefore succeeds, and the session is ended while the COMMIT is waiting.
    exec("create function t_slow() returns trigger language plpgsql as $$ begin perform pg_sleep(30); return null; end $$;"
         "create constraint trigger t_slow after update on doc deferrable initially deferred"
         " for each row execute function t_slow()");
    auto q = query(QStringLiteral("select * from doc order by id"));
    q->open();
    q->edit();
    q->fieldByName(QStringLiteral("qty"))->setValue(11);
    q->post();
    auto killer = database.terminateSleepingSession();
    try {
        q->updateBatch();
        ADD_FAILURE() << "the batch was taken";
    } catch (const LostConnectionError& e) {
        // The distinct state separates this case from a break during an ordinary statement, after
        // which the changes are known not to be saved.
        EXPECT_EQ(e.sqlState(), kResolutionUnknown) << e.what();
    }
    ASSERT_TRUE(killer.get());
    EXPECT_FALSE(connection.inTransaction());
    EXPECT_EQ(q->pendingCount(), 1);
    // Here the session ended inside the trigger, before the commit could complete, so the server
    // still has the old row and the retry writes it.
    EXPECT_EQ(rows(), "D1:1:one D2:2:two D3:3:three");
    exec("drop trigger t_slow on doc");
    q->updateBatch();
    EXPECT_EQ(q->pendingCount(), 0);
    EXPECT_EQ(rows(), "D1:11:one D2:2:two D3:3:three");
}

// A row deleted as it was read: by its key, and only while it still holds what was read.
TEST_F(DbBatch, ADeleteOfTheRowAsReadIsAConflictWhenItChangedSince)
{
    auto q = query(QStringLiteral("select code, qty, note from doc order by code"));
    q->open();
    exec("update doc set note = 'changed' where code = 'D1'");
    q->first();
    // The table name is given in another letter case and the result is still a conflict, not an
    // error about an unknown table. The note read was 'three rows ago' still 'one', which no
    // longer matches.
    EXPECT_THROW(BatchWriter::deleteRead(*q, QStringLiteral("DOC"), {QStringLiteral("code")}), ConflictError);
    q->next();
    // Returns the number of rows deleted. It works directly on the server and leaves the record in
    // the query, which is why the same call can be repeated below for a row that is gone.
    EXPECT_EQ(BatchWriter::deleteRead(*q, QStringLiteral("doc"), {QStringLiteral("code")}), 1);
    // gone since: a conflict as well
    EXPECT_THROW(BatchWriter::deleteRead(*q, QStringLiteral("doc"), {QStringLiteral("code")}), ConflictError);
    EXPECT_EQ(rows(), "D1:1:changed D3:3:three");
    EXPECT_EQ(q->recordCount(), 3) << "the record itself stays";
}
