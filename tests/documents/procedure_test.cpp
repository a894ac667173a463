#include "entryfixture.h"

#include "tf_sp.h"
#include "tf_sppar.h"
#include "tpanelstore.h"

#include "tvqadoquery.h"
#include "tvqadostoredproc.h"
#include "tvqbitbtn.h"
#include "tvqdbgrid.h"
#include "tvqparmedit.h"

#include "field.h"
#include "formatsettings.h"
#include "parameters.h"
#include "tcolumn.h"
#include "tlabel.h"

#include <QDate>

namespace {

using documents_test::EntryFixture;

class ProcedureWindow : public EntryFixture {
protected:
    void TearDown() override
    {
        for (const QPointer<TF_sp>& window : windows)
            delete window.data();
        EntryFixture::TearDown();
    }

    TF_sp* openReport(const char* form, const char* caption = "report")
    {
        auto* window = qobject_cast<TF_sp*>(
            OpenFormWindow(QString::fromLatin1(form), QStringLiteral("formsp"), QString::fromUtf8(caption), QString()));
        windows << window;
        return window;
    }

    TVqParmEdit* edit(TF_sp* window, const char* name) const
    {
        return window->panelStore->findChild<TVqParmEdit*>(QString::fromLatin1(name));
    }

    static QString shortDate(const QDate& date) { return db::FormatSettings::current().formatDate(date); }

    QList<QPointer<TF_sp>> windows;
};

TEST_F(ProcedureWindow, SalesReportRunsWithDefaultDatesAndShowsTheFunctionRows)
{
    TF_sp* window = openReport("fSalesByCustomer", "客戶銷售統計表");
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->objectName(), QStringLiteral("fSalesByCustomer"));
    EXPECT_EQ(window->sp->FontName(), QStringLiteral("fSalesByCustomer"));
    EXPECT_TRUE(window->ShowsProcedureRows());
    // one control per parameter, in declaration order, with the SysFont captions
    auto* label = window->panelStore->findChild<TLabel*>(QStringLiteral("lbcust_code"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->caption(), QStringLiteral("客戶編號"));
    ASSERT_NE(edit(window, "mecust_code"), nullptr);
    ASSERT_NE(edit(window, "medate_from"), nullptr);
    ASSERT_NE(edit(window, "medate_to"), nullptr);
    EXPECT_LT(edit(window, "mecust_code")->x(), edit(window, "medate_from")->x());
    auto* lookup = window->panelStore->findChild<TVqbitBtn*>(QStringLiteral("btncust_code"));
    ASSERT_NE(lookup, nullptr);
    EXPECT_EQ(lookup->text(), QStringLiteral("..."));
    auto* dateButton = window->panelStore->findChild<TVqbitBtn*>(QStringLiteral("btndate_from"));
    ASSERT_NE(dateButton, nullptr);
    EXPECT_EQ(dateButton->text(), QStringLiteral("23"));
    // the default texts: first day of this month and today
    const QDate today = QDate::currentDate();
    EXPECT_EQ(edit(window, "medate_from")->text(), shortDate(QDate(today.year(), today.month(), 1)));
    EXPECT_EQ(edit(window, "medate_to")->text(), shortDate(today));

    // refresh before the first run has nothing to read
    window->TbrefreshClick();
    EXPECT_TRUE(prompts.shown().isEmpty()) << prompts.lastText().toStdString();

    edit(window, "medate_from")->setText(shortDate(QDate(2000, 1, 1)));
    edit(window, "medate_to")->setText(shortDate(QDate(2099, 12, 31)));
    ASSERT_TRUE(window->ebexecClick()) << prompts.lastText().toStdString();
    // refresh reads the function again with the same values
    window->TbrefreshClick();
    EXPECT_EQ(std::to_string(window->Q_m->recordCount()), scalar("select count(*) from soline"));
    ASSERT_TRUE(window->Q_m->isActive());
    EXPECT_EQ(std::to_string(window->Q_m->recordCount()), scalar("select count(*) from soline"));
    EXPECT_EQ(window->Dbgm->columnByField(QStringLiteral("cust_name"))->title(), QStringLiteral("客戶名稱"));
    EXPECT_FALSE(window->ResultIsStale());

    // one customer only
    const std::string customer = scalar("select trim(min(cust_code)) from so");
    edit(window, "mecust_code")->setText(QString::fromStdString(customer));
    ASSERT_TRUE(window->ebexecClick());
    EXPECT_EQ(std::to_string(window->Q_m->recordCount()),
              scalar("select count(*) from soline l join so o on o.so_no=l.so_no where o.cust_code='" + customer + "'"));
}

TEST_F(ProcedureWindow, FailingProcedureShowsTheServerMessageAndKeepsTheOldResultMarkedStale)
{
    TF_sp* window = openReport("fSalesByCustomer");
    ASSERT_NE(window, nullptr);
    edit(window, "medate_from")->setText(shortDate(QDate(2000, 1, 1)));
    edit(window, "medate_to")->setText(shortDate(QDate(2099, 12, 31)));
    ASSERT_TRUE(window->ebexecClick());
    const int rows = window->Q_m->recordCount();
    ASSERT_GT(rows, 0);

    struct Case {
        const char* name;
        const char* from;
        const char* message;
    };
    const Case cases[] = {
        {"the server refuses the range", "2100-01-01", "起始日期不能晚於截止日期"},
        {"a date the parameter cannot take", "not a date", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prompts.clear();
        const QDate from = QDate::fromString(QString::fromLatin1(c.from), Qt::ISODate);
        edit(window, "medate_from")->setText(from.isValid() ? shortDate(from) : QString::fromLatin1(c.from));
        EXPECT_FALSE(window->ebexecClick());
        ASSERT_EQ(prompts.shown().size(), 1);
        EXPECT_TRUE(prompts.lastText().contains(QString::fromUtf8(c.message))) << prompts.lastText().toStdString();
        EXPECT_TRUE(window->ResultIsStale());
        EXPECT_FALSE(window->LbState->isHidden());
        ASSERT_TRUE(window->Q_m->isActive());
        EXPECT_EQ(window->Q_m->recordCount(), rows);
    }
    edit(window, "medate_from")->setText(shortDate(QDate(2000, 1, 1)));
    EXPECT_TRUE(window->ebexecClick());
    EXPECT_FALSE(window->ResultIsStale());
    EXPECT_TRUE(window->LbState->isHidden());
}

TEST_F(ProcedureWindow, WorkTableReportCreatesItsTableRereadsTheResultAndDropsItOnClose)
{
    database.exec("create function fill_work(n integer) returns void language plpgsql as $$ "
                  "begin delete from zq_work; insert into zq_work select g from generate_series(1, n) g; end $$");
    database.exec("insert into sql (id, sql) values (99101, 'drop table if exists zq_work'), "
                  "(99102, 'create table zq_work (a integer)'), (99103, 'select a from zq_work order by a')");
    database.exec("insert into form (name, type, control, conid, sqlid) values "
                  "('fWork', 'formsp', 'q_sp', 'fill_work', 0), ('fWork', 'formsp', 'freeSql', '', 99101), "
                  "('fWork', 'formsp', 'Createsql', '', 99102), ('fWork', 'formsp', 'q_m', '', 99103)");
    TF_sp* window = openReport("fWork");
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(window->ShowsProcedureRows());
    EXPECT_EQ(scalar("select count(*) from pg_tables where tablename='zq_work'"), "1");
    ASSERT_TRUE(window->Q_m->isActive());
    EXPECT_EQ(window->Q_m->recordCount(), 0);
    // no lookup row: no lookup button
    EXPECT_TRUE(window->panelStore->LookupList().isEmpty());
    EXPECT_EQ(window->panelStore->findChild<TVqbitBtn*>(QStringLiteral("btnn")), nullptr);
    edit(window, "men")->setText(QStringLiteral("4"));
    ASSERT_TRUE(window->ebexecClick()) << prompts.lastText().toStdString();
    EXPECT_EQ(window->Q_m->recordCount(), 4);
    delete window;
    EXPECT_EQ(scalar("select count(*) from pg_tables where tablename='zq_work'"), "0");
}

TEST_F(ProcedureWindow, FailingCreateStatementLeavesATraceInTheErrorLogAndNoMessage)
{
    database.exec("insert into sql (id, sql) values (99104, 'create table no_schema.zq_x (a integer)')");
    database.exec("insert into form (name, type, control, conid, sqlid) values "
                  "('fBroken', 'formsp', 'q_sp', 'sales_by_customer', 0), ('fBroken', 'formsp', 'Createsql', '', 99104)");
    TF_sp* window = openReport("fBroken");
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(prompts.shown().isEmpty()) << prompts.lastText().toStdString();
    EXPECT_EQ(scalar("select count(*) from SysError where trim(Error_FormName)='fBroken' and ErrorMsg like 'Createsql%no_schema%'"),
              "1");
}

TEST_F(ProcedureWindow, DefaultTexts)
{
    TF_sp* window = openReport("fSalesByCustomer");
    ASSERT_NE(window, nullptr);
    db::Parameters& params = window->sp->parameters();
    struct Case {
        const char* name;
        const char* text;
        const char* custCode; // expected value afterwards
        const char* message;  // part of the one message expected, null: none
    };
    const Case cases[] = {
        {"without select nothing is set", "@cust_code=c001", "", nullptr},
        {"items are upper-cased and a query value takes its first column",
         "select @cust_code=\"select 'c' || '002', 1\"", "C002", nullptr},
        {"plain value", "SELECT @cust_code=k9;", "K9", nullptr},
        {"an unknown name is reported and the other items still apply", "select @nobody=1;@cust_code=z1", "Z1",
         "字段名稱:@nobody錯誤......"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        params.byName(QStringLiteral("@cust_code")).clear();
        prompts.clear();
        window->ApplyDefaultText(QString::fromUtf8(c.text));
        EXPECT_EQ(params.byName(QStringLiteral("@cust_code")).text(), QString::fromUtf8(c.custCode));
        if (c.message) {
            ASSERT_EQ(prompts.shown().size(), 1);
            EXPECT_EQ(prompts.lastText(), QString::fromUtf8(c.message));
        } else {
            EXPECT_TRUE(prompts.shown().isEmpty()) << prompts.lastText().toStdString();
        }
    }
}

TEST_F(ProcedureWindow, ParameterCaptionEditorProposesEveryParameterAndWritesOnlyOnReplace)
{
    database.exec("create function zq_two(a integer, b date) returns integer language sql as 'select a'");
    TVqAdoStoredProc proc(nullptr, &module.SysConnect);
    proc.setObjectName(QStringLiteral("sp"));
    proc.SetFontName(QStringLiteral("fTwo"));
    proc.setProcedureName(QStringLiteral("zq_two"));
    TF_sppar editor;
    editor.SetProcedure(&proc);
    ASSERT_TRUE(editor.Q_font.isActive());
    ASSERT_EQ(editor.Q_font.recordCount(), 3);
    QStringList names;
    for (editor.Q_font.first(); !editor.Q_font.eof(); editor.Q_font.next()) {
        names << editor.Q_font.fieldByName(QStringLiteral("fieldname"))->asString().trimmed();
        EXPECT_EQ(editor.Q_font.fieldByName(QStringLiteral("formname"))->asString().trimmed(), QStringLiteral("fTwo"));
    }
    EXPECT_EQ(names, (QStringList{QStringLiteral("@RETURN_VALUE"), QStringLiteral("@a"), QStringLiteral("@b")}));
    EXPECT_EQ(scalar("select count(*) from SysFont where formname='fTwo'"), "0");
    editor.ReplaceClick();
    EXPECT_EQ(scalar("select count(*) from SysFont where formname='fTwo' and tablename='sp'"), "3");
}

} // namespace
