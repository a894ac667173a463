/*
 * Checks how named parameters get from SQL text to the server. ParsedStatement turns the names
 * into numbered markers and keeps the list of names; Command and Query take values by name, so
 * these travel apart from the statement. With a DataSource set, a detail query takes its parameter
 * from the master's current record and reopens as the master moves. The database tests make their
 * own tables on the fixture's connection, then compare stored rows, detail rows or listener events
 * with what is expected.
 */
#include "dbfixture.h"

#include "command.h"
#include "datasource.h"
#include "error.h"
#include "parsedstatement.h"

using namespace db;

TEST(DbParameters, ParsesNamesOutsideLiteralsCommentsAndCasts)
{
    // A repeated name shares one number whatever its case and keeps its first spelling: :x, :X, :y
    // gives $1, $1, $2 and the names x,y. Literals and comments are copied untouched, including a
    // nested comment and a $$ inside $tag$.
    struct Case {
        const char* sql;
        const char* expectedSql;
        const char* names; // comma separated
    } cases[] = {
        {"select * from t where a = :a and b = :B", "select * from t where a = $1 and b = $2", "a,B"},
        {"select :x, :X, :y", "select $1, $1, $2", "x,y"},
        {"select a::text from t where b = :b", "select a::text from t where b = $1", "b"},
        {"select ':no' || 'it''s :no' from t where c = :c", "select ':no' || 'it''s :no' from t where c = $1", "c"},
        {"select E'\\' :no' where d = :d", "select E'\\' :no' where d = $1", "d"},
        {"select \":no\" from t where e=:e", "select \":no\" from t where e=$1", "e"},
        {"select 1 -- :no\nwhere f = :f", "select 1 -- :no\nwhere f = $1", "f"},
        {"select /* :no /* nested :no */ :no */ :g", "select /* :no /* nested :no */ :no */ $1", "g"},
        {"select $$ :no $$, $tag$ :no $$ :no $tag$, :h", "select $$ :no $$, $tag$ :no $$ :no $tag$, $1", "h"},
        {"select :d_code1, :代碼", "select $1, $2", "d_code1,代碼"},
        {"select '10:30', ':'", "select '10:30', ':'", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        const ParsedStatement p = ParsedStatement::parse(QString::fromUtf8(c.sql));
        EXPECT_EQ(p.sql(), QString::fromUtf8(c.expectedSql));
        EXPECT_EQ(p.names().join(QLatin1Char(',')), QString::fromUtf8(c.names));
    }
}

class DbParameterBinding : public DbFixture {};

TEST_F(DbParameterBinding, ValuesTravelApartFromTheText)
{
    exec("create domain vc20 as citext check (length(value) <= 20);"
         "create table t_p (id int primary key, code vc20, d date, amount numeric(10,2), ok boolean, pic bytea)");
    Command insert(&connection,
                   QStringLiteral("insert into t_p values (:id, :code, :d, :amount, :ok, :pic)"));
    // The first 20 characters end at the last semicolon and just fill the vc20 domain; pasted into
    // the SQL text, the quote would end the literal.
    const QString hostile = QStringLiteral("x'); drop table t_p; --");
    insert.parameters().byName(QStringLiteral("ID")).setValue(1);
    insert.parameters().byName(QStringLiteral("code")).setValue(hostile.left(20));
    insert.parameters().byName(QStringLiteral("d")).setValue(QDate(2024, 2, 29));
    insert.parameters().byName(QStringLiteral("amount")).setValue(12.5);
    insert.parameters().byName(QStringLiteral("ok")).setValue(true);
    // The explicit length is needed because the first byte is zero, where QByteArray would
    // otherwise stop.
    insert.parameters().byName(QStringLiteral("pic")).setValue(QByteArray("\x00\x01\xff", 3));
    EXPECT_EQ(insert.execute(), 1);
    EXPECT_EQ(scalar("select code || '|' || d || '|' || amount || '|' || ok || '|' || encode(pic, 'hex') from t_p"),
              hostile.left(20).toStdString() + "|2024-02-29|12.50|true|0001ff");

    auto q = query(QStringLiteral("select id from t_p where code = :code and d = :d"));
    // a citext comparison, and a date given as text in the client's short date format
    q->parameters().byName(QStringLiteral("code")).setValue(hostile.left(20).toUpper());
    q->parameters().byName(QStringLiteral("d")).setValue(QStringLiteral("2024-02-29"));
    q->open();
    EXPECT_EQ(q->recordCount(), 1);

    // the server's text cannot hold NUL: refused before anything is sent, never cut short
    const QString withNul = QStringLiteral("ab") + QChar(0) + QStringLiteral("c");
    // Row 2 holds just what withNul would become if cut at the NUL, so a shortened search below
    // would find it.
    exec("insert into t_p (id, code) values (2, 'ab')");
    Command second(&connection, QStringLiteral("insert into t_p (id, code) values (:id, :code)"));
    second.parameters().byName(QStringLiteral("id")).setValue(3);
    second.parameters().byName(QStringLiteral("code")).setValue(withNul);
    EXPECT_THROW(second.execute(), ConversionError);
    EXPECT_EQ(scalar("select count(*) from t_p"), "2");
    auto search = query(QStringLiteral("select id from t_p where code = :code"));
    search->parameters().byName(QStringLiteral("code")).setValue(withNul);
    EXPECT_THROW(search->open(), ConversionError);
    EXPECT_FALSE(search->isActive());
    // Cut at the NUL, this would delete every row; the count of 2 shows that nothing ran.
    EXPECT_THROW(connection.execute(QStringLiteral("delete from t_p") + QChar(0) + QStringLiteral(" where id = 2")), Error);
    EXPECT_EQ(scalar("select count(*) from t_p"), "2");
    // A parameter with a type refuses the value in setValue already, while those above took it and
    // the refusal came at execute or open.
    Parameter typedText(QStringLiteral("t"), FieldType::String);
    EXPECT_THROW(typedText.setValue(withNul), ConversionError);
    // an edit holding one is refused as it is set, with the field's name; the batch keeps the rest
    auto rows = query(QStringLiteral("select * from t_p order by id"));
    rows->open();
    rows->edit();
    rows->fieldByName(QStringLiteral("code"))->setValue(QStringLiteral("first"));
    try {
        rows->fieldByName(QStringLiteral("code"))->setValue(withNul);
        ADD_FAILURE() << "accepted";
    } catch (const ConversionError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("NUL character"))) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QStringLiteral("field code"))) << e.message().toStdString();
    }
    EXPECT_EQ(rows->fieldByName(QStringLiteral("code"))->asString(), QStringLiteral("first"));
    // The edit is still open after the refusal, so post and then updateBatch carry the earlier
    // value to the server.
    rows->post();
    rows->updateBatch();
    EXPECT_EQ(scalar("select string_agg(code, ',' order by id) from t_p"), "first,ab");

    Parameter typed(QStringLiteral("n"), FieldType::Integer);
    EXPECT_THROW(typed.setValue(QStringLiteral("twelve")), ConversionError);
    typed.setText(QStringLiteral(" 42 "));
    EXPECT_EQ(typed.value().toInt(), 42);
}

TEST_F(DbParameterBinding, DetailFollowsTheMastersCurrentRecord)
{
    // Orders 1, 2 and 3 have two, one and no lines, so each move of the master must change the
    // detail's row count.
    exec("create table h (order_no int primary key, cust text);"
         "create table l (order_no int, line int, item text);"
         "insert into h values (1, 'a'), (2, 'b'), (3, 'c');"
         "insert into l values (1, 1, 'x'), (1, 2, 'y'), (2, 1, 'z')");
    auto master = query(QStringLiteral("select * from h order by order_no"));
    DataSource ds(master.get());
    // The upper-case name still finds the master's field order_no.
    auto detail = query(QStringLiteral("select * from l where order_no = :ORDER_NO order by line"));
    detail->setDataSource(&ds);
    master->open();
    detail->open();
    EXPECT_EQ(column(*detail, QStringLiteral("item")), QStringList({"x", "y"}));
    master->next();
    EXPECT_EQ(column(*detail, QStringLiteral("item")), QStringList({"z"}));
    master->next();
    EXPECT_EQ(detail->recordCount(), 0);
    EXPECT_TRUE(detail->isActive());
    // disabled controls hold the detail until they are enabled again
    master->disableControls();
    // The master is back on order 1, but the detail keeps order 3's empty result until
    // enableControls lets it catch up.
    master->first();
    EXPECT_EQ(detail->recordCount(), 0);
    master->enableControls();
    EXPECT_EQ(column(*detail, QStringLiteral("item")), QStringList({"x", "y"}));
}

TEST_F(DbParameterBinding, TheDetailsControlsSeeEachMasterRecordOnce)
{
    // Column d feeds the divisor, so 0 makes order 2 fail. That order has no lines in l, so the
    // open must fail even with no matching row.
    exec("create table h (order_no int primary key, d int);"
         "create table l (order_no int, line int, item text);"
         "insert into h values (1, 1), (2, 0), (3, 1);"
         "insert into l values (1, 1, 'x'), (3, 1, 'z')");
    auto master = query(QStringLiteral("select * from h order by order_no"));
    DataSource ds(master.get());
    // the second order's lines cannot be read (a division by zero)
    auto detail = query(QStringLiteral("select l.*, 1 / :d as one from l where order_no = :order_no order by line"));
    detail->setDataSource(&ds);
    master->open();
    detail->open();
    // Listening starts after both opens, so these leave no events in the list.
    DataSource lines(detail.get());
    QStringList events;
    DataSource::Listener l;
    // The count is taken inside the event, so active:1 shows that the new rows are there when the
    // controls are told.
    l.activeChanged = [&] { events << QStringLiteral("active:") + QString::number(detail->recordCount()); };
    l.dataSetChanged = [&] { events << QStringLiteral("dataset"); };
    l.recordChanged = [&](const Field*) { events << QStringLiteral("record"); };
    lines.addListener(l);

    master->setRecNo(3);
    // One move gives one reopen, and the close within it is not told: no active:0 comes first.
    EXPECT_EQ(events, QStringList({"active:1", "dataset"}));
    EXPECT_EQ(column(*detail, QStringLiteral("item")), QStringList({"z"}));
    events.clear();
    // a reopen that fails leaves the lines closed, and their controls are told and hear again
    EXPECT_THROW(master->setRecNo(2), Error);
    EXPECT_FALSE(detail->isActive());
    // Controls left disabled by the failed reopen would miss later changes.
    EXPECT_FALSE(detail->controlsDisabled());
    EXPECT_EQ(events, QStringList({"active:0", "dataset"}));
}
