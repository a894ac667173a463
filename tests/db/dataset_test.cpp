/*
 * Exercises the data set over a small table of known rows: the mapping of server types to fields,
 * conversion both ways, cursor movement, editing, sorting, filtering, bookmarks and batch saving.
 * Queries load rows that are then browsed and changed on the client; post() keeps a change locally
 * and updateBatch() sends it, so several tests compare the client's view with a direct query on
 * the server. Record numbers count from one, while the grid accessors count rows and columns from
 * zero. The expected values depend on the exact rows the fixture inserts, so a change to those
 * rows touches many tests.
 */
#include "dbfixture.h"

#include <functional>
#include <limits>

#include "error.h"
#include "formatsettings.h"

using namespace db;

// Gives the tests three rows with different jobs: the first has a value in every column, the
// second is null except for id, code, name and ok, and the third holds a negative number, a
// fraction of a second and a few nulls.
class DbDataSet : public DbFixture {
protected:
    void SetUp() override
    {
        // The two length checks are written differently on purpose of coverage: "<= 20" allows 20
        // characters and "< 9" allows 8, and the field sizes must come out as 20 and 8. The column
        // "free" is citext without a limit and so becomes a memo.
        exec("create domain vc20 as citext check (length(value) <= 20);"
             "create domain vc8 as citext check (char_length(value) < 9);"
             "create table item (id int primary key, code vc8, name vc20, note text, c3 char(3), v12 varchar(12),"
             " qty smallint, big bigint, price numeric(10,2), rate float8, pay money, ok boolean,"
             " made date, at_time time, stamp timestamp, stamptz timestamptz, pic bytea, free citext);"
             "insert into item values"
             " (1, 'A1', 'Bolt', 'long text', 'ab', 'v', 5, 9000000000, 12.50, 0.25, 3.10, true,"
             "  '2024-02-29', '13:45:10', '2024-02-29 13:45:10', '2024-02-29 13:45:10+00', '\\x00ff', 'any'),"
             " (2, 'b2', 'nut', null, null, null, null, null, null, null, null, false,"
             "  null, null, null, null, null, null),"
             " (3, 'C3', 'Washer', 'n', 'x', 'w', -3, 1, 0.05, 1e10, 0, null,"
             "  '1999-12-31', '00:00:01', '1999-12-31 23:59:59.5', null, null, null)");
    }
};

TEST_F(DbDataSet, MapsServerTypesToFields)
{
    // The computed column has a type but belongs to no table, which the table oid of zero shows
    // further down.
    auto q = query(QStringLiteral("select *, id * 2 as twice from item order by id"));
    q->open();
    const struct {
        const char* name;
        FieldType type;
        int size;
    } expected[] = {
        {"id", FieldType::Integer, 0},      {"code", FieldType::String, 8},
        {"name", FieldType::String, 20},    {"note", FieldType::Memo, 0},
        {"c3", FieldType::FixedChar, 3},    {"v12", FieldType::String, 12},
        {"qty", FieldType::SmallInt, 0},    {"big", FieldType::LargeInt, 0},
        {"price", FieldType::BCD, 0},       {"rate", FieldType::Float, 0},
        {"pay", FieldType::Currency, 0},    {"ok", FieldType::Boolean, 0},
        {"made", FieldType::Date, 0},       {"at_time", FieldType::Time, 0},
        {"stamp", FieldType::DateTime, 0},  {"stamptz", FieldType::DateTime, 0},
        {"pic", FieldType::Blob, 0},        {"free", FieldType::Memo, 0},
        {"twice", FieldType::Integer, 0},
    };
    // Comes first so that a column missing from the list is noticed: 18 table columns and the
    // computed one make 19.
    ASSERT_EQ(q->fieldCount(), int(std::size(expected)));
    for (const auto& e : expected) {
        SCOPED_TRACE(e.name);
        // Looks the field up in upper case to show that case does not matter, while the display
        // label keeps the server's spelling.
        const Field* f = q->fieldByName(QString::fromLatin1(e.name).toUpper());
        EXPECT_EQ(f->dataType(), e.type);
        EXPECT_EQ(f->size(), e.size);
        EXPECT_EQ(f->displayLabel(), QString::fromLatin1(e.name));
        EXPECT_TRUE(f->isVisible());
    }
    // Both numbers come from numeric(10,2).
    EXPECT_EQ(q->fieldByName(QStringLiteral("price"))->precision(), 10);
    EXPECT_EQ(q->fieldByName(QStringLiteral("price"))->scale(), 2);
    EXPECT_EQ(q->fieldByName(QStringLiteral("twice"))->tableOid(), 0u);
    // An unknown name throws, so callers need not test the result for null.
    EXPECT_THROW(q->fieldByName(QStringLiteral("nope")), Error);
}

TEST_F(DbDataSet, ReadsAndConvertsValues)
{
    // The settings are shared by the whole program, so the test keeps a copy and puts it back at
    // the end; otherwise later tests would format with these values.
    FormatSettings saved = FormatSettings::current();
    FormatSettings::current().shortDateFormat = QStringLiteral("yyyy/mm/dd");
    // Puts the designator before a twelve-hour clock, so 13:45:10 shows as 下午 1:45:10 and is read
    // back the same way.
    FormatSettings::current().timeFormat = QStringLiteral("tt h:mm:ss");
    FormatSettings::current().amDesignator = QStringLiteral("上午");
    FormatSettings::current().pmDesignator = QStringLiteral("下午");
    auto q = query(QStringLiteral("select * from item order by id"));
    q->open();
    // Looks the field up by name at each call; its value is that of the current record, so the
    // same call gives another result after next().
    auto f = [&](const char* name) { return q->fieldByName(QString::fromLatin1(name)); };
    EXPECT_EQ(f("id")->value(), QVariant(1));
    // Nine billion is beyond the 32-bit range, so a narrower conversion on the way would show
    // here.
    EXPECT_EQ(f("big")->asLargeInt(), 9000000000LL);
    EXPECT_DOUBLE_EQ(f("price")->asFloat(), 12.5);
    EXPECT_DOUBLE_EQ(f("pay")->asFloat(), 3.1);
    EXPECT_TRUE(f("ok")->asBoolean());
    EXPECT_EQ(f("made")->asDate(), QDate(2024, 2, 29));
    EXPECT_EQ(f("made")->text(), QStringLiteral("2024/02/29"));
    EXPECT_EQ(f("at_time")->text(), QStringLiteral("下午 1:45:10"));
    EXPECT_EQ(f("stamp")->asDateTime(), QDateTime(QDate(2024, 2, 29), QTime(13, 45, 10)));
    // Compares in UTC, so the result does not depend on the time zone of the session or the
    // machine.
    EXPECT_EQ(f("stamptz")->asDateTime().toUTC(), QDateTime(QDate(2024, 2, 29), QTime(13, 45, 10), Qt::UTC));
    // The length is given because the first byte is zero and would otherwise end the literal.
    EXPECT_EQ(f("pic")->asBytes(), QByteArray("\x00\xff", 2));
    // The server pads char(3) with blanks, and value() keeps the padding.
    EXPECT_EQ(f("c3")->value().toString(), QStringLiteral("ab "));
    EXPECT_EQ(f("ok")->text(), QStringLiteral("True"));
    q->next();
    EXPECT_TRUE(f("note")->isNull());
    EXPECT_EQ(f("note")->text(), QString());
    // A null reads as empty text or as zero, so isNull() is needed to tell it from a real zero.
    EXPECT_EQ(f("qty")->asInteger(), 0);
    q->next();
    EXPECT_EQ(f("stamp")->asDateTime(), QDateTime(QDate(1999, 12, 31), QTime(23, 59, 59, 500)));
    EXPECT_EQ(f("price")->text(), QStringLiteral("0.05"));

    // setters convert, and refuse in plain words
    q->edit();
    f("qty")->setText(QStringLiteral("12"));
    EXPECT_EQ(f("qty")->value(), QVariant(12));
    f("made")->setText(QStringLiteral("2023/7/4"));
    EXPECT_EQ(f("made")->asDate(), QDate(2023, 7, 4));
    // Empty text sets the field to null instead of failing as a bad date.
    f("made")->setText(QString());
    EXPECT_TRUE(f("made")->isNull());
    f("at_time")->setText(QStringLiteral("下午 2:05:00"));
    EXPECT_EQ(f("at_time")->asTime(), QTime(14, 5, 0));
    // Refused means neither rounded nor cut to fit: 1.5 is not a whole number, 70000 is above the
    // smallint limit of 32767, and 2023/13/45 has no such month.
    const struct {
        const char* field;
        const char* text;
    } refused[] = {{"qty", "abc"}, {"qty", "1.5"}, {"qty", "70000"}, {"made", "2023/13/45"},
                   {"ok", "maybe"}, {"price", "12,x"}, {"stamp", "tomorrow"},
                   // beyond the 64-bit range
                   {"big", "9223372036854775808"}, {"big", "-9223372036854775809"}, {"big", "1e19"},
                   {"big", "inf"}, {"big", "-inf"}, {"big", "nan"}};
    for (const auto& r : refused) {
        SCOPED_TRACE(r.text);
        try {
            f(r.field)->setText(QString::fromUtf8(r.text));
            ADD_FAILURE() << "accepted";
        } catch (const ConversionError& e) {
            // The message must quote the rejected text and end with the field name, so the user
            // can see what to correct.
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(r.text)));
            EXPECT_TRUE(e.message().endsWith(QStringLiteral(" value for field ") + QString::fromLatin1(r.field)))
                << e.message().toStdString();
        }
    }
    // A double takes another way in than text and needs the same range check.
    EXPECT_THROW(f("big")->setValue(1e19), ConversionError);
    EXPECT_THROW(f("big")->setValue(std::numeric_limits<double>::infinity()), ConversionError);
    // The largest 64-bit value has no exact double: it would round up to 9223372036854775808,
    // which is out of range. It must therefore be read as an integer, while 1e18 below shows that
    // exponent form is accepted as well.
    f("big")->setText(QStringLiteral("9223372036854775807"));
    EXPECT_EQ(f("big")->asLargeInt(), std::numeric_limits<qint64>::max());
    f("big")->setText(QStringLiteral("-9223372036854775808"));
    EXPECT_EQ(f("big")->asLargeInt(), std::numeric_limits<qint64>::min());
    f("big")->setText(QStringLiteral("1e18"));
    EXPECT_EQ(f("big")->asLargeInt(), 1000000000000000000LL);
    // Drops the edits made above; nothing of them is posted.
    q->cancel();
    FormatSettings::current() = saved;
}

TEST_F(DbDataSet, NavigatesLikeAStaticCursor)
{
    auto q = query(QStringLiteral("select id from item order by id"));
    // A data set that is not open reports both ends at once, so a loop until eof() does nothing.
    EXPECT_TRUE(q->bof() && q->eof());
    q->open();
    EXPECT_EQ(q->recordCount(), 3);
    EXPECT_TRUE(q->bof());
    EXPECT_FALSE(q->eof());
    EXPECT_EQ(q->recNo(), 1);
    // Moving before the first record leaves the cursor where it is.
    q->prior();
    EXPECT_TRUE(q->bof());
    EXPECT_EQ(q->recNo(), 1);
    QList<int> seen;
    // The next() after the last record sets eof() without leaving that record, so the loop sees 1,
    // 2, 3 and the record number is still 3 afterwards.
    while (!q->eof()) {
        seen << q->fieldByName(QStringLiteral("id"))->asInteger();
        q->next();
    }
    EXPECT_EQ(seen, QList<int>({1, 2, 3}));
    EXPECT_EQ(q->recNo(), 3);
    // Returns the distance really moved: from record 3 just two steps back are possible, so -5
    // gives -2 and the cursor stops at the beginning.
    EXPECT_EQ(q->moveBy(-5), -2);
    EXPECT_TRUE(q->bof());
    q->setRecNo(2);
    EXPECT_EQ(q->fieldByName(QStringLiteral("id"))->asInteger(), 2);
    q->last();
    // last() sets eof() at once although the cursor stands on a valid record, so a loop until
    // eof() must not start from here.
    EXPECT_TRUE(q->eof());
    EXPECT_EQ(q->fieldByName(QStringLiteral("id"))->asInteger(), 3);

    auto empty = query(QStringLiteral("select id from item where false"));
    empty->open();
    EXPECT_TRUE(empty->isEmpty());
    EXPECT_TRUE(empty->bof() && empty->eof());
    EXPECT_EQ(empty->recNo(), 0);
    // With no record to read, a field gives null instead of an error.
    EXPECT_TRUE(empty->fieldByName(QStringLiteral("id"))->isNull());
}

// A row chosen from what is shown (a click in a grid) is the record reached, also when the
// untouched new record the move drops stood before it or was the last row.
TEST_F(DbDataSet, MovingToAShownRowFromAnUntouchedNewRecordReachesThatRow)
{
    struct Case {
        const char* name;
        bool append;   // the new record at the end, else before the second
        int row;       // the row moved to, as shown with the new record
        int reachedId; // the record reached
    };
    // Row numbers count from zero and include the new record. Inserted before the second, the rows
    // show as 1, new, 2, 3, so row 3 is id 3; once the new record is dropped the same id stands at
    // row 2. Using the old number unchanged would miss it.
    const Case cases[] = {
        {"appended, back to the second row", true, 1, 2},
        {"appended, back to the first row", true, 0, 1},
        {"inserted before the second, on to the third row", false, 3, 3},
        {"inserted before the second, back to the first row", false, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto q = query(QStringLiteral("select id from item order by id"));
        q->open();
        if (c.append) {
            q->append();
        } else {
            q->setRecNo(2);
            q->insert();
        }
        ASSERT_EQ(q->state(), DataSetState::Insert);
        // Leaving a new record in which nothing was changed discards it instead of posting it, so
        // the count stays at three.
        q->setCurrentRow(c.row);
        EXPECT_EQ(q->state(), DataSetState::Browse);
        EXPECT_EQ(q->recordCount(), 3);
        EXPECT_EQ(q->fieldByName(QStringLiteral("id"))->asInteger(), c.reachedId);
    }
}

// A new record holding only what its handlers gave it is no unsaved change: closing a window over
// it loses nothing the user typed. Any change after it, or a record posted before it, is one.
TEST_F(DbDataSet, AnUntouchedNewRecordIsNoUnsavedChange)
{
    struct Case {
        const char* name;
        std::function<void(DataSet&)> after; // what happens once the new record is there
        bool untouched;
        bool unsaved;
    };
    // The two flags are independent. A posted record is unsaved until the batch is sent, and in
    // the last case the current record is untouched while the one posted before it still makes the
    // data set unsaved.
    const Case cases[] = {
        {"nothing typed", [](DataSet&) {}, true, false},
        {"a field typed", [](DataSet& q) { q.fieldByName(QStringLiteral("name"))->setAsString(QStringLiteral("Pin")); }, false, true},
        {"posted", [](DataSet& q) { q.post(); }, false, true},
        {"cancelled", [](DataSet& q) { q.cancel(); }, false, false},
        {"a second new record after a posted one",
         [](DataSet& q) {
             q.post();
             q.append();
         },
         true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto q = query(QStringLiteral("select id, code, name from item order by id"));
        // In this mode a posted record waits on the client, which is what makes "posted" an
        // unsaved change here.
        q->setLockType(LockType::BatchOptimistic);
        // the handlers' defaults are the new record's start, not a change
        q->onNewRecord = [](DataSet& set) { set.fieldByName(QStringLiteral("id"))->setAsInteger(99); };
        q->afterInsert = [](DataSet& set) { set.fieldByName(QStringLiteral("code"))->setAsString(QStringLiteral("NEW")); };
        q->open();
        EXPECT_FALSE(q->hasUnsavedChanges());
        q->append();
        ASSERT_TRUE(q->isModified()); // as ever: the after-insert value is an edit of the record
        c.after(*q);
        EXPECT_EQ(q->isUntouchedNewRecord(), c.untouched);
        EXPECT_EQ(q->hasUnsavedChanges(), c.unsaved);
    }
    // an edit of a shown record is a change from its first field
    auto q = query(QStringLiteral("select id, code, name from item order by id"));
    q->setLockType(LockType::BatchOptimistic);
    q->open();
    q->edit();
    EXPECT_FALSE(q->isUntouchedNewRecord());
    // Entering the edit state is not yet a change; the first value set is.
    EXPECT_FALSE(q->hasUnsavedChanges());
    q->fieldByName(QStringLiteral("name"))->setAsString(QStringLiteral("Bolt2"));
    EXPECT_TRUE(q->hasUnsavedChanges());
}

TEST_F(DbDataSet, EditStatesAndEvents)
{
    // The condition matches no row, so the test starts from an open but empty data set.
    auto q = query(QStringLiteral("select id, name from item where id < 0"));
    QStringList log;
    q->beforeInsert = [&](DataSet&) { log << QStringLiteral("beforeInsert"); };
    // Values set in this handler do not mark the record as modified, unlike those set in
    // afterInsert.
    q->onNewRecord = [&](DataSet& ds) {
        log << QStringLiteral("newRecord");
        ds.fieldByName(QStringLiteral("name"))->setValue(QStringLiteral("default"));
    };
    q->afterInsert = [&](DataSet&) { log << QStringLiteral("afterInsert"); };
    q->beforePost = [&](DataSet& ds) {
        log << QStringLiteral("beforePost");
        if (ds.fieldByName(QStringLiteral("id"))->isNull())
            throw Error(QStringLiteral("id is required"));
    };
    q->afterPost = [&](DataSet&) { log << QStringLiteral("afterPost"); };
    q->open();
    // edit on an empty data set starts an insert, with the new-record defaults
    q->edit();
    EXPECT_EQ(q->state(), DataSetState::Insert);
    EXPECT_EQ(q->fieldByName(QStringLiteral("name"))->asString(), QStringLiteral("default"));
    EXPECT_FALSE(q->isModified());
    // rowCount() includes the new record as a grid shows it, while recordCount() leaves it out
    // until it is posted.
    EXPECT_EQ(q->rowCount(), 1);
    EXPECT_EQ(q->recordCount(), 0);
    // a before-event that throws refuses the post and keeps the edit
    EXPECT_THROW(q->post(), Error);
    EXPECT_EQ(q->state(), DataSetState::Insert);
    q->fieldByName(QStringLiteral("id"))->setValue(10);
    EXPECT_TRUE(q->isModified());
    q->post();
    EXPECT_EQ(q->state(), DataSetState::Browse);
    EXPECT_EQ(q->recordCount(), 1);
    // The record is posted but not yet saved, so it is still marked as inserted.
    EXPECT_EQ(q->updateStatus(), UpdateStatus::Inserted);
    // beforePost appears twice because the first attempt was refused, and afterPost once because
    // it follows just a successful post.
    EXPECT_EQ(log, QStringList({"beforeInsert", "newRecord", "afterInsert", "beforePost", "beforePost",
                                "afterPost"}));

    // a before-edit that throws: no edit state
    q->beforeEdit = [](DataSet&) { throw Error(QStringLiteral("locked")); };
    EXPECT_THROW(q->edit(), Error);
    EXPECT_EQ(q->state(), DataSetState::Browse);
    q->beforeEdit = nullptr;

    // cancel drops an edit, append adds at the end, scrolling posts a modified record
    q->edit();
    q->fieldByName(QStringLiteral("name"))->setValue(QStringLiteral("changed"));
    q->cancel();
    EXPECT_EQ(q->fieldByName(QStringLiteral("name"))->asString(), QStringLiteral("default"));
    q->append();
    q->fieldByName(QStringLiteral("id"))->setValue(11);
    // Moving away posts the modified record, and beforePost lets it through because its id is set.
    q->first();
    EXPECT_EQ(q->state(), DataSetState::Browse);
    EXPECT_EQ(column(*q, QStringLiteral("id")), QStringList({"10", "11"}));
    // an insert left without a change disappears when the user moves on
    q->insert();
    // The handler has already run for this insert; clearing it affects later ones. Its default
    // name did not count as a change, so last() below may drop the record.
    q->onNewRecord = nullptr;
    EXPECT_EQ(q->rowCount(), 3);
    q->last();
    EXPECT_EQ(q->rowCount(), 2);
    // a before-delete that throws keeps the record
    q->beforeDelete = [](DataSet&) { throw Error(QStringLiteral("no")); };
    EXPECT_THROW(q->deleteRecord(), Error);
    EXPECT_EQ(q->recordCount(), 2);
    q->beforeDelete = nullptr;
    q->deleteRecord();
    EXPECT_EQ(column(*q, QStringLiteral("id")), QStringList({"10"}));
    // The deleted record, 11, had not reached the server, so its insert and delete cancel out and
    // just the insert of 10 remains to be sent.
    EXPECT_EQ(q->pendingCount(), 1);

    // A read-only lock type is refused as soon as an edit starts, before any field is touched.
    auto ro = query(QStringLiteral("select id from item"), LockType::ReadOnly);
    ro->open();
    EXPECT_THROW(ro->edit(), Error);
    auto rw = query(QStringLiteral("select id from item"));
    rw->open();
    rw->fieldByName(QStringLiteral("id"))->setReadOnly(true);
    EXPECT_THROW(rw->fieldByName(QStringLiteral("id"))->setValue(5), Error);
}

TEST_F(DbDataSet, BookmarksSurviveSortFilterAndRequery)
{
    // Adds 51 rows whose names repeat from n0 to n6, so sorting by name alone would leave ties;
    // the sort below adds the id to fix the order.
    exec("insert into item (id, code, name) select g, 'K' || g, 'n' || (g % 7) from generate_series(10, 60) g");
    auto q = query(QStringLiteral("select id, code, name from item order by id"));
    q->open();
    ASSERT_TRUE(q->locate(QStringLiteral("code"), QStringLiteral("k42")));
    const Bookmark mark = q->bookmark();
    q->setSort(QStringLiteral("name DESC, id"));
    EXPECT_EQ(q->fieldByName(QStringLiteral("id"))->asInteger(), 42); // the sort keeps the record
    // Moves away first, so the following gotoBookmark() has to move the cursor for the check to
    // pass.
    q->first();
    EXPECT_TRUE(q->gotoBookmark(mark));
    EXPECT_EQ(q->fieldByName(QStringLiteral("id"))->asInteger(), 42);
    q->setFilter(QStringLiteral("id > 40 and id < 45"));
    q->setFiltered(true);
    // The ids 41 to 44 remain.
    EXPECT_EQ(q->recordCount(), 4);
    EXPECT_TRUE(q->gotoBookmark(mark));
    EXPECT_EQ(q->fieldByName(QStringLiteral("id"))->asInteger(), 42);
    // Takes effect at once because filtering is already switched on.
    q->setFilter(QStringLiteral("id < 40"));
    EXPECT_FALSE(q->gotoBookmark(mark)); // filtered out: the cursor stays
    EXPECT_FALSE(q->bookmarkValid(mark));
    q->setFiltered(false);
    // Changes the record on the server but not its key, so the old bookmark must lead to the new
    // name after the requery.
    exec("update item set name = 'renamed' where id = 42");
    q->requery(); // the same rows come back: the bookmark still finds its record by key
    EXPECT_TRUE(q->gotoBookmark(mark));
    EXPECT_EQ(q->fieldByName(QStringLiteral("name"))->asString(), QStringLiteral("renamed"));
    // A bookmark taken before closing stays usable after the data set is opened again.
    q->close();
    q->open();
    EXPECT_TRUE(q->gotoBookmark(mark));
    EXPECT_EQ(q->fieldByName(QStringLiteral("id"))->asInteger(), 42);
}

TEST_F(DbDataSet, LocateSeveralFieldsCaseInsensitiveAndPartial)
{
    auto q = query(QStringLiteral("select * from item order by id"));
    q->open();
    // Several fields must match in the same record: "c3" and "nut" both exist but in different
    // rows, so nothing is found. "wash" is found just as a partial key. A null value finds a null
    // field, a number may be given as text, and text that is no number finds nothing instead of
    // throwing. "AB" finds the stored "ab ", so neither case nor padding counts.
    const struct {
        const char* fields;
        QVariantList values;
        unsigned options;
        int id; // 0: not found
    } cases[] = {
        {"code", {"B2"}, 0, 2},
        {"name", {"WASH"}, LocatePartialKey, 3},
        {"name", {"wash"}, 0, 0},
        {"code;name", {"c3", "washer"}, LocateCaseInsensitive, 3},
        {"code;name", {"c3", "nut"}, 0, 0},
        {"qty", {-3}, 0, 3},
        {"qty", {"-3"}, 0, 3},
        {"note", {QVariant()}, 0, 2},
        {"made", {QDate(1999, 12, 31)}, 0, 3},
        {"price", {12.5}, 0, 1},
        {"qty", {"not a number"}, 0, 0},
        {"c3", {"AB"}, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fields);
        // Starts each search from a known place; a failed search must leave the cursor there,
        // which the check for record 1 relies on.
        q->first();
        const bool found = q->locate(QString::fromLatin1(c.fields), c.values, c.options);
        EXPECT_EQ(found, c.id != 0);
        if (found)
            EXPECT_EQ(q->fieldByName(QStringLiteral("id"))->asInteger(), c.id);
        else
            EXPECT_EQ(q->recNo(), 1);
    }
    // A value that matches nothing gives false, but an unknown field name is an error.
    EXPECT_THROW(q->locate(QStringLiteral("nope"), QStringLiteral("x")), Error);
}

TEST_F(DbDataSet, GridAccessorsReadWithoutMovingTheCursor)
{
    auto q = query(QStringLiteral("select id, name, made from item order by id"));
    q->open();
    q->setSort(QStringLiteral("name"));
    // sort is case-insensitive: Bolt, nut, Washer
    EXPECT_EQ(q->rowCount(), 3);
    // The arguments are row and column, both from zero, in the sorted order: row 1 is "nut" and
    // column 1 its name.
    EXPECT_EQ(q->displayText(1, 1), QStringLiteral("nut"));
    EXPECT_TRUE(q->isNull(1, 2));
    int length = 0;
    EXPECT_STREQ(q->rawText(2, 1, &length), "Washer");
    EXPECT_EQ(length, 6);
    // A null value gives a null pointer, so callers must test it before reading the text.
    EXPECT_EQ(q->rawText(1, 2), nullptr);
    const int before = q->currentRow();
    q->value(2, 0);
    EXPECT_EQ(q->currentRow(), before);
    q->setCurrentRow(2);
    q->edit();
    q->fieldByName(QStringLiteral("name"))->setValue(QStringLiteral("Zinc"));
    // the edited record shows its new value; its server text is no longer offered
    EXPECT_EQ(q->displayText(2, 1), QStringLiteral("Zinc"));
    EXPECT_EQ(q->rawText(2, 1), nullptr);
    q->post();
    // "Zinc" sorts after "nut" just as "Washer" did, so the record stands in row 2 whether or not
    // the rows are sorted again.
    EXPECT_EQ(q->rowStatus(2), UpdateStatus::Modified);
    EXPECT_EQ(q->value(2, 1).toString(), QStringLiteral("Zinc"));
}

TEST_F(DbDataSet, OpenOfAStatementWithoutRowsRunsItOnce)
{
    exec("create table counter (n int); insert into counter values (0)");
    auto q = query(QStringLiteral("update counter set n = n + 1"));
    // The statement has already run when this is thrown, as the counter shows. Code that catches
    // it must not execute the statement again.
    EXPECT_THROW(q->open(), NoRowSetError);
    EXPECT_EQ(scalar("select n from counter"), "1");
    // Returns false when there are no rows to open: the statement ran once, the affected rows can
    // be read, and the data set stays inactive.
    EXPECT_FALSE(q->openOrExecute());
    EXPECT_EQ(scalar("select n from counter"), "2");
    EXPECT_EQ(q->rowsAffected(), 1);
    EXPECT_FALSE(q->isActive());
    q->setSql(QStringLiteral("select n from counter"));
    EXPECT_TRUE(q->openOrExecute());
    EXPECT_EQ(q->fieldByName(QStringLiteral("n"))->asInteger(), 2);
}

TEST_F(DbDataSet, InfiniteAndBcDatesAndTheEndOfTheDayShowSortAndSaveAsTheServerHasThem)
{
    // The values lie where ordinary date types give out: 24:00:00 is beyond QTime, infinity is no
    // calendar date, and year 10000 has five digits. The year 1 BC is a leap year, so its 29
    // February is valid.
    exec("create table ev (id int primary key, d date, ts timestamp, t time);"
         "insert into ev values"
         " (1, 'infinity', 'infinity', '24:00:00'),"
         " (2, '-infinity', '-infinity', '00:00:00'),"
         " (3, '0044-03-15 BC', '0044-03-15 12:30:00 BC', '12:30:00'),"
         " (4, '2024-02-29', '2024-02-29 08:00:00', '23:59:59.999'),"
         " (5, null, null, null),"
         " (6, '10000-01-01', '0001-02-29 06:00:00 BC', '06:00:00')");
    auto q = query(QStringLiteral("select * from ev order by id"));
    q->open();
    // Reads a whole column through displayText() by row, so the cursor does not move and the order
    // is the current one.
    auto shown = [&](const char* name) {
        QStringList out;
        const int c = q->fieldByName(QString::fromLatin1(name))->index();
        for (int row = 0; row < q->rowCount(); ++row)
            out << q->displayText(row, c);
        return out;
    };
    EXPECT_EQ(shown("d"), QStringList({"infinity", "-infinity", "0044/03/15 BC", "2024/02/29", "", "10000/01/01"}));
    EXPECT_EQ(shown("ts"), QStringList({"infinity", "-infinity", "0044/03/15 12:30:00 BC", "2024/02/29 08:00:00", "",
                                        "0001-02-29 06:00:00 BC"}));
    // The fraction is cut and not rounded, so 23:59:59.999 does not turn into midnight, and
    // 24:00:00 stays apart from 00:00:00.
    EXPECT_EQ(shown("t"), QStringList({"24:00:00", "00:00:00", "12:30:00", "23:59:59", "", "06:00:00"}));
    EXPECT_EQ(q->fieldByName(QStringLiteral("d"))->text(), QStringLiteral("infinity"));
    q->setRecNo(3);
    // QDate has no year zero, so year -44 is 44 BC.
    EXPECT_EQ(q->fieldByName(QStringLiteral("d"))->asDate(), QDate(-44, 3, 15));

    // the client's order is the server's, nulls first
    for (const char* sorted : {"d", "ts", "t"}) {
        for (const char* direction : {"", " desc"}) {
            SCOPED_TRACE(std::string(sorted) + direction);
            q->setSort(QString::fromLatin1(sorted) + QString::fromLatin1(direction));
            // Names the place of nulls because PostgreSQL by default puts them last when ascending
            // and first when descending, the opposite of the client's order.
            const std::string nulls = *direction ? " nulls last" : " nulls first";
            EXPECT_EQ(column(*q, QStringLiteral("id")).join(QLatin1Char(',')).toStdString(),
                      scalar(std::string("select string_agg(id::text, ',' order by ") + sorted + direction + nulls
                             + ") from ev"));
        }
    }
    // Back to the order of the query, so that record number 4 is id 4 in the steps below.
    q->setSort(QString());

    // a filter compares them in the same order
    q->setFilter(QStringLiteral("d > #2024/01/01#"));
    q->setFiltered(true);
    // Infinity and year 10000 are later than the limit and pass; minus infinity, the BC date and
    // the null do not.
    EXPECT_EQ(column(*q, QStringLiteral("id")), QStringList({"1", "4", "6"}));
    q->setFiltered(false);

    // and they are written back as they were read
    q->setRecNo(4);
    q->edit();
    // Copies the value object from another row, with rows counted from zero: row 0 is id 1 and
    // holds infinity. Going through value() and not a QDate keeps what a QDate cannot express.
    q->fieldByName(QStringLiteral("d"))->setValue(q->value(0, q->fieldByName(QStringLiteral("d"))->index()));
    q->fieldByName(QStringLiteral("ts"))->setValue(q->value(2, q->fieldByName(QStringLiteral("ts"))->index()));
    q->fieldByName(QStringLiteral("t"))->setValue(q->value(0, q->fieldByName(QStringLiteral("t"))->index()));
    q->post();
    q->setRecNo(5);
    q->edit();
    // Here a plain QDate is used: year -1 must reach the server as 1 BC, without a shift by one
    // year.
    q->fieldByName(QStringLiteral("d"))->setValue(QDate(-1, 2, 29));
    q->fieldByName(QStringLiteral("ts"))->setValue(q->value(1, q->fieldByName(QStringLiteral("ts"))->index()));
    q->post();
    q->updateBatch();
    // Asks the server itself, so the check does not depend on how the client shows these values.
    EXPECT_EQ(scalar("select d || '|' || ts || '|' || t from ev where id = 4"), "infinity|0044-03-15 12:30:00 BC|24:00:00");
    EXPECT_EQ(scalar("select d || '|' || ts from ev where id = 5"), "0001-02-29 BC|-infinity");
    // the written values are the originals of the next save
    q->setRecNo(4);
    q->edit();
    q->fieldByName(QStringLiteral("d"))->setValue(QDate(2025, 1, 1));
    q->post();
    // Saves the same record a second time without a requery in between, now replacing infinity
    // with an ordinary date.
    q->updateBatch();
    EXPECT_EQ(scalar("select d from ev where id = 4"), "2025-01-01");
}
