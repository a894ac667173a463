/*
 * Checks the helpers that look up form definitions, control statements, field captions and grid
 * columns, using rows inserted into a test database. The fixture adds statements and control rows
 * for the form name ftest, then opens the data module. Most helpers take no connection, so the
 * module has to be connected before they are called. OpenFormDef fills one shared query, which
 * FormDefQuery hands back and the GetControl functions search. Tests about captions, grids and
 * users add their own rows through db and read them back over the module's connection.
 */
#include "gridcolumns.h"
#include "language.h"
#include "repository.h"
#include "roundtrips.h"
#include "scriptedprompts.h"
#include "shelltesting.h"
#include "sysdatamodule.h"
#include "tempdirs.h"
#include "testdatabase.h"

#include "query.h"
#include "tcolor.h"
#include "tcolumn.h"
#include "tdatasource.h"
#include "tdbgrid.h"

#include <gtest/gtest.h>

namespace {

class ShellRepository : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Id 9999, which a control row below refers to, gets no statement here, so that row stands
        // for a dangling reference.
        db.exec("insert into sql (id, sql) values (9001, 'select * from tcap prim code'), "
                "(9002, 'select * from tcap where qty>0')");
        // Four rows have type singinsert and one has type other. q_brow occurs under both types
        // with different statements, so a lookup that ignored the type would show up. qbtablename
        // carries its value in conid and has sqlid 0.
        db.exec("insert into form (name, type, control, conid, sqlid) values "
                "('ftest', 'singinsert', 'q_brow', '', 9001), "
                "('ftest', 'singinsert', 'qbtablename', 'tcap', 0), "
                "('ftest', 'singinsert', 'q_m', '', 9999), "
                "('ftest', 'singinsert', 'dbgd', 'two', 9002), "
                "('ftest', 'other', 'q_brow', '', 9002)");
        module = shelltest::connectedModule(db);
    }

    // Members are destroyed in reverse order, so the module goes first, while the database and the
    // directories still exist.
    support::TempDirs dirs;
    support::TestDatabase db;
    std::unique_ptr<TSysDataModule> module;
};

} // namespace

TEST_F(ShellRepository, FormDefinitionRolesByNameAndType)
{
    OpenFormDef(QStringLiteral("ftest"), QStringLiteral("singinsert"));
    db::Query* def = FormDefQuery();
    // ASSERT rather than EXPECT, because def is dereferenced from here on.
    ASSERT_NE(def, nullptr);
    EXPECT_EQ(def->recordCount(), 4);
    // The list comparison also fixes the column order. The sql column holds the statement's text,
    // looked up through sqlid.
    EXPECT_EQ(def->fieldNames(), (QStringList{QStringLiteral("name"), QStringLiteral("type"), QStringLiteral("control"),
                                              QStringLiteral("conid"), QStringLiteral("sql"), QStringLiteral("sqlid")}));
    EXPECT_EQ(GetControlSql(*def, QStringLiteral("q_brow")), QStringLiteral("select * from tcap prim code"));
    EXPECT_EQ(GetControlSqlId(*def, QStringLiteral("q_brow")), QStringLiteral("9001"));
    EXPECT_EQ(GetControlConid(*def, QStringLiteral("qbtablename")), QStringLiteral("tcap"));
    // The extra argument is matched against conid: the only dbgd row has "two", so asking for
    // "one" on the next line finds nothing.
    EXPECT_EQ(GetControlSql(*def, QStringLiteral("dbgd"), QStringLiteral("two")), QStringLiteral("select * from tcap where qty>0"));
    EXPECT_EQ(GetControlSql(*def, QStringLiteral("dbgd"), QStringLiteral("one")), QString());
    // a role whose sqlid points to no text, a missing role and a partial name give nothing
    EXPECT_EQ(GetControlSql(*def, QStringLiteral("q_m")), QString());
    // The row itself stays in the definition although its statement is missing: the text is empty
    // but the id can still be read.
    EXPECT_EQ(GetControlSqlId(*def, QStringLiteral("q_m")), QStringLiteral("9999"));
    EXPECT_EQ(GetControlSql(*def, QStringLiteral("q_d")), QString());
    // q_b is only the beginning of q_brow, so control names must match whole.
    EXPECT_EQ(GetControlSql(*def, QStringLiteral("q_b")), QString());

    // a new definition replaces the shared query
    OpenFormDef(QStringLiteral("ftest"), QStringLiteral("other"));
    // FormDefQuery is asked again instead of reusing def, so nothing here depends on the earlier
    // pointer surviving a new OpenFormDef.
    EXPECT_EQ(FormDefQuery()->recordCount(), 1);
    EXPECT_EQ(GetControlSql(*FormDefQuery(), QStringLiteral("q_brow")), QStringLiteral("select * from tcap where qty>0"));

    OpenFormDefByName(QStringLiteral("ftest"));
    // Without a type, both groups are returned: 4 singinsert rows + 1 other row = 5.
    EXPECT_EQ(FormDefQuery()->recordCount(), 5);

    // names travel as parameters: a quote is just a character of the name
    OpenFormDef(QStringLiteral("ftest' or ''='"), QStringLiteral("singinsert' or ''='"));
    // Pasted between quotes, the name would read 'ftest' or ''='', which is true for every row.
    // Zero rows shows the whole text was compared as a name.
    EXPECT_EQ(FormDefQuery()->recordCount(), 0);
}

namespace {

// what the query component takes from BindUserSqlId
struct UserAndStatement {
    // BindUserSqlId accepts this unrelated local struct, so it needs nothing from its target but
    // these two setters. They only record what they are given.
    void SetCurUser(const QString& value) { user = value; }
    void SetSqlId(const QString& value) { sqlId = value; }
    QString user;
    QString sqlId;
};

} // namespace

TEST_F(ShellRepository, BindUserSqlIdHandsOverTheUserAndTheRolesStatement)
{
    // BindUserSqlId is given no user, so the expected "ben" has to come from the module's user
    // query. The parameter must be set before open, which runs the statement with it.
    module->Q_UserLib.paramByName(QStringLiteral("usercode")).setValue(QStringLiteral("ben"));
    module->Q_UserLib.open();
    OpenFormDef(QStringLiteral("ftest"), QStringLiteral("singinsert"));
    UserAndStatement query;
    BindUserSqlId(*FormDefQuery(), query, QStringLiteral("q_brow"));
    EXPECT_EQ(query.user, QStringLiteral("ben"));
    EXPECT_EQ(query.sqlId, QStringLiteral("9001"));
}

TEST_F(ShellRepository, FormControlQueryHoldsOnlyRolesWithAText)
{
    std::unique_ptr<db::Query> controls = NewFormControlQuery(QStringLiteral("ftest"));
    QStringList roles;
    for (controls->first(); !controls->eof(); controls->next())
        roles << controls->fieldByName(QStringLiteral("control"))->asString().trimmed() + QLatin1Char('/')
                + controls->fieldByName(QStringLiteral("id"))->asString();
    // Sorted so that the comparison does not depend on the order in which the server returns rows.
    roles.sort();
    // Both types are included, so q_brow appears twice. qbtablename (0) and q_m (9999) drop out
    // because no statement has their id: 5 rows become 3.
    EXPECT_EQ(roles, (QStringList{QStringLiteral("dbgd/9002"), QStringLiteral("q_brow/9001"), QStringLiteral("q_brow/9002")}));
}

TEST_F(ShellRepository, ReopenWithCommandSwallowsErrorsAndLeavesTheQueryClosed)
{
    db::Query query(&module->SysConnect);
    ReopenWithCommand(query, QStringLiteral("select * from form where name='ftest'"));
    EXPECT_TRUE(query.isActive());
    EXPECT_EQ(query.recordCount(), 5);
    // The same query is still open with five rows. After the failure it must be closed, so that a
    // caller cannot take the old rows for the new result.
    ReopenWithCommand(query, QStringLiteral("select * from no_such_table"));
    EXPECT_FALSE(query.isActive());
}

TEST_F(ShellRepository, FieldCaptionsFollowTheLanguage)
{
    // The trailing spaces in the first caption are deliberate: the expected captions have none, so
    // the lookup must trim.
    db.exec("insert into SysFont (formname, tablename, fieldname, fieldcaption, SimpCap) values "
            "('ftest', 'tcap', 'code', '代碼  ', '代码')");
    // An empty or unknown code falls back to the lgmudle caption. For English the expected text is
    // the field name itself, in either spelling of the code.
    const std::pair<const char*, const char*> cases[] = {
        {"", "代碼"}, {"lgmudle", "代碼"}, {"lgsimp", "代码"}, {"lgEnglish", "code"}, {"LGENGLISH", "code"},
        {"lgfrench", "代碼"},
    };
    for (const auto& [code, caption] : cases) {
        SCOPED_TRACE(code);
        WriteLanguage(QString::fromUtf8(code));
        EXPECT_EQ(GetFieldCaption(QStringLiteral("ftest"), QStringLiteral("code")), QString::fromUtf8(caption));
        EXPECT_EQ(GetFieldCaption(QStringLiteral("ftest"), QStringLiteral("nosuch")), QString());
        // several at once: the same captions, in the order asked, in one round trip
        support::RoundTrips trips(module->SysConnect.handle());
        // The counter is created after the two single lookups above, so they are not counted. An
        // unknown field must keep its place as an empty string, or later captions would shift.
        EXPECT_EQ(GetFieldCaptions({{QStringLiteral("ftest"), QStringLiteral("nosuch")},
                                    {QStringLiteral("ftest"), QStringLiteral("code")},
                                    {QStringLiteral("fmain"), QStringLiteral("panel4")}}),
                  (QStringList{QString(), QString::fromUtf8(caption),
                               GetFieldCaption(QStringLiteral("fmain"), QStringLiteral("panel4"))}));
        EXPECT_EQ(trips.count(), 2) << "the three captions, then the one compared with";
    }
    // the installation's own texts
    WriteLanguage(QStringLiteral("lgsimp"));
    EXPECT_EQ(GetFieldCaption(QStringLiteral("fmain"), QStringLiteral("panel4")), QStringLiteral("当前记录数:"));
    WriteLanguage(QStringLiteral("lgmudle"));
    EXPECT_EQ(GetFieldCaption(QStringLiteral("fmain"), QStringLiteral("panel4")), QStringLiteral("當前記錄數:"));
}

TEST_F(ShellRepository, ApplyFieldCaptionsSetsLabelsFlagsAndReportsUnknownFields)
{
    db.exec("create table tcap (code char10, qty integer, price integer)");
    // The visible flag works against its name: 'N' leaves the field visible and 'Y' hides it. The
    // two price rows belong to another table or another form and must have no effect.
    db.exec("insert into SysFont (formname, tablename, fieldname, fieldcaption, readonly, visible) values "
            "('ftest', 'tcap', 'code', '代碼', 'y', 'N'), "
            "('ftest', 'tcap', 'qty', '數量', 'N', 'Y'), "
            "('ftest', 'tcap', 'nosuch', '無', null, null), "
            "('ftest', 'other', 'price', '別的表', 'Y', 'Y'), "
            "('fother', 'tcap', 'price', '別的窗', 'Y', 'Y')");
    support::ScriptedPrompts prompts;
    db::Query query(&module->SysConnect);
    // The table name has to come from the statement's text, since only the query and the form name
    // are passed. TCap still matches the rows for tcap, so case is ignored.
    query.setSql(QStringLiteral("Select * From TCap Where qty > 0"));
    query.open();
    ApplyFieldCaptions(query, QStringLiteral("ftest"));

    const db::Field* code = query.fieldByName(QStringLiteral("code"));
    EXPECT_EQ(code->displayLabel(), QStringLiteral("代碼"));
    // The row says lower-case 'y', so this flag is accepted in either case, unlike the grid
    // visibility checked in the next test.
    EXPECT_TRUE(code->isReadOnly());
    EXPECT_TRUE(code->isVisible());
    const db::Field* qty = query.fieldByName(QStringLiteral("qty"));
    EXPECT_EQ(qty->displayLabel(), QStringLiteral("數量"));
    EXPECT_FALSE(qty->isReadOnly());
    EXPECT_FALSE(qty->isVisible());
    const db::Field* price = query.fieldByName(QStringLiteral("price"));
    EXPECT_EQ(price->displayLabel(), QStringLiteral("price"));
    EXPECT_FALSE(price->isReadOnly());
    // One message only: the rows for the other table and form are not reported as unknown fields.
    EXPECT_EQ(prompts.texts(), QStringList{QStringLiteral("字段名稱:nosuch錯誤......")});
}

TEST_F(ShellRepository, GridColumnsFollowTheUsersVisibilityAndReadOnlyFields)
{
    db.exec("create table tcap (code char10, qty integer, price integer, note char20)");
    // Only the first four rows fit both the form and the user. note has rows for ben and for
    // fother, neither of which may touch amy's grid.
    db.exec("insert into SysDbColVisible (formname, usercode, fieldname, visible) values "
            "('ftest', 'amy', 'code', 'N'), ('ftest', 'amy', 'qty', 'Y'), ('ftest', 'amy', 'price', 'y'), "
            "('ftest', 'amy', 'nosuch', 'Y'), ('ftest', 'ben', 'note', 'N'), ('fother', 'amy', 'note', 'N')");
    module->Q_UserLib.paramByName(QStringLiteral("usercode")).setValue(QStringLiteral("amy"));
    module->Q_UserLib.open();
    // The visibility rows are chosen by this user, so the rest would be meaningless if the code
    // were wrong.
    ASSERT_EQ(CurrentUserCode(), QStringLiteral("amy"));

    db::Query query(&module->SysConnect);
    query.setSql(QStringLiteral("select * from tcap"));
    query.open();
    TDataSource source(nullptr, &query);
    TDBGrid grid;
    grid.setDataSource(&source);
    ASSERT_EQ(grid.columnCount(), 4);
    // Hidden beforehand so that the 'Y' for qty has something to change.
    grid.column(1)->setVisible(false);

    // The result is a zero-based column index, with -1 for no match. Unlike the table name in
    // captions, the field name is case-sensitive here.
    EXPECT_EQ(FindGridColumn(grid, QStringLiteral("price")), 2);
    EXPECT_EQ(FindGridColumn(grid, QStringLiteral("PRICE")), -1);
    EXPECT_EQ(FindGridColumn(grid, QStringLiteral("nosuch")), -1);

    ApplyColVisible(grid, QStringLiteral("ftest"));
    EXPECT_FALSE(grid.column(0)->visible());
    EXPECT_TRUE(grid.column(1)->visible());
    // only an exact "Y" shows a column; columns without a row keep their state
    EXPECT_FALSE(grid.column(2)->visible());
    EXPECT_TRUE(grid.column(3)->visible());

    query.fieldByName(QStringLiteral("qty"))->setReadOnly(true);
    MarkReadOnlyColumns(grid, query);
    EXPECT_EQ(grid.column(1)->color(), ui::clMoneyGreen);
    // A column whose field is writable gets no colour of its own, so it keeps following the grid.
    EXPECT_FALSE(grid.column(0)->hasColor());
}
