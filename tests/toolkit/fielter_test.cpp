/*
 * Drives the filter dialog TF_fielter, from the text of single conditions to the statement stored
 * as a user's default. Clicks build two memos side by side: mcon with field labels for the user,
 * memCon with SQL for the query. OK and preview filter the open list, while the default button
 * stores a composed statement in SysDefSql under user and statement id, and a later query with the
 * same pair opens with it. The static text functions are checked separately, without a database.
 */
#include "toolkitfixture.h"

#include "tf_fielter.h"
#include "tvqadoquery.h"

#include "error.h"
#include "inputrefusal.h"

#include "tbitbtn.h"
#include "tbutton.h"
#include "tcombobox.h"
#include "tedit.h"
#include "tform.h"
#include "tlabel.h"
#include "tmemo.h"

namespace {

class ToolkitFilterBuilder : public toolkit_test::DatabaseFixture {
protected:
    void SetUp() override
    {
        DatabaseFixture::SetUp();
        module.connection = &conn;
        // The table sql holds the system statement for id 7901, with a trailing "prim code" that
        // must be gone once the dialog has loaded it. The query's own text lacks it from the
        // start.
        db.exec("create table fb_item (code varchar(10) primary key, name text, qty integer);"
                "insert into fb_item values ('A1','Bolt ''M6''',10),('B2','Nut',5),('C3','Washer',20),('D4','Pin',7);"
                "insert into sql (id, sql) values (7901, 'select code,name,qty from fb_item order by code prim code');");
        db.exec(TVqADOQuery::SysDefSqlCreateStatement().toStdString());
        query = newQuery();
        query->open();
        query->fieldByName(QStringLiteral("code"))->setDisplayLabel(QStringLiteral("編號"));
        query->fieldByName(QStringLiteral("qty"))->setDisplayLabel(QStringLiteral("數量"));
        dialog.reset(createForm<TF_fielter>());
        dialog->SetDataSet(query);
    }

    // Returned unopened: a stored default for wang and 7901 takes effect at open(), so the caller
    // chooses the moment.
    TVqADOQuery* newQuery()
    {
        auto* q = new TVqADOQuery(&window, &conn);
        q->SetCommandText(QStringLiteral("select code,name,qty from fb_item order by code"));
        q->SetBeWhere(q->CommandText());
        q->SetUserName(QStringLiteral("wang"));
        q->SetCurUser(QStringLiteral("wang"));
        q->SetSqlId(QStringLiteral("7901"));
        return q;
    }

    // Adds a condition as a user would: field by position (0 code, 1 name, 2 qty), operator by its
    // text, then the value and the click. A refused value adds no line, so callers check the
    // memos.
    void add(int field, const char* op, const QString& value)
    {
        dialog->Cbfield->setItemIndex(field);
        dialog->Cbcon->setItemIndex(dialog->Cbcon->findText(QLatin1String(op)));
        dialog->Cbdata->setText(value);
        dialog->btAdd->click();
    }

    QStringList codes() const
    {
        QStringList out;
        for (int row = 0; row < query->rowCount(); ++row)
            out << query->value(row, 0).toString();
        return out;
    }

    toolkit_test::TestDataModule module;
    TForm window;
    TVqADOQuery* query = nullptr;
    std::unique_ptr<TF_fielter> dialog;
};

} // namespace

TEST(FilterBuilderText, ConditionLinesAndDefaultStatements)
{
    // Values are quoted as text with inner quotes doubled. For in and not in, the value is split
    // at commas, blanks around the parts are dropped and the parts quoted one by one: "A1, B2"
    // becomes ('A1','B2'). like keeps the wildcards as typed.
    const struct {
        const char* op;
        const char* value;
        const char* line;
    } lines[] = {
        {"like", "%AB%", "code like '%AB%'"},
        {"=", "O'Brien", "code = 'O''Brien'"},
        {"in", "A1, B2", "code in ('A1','B2')"},
        {"not in", "x'y", "code not in ('x''y')"},
    };
    for (const auto& c : lines)
        EXPECT_EQ(TF_fielter::ConditionLine(QStringLiteral("code"), QLatin1String(c.op), QString::fromUtf8(c.value)),
                  QString::fromUtf8(c.line));

    // With a where, the old and new conditions are bracketed and joined by and; without one,
    // "Where (...)" goes in before group by or order by, or at the end. The comparison is exact,
    // so doubled and trailing spaces and the capital W are part of the expected result.
    const struct {
        const char* base;
        const char* condition;
        const char* composed;
    } statements[] = {
        {"select * from stock where qty>0 order by code", "code = 'A'",
         "select * from stock  where (qty>0) and (code = 'A') order by code"},
        {"select * from stock order by code", "", "select * from stock   order by code"},
        {"select code,sum(qty) from stock group by code order by code", "code = 'A'",
         "select code,sum(qty) from stock  Where (code = 'A') group by code order by code"},
        // an OR of the user's stays within its brackets: the list's own condition holds
        {"select * from stock where qty>0", "code = 'A'\n OR \ncode = 'B'",
         "select * from stock  where (qty>0) and (code = 'A'\n OR \ncode = 'B') "},
        // words holding the keywords, literals, quoted names and subqueries are not clauses
        {"select code,reorder_qty,\"group\" from stock_where_used where note <> 'order by x' order by code", "reorder_qty > '1'",
         "select code,reorder_qty,\"group\" from stock_where_used  where (note <> 'order by x') and (reorder_qty > '1') order by code"},
        {"select * from (select code from stock where qty>0) s", "code = 'A'",
         "select * from (select code from stock where qty>0) s Where (code = 'A') "},
    };
    for (const auto& c : statements)
        EXPECT_EQ(TF_fielter::ComposeDefaultSql(QString::fromUtf8(c.base), QString::fromUtf8(c.condition)),
                  QString::fromUtf8(c.composed));
}

TEST_F(ToolkitFilterBuilder, TwoConditionsFilterTheListAndTheMemosKeepStep)
{
    EXPECT_EQ(dialog->Cbfield->items(), (QStringList{QStringLiteral("編號"), QStringLiteral("name"), QStringLiteral("數量")}));
    add(2, ">", QStringLiteral("6"));
    dialog->btOr->click();
    add(1, "=", QStringLiteral("Bolt 'M6'"));
    // The same conditions in two forms: label and bare value for the reader, column name and
    // quoted value for SQL. The OR takes a line of its own in both.
    EXPECT_EQ(dialog->mcon->lines(),
              (QStringList{QStringLiteral("數量 > 6"), QStringLiteral(" OR"), QStringLiteral("name = Bolt 'M6'")}));
    EXPECT_EQ(dialog->memCon->lines(),
              (QStringList{QStringLiteral("qty > '6'"), QStringLiteral(" OR "), QStringLiteral("name = 'Bolt ''M6'''")}));
    // A delete takes the last line from both memos: first the name condition, then the OR. 數量 > 6
    // remains, and the next clicks add AND and a second condition to it.
    dialog->btDelete->click();
    dialog->btDelete->click();
    dialog->btAnd->click();
    add(0, "not in", QStringLiteral("C3,X9"));
    dialog->btOk->click();
    EXPECT_TRUE(query->isFiltered());
    // qty above 6 leaves A1 (10), C3 (20) and D4 (7); not in takes C3 away. X9 matches no row and
    // changes nothing.
    EXPECT_EQ(codes(), (QStringList{QStringLiteral("A1"), QStringLiteral("D4")}));
    EXPECT_EQ(query->NewFielterText(), dialog->mcon->text());

    // a quote typed into the value finds its row
    for (int i = 0; i < 4; ++i)
        dialog->btDelete->click(); // three lines, then nothing left to take
    EXPECT_TRUE(dialog->mcon->lines().isEmpty() && dialog->memCon->lines().isEmpty());
    add(1, "=", QStringLiteral("Bolt 'M6'"));
    dialog->btPreview->click();
    EXPECT_EQ(codes(), QStringList{QStringLiteral("A1")});
}

TEST_F(ToolkitFilterBuilder, TheDefaultStatementIsStoredAndTheSystemOneComesBack)
{
    // A user name of blanks counts as not set: the dialog answers with a message and stores
    // nothing.
    query->SetCurUser(QStringLiteral("  "));
    dialog->btDefault->click();
    EXPECT_EQ(prompts.lastText(),
              QStringLiteral("do can not set default sql ,please set dataset.CurUser and dataset.SqlId Property"));
    EXPECT_EQ(db.scalar("select count(*) from SysDefSql"), "0");

    query->SetCurUser(QStringLiteral("wang"));
    add(2, ">=", QStringLiteral("10"));
    dialog->btDefault->click();
    // The base has no where, so the condition goes in ahead of order by. The label form is stored
    // beside it and comes back as the filter text of the next query.
    EXPECT_EQ(db.scalar("select defsql || '|' || deffielter from SysDefSql where usercode='wang' and sqlid='7901'"),
              "select code,name,qty from fb_item  Where (qty >= '10') order by code|數量 >= 10");

    // the next list of the statement opens with it
    TVqADOQuery* next = newQuery();
    next->open();
    EXPECT_EQ(next->recordCount(), 2);
    EXPECT_EQ(next->NewFielterText(), QStringLiteral("數量 >= 10"));

    // the system statement: asked first, then without prim and into, never the default again
    std::unique_ptr<TF_fielter> other(createForm<TF_fielter>());
    other->SetDataSet(next);
    prompts.answer(ui::mrYes, QStringLiteral("降低系統運行速度"));
    other->btSystem->click();
    // "prim code" is cut off, while the space before it stays at the end of the statement.
    EXPECT_EQ(next->CommandText(), QStringLiteral("select code,name,qty from fb_item order by code "));
    EXPECT_TRUE(next->IsNotDef());
    EXPECT_EQ(next->NewFielterText(), QStringLiteral("全部"));
    EXPECT_TRUE(next->isActive());
    EXPECT_EQ(next->recordCount(), 4);
}

// In simplified Chinese every caption of the dialog follows, the title of the condition group too.
TEST_F(ToolkitFilterBuilder, TheCaptionsFollowTheLanguage)
{
    setLanguage(QStringLiteral("lgsimp"));
    // SetUp created the dialog before the language changed, so the captions are read only after
    // show().
    dialog->show();
    auto* operations = dialog->findChild<TLabel*>(QStringLiteral("Operations"));
    ASSERT_NE(operations, nullptr);
    EXPECT_EQ(operations->caption(), QStringLiteral("操作选项"));
    EXPECT_EQ(dialog->btDefault->caption(), QStringLiteral("设为默认值"));
    EXPECT_EQ(dialog->btPreview->caption(), QStringLiteral("预览"));
}

// What the list's filter or the server refuses is not stored: the next open would fail on it.
TEST_F(ToolkitFilterBuilder, AConditionTheListOrTheServerRefusesIsNotStored)
{
    query->SetCurUser(QStringLiteral("wang"));
    // a value the number column cannot take is refused as its editor refuses it, in the clerk's
    // language, and no line is added
    add(2, ">", QStringLiteral("abc"));
    EXPECT_EQ(prompts.lastText(), ui::InputRefusal::text(*query->fieldByName(QStringLiteral("qty")), QStringLiteral("abc")));
    EXPECT_TRUE(prompts.lastText().contains(QStringLiteral("數量"))) << prompts.lastText().toStdString();
    EXPECT_TRUE(dialog->mcon->lines().isEmpty() && dialog->memCon->lines().isEmpty());
    setLanguage(QStringLiteral("lgenglish"));
    add(2, "=", QStringLiteral("1x"));
    EXPECT_TRUE(prompts.lastText().endsWith(QStringLiteral("'1x' is not a whole number"))) << prompts.lastText().toStdString();
    setLanguage(QString());
    EXPECT_TRUE(dialog->memCon->lines().isEmpty());

    // a condition the list takes and the server does not (no like on numbers) is not stored
    prompts.clear();
    // The dialog accepts this line, so the refusal has to come from the server when the default is
    // tried.
    add(2, "like", QStringLiteral("1%"));
    ASSERT_EQ(dialog->memCon->lines().size(), 1);
    // In PostgreSQL a failed statement blocks its transaction until a rollback. Trying the default
    // inside an open transaction shows, through the select 1 below, that the failure does not
    // spoil the caller's work.
    conn.beginTrans();
    dialog->btDefault->click();
    EXPECT_TRUE(prompts.lastText().contains(QStringLiteral("條件有誤,沒有保存為默認值"))) << prompts.lastText().toStdString();
    EXPECT_NO_THROW(conn.execute(QStringLiteral("select 1"))) << "the transaction stays usable";
    conn.commitTrans();
    EXPECT_EQ(db.scalar("select count(*) from SysDefSql"), "0");
    EXPECT_FALSE(query->isFiltered()) << "nothing applied";

    // a condition the list refuses (typed into the condition memo) is not stored, and its
    // preview leaves the list and its condition line as they were
    query->SetNewFielterText(QStringLiteral("全部"));
    // Writing to the memos directly goes past the check that refused abc when it was added by
    // button, so the bad condition gets as far as the list's filter.
    dialog->mcon->setLines({QStringLiteral("數量 > abc")});
    dialog->memCon->setLines({QStringLiteral("qty > 'abc'")});
    prompts.clear();
    dialog->btDefault->click();
    EXPECT_TRUE(prompts.lastText().contains(QStringLiteral("條件有誤,沒有保存為默認值"))) << prompts.lastText().toStdString();
    EXPECT_EQ(db.scalar("select count(*) from SysDefSql"), "0");
    // Called as a method instead of by a click, so that the exception comes straight out to the
    // test.
    EXPECT_THROW(dialog->PreviewClick(), db::FilterError);
    EXPECT_FALSE(query->isFiltered());
    EXPECT_EQ(query->NewFielterText(), QStringLiteral("全部"));
}
