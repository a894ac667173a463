#include "toolkitfixture.h"

#include "tf_custdefinefields.h"
#include "tf_field.h"
#include "tf_fielter.h"
#include "tvqadoquery.h"

#include "datasource.h"
#include "error.h"
#include "field.h"
#include "query.h"
#include "roundtrips.h"
#include "tbitbtn.h"
#include "tbutton.h"
#include "tcombobox.h"
#include "tedit.h"
#include "tform.h"

namespace {

// What a list's query reads from the repository at its open, and what that costs.
class ToolkitOpenReads : public toolkit_test::DatabaseFixture {
protected:
    void SetUp() override
    {
        DatabaseFixture::SetUp();
        module.connection = &conn;
        db.exec("create table or_item (code varchar(10) primary key, qty integer, price integer);"
                "insert into or_item values ('A1',10,2),('B2',5,3),('C3',20,4);"
                "insert into SysFont (formname,tablename,fieldname,fieldcaption,readonly,visible) values"
                " ('fOr','q_list','code','編號','Y','N'), ('fOr','q_list','qty','數量','N','N'),"
                " ('fOr','q_list','price','單價','N','N')");
        db.exec(TVqADOQuery::SysDefSqlCreateStatement().toStdString());
        query = new TVqADOQuery(&window, &conn);
        query->setObjectName(QStringLiteral("q_list"));
        query->SetFontName(QStringLiteral("fOr"));
        query->SetTableName(QStringLiteral("q_list"));
        query->SetUserName(QStringLiteral("wang"));
        query->SetCurUser(QStringLiteral("wang"));
        query->SetSqlId(QStringLiteral("7801"));
        query->SetBeWhere(QStringLiteral("select code,qty,price from or_item order by code"));
    }

    // the query reopened on its base statement; the server round trips the open cost
    int reopen()
    {
        query->close();
        query->SetCommandText(query->BeWhere());
        support::RoundTrips trips(conn.rawHandle());
        query->open();
        return trips.count();
    }

    QString caption(const char* field) const { return query->fieldByName(QString::fromLatin1(field))->displayLabel(); }

    toolkit_test::TestDataModule module;
    TForm window;
    TVqADOQuery* query = nullptr;
};

} // namespace

// The field editor, the filter builder and the custom-field dialog each save through this
// client; another client changes a caption. Every change shows at the next open, which stays
// at two round trips (the repository reads together, then the statement), inside a
// transaction as well (where computed columns add a savepoint around the statement).
TEST_F(ToolkitOpenReads, EveryRepositoryChangeShowsAtTheNextOpenInTwoRoundTrips)
{
    query->SetCommandText(query->BeWhere());
    query->open(); // the first open of the connection also reads the tables' metadata, once
    EXPECT_EQ(reopen(), 2);
    EXPECT_EQ(caption("qty"), QStringLiteral("數量"));
    EXPECT_TRUE(query->IsReadOnlyField(QStringLiteral("code")));

    // the field editor: a caption and a hidden column
    {
        std::unique_ptr<Tf_field> editor(createForm<Tf_field>());
        editor->EnableFullEdit();
        editor->OpenOn(*query);
        ASSERT_TRUE(editor->q_field->locate(QStringLiteral("fieldname"), QStringLiteral("qty")));
        editor->q_field->edit();
        editor->q_field->fieldByName(QStringLiteral("fieldcaption"))->setValue(QStringLiteral("件數"));
        editor->q_field->post();
        ASSERT_TRUE(editor->q_field->locate(QStringLiteral("fieldname"), QStringLiteral("price")));
        editor->q_field->edit();
        editor->q_field->fieldByName(QStringLiteral("visible"))->setValue(QStringLiteral("Y"));
        editor->q_field->fieldByName(QStringLiteral("readonly"))->setValue(QStringLiteral("Y"));
        editor->q_field->post();
        ASSERT_TRUE(editor->ReplaceClick());
    }
    EXPECT_EQ(reopen(), 2);
    EXPECT_EQ(caption("qty"), QStringLiteral("件數"));
    EXPECT_FALSE(query->fieldByName(QStringLiteral("price"))->isVisible());
    EXPECT_TRUE(query->IsReadOnlyField(QStringLiteral("price")));

    // the filter builder's default statement
    {
        std::unique_ptr<TF_fielter> filter(createForm<TF_fielter>());
        filter->SetDataSet(query);
        filter->Cbfield->setItemIndex(1);
        filter->Cbcon->setItemIndex(filter->Cbcon->findText(QStringLiteral(">=")));
        filter->Cbdata->setText(QStringLiteral("10"));
        filter->btAdd->click();
        filter->btDefault->click();
    }
    EXPECT_EQ(reopen(), 2);
    EXPECT_EQ(query->recordCount(), 2);
    EXPECT_EQ(query->NewFielterText(), QStringLiteral("件數 >= 10"));

    // another client's caption
    db.exec("update SysFont set fieldcaption='代號' where formname='fOr' and fieldname='code'");
    conn.beginTrans();
    EXPECT_EQ(reopen(), 2);
    EXPECT_EQ(caption("code"), QStringLiteral("代號"));
    EXPECT_EQ(query->recordCount(), 2);
    conn.rollbackTrans();

    // a computed column (its statement is rebuilt from the base, so the default gives way)
    {
        std::unique_ptr<Tf_CustDefineFields> custom(createForm<Tf_CustDefineFields>());
        custom->SetQuery(query);
        custom->SetFormKey(QStringLiteral("fOr"));
        custom->SetTableKey(QStringLiteral("q_list"));
        custom->SetUser(QStringLiteral("wang"));
        custom->SetSqlId(7801);
        custom->show();
        custom->AddTerm(0);
        custom->AddOperator(QStringLiteral("*"));
        custom->AddTerm(1);
        custom->edegname->setText(QStringLiteral("amt"));
        custom->edchname->setText(QStringLiteral("金額"));
        ASSERT_TRUE(custom->AddClick());
        ASSERT_TRUE(custom->OkClick());
    }
    EXPECT_EQ(reopen(), 2);
    ASSERT_NE(query->findField(QStringLiteral("amt")), nullptr);
    EXPECT_EQ(caption("amt"), QStringLiteral("金額"));
    EXPECT_TRUE(query->IsReadOnlyField(QStringLiteral("amt")));
    ASSERT_TRUE(query->locate(QStringLiteral("code"), QStringLiteral("C3")));
    EXPECT_EQ(query->fieldByName(QStringLiteral("amt"))->asInteger(), 80);

}

// The controls see an open once, its fields already captioned (not the open and then each caption
// in turn); an open that fails leaves them answering the next one.
TEST_F(ToolkitOpenReads, TheControlsSeeAnOpenOnceWithItsCaptions)
{
    db::DataSource source(query);
    int actives = 0, changes = 0;
    QString captionSeen;
    db::DataSource::Listener listener;
    listener.activeChanged = [&] {
        ++actives;
        if (query->isActive())
            captionSeen = caption("qty");
    };
    listener.dataSetChanged = [&] { ++changes; };
    source.addListener(listener);
    for (const char* statement : {"select code,qty,price from or_item order by code", "select code,qty from no_such_table",
                                  "select code,qty from or_item"}) {
        SCOPED_TRACE(statement);
        query->close();
        actives = changes = 0;
        captionSeen.clear();
        query->SetCommandText(QString::fromLatin1(statement));
        if (QByteArray(statement).contains("no_such_table")) {
            EXPECT_THROW(query->open(), db::Error);
            EXPECT_FALSE(query->isActive());
            continue;
        }
        query->open();
        EXPECT_EQ(actives, 1);
        EXPECT_LE(changes, 1);
        EXPECT_EQ(captionSeen, QStringLiteral("數量"));
        EXPECT_FALSE(query->controlsDisabled());
    }
}

namespace {

// A header and its lines, opened again together at every move of the header: the lines'
// repository reads travel with the header's, and what another client changes meanwhile shows in
// both at the next open. Lines opened on their own read for themselves.
TEST_F(ToolkitOpenReads, ACompanionReadsWithItsMasterAndStillSeesEveryChange)
{
    db.exec("create table or_line (code varchar(10), line integer, qty integer);"
            "insert into or_line values ('A1',1,4),('A1',2,6),('B2',1,1);"
            "insert into SysFont (formname,tablename,fieldname,fieldcaption,readonly,visible) values"
            " ('fOr','q_d','line','項次','Y','N'), ('fOr','q_d','qty','件數','N','N')");
    TVqADOQuery lines(&window, &conn);
    lines.setObjectName(QStringLiteral("q_d"));
    lines.SetFontName(QStringLiteral("fOr"));
    lines.SetTableName(QStringLiteral("q_d"));
    lines.SetUserName(QStringLiteral("wang"));
    lines.SetSqlId(QStringLiteral("7802"));
    lines.SetFollowsMaster(true);
    lines.SetCommandText(QStringLiteral("select code,line,qty from or_line where code=:code order by line"));
    query->AddCompanion(&lines);
    // the lines follow the header from its after-open event, as the entry window does
    query->afterOpen = [&](db::DataSet&) {
        lines.close();
        lines.paramByName(QStringLiteral("code")).setValue(query->fieldByName(QStringLiteral("code"))->value());
        lines.open();
    };
    query->SetCommandText(query->BeWhere());
    query->open();
    EXPECT_EQ(reopen(), 3); // the reads of both, the header, the lines
    EXPECT_EQ(lines.recordCount(), 2);
    EXPECT_EQ(lines.fieldByName(QStringLiteral("qty"))->displayLabel(), QStringLiteral("件數"));
    EXPECT_TRUE(lines.IsReadOnlyField(QStringLiteral("line")));
    EXPECT_FALSE(lines.IsReadOnlyField(QStringLiteral("qty")));

    // another client's captions, read-only flags and the user's default statement of the lines
    db.exec("update SysFont set fieldcaption='數量', readonly='Y' where formname='fOr' and tablename='q_d' and fieldname='qty';"
            "update SysFont set fieldcaption='料號' where formname='fOr' and tablename='q_list' and fieldname='code';"
            "insert into SysDefSql (usercode, sqlid, defsql) values"
            " ('wang', '7802', 'select code,line,qty from or_line where code=:code and qty>4 order by line')");
    EXPECT_EQ(reopen(), 3);
    EXPECT_EQ(caption("code"), QStringLiteral("料號"));
    EXPECT_EQ(lines.fieldByName(QStringLiteral("qty"))->displayLabel(), QStringLiteral("數量"));
    EXPECT_TRUE(lines.IsReadOnlyField(QStringLiteral("qty")));
    EXPECT_EQ(lines.recordCount(), 1);

    // on their own, the lines read for themselves
    query->afterOpen = nullptr;
    lines.close();
    db.exec("update SysFont set fieldcaption='數' where formname='fOr' and tablename='q_d' and fieldname='qty'");
    {
        support::RoundTrips trips(conn.rawHandle());
        lines.open();
        EXPECT_EQ(trips.count(), 2);
    }
    EXPECT_EQ(lines.fieldByName(QStringLiteral("qty"))->displayLabel(), QStringLiteral("數"));
}

} // namespace
