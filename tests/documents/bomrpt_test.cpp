/*
 * Runs the bill-of-materials report window against a test database and compares what its grid
 * query holds with quantities worked out by hand. The fixture stores a small three-level bill and
 * opens the window through the form dispatcher; a test then sets a parent item, runs the explosion
 * and reads the rows back as short strings. The other tests cover printing, a second connection,
 * refused input, a looping bill, a broken form definition and the captions by language. The window
 * pointer is shared between the fixture and the test body, and the fixture deletes it at the end.
 */
#include "tf_bomrpt.h"

#include "closingfixture.h"

#include "tdsfieldpanel.h"
#include "tvqadoquery.h"
#include "tvqdbgrid.h"

#include "documentwindows.h"
#include "tf_report.h"

#include "formdispatcher.h"

#include "connection.h"
#include "error.h"
#include "field.h"
#include "storedproc.h"
#include "tbitbtn.h"
#include "tcolumn.h"
#include "tlabel.h"

#include <gtest/gtest.h>

namespace {

class BomReport : public closing_test::ClientFixture {
protected:
    void SetUp() override
    {
        ClientFixture::SetUp();
        // a three-level bill: T-A takes 2 T-B and 1 T-D; T-B takes 3 T-C with 10% loss
        database.exec(
            "insert into item (item_code,item_name,unit_code,item_type) values"
            " ('T-A','頂階','SET','M'),('T-B','中階','SET','M'),('T-C','底階','PCS','P'),('T-D','配件','PCS','P');"
            "insert into bom (cprn_code,bom_name) values ('T-A','頂階'),('T-B','中階');"
            "insert into bomline (cprn_code,line_no,item_code,qty,scrap) values"
            " ('T-A',1,'T-B',2,0),('T-A',2,'T-D',1,0),('T-B',1,'T-C',3,10)");
        // The type name bomrpt has to be registered before the dispatcher is asked for a window of
        // that type.
        TF_BomRpt::Register();
        // The cast gives null both when no window came back and when it is of another class, so
        // the assertion below catches either.
        window = qobject_cast<TF_BomRpt*>(OpenFormWindow(QStringLiteral("fBomReport"), QStringLiteral("bomrpt"),
                                                         QStringLiteral("BOM展開報表"), QString()));
        ASSERT_NE(window, nullptr);
    }
    // A fatal failure in SetUp still leads here; the pointer is then null and deleting it does
    // nothing.
    void TearDown() override { delete window; }

    // the rows the grid shows: level, item and total quantity
    QStringList shown() const
    {
        // Moves the query's own cursor and leaves it past the last row. An inactive query and an
        // empty one both give an empty list, so a test that must tell them apart asks isActive()
        // itself. QString::number keeps six significant digits, so a product such as 2 * 3 * 1.1
        // reads 6.6 without binary rounding noise.
        QStringList rows;
        TVqADOQuery* q = window->Q_show;
        if (!q->isActive())
            return rows;
        for (q->first(); !q->eof(); q->next())
            rows << q->fieldByName(QStringLiteral("lvl"))->asString() + QLatin1Char(':')
                    + q->fieldByName(QStringLiteral("item_code"))->asString().trimmed() + QLatin1Char('=')
                    + QString::number(q->fieldByName(QStringLiteral("total_qty"))->asFloat());
        return rows;
    }

    void explode(const QString& item)
    {
        window->dpitem->SetText(item);
        window->ExecuteClick();
    }

    TF_BomRpt* window = nullptr;
};

TEST_F(BomReport, ExplodesAThreeLevelBillWithQuantitiesAlongThePath)
{
    EXPECT_EQ(window->objectName(), QStringLiteral("fBomReport"));
    EXPECT_EQ(window->caption(), QStringLiteral("BOM展開報表"));
    EXPECT_EQ(window->dpitem->KeyField(), QStringLiteral("cprn_code"));
    EXPECT_EQ(window->dpitem->SqlText(), QStringLiteral("select * from bom"));
    EXPECT_EQ(window->dpitem->Label()->caption(), QStringLiteral("父件編號："));
    EXPECT_TRUE(window->Db_show->readOnly());
    // Before the first explosion the query is open but has no rows.
    EXPECT_TRUE(window->Q_show->isActive());
    EXPECT_TRUE(shown().isEmpty());

    explode(QStringLiteral("T-A"));
    // T-B is taken twice; T-C needs 2 * 3 = 6 plus 10% loss, 6.6; T-D is taken once. The order is
    // depth first, so T-C stands under T-B before the second line of T-A follows.
    EXPECT_EQ(shown(), (QStringList{QStringLiteral("1:T-B=2"), QStringLiteral("2:T-C=6.6"), QStringLiteral("1:T-D=1")}));
    EXPECT_EQ(window->Db_show->columnByField(QStringLiteral("total_qty"))->title(), QStringLiteral("總用量"));

    // a parent in another letter case finds the same bill; another parent replaces the rows
    explode(QStringLiteral("t-b"));
    // Levels count from the parent entered: T-C is now level 1, and its quantity is 3 plus 10%,
    // 3.3.
    EXPECT_EQ(shown(), QStringList{QStringLiteral("1:T-C=3.3")});
}

TEST_F(BomReport, PrintHandsTheReportGridToTheReportManager)
{
    RegisterDocumentWindows();
    explode(QStringLiteral("T-A"));
    // Both pointers start at the opposite of what is expected, detail null and master set, so the
    // checks fail if the script never ran.
    db::DataSet* detail = nullptr;
    db::DataSet* master = window->Q_show;
    QString title;
    support::ModalScript script;
    script.then([&](TForm& form) {
        auto& manager = static_cast<TF_Report&>(form);
        detail = manager.ReportDetail();
        master = manager.ReportMaster();
        title = manager.ReportTitle();
        manager.BtnExit->click();
    });
    window->Print->click();
    EXPECT_EQ(script.captions(), QStringList{QStringLiteral("報表管理器")});
    EXPECT_EQ(detail, window->Q_show);
    EXPECT_EQ(master, nullptr);
    EXPECT_EQ(title, QStringLiteral("BOM展開報表"));
}

TEST_F(BomReport, TheRowsBelongToTheCallingConnectionOnly)
{
    explode(QStringLiteral("T-A"));
    db::Connection other;
    other.setConnectionString(QString::fromStdString(database.adoConnectionString()));
    other.open();
    db::StoredProc call(&other);
    call.setProcedureName(QStringLiteral("PrGetChItem"));
    call.paramByName(QStringLiteral("@item_code")).setValue(QStringLiteral("T-B"));
    call.execProc();
    // The other connection exploded T-B, which has one row. If the connections shared their rows,
    // this refresh would no longer find the three of T-A.
    window->RefreshClick();
    EXPECT_EQ(shown().size(), 3);
}

TEST_F(BomReport, AFailingCallKeepsTheRowsAndALoopIsRefusedWhenEntered)
{
    explode(QStringLiteral("T-A"));
    // longer than an item code may be: the procedure refuses it
    window->dpitem->SetText(QStringLiteral("T-A-WITH-A-CODE-TOO-LONG"));
    // The handler is called directly, so the error reaches the test as an exception instead of a
    // dialog.
    EXPECT_THROW(window->ExecuteClick(), db::Error);
    EXPECT_EQ(shown().size(), 3);

    try {
        database.exec("insert into bomline (cprn_code,line_no,item_code,qty) values ('T-B',2,'T-A',1)");
        ADD_FAILURE() << "a loop was accepted";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find("物料清單不能循環"), std::string::npos) << error.what();
    }

    // a loop that got in all the same (the check switched off) ends the explosion where an item
    // would come again under itself
    database.exec("insert into bom (cprn_code,bom_name) values ('T-C','底階')");
    // The trigger is off for this one insert and on again right after it.
    database.exec("alter table bomline disable trigger bomline_no_loop");
    database.exec("insert into bomline (cprn_code,line_no,item_code,qty) values ('T-C',1,'T-A',1)");
    database.exec("alter table bomline enable trigger bomline_no_loop");
    explode(QStringLiteral("T-A"));
    // The path T-A, T-B, T-C now leads back to T-A, which is already on it, so the rows are those
    // of the bill without the loop.
    EXPECT_EQ(shown(), (QStringList{QStringLiteral("1:T-B=2"), QStringLiteral("2:T-C=6.6"), QStringLiteral("1:T-D=1")}));
}

TEST_F(BomReport, AFormWithoutItsReportStatementSaysSo)
{
    database.exec("insert into form (name,type,control,conid,sqlid) values ('fBomBroken','bomrpt','q_other','',66)");
    // The result is deleted unlooked at: it may be a window or null, and the prompt is what
    // counts.
    delete OpenFormWindow(QStringLiteral("fBomBroken"), QStringLiteral("bomrpt"), QStringLiteral("壞的報表"), QString());
    EXPECT_EQ(prompts.texts(), QStringList{QStringLiteral("窗體參數錯誤,請檢查......")});
}

TEST_F(BomReport, CaptionsFollowTheLanguage)
{
    struct Case {
        const char* language;
        const char* print;
        const char* label;
    };
    for (const Case& c : {Case{"lgsimp", "打印", "父件编号："}, Case{"lgenglish", "Print", "Parent item:"}}) {
        SCOPED_TRACE(c.language);
        // The language is switched before the second window opens; the fixture's own window,
        // opened earlier, is not looked at.
        setLanguage(QString::fromLatin1(c.language));
        TForm* other = OpenFormWindow(QStringLiteral("fBomReport"), QStringLiteral("bomrpt"), QStringLiteral("BOM"), QString());
        auto* report = qobject_cast<TF_BomRpt*>(other);
        ASSERT_NE(report, nullptr);
        EXPECT_EQ(report->Print->caption(), QString::fromUtf8(c.print));
        EXPECT_EQ(report->dpitem->Label()->caption(), QString::fromUtf8(c.label));
        delete report;
    }
}

} // namespace
