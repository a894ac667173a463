/*
 * Exercises TVqADOQuery, first through text functions that need no database, then against a
 * PostgreSQL database filled for each test. The database tests set the query's keys (form and
 * table name, or user and statement id) before open, because captions, stored default statements
 * and computed columns are applied during the open. The query works through conn, while db seeds
 * rows and reads back what reached the server. Prompts are scripted, so a test can count the
 * messages a user would have seen.
 */
#include "tvqadoquery.h"

#include "toolkitfixture.h"

#include "connection.h"
#include "datasource.h"
#include "error.h"
#include "field.h"

#include <libpq-fe.h>

#include <QSaveFile>

#include <chrono>
#include <memory>
#include <thread>

#include <gtest/gtest.h>

namespace {

// A command text and the clauses expected from it. They are compared character for character,
// trailing spaces and carriage returns included, and an empty string means the clause is absent.
struct ClauseCase {
    const char* text;
    const char* head;
    const char* where;
    const char* group;
    const char* order;
};

// The getters return lower-cased text, each clause starting at the blank before its keyword. In
// the first case the head is "select a,b from t" followed by two blanks, and the closing line feed
// comes back as a blank after the carriage return. Code that joins the clauses again has to live
// with this spacing.
TEST(ToolkitQueryClauses, CutTheCommandTextAtTheFirstKeyword)
{
    const ClauseCase cases[] = {
        {"Select A,B From T Where X=1 Order By A\r\n", "select a,b from t  ", " where x=1  ", "", " order by a\r "},
        {"select a,sum(b) from t where x=1 group by a order by a\r\n", "select a,sum(b) from t  ", " where x=1  ",
         " group by a ", " order by a\r "},
        {"select a from t group by a\r\n", "select a from t  ", "", " group by a ", ""},
        {"select a from t\r\n", "select a from t\r ", "", "", ""},
        // a name holding a keyword counts as the keyword; a where after it loses its text
        {"select * from orders where x=1\r\n", "select * from orders  ", "  ", "", " orders where x=1\r "},
        {"", "", "", "", ""},
    };
    for (const ClauseCase& c : cases) {
        TVqADOQuery query;
        query.SetCommandText(QString::fromUtf8(c.text));
        SCOPED_TRACE(c.text);
        EXPECT_EQ(query.GetHeadClause(), QString::fromUtf8(c.head));
        EXPECT_EQ(query.GetWhereClause(), QString::fromUtf8(c.where));
        EXPECT_EQ(query.GetGroupClause(), QString::fromUtf8(c.group));
        EXPECT_EQ(query.GetOrderClause(), QString::fromUtf8(c.order));
    }
}

// The select list is what stands between the two keywords, with the blanks on both sides kept:
// "select a,b,c from t" gives " a,b,c ". The from part runs to the end of the statement, so it
// includes any where clause. Without a from, as in "select 1", both results are empty.
TEST(ToolkitQueryText, SelectListAndFromPartKeepTheirCase)
{
    struct Case {
        const char* statement;
        const char* selectList;
        const char* fromPart;
    };
    const Case cases[] = {
        {"select a,b,c from t", " a,b,c ", "from t"},
        {"SELECT Code, Name FROM Customer WHERE x=1", " Code, Name ", "FROM Customer WHERE x=1"},
        {"select 1", "", ""},
        {"from t", "", "from t"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.statement);
        EXPECT_EQ(TVqADOQuery::GetSelectList(QString::fromUtf8(c.statement)), QString::fromUtf8(c.selectList));
        EXPECT_EQ(TVqADOQuery::GetFromPart(QString::fromUtf8(c.statement)), QString::fromUtf8(c.fromPart));
    }
}

// A stored item has the form name=expression and is turned round into "expression AS name". Blanks
// around the equals sign are dropped, a name that contains a blank is put in double quotes, and an
// item without an equals sign is passed on unchanged.
TEST(ToolkitQueryText, StoredCustomItemsBecomeAliasedSelectItems)
{
    EXPECT_EQ(TVqADOQuery::CustomSelectItem(QStringLiteral("t=a*b")), QStringLiteral("a*b AS t"));
    EXPECT_EQ(TVqADOQuery::CustomSelectItem(QStringLiteral("total=isnull(qty,0)*isnull(price,0)")),
              QStringLiteral("isnull(qty,0)*isnull(price,0) AS total"));
    EXPECT_EQ(TVqADOQuery::CustomSelectItem(QStringLiteral("my total = a+b")), QStringLiteral("a+b AS \"my total\""));
    EXPECT_EQ(TVqADOQuery::CustomSelectItem(QStringLiteral("a+b")), QStringLiteral("a+b"));
}

class ToolkitQuery : public toolkit_test::DatabaseFixture {
protected:
    // The base SetUp has to run because it opens conn, which the queries of these tests use.
    void SetUp() override
    {
        DatabaseFixture::SetUp();
        // The SysFont rows cover the edge cases: widths of 0 and null, a mask with blanks around
        // it and one of blanks only, flags in both letter cases, a field the query does not select
        // (missing), and captions for made that belong to another form name or to an empty one.
        db.exec("create table toolkit_item (code char10 primary key, name char30, qty integer, price numeric(12,2),"
                " line integer, made date);"
                "insert into toolkit_item values ('A1','Bolt',10,1.5,1,'2024-01-05'),('B2','nut',20,0.25,2,null),"
                "('C3','Washer',30,0.1,3,'2024-02-01'),('D4','Screw',40,2,4,null);"
                "insert into SysFont (formname,tablename,fieldname,fieldcaption,SimpCap,readonly,visible,VisibleWidth,EditMask) values"
                " ('ftk_item','Q_brow','code','編號','编号','Y','N',12,' 999 '),"
                " ('ftk_item','Q_brow','name','名稱','名称',null,'',0,null),"
                " ('ftk_item','Q_brow','qty','數量','数量','y','y',null,'  '),"
                " ('ftk_item','Q_brow','price','單價','单价','N','Y',0,null),"
                " ('ftk_item','Q_brow','missing','無','无','Y','N',0,null),"
                " ('ftk_other','Q_brow','made','別的','别的','Y','Y',0,null),"
                " ('','Q_brow','made','日期','日期','Y','N',0,null)");
    }

    // Returns a closed query, so that a test can still set keys, lock type and handlers before the
    // open. A test that neither deletes it nor holds it in a unique_ptr leaves it to owner.
    TVqADOQuery* itemQuery(const QString& sql = QStringLiteral("select code,name,qty,price,line,made from toolkit_item order by code"))
    {
        auto* query = new TVqADOQuery(&owner, &conn);
        query->setObjectName(QStringLiteral("Q_brow"));
        query->SetCommandText(sql);
        query->SetBeWhere(sql);
        return query;
    }

    // As a member of the derived fixture this is destroyed before conn and db in the base, so
    // queries still owned by it go while their connection exists.
    QObject owner;
};

TEST_F(ToolkitQuery, NewQueryTakesTheUsersDatePatternsAndPublishesItsProperties)
{
    const QString international = QStringLiteral("Control Panel\\International");
    // The patterns are written before the query is constructed, because the new query is expected
    // to hold them without being opened. DateTimeMaster joins the two with one blank.
    core::Registry user(core::RegistryRoot::CurrentUser);
    user.writeString(international, QStringLiteral("sShortDate"), QStringLiteral("yyyy/MM/dd"));
    user.writeString(international, QStringLiteral("sTimeFormat"), QStringLiteral("HH:mm:ss"));
    TVqADOQuery query;
    EXPECT_EQ(query.dateMaster(), QStringLiteral("yyyy/MM/dd"));
    EXPECT_EQ(query.timeMaster(), QStringLiteral("HH:mm:ss"));
    EXPECT_EQ(query.DateTimeMaster(), QStringLiteral("yyyy/MM/dd HH:mm:ss"));
    EXPECT_FALSE(query.IsNotDef()) << "a new query applies the default SQL";
    EXPECT_FALSE(query.ShowProgressbar());
    for (const char* name : {"FielterText", "MaxField", "FontName", "SqlId", "BeWhere", "DefWhere", "ImageField", "TableName",
                             "UserName", "NewFielterText", "keyFields", "deleteTableName", "LinkSql", "ExcelName"}) {
        SCOPED_TRACE(name);
        // QObject::property returns an invalid QVariant for a name that is neither declared nor
        // set, so the validity check tells a published but empty property from one that does not
        // exist.
        const QVariant value = query.property(name);
        ASSERT_TRUE(value.isValid()) << "published";
        EXPECT_TRUE(value.toString().isEmpty());
    }
}

TEST_F(ToolkitQuery, AppliesSysFontSettingsOfItsFormAndTableAfterOpen)
{
    TVqADOQuery* query = itemQuery();
    query->SetFontName(QStringLiteral("ftk_item"));
    query->SetTableName(QStringLiteral("Q_brow"));
    QStringList labelsSeenByHandler;
    // The handler records the label it sees, which shows that the SysFont settings are in place
    // before the caller's afterOpen runs. A window may therefore override them in its handler.
    query->afterOpen = [&](db::DataSet& set) { labelsSeenByHandler << set.fieldByName(QStringLiteral("code"))->displayLabel(); };
    // A plain db::Query on the same statement supplies the widths the fields have without SysFont.
    // A VisibleWidth of 0 or null has to leave exactly those.
    db::Query plain(&conn);
    plain.setSql(query->CommandText());
    plain.open();
    auto defaultWidth = [&](const char* name) { return plain.fieldByName(QString::fromLatin1(name))->displayWidth(); };
    query->open();

    EXPECT_EQ(labelsSeenByHandler, QStringList{QStringLiteral("編號")});
    struct Expect {
        const char* field;
        QString label;
        bool visible;
        int width;
        QString mask;
    };
    // The visible column works the other way round from its name: Y or y hides the field, as for
    // price and qty, while N or an empty value shows it, as for code and name. The mask ' 999 ' is
    // trimmed to 999 and a blank one counts as none. The field made keeps its own name because its
    // rows carry other form names.
    const Expect expected[] = {
        {"code", QStringLiteral("編號"), true, 12, QStringLiteral("999")},
        {"name", QStringLiteral("名稱"), true, defaultWidth("name"), QString()},
        {"qty", QStringLiteral("數量"), false, defaultWidth("qty"), QString()},
        {"price", QStringLiteral("單價"), false, defaultWidth("price"), QString()},
        {"made", QStringLiteral("made"), true, defaultWidth("made"), QString()},
    };
    for (const Expect& e : expected) {
        SCOPED_TRACE(e.field);
        db::Field* field = query->fieldByName(QString::fromLatin1(e.field));
        EXPECT_EQ(field->displayLabel(), e.label);
        EXPECT_EQ(field->isVisible(), e.visible);
        EXPECT_EQ(field->displayWidth(), e.width);
        EXPECT_EQ(field->editMask(), e.mask);
        EXPECT_FALSE(field->isReadOnly()) << "the read-only flags are applied by the controls";
    }
    // Field names are matched without regard to case, but the flag is not: the y stored for qty is
    // returned as it is and does not make the field read-only. The field name has a null flag and
    // gets no entry.
    EXPECT_EQ(query->ReadOnlyValue(QStringLiteral("CODE")), QStringLiteral("Y"));
    EXPECT_EQ(query->ReadOnlyValue(QStringLiteral("qty")), QStringLiteral("y"));
    EXPECT_TRUE(query->IsReadOnlyField(QStringLiteral("code")));
    EXPECT_FALSE(query->IsReadOnlyField(QStringLiteral("qty")));
    EXPECT_FALSE(query->ReadOnlyList().join(QLatin1Char(';')).contains(QStringLiteral("name=")));
    EXPECT_EQ(query->Language(), QStringLiteral("lgmudle"));
    EXPECT_TRUE(prompts.texts().isEmpty());

    // reopening rebuilds the list instead of piling up copies
    query->close();
    query->open();
    // The four entries are code, qty, price and missing. A row counts even when the query has no
    // such field.
    EXPECT_EQ(query->ReadOnlyList().size(), 4);
}

TEST_F(ToolkitQuery, CaptionColumnFollowsTheLanguageValue)
{
    struct Case {
        const char* language; // nullptr: no value
        QString codeLabel;
    };
    // The row without a language has to stay first: setLanguage writes to the test's registry and
    // nothing clears the value between the cases. Letter case does not matter, so lgSimp selects
    // the SimpCap captions and LGENGLISH leaves the field names as labels.
    const Case cases[] = {
        {nullptr, QStringLiteral("編號")},
        {"lgmudle", QStringLiteral("編號")},
        {"lgSimp", QStringLiteral("编号")},
        {"LGENGLISH", QStringLiteral("code")},
        {"lgfrench", QStringLiteral("code")}, // no caption column for it: the labels stay
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language ? c.language : "missing");
        if (c.language)
            setLanguage(QString::fromLatin1(c.language));
        TVqADOQuery* query = itemQuery();
        query->SetFontName(QStringLiteral("ftk_item"));
        query->SetTableName(QStringLiteral("Q_brow"));
        query->open();
        EXPECT_EQ(query->fieldByName(QStringLiteral("code"))->displayLabel(), c.codeLabel);
        EXPECT_EQ(query->Language(), c.language ? QString::fromLatin1(c.language) : QStringLiteral("lgmudle"));
        EXPECT_TRUE(query->IsReadOnlyField(QStringLiteral("code"))) << "the read-only list does not depend on the language";
        delete query;
    }
}

TEST_F(ToolkitQuery, WithoutFormKeyEveryFormOfTheTableCaptions)
{
    // With no form name set the captions are looked up by table alone, so both rows for made apply
    // and the later one wins. Their order is not fixed, which is why either label is accepted.
    TVqADOQuery* query = itemQuery();
    query->SetTableName(QStringLiteral("Q_brow"));
    query->open();
    // rows of every form name apply, in the order returned: at least one of them captioned made
    const QString made = query->fieldByName(QStringLiteral("made"))->displayLabel();
    EXPECT_TRUE(made == QStringLiteral("日期") || made == QStringLiteral("別的")) << made.toStdString();
    EXPECT_TRUE(query->ReadOnlyList().isEmpty()) << "the read-only list needs both keys";
}

TEST_F(ToolkitQuery, FormAndTableKeysArePassedAsValues)
{
    TVqADOQuery* query = itemQuery();
    // Joined into the SQL text, this name would close the literal and make the condition true for
    // every row. Passed as a value it equals no stored form name, so the label stays code and the
    // read-only list stays empty.
    query->SetFontName(QStringLiteral("ftk_item' or ''='"));
    query->SetTableName(QStringLiteral("Q_brow"));
    query->open();
    EXPECT_EQ(query->fieldByName(QStringLiteral("code"))->displayLabel(), QStringLiteral("code"));
    EXPECT_TRUE(query->ReadOnlyList().isEmpty());
}

TEST_F(ToolkitQuery, CreatesSysDefSqlWhenTheDatabaseLacksIt)
{
    // The name is in lower case because PostgreSQL folds unquoted identifiers. The check makes
    // sure that the table found below was created by the open and not by the fixture.
    ASSERT_EQ(db.scalar("select count(*) from pg_tables where tablename='sysdefsql'"), "0");
    TVqADOQuery* query = itemQuery();
    query->open();
    EXPECT_EQ(db.scalar("select string_agg(column_name||':'||data_type, ',' order by ordinal_position)"
                        " from information_schema.columns where table_name='sysdefsql'"),
              "usercode:character,sqlid:character,defsql:text,deffielter:text");
    query->close();
    query->open(); // the second open finds it
    EXPECT_TRUE(query->isActive());
}

TEST_F(ToolkitQuery, DefaultSqlAndCustomFieldsAsTheUserSavedThem)
{
    const QString base = QStringLiteral("select code,qty,price from toolkit_item order by code");
    struct Case {
        const char* name;
        bool defaultSql;
        bool customFields;
        bool isNotDef;
        const char* userName;
        QString commandText;
        int rows;
    };
    // The text is assembled from "Select ", the select list with its own blanks, the computed
    // items and the from part. That explains the two blanks after Select and the one before the
    // first added comma.
    const QString custom = QStringLiteral("Select  code,qty,price ,qty*price AS amt,qty+1 AS next from toolkit_item order by code");
    // IsNotDef holds back only the stored default statement, not the computed columns. If both are
    // stored, the computed columns decide the command text, yet DefWhere and NewFielterText are
    // still filled from the default. Without a user, or for a user with no rows, the query keeps
    // its own statement.
    const Case cases[] = {
        {"default only", true, false, false, "wang", QStringLiteral("select code,qty from toolkit_item where qty>15"), 3},
        {"IsNotDef", true, false, true, "wang", base, 4},
        {"custom only", false, true, false, "wang", custom, 4},
        {"custom wins over default", true, true, false, "wang", custom, 4},
        {"IsNotDef keeps custom", true, true, true, "wang", custom, 4},
        {"no user", true, true, false, "", base, 4},
        {"another user", true, true, false, "li", base, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // SysDefSql is rebuilt and the custom rows are cleared for each case, since rows left by
        // the case before would change what the next open finds.
        db.exec("drop table if exists SysDefSql; delete from SysCustDefineField;");
        db.exec(TVqADOQuery::SysDefSqlCreateStatement().toStdString());
        if (c.defaultSql)
            db.exec("insert into SysDefSql values ('wang','7','select code,qty from toolkit_item where qty>15','數量 > 15')");
        if (c.customFields)
            db.exec("insert into SysCustDefineField (usercode,sqlid,CustorStr,CustorEhStr) values"
                    " ('wang',7,'amt','amt=qty*price'),('wang',7,'next','next=qty+1'),('wang',8,'x','x=qty')");
        TVqADOQuery* query = itemQuery(base);
        // The blanks added to the user name must not prevent the match with the stored wang, and a
        // name of blanks only has to count as no user.
        query->SetUserName(QString::fromUtf8(c.userName) + QStringLiteral("  "));
        query->SetSqlId(QStringLiteral("7"));
        query->SetIsNotDef(c.isNotDef);
        query->open();
        EXPECT_EQ(query->CommandText(), c.commandText);
        EXPECT_EQ(query->recordCount(), c.rows);
        const bool defaultApplied = c.defaultSql && !c.isNotDef && *c.userName && QString::fromUtf8(c.userName) == QStringLiteral("wang");
        EXPECT_EQ(query->DefWhere(), defaultApplied ? QStringLiteral("select code,qty from toolkit_item where qty>15") : QString());
        EXPECT_EQ(query->NewFielterText(), defaultApplied ? QStringLiteral("數量 > 15") : QString());
        if (c.commandText == custom) {
            // The row stored for statement id 8 must not appear. For the first record, A1 with
            // quantity 10 and price 1.5, amt is 10*1.5 = 15 and next is 10+1 = 11.
            EXPECT_EQ(query->CustomFieldList(), (QStringList{QStringLiteral("amt=qty*price"), QStringLiteral("next=qty+1")}));
            query->first();
            EXPECT_DOUBLE_EQ(query->fieldByName(QStringLiteral("amt"))->asFloat(), 15.0);
            EXPECT_EQ(query->fieldByName(QStringLiteral("next"))->asInteger(), 11);
        } else {
            EXPECT_TRUE(query->CustomFieldList().isEmpty());
        }
        delete query;
    }
}

TEST_F(ToolkitQuery, UnreadableUserRowsLeaveTheStatementAsItWas)
{
    db.exec(TVqADOQuery::SysDefSqlCreateStatement().toStdString());
    db.exec("insert into SysDefSql values ('wang','x7','select 1 as one','')");
    TVqADOQuery* query = itemQuery();
    query->SetUserName(QStringLiteral("wang"));
    // SysDefSql keeps its id as characters, so x7 matches there and the stored default replaces
    // the list's statement. The failed read of the custom fields must not undo that or stop the
    // open.
    query->SetSqlId(QStringLiteral("x7")); // not a number: the custom-field read fails and is ignored
    query->open();
    EXPECT_EQ(query->CommandText(), QStringLiteral("select 1 as one"));
    EXPECT_TRUE(query->isActive());
}

// A stored default statement the server refuses (a text for a number) does not lock the user out
// of the list: the user is told which part was left out and why, the list opens on its own
// statement (inside a caller's transaction too), and a stored statement the server takes is
// used again.
TEST_F(ToolkitQuery, ARefusedDefaultStatementIsReportedAndTheListOpensOnItsOwn)
{
    db.exec(TVqADOQuery::SysDefSqlCreateStatement().toStdString());
    // The doubled quotes store price = 'abc' inside the text. The insert succeeds because defsql
    // is plain text, and the server objects only when the statement is run.
    db.exec("insert into SysDefSql values ('wang','7','select code,qty,price from toolkit_item where price = ''abc''','單價 = abc')");
    const QString base = QStringLiteral("select code,qty,price from toolkit_item order by code");
    TVqADOQuery* query = itemQuery(base);
    query->SetUserName(QStringLiteral("wang"));
    query->SetSqlId(QStringLiteral("7"));
    const auto reports = [&] { return prompts.texts().filter(QStringLiteral("默認過濾條件")).size(); };

    // PostgreSQL rejects every further statement in a transaction after an error until it is
    // rolled back. Opening inside a transaction and then executing "select 1" shows that the
    // refused statement did not leave the caller's transaction in that state.
    conn.beginTrans();
    query->open();
    ASSERT_EQ(reports(), 1) << prompts.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(prompts.lastText().contains(QStringLiteral("numeric"))) << "the server's reason";
    EXPECT_TRUE(prompts.lastText().contains(QStringLiteral("導入系統值"))) << "the way to mend it";
    EXPECT_TRUE(query->isActive());
    EXPECT_EQ(query->CommandText(), base);
    EXPECT_EQ(query->recordCount(), 4);
    EXPECT_TRUE(query->NewFielterText().isEmpty()) << "the condition shown is not the one left out";
    EXPECT_NO_THROW(conn.execute(QStringLiteral("select 1")));
    conn.commitTrans();

    // reopened: not reported again
    query->close();
    // An open may replace the command text with a stored one, so each reopen starts from the
    // list's own statement again.
    query->SetCommandText(base);
    query->open();
    EXPECT_EQ(reports(), 1);
    EXPECT_EQ(query->recordCount(), 4);

    // mended, the default applies again
    db.exec("update SysDefSql set defsql='select code,qty,price from toolkit_item where qty > 15 order by code'");
    query->close();
    query->SetCommandText(base);
    query->open();
    EXPECT_EQ(reports(), 1);
    EXPECT_LT(query->recordCount(), 4);
    // Only defsql was changed by the update. The condition text comes from deffielter, so it still
    // shows the old wording although the statement now filters on qty > 15.
    EXPECT_EQ(query->NewFielterText(), QStringLiteral("單價 = abc"));
}

// A stored formula the server refuses does not keep the list from opening: the server's message
// is shown once, the list opens without the computed columns (inside the caller's transaction
// too, which stays usable), and the stored rows stay until the user corrects them.
TEST_F(ToolkitQuery, ARefusedComputedColumnIsReportedOnceAndTheListOpensWithoutIt)
{
    // The formula for amt is valid and only bad names an unknown column. One refused formula makes
    // the list open without any computed column, so amt is missing as well until bad is corrected.
    db.exec("insert into SysCustDefineField (usercode,sqlid,CustorStr,CustorEhStr) values"
            " ('wang',7,'amt','amt=qty*price'),('wang',7,'bad','bad=nosuch*2')");
    const QString base = QStringLiteral("select code,qty,price from toolkit_item order by code");
    TVqADOQuery* query = itemQuery(base);
    query->SetUserName(QStringLiteral("wang"));
    query->SetSqlId(QStringLiteral("7"));
    const auto reports = [&] {
        return prompts.texts().filter(QStringLiteral("nosuch")).size();
    };

    conn.beginTrans();
    query->open();
    EXPECT_EQ(reports(), 1) << prompts.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(query->isActive());
    EXPECT_EQ(query->fieldNames(), (QStringList{QStringLiteral("code"), QStringLiteral("qty"), QStringLiteral("price")}));
    EXPECT_EQ(query->CommandText(), base);
    EXPECT_TRUE(query->CustomFieldList().isEmpty());
    EXPECT_EQ(query->recordCount(), 4);
    // Saving an edit in the same transaction proves more than the open list does: after an
    // unhandled server error, updateBatch would be refused and the quantity would stay at 10.
    query->setLockType(db::LockType::BatchOptimistic);
    query->first();
    query->edit();
    query->fieldByName(QStringLiteral("qty"))->setValue(11);
    query->post();
    query->updateBatch();
    conn.commitTrans();
    EXPECT_EQ(db.scalar("select qty from toolkit_item where code='A1'"), "11");

    // reopened: not reported again, still without the columns; the rows stay for correction
    query->close();
    query->SetCommandText(base);
    query->open();
    EXPECT_EQ(reports(), 1);
    EXPECT_EQ(query->fieldCount(), 3);
    EXPECT_EQ(db.scalar("select count(*) from SysCustDefineField where usercode='wang' and sqlid=7"), "2");

    // corrected, the columns come back
    db.exec("update SysCustDefineField set CustorEhStr='bad=qty*2' where CustorStr='bad'");
    query->close();
    query->SetCommandText(base);
    query->open();
    EXPECT_EQ(reports(), 1);
    ASSERT_NE(query->findField(QStringLiteral("bad")), nullptr);
    query->first();
    // The quantity of A1 was saved as 11 above, so bad is 11*2 = 22 and amt is 11*1.5 = 16.5.
    EXPECT_EQ(query->fieldByName(QStringLiteral("bad"))->asInteger(), 22);
    EXPECT_DOUBLE_EQ(query->fieldByName(QStringLiteral("amt"))->asFloat(), 16.5);
}

TEST_F(ToolkitQuery, DeleteStatementFromKeyFieldsAndTable)
{
    struct Case {
        const char* keys;
        const char* table;
        const char* statement;
    };
    // Key names are split at commas and trimmed, and empty pieces are dropped, so "  a,b,  " gives
    // the two conditions a=:a and b=:b. Each parameter carries the name of its field.
    const Case cases[] = {
        {"a,b", "t", "delete from t where a=:a and b=:b"},
        {"code", "toolkit_item", "delete from toolkit_item where code=:code"},
        {"  a,b,  ", "t", "delete from t where a=:a and b=:b"},
        {" order_no, line", "t", "delete from t where order_no=:order_no and line=:line"},
    };
    for (const Case& c : cases) {
        TVqADOQuery query;
        query.SetkeyFields(QString::fromUtf8(c.keys));
        query.SetdeleteTableName(QString::fromUtf8(c.table));
        EXPECT_EQ(query.BuildDeleteSql(), QString::fromUtf8(c.statement)) << c.keys;
    }
    EXPECT_TRUE(prompts.texts().isEmpty());

    // With the keys or the table missing, no statement is built and no row is deleted. Both calls
    // report the error, so two incomplete queries with two calls each leave four prompts.
    for (const auto& [keys, table] : {std::pair{"", "t"}, std::pair{"a", ""}}) {
        TVqADOQuery query;
        query.SetkeyFields(QString::fromUtf8(keys));
        query.SetdeleteTableName(QString::fromUtf8(table));
        EXPECT_EQ(query.BuildDeleteSql(), QString());
        EXPECT_EQ(query.DeleteByKeyFields(), 0);
    }
    EXPECT_EQ(prompts.texts(), QStringList(4, QStringLiteral("Delete Error:Form Parameters Is Error Pls Back-Check......")));
}

TEST_F(ToolkitQuery, DeleteByKeyFieldsRemovesTheServerRowOfTheCurrentRecord)
{
    TVqADOQuery* query = itemQuery();
    query->SetkeyFields(QStringLiteral("code,line"));
    query->SetdeleteTableName(QStringLiteral("toolkit_item"));
    query->setLockType(db::LockType::BatchOptimistic);
    query->open();
    query->setRecNo(2);
    // a key typed over but not saved: the row read from the server is the one deleted
    query->fieldByName(QStringLiteral("code"))->setAsString(QStringLiteral("C3"));
    query->post();
    EXPECT_EQ(query->DeleteByKeyFields(), 1);
    EXPECT_EQ(db.scalar("select string_agg(trim(code), ',' order by code) from toolkit_item"), "A1,C3,D4");
    EXPECT_EQ(query->recordCount(), 4) << "the local record stays until the caller refreshes";

    // An unknown key field raises an error instead of being left out of the condition, which would
    // widen the delete to every row with the same code.
    query->SetkeyFields(QStringLiteral("code,nosuchfield"));
    EXPECT_THROW(query->DeleteByKeyFields(), db::Error);
    EXPECT_EQ(db.scalar("select count(*) from toolkit_item"), "3");
}

TEST_F(ToolkitQuery, LineNumbersFollowDeletesAndRenumbering)
{
    db.exec("update toolkit_item set line = case code when 'A1' then 1 when 'B2' then 3 when 'C3' then 4 else 9 end");
    TVqADOQuery* query = itemQuery();
    query->SetMaxField(QStringLiteral("line"));
    query->setLockType(db::LockType::BatchOptimistic);
    // a window that shows the line number read-only
    query->afterOpen = [](db::DataSet& set) { set.fieldByName(QStringLiteral("line"))->setReadOnly(true); };
    query->open();
    query->setRecNo(3);
    // Renumbering writes to the server at once, without an updateBatch by the caller, and leaves
    // nothing pending. It reopens the query, so the cursor has to be put back on record 3, and the
    // handler marks the new line field read-only again.
    query->RenumberMaxField();
    EXPECT_EQ(db.scalar("select string_agg(trim(code)||line, ',' order by code) from toolkit_item"), "A11,B22,C33,D44");
    EXPECT_EQ(query->recNo(), 3);
    EXPECT_EQ(query->fieldByName(QStringLiteral("code"))->asString(), QStringLiteral("C3"));
    EXPECT_TRUE(query->fieldByName(QStringLiteral("line"))->isReadOnly());
    EXPECT_FALSE(query->hasPendingChanges());

    // deleting the second record renumbers it and those after it
    query->afterOpen = nullptr;
    query->fieldByName(QStringLiteral("line"))->setReadOnly(false);
    query->setRecNo(2);
    // Unlike RenumberMaxField, deleteRecord renumbers only the local records: C3 goes from 3 to 2
    // and D4 from 4 to 3. The server gets the delete and the new numbers with updateBatch.
    query->deleteRecord();
    QStringList lines;
    for (query->first(); !query->eof(); query->next())
        lines << query->fieldByName(QStringLiteral("code"))->asString() + query->fieldByName(QStringLiteral("line"))->asString();
    EXPECT_EQ(lines, (QStringList{QStringLiteral("A11"), QStringLiteral("C32"), QStringLiteral("D43")}));
    query->updateBatch();
    EXPECT_EQ(db.scalar("select string_agg(trim(code)||line, ',' order by code) from toolkit_item"), "A11,C32,D43");

    // the server row deleted by key disappears with the renumbering reopen
    query->SetkeyFields(QStringLiteral("code"));
    query->SetdeleteTableName(QStringLiteral("toolkit_item"));
    query->first();
    query->DeleteByKeyFields();
    query->RenumberMaxField();
    EXPECT_EQ(db.scalar("select string_agg(trim(code)||line, ',' order by code) from toolkit_item"), "C31,D42");
    EXPECT_EQ(query->recNo(), 1);
}

TEST_F(ToolkitQuery, DeleteRenumbersAReadOnlyLineFieldAndKeepsItReadOnly)
{
    TVqADOQuery* query = itemQuery();
    query->SetMaxField(QStringLiteral("line"));
    query->setLockType(db::LockType::BatchOptimistic);
    query->open();
    db::Field* line = query->fieldByName(QStringLiteral("line"));
    line->setReadOnly(true); // a window that shows the line number without letting it be typed over
    query->setRecNo(2);
    // Renumbering after the delete has to write to the line field although it is read-only, and
    // the flag must be back afterwards. The field pointer taken before the delete is used again
    // below, so the delete must not rebuild the fields.
    ASSERT_NO_THROW(query->deleteRecord());
    QStringList lines;
    for (query->first(); !query->eof(); query->next())
        lines << query->fieldByName(QStringLiteral("code"))->asString() + line->asString();
    EXPECT_EQ(lines, (QStringList{QStringLiteral("A11"), QStringLiteral("C32"), QStringLiteral("D43")}));
    EXPECT_TRUE(line->isReadOnly());
    EXPECT_THROW(line->setAsString(QStringLiteral("7")), db::Error) << "still closed to typing";
}

TEST_F(ToolkitQuery, NewDetailRecordPostsTheMasterAndTakesTheNextLineNumber)
{
    db.exec("create table toolkit_order (order_no char10 primary key, memo char30);"
            "create table toolkit_line (order_no char10, line integer, qty integer, primary key (order_no, line));"
            "insert into toolkit_order values ('P1','first');"
            "insert into toolkit_line values ('P1',1,5),('P1',2,6)");
    // Master, source and detail are declared in the order they depend on each other, so the detail
    // is destroyed first. The detail takes :order_no from the master's current record through the
    // source.
    TVqADOQuery master(&owner, &conn);
    master.SetCommandText(QStringLiteral("select * from toolkit_order"));
    master.setLockType(db::LockType::BatchOptimistic);
    master.open();
    db::DataSource masterSource(&master);
    TVqADOQuery detail(&owner, &conn);
    detail.SetCommandText(QStringLiteral("select * from toolkit_line where order_no=:order_no order by line"));
    detail.SetMaxField(QStringLiteral("line"));
    detail.setLockType(db::LockType::BatchOptimistic);
    detail.setDataSource(&masterSource);
    detail.open();
    ASSERT_EQ(detail.recordCount(), 2);
    detail.fieldByName(QStringLiteral("qty"))->setReadOnly(true);

    master.edit();
    master.fieldByName(QStringLiteral("memo"))->setAsString(QStringLiteral("changed"));
    // Appending to the detail first posts the master's open edit, so the changed memo is kept. The
    // new line is the highest existing one plus one, here 2+1 = 3, and the read-only mark on qty
    // is lifted so that the new record can be filled in.
    detail.append();
    EXPECT_EQ(master.state(), db::DataSetState::Browse);
    EXPECT_EQ(master.fieldByName(QStringLiteral("memo"))->asString(), QStringLiteral("changed"));
    EXPECT_EQ(detail.state(), db::DataSetState::Insert);
    EXPECT_EQ(detail.fieldByName(QStringLiteral("line"))->asInteger(), 3);
    EXPECT_FALSE(detail.fieldByName(QStringLiteral("qty"))->isReadOnly());
}

} // namespace

// A server error swallowed by a fall-back of the query must leave the caller's transaction
// usable: the save that follows in the same transaction is written.
TEST_F(ToolkitQuery, SwallowedFallBacksLeaveTheCallersTransactionUsable)
{
    // Adds one to the quantity of the first record, A1, and commits, so the two rounds take it
    // from 10 to 11 and then to 12. If a swallowed error had left the transaction aborted, the
    // update would be refused.
    auto saveInTransaction = [&](TVqADOQuery* query) {
        query->setLockType(db::LockType::BatchOptimistic);
        query->first();
        query->edit();
        query->fieldByName(QStringLiteral("qty"))->setValue(query->fieldByName(QStringLiteral("qty"))->asInteger() + 1);
        query->post();
        query->updateBatch();
        conn.commitTrans();
    };
    // the user's default statement and custom fields cannot be read
    db.exec("create table SysDefSql (x int)");
    // SysDefSql now exists but lacks the expected columns, so reading the default fails, and the
    // id x7 makes the read of the custom fields fail too.
    TVqADOQuery* query = itemQuery();
    query->SetUserName(QStringLiteral("wang"));
    query->SetSqlId(QStringLiteral("x7"));
    conn.beginTrans();
    query->open();
    saveInTransaction(query);
    EXPECT_EQ(db.scalar("select qty from toolkit_item where code = 'A1'"), "11");

    // SysDefSql appears while this client creates it: the creation fails and is swallowed
    db.exec("drop table SysDefSql");
    // A second session creates the table and leaves it uncommitted. The query cannot see it yet
    // and tries its own creation, which PostgreSQL holds until the other transaction ends.
    PGconn* other = PQconnectdb(db.conninfo().c_str());
    ASSERT_EQ(PQstatus(other), CONNECTION_OK);
    PQclear(PQexec(other, "begin"));
    PQclear(PQexec(other, TVqADOQuery::SysDefSqlCreateStatement().toUtf8().constData()));
    // The commit needs its own thread because open blocks this one. The delay gives open time to
    // reach its creation; after an earlier commit it would simply find the table. This thread must
    // not touch the other connection until the join, as libpq allows one thread at a time on a
    // connection.
    std::thread committer([other] {
        std::this_thread::sleep_for(std::chrono::milliseconds(700));
        PQclear(PQexec(other, "commit"));
    });
    TVqADOQuery* second = itemQuery();
    conn.beginTrans();
    second->open(); // the creation waits for the other session, then fails
    committer.join();
    PQfinish(other);
    saveInTransaction(second);
    EXPECT_EQ(db.scalar("select qty from toolkit_item where code = 'A1'"), "12");
}

// The language is kept between opens: a write by this program or a change of the file by another
// program is seen at the next open, and the table list kept for the session follows a reconnect.
TEST_F(ToolkitQuery, KeptSettingsFollowTheirChanges)
{
    // Each call builds and destroys a new query, so whatever is remembered between two calls is
    // kept outside the query object.
    auto codeLabel = [&] {
        std::unique_ptr<TVqADOQuery> query(itemQuery());
        query->SetFontName(QStringLiteral("ftk_item"));
        query->SetTableName(QStringLiteral("Q_brow"));
        query->open();
        return query->fieldByName(QStringLiteral("code"))->displayLabel();
    };
    setLanguage(QStringLiteral("lgsimp"));
    EXPECT_EQ(codeLabel(), QStringLiteral("编号"));
    EXPECT_EQ(codeLabel(), QStringLiteral("编号"));
    // another program replaces the file
    QSaveFile file(core::Registry(core::RegistryRoot::CurrentConfig).filePath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // QSaveFile replaces the file on commit without going through Registry, so the new language
    // can be noticed only from the file itself. The raw string keeps both backslashes, which JSON
    // reads as one.
    file.write(R"({"keys": {"System\\CurrentControlSet\\SERVICES\\Language": {"Language": "lgenglish"}}})");
    ASSERT_TRUE(file.commit());
    EXPECT_EQ(codeLabel(), QStringLiteral("code"));
    setLanguage(QStringLiteral("lgmudle"));
    EXPECT_EQ(codeLabel(), QStringLiteral("編號"));

    // SysFont goes and comes back while the session runs
    db.exec("alter table SysFont rename to SysFont_away");
    EXPECT_EQ(codeLabel(), QStringLiteral("code")) << "the failed read has the list read again";
    db.exec("alter table SysFont_away rename to SysFont");
    // The failed read made the query list the tables again while SysFont was away. That list stays
    // in use after the table returns, so captions come back only with the reconnect below.
    EXPECT_EQ(codeLabel(), QStringLiteral("code")) << "kept for the session";
    conn.close();
    conn.open();
    EXPECT_EQ(codeLabel(), QStringLiteral("編號")) << "a new session reads which tables there are";
}

// A list opened by its master's move comes whole at the open; any other list in chunks.
TEST_F(ToolkitQuery, AListThatFollowsAMasterIsFetchedWhole)
{
    // The 2000 added rows and the 4 from the fixture make 2004, enough for an ordinary open to
    // stop before the end. SetFollowsMaster is set before open because it decides how that open
    // fetches, and after fetchAll both kinds hold the same rows.
    db.exec("insert into toolkit_item (code, qty) select 'N' || n, n from generate_series(1, 2000) n");
    for (const bool follows : {false, true}) {
        SCOPED_TRACE(follows ? "follows a master" : "a list");
        std::unique_ptr<TVqADOQuery> query(itemQuery());
        query->SetFollowsMaster(follows);
        query->open();
        if (follows)
            EXPECT_EQ(query->fetchedRowCount(), 2004);
        else
            EXPECT_LT(query->fetchedRowCount(), 2004);
        query->fetchAll();
        EXPECT_EQ(query->recordCount(), 2004);
    }
}
