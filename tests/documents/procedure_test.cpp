/*
 * Drives report windows from start to end: a form name is opened through OpenFormWindow, the
 * window builds one edit per procedure parameter in panelStore, ebexecClick runs the procedure
 * with those texts, and the outcome is read back from Q_m. Expected values come either from fixed
 * rows inserted by the tests or from SQL run beside the window with scalar. Messages are collected
 * in prompts, so an answer or a scripted dialog step must be queued before the call that opens the
 * question. The caption editor test is the exception: it works on a procedure object without a
 * report window. ProcedureWindow owns opening and freeing the windows, and MoreReports adds a
 * small set of stock and purchase documents.
 */
#include "entryfixture.h"

#include "tf_sp.h"
#include "tf_sppar.h"
#include "tpanelstore.h"

#include "tvqadoquery.h"
#include "tvqadostoredproc.h"
#include "tvqbitbtn.h"
#include "tvqdbgrid.h"
#include "tvqparmedit.h"

#include "sysfiles.h"
#include "tf_sysmask.h"

#include "field.h"
#include "passwordhash.h"
#include "tcheckbox.h"
#include "tmaskedit.h"
#include "tvqcolorbutton.h"
#include "formatsettings.h"
#include "parameters.h"
#include "tcolumn.h"
#include "tlabel.h"

#include <QDate>
#include <QFile>

namespace {

using documents_test::EntryFixture;

// Opens report windows by form name and remembers them, so that a test which stops early at a
// failed ASSERT still has its windows freed.
class ProcedureWindow : public EntryFixture {
protected:
    // Windows go before the base fixture is torn down, because destroying one can still run SQL:
    // the work table test relies on the destructor dropping the table.
    void TearDown() override
    {
        // A window already destroyed by its test reads as null here, and deleting null does
        // nothing.
        for (const QPointer<TF_sp>& window : windows)
            delete window.data();
        EntryFixture::TearDown();
    }

    // The cast gives null when the opened window is missing or of another class, so callers assert
    // on the result before using it. The form name is plain Latin-1, while the caption may hold
    // Chinese and is therefore read as UTF-8.
    TF_sp* openReport(const char* form, const char* caption = "report")
    {
        auto* window = qobject_cast<TF_sp*>(
            OpenFormWindow(QString::fromLatin1(form), QStringLiteral("formsp"), QString::fromUtf8(caption), QString()));
        windows << window;
        return window;
    }

    // The panel names its edits "me" plus the parameter name without the @, so @date_from is found
    // as "medate_from". The result is null when the panel has no such edit.
    TVqParmEdit* edit(TF_sp* window, const char* name) const
    {
        return window->panelStore->findChild<TVqParmEdit*>(QString::fromLatin1(name));
    }

    // Dates are formatted with the application's current settings, so typed and compared texts
    // follow the same format as the window instead of a fixed one.
    static QString shortDate(const QDate& date) { return db::FormatSettings::current().formatDate(date); }

    // QPointer, not a plain pointer: a test may delete its window itself, and the entry then turns
    // null instead of dangling.
    QList<QPointer<TF_sp>> windows;
};

// Follows one report through its normal life: panel built, defaults filled in, refresh before a
// run, a run over everything, a refresh, and a run narrowed to one customer.
TEST_F(ProcedureWindow, SalesReportRunsWithDefaultDatesAndShowsTheFunctionRows)
{
    TF_sp* window = openReport("fSalesByCustomer", "客戶銷售統計表");
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->objectName(), QStringLiteral("fSalesByCustomer"));
    EXPECT_EQ(window->sp->FontName(), QStringLiteral("fSalesByCustomer"));
    // The grid of this form shows the rows the function itself returns. The work table form
    // further down is the opposite case, where a separate query reads the result.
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
    // Opened on 17 March, for example, the panel has to propose 1 March to 17 March.
    EXPECT_EQ(edit(window, "medate_from")->text(), shortDate(QDate(today.year(), today.month(), 1)));
    EXPECT_EQ(edit(window, "medate_to")->text(), shortDate(today));

    // refresh before the first run has nothing to read
    window->TbrefreshClick();
    EXPECT_TRUE(prompts.shown().isEmpty()) << prompts.lastText().toStdString();

    // The range is wide enough to take in the order lines of the test data, which lets the row
    // count be compared with the whole of soline, without a date condition.
    edit(window, "medate_from")->setText(shortDate(QDate(2000, 1, 1)));
    edit(window, "medate_to")->setText(shortDate(QDate(2099, 12, 31)));
    ASSERT_TRUE(window->ebexecClick()) << prompts.lastText().toStdString();
    // refresh reads the function again with the same values
    window->TbrefreshClick();
    // The report gives one row per order line. The count is checked after the refresh, so a
    // refresh that lost the typed values or appended to the old rows would show up here.
    EXPECT_EQ(std::to_string(window->Q_m->recordCount()), scalar("select count(*) from soline"));
    ASSERT_TRUE(window->Q_m->isActive());
    EXPECT_EQ(std::to_string(window->Q_m->recordCount()), scalar("select count(*) from soline"));
    EXPECT_EQ(window->Dbgm->columnByField(QStringLiteral("cust_name"))->title(), QStringLiteral("客戶名稱"));
    EXPECT_FALSE(window->ResultIsStale());

    // one customer only
    const std::string customer = scalar("select trim(min(cust_code)) from so");
    // The code is taken from so, so the customer surely has an order. The wide dates are still in
    // the panel from the run before, which is why the expected count needs a condition on the
    // customer alone.
    edit(window, "mecust_code")->setText(QString::fromStdString(customer));
    ASSERT_TRUE(window->ebexecClick());
    EXPECT_EQ(std::to_string(window->Q_m->recordCount()),
              scalar("select count(*) from soline l join so o on o.so_no=l.so_no where o.cust_code='" + customer + "'"));
}

// A good run comes first, because the point is what remains of it: after a failure the old rows
// stay on show, but marked as no longer matching the parameters.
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
    // The first case reaches the server, which refuses it since 2100-01-01 lies after the end date
    // 2099-12-31. The second holds a text that cannot become a date parameter.
    const Case cases[] = {
        {"the server refuses the range", "2100-01-01", "起始日期不能晚於截止日期"},
        {"a date the parameter cannot take", "not a date", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared per case, so that the count of one message below belongs to this run.
        prompts.clear();
        const QDate from = QDate::fromString(QString::fromLatin1(c.from), Qt::ISODate);
        // Dates in the table are ISO and are rewritten in the window's own format. A text that
        // does not parse is typed exactly as it stands.
        edit(window, "medate_from")->setText(from.isValid() ? shortDate(from) : QString::fromLatin1(c.from));
        EXPECT_FALSE(window->ebexecClick());
        ASSERT_EQ(prompts.shown().size(), 1);
        EXPECT_TRUE(prompts.lastText().contains(QString::fromUtf8(c.message))) << prompts.lastText().toStdString();
        EXPECT_TRUE(window->ResultIsStale());
        // isHidden asks for the label's own state, so the check does not depend on the window
        // being on screen.
        EXPECT_FALSE(window->LbState->isHidden());
        ASSERT_TRUE(window->Q_m->isActive());
        EXPECT_EQ(window->Q_m->recordCount(), rows);
    }
    // A successful run has to take the mark away again; the two failures must not leave the window
    // stuck in the stale state.
    edit(window, "medate_from")->setText(shortDate(QDate(2000, 1, 1)));
    EXPECT_TRUE(window->ebexecClick());
    EXPECT_FALSE(window->ResultIsStale());
    EXPECT_TRUE(window->LbState->isHidden());
}

// The second kind of report: the procedure returns nothing and fills a table, which the window
// creates on opening, reads through its own query after the run, and drops when destroyed.
TEST_F(ProcedureWindow, WorkTableReportCreatesItsTableRereadsTheResultAndDropsItOnClose)
{
    // The function can be created before zq_work exists because a plpgsql body is not checked
    // against the tables it names until it runs. It empties the table first, so a repeated run
    // replaces the rows instead of adding to them.
    database.exec("create function fill_work(n integer) returns void language plpgsql as $$ "
                  "begin delete from zq_work; insert into zq_work select g from generate_series(1, n) g; end $$");
    database.exec("insert into sql (id, sql) values (99101, 'drop table if exists zq_work'), "
                  "(99102, 'create table zq_work (a integer)'), (99103, 'select a from zq_work order by a')");
    // The control column says what a row is for. q_sp names the procedure in conid, and the other
    // three point through sqlid to a statement in sql: freeSql drops the table, Createsql creates
    // it, q_m reads the result.
    database.exec("insert into form (name, type, control, conid, sqlid) values "
                  "('fWork', 'formsp', 'q_sp', 'fill_work', 0), ('fWork', 'formsp', 'freeSql', '', 99101), "
                  "('fWork', 'formsp', 'Createsql', '', 99102), ('fWork', 'formsp', 'q_m', '', 99103)");
    TF_sp* window = openReport("fWork");
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(window->ShowsProcedureRows());
    // The table is there and the result query is open, with no rows, before the procedure has run
    // even once.
    EXPECT_EQ(scalar("select count(*) from pg_tables where tablename='zq_work'"), "1");
    ASSERT_TRUE(window->Q_m->isActive());
    EXPECT_EQ(window->Q_m->recordCount(), 0);
    // no lookup row: no lookup button
    EXPECT_TRUE(window->panelStore->LookupList().isEmpty());
    // Names again follow the parameter, here called n: "btn" plus n gives btnn, and "me" plus n
    // gives men.
    EXPECT_EQ(window->panelStore->findChild<TVqbitBtn*>(QStringLiteral("btnn")), nullptr);
    // With n = 4 the function inserts 1 to 4, and the query, read again after the run, has to show
    // four rows.
    edit(window, "men")->setText(QStringLiteral("4"));
    ASSERT_TRUE(window->ebexecClick()) << prompts.lastText().toStdString();
    EXPECT_EQ(window->Q_m->recordCount(), 4);
    // Destroyed by hand, so that the drop can be checked while the database is still at hand. The
    // entry in windows turns null and TearDown passes over it.
    delete window;
    EXPECT_EQ(scalar("select count(*) from pg_tables where tablename='zq_work'"), "0");
}

// A failing Createsql must not keep the window from opening or stop the clerk with a message; the
// error goes to SysError under the form's name.
TEST_F(ProcedureWindow, FailingCreateStatementLeavesATraceInTheErrorLogAndNoMessage)
{
    // The schema does not exist, so the server refuses the statement.
    database.exec("insert into sql (id, sql) values (99104, 'create table no_schema.zq_x (a integer)')");
    database.exec("insert into form (name, type, control, conid, sqlid) values "
                  "('fBroken', 'formsp', 'q_sp', 'sales_by_customer', 0), ('fBroken', 'formsp', 'Createsql', '', 99104)");
    TF_sp* window = openReport("fBroken");
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(prompts.shown().isEmpty()) << prompts.lastText().toStdString();
    // The logged text has to begin with the name of the control whose statement failed and carry
    // the server's message, which names the missing schema.
    EXPECT_EQ(scalar("select count(*) from SysError where trim(Error_FormName)='fBroken' and ErrorMsg like 'Createsql%no_schema%'"),
              "1");
}

// Covers the small language of default texts: the word select, then @name=value items separated by
// semicolons. Results are read from the procedure's parameters, which keep the @ that the panel's
// control names drop.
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
    // In the second case the quoted value is itself a query; its row is 'c002' and 1, and the
    // parameter ends as C002. The third shows that the keyword may be in capitals and that a
    // closing semicolon is harmless. In the last, @nobody is reported and the loop still reaches
    // z1, giving Z1.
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
        // Emptied before each text, so a value left by the window's own defaults or by the case
        // before cannot pass for a result of this one.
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

// The editor lists the procedure's parameters as proposed caption rows in its own data set.
// SysFont stays untouched until ReplaceClick writes them.
TEST_F(ProcedureWindow, ParameterCaptionEditorProposesEveryParameterAndWritesOnlyOnReplace)
{
    database.exec("create function zq_two(a integer, b date) returns integer language sql as 'select a'");
    TVqAdoStoredProc proc(nullptr, &module.SysConnect);
    // The object name and the font name become the key of the caption rows: tablename 'sp' and
    // formname 'fTwo' in the last check.
    proc.setObjectName(QStringLiteral("sp"));
    proc.SetFontName(QStringLiteral("fTwo"));
    proc.setProcedureName(QStringLiteral("zq_two"));
    TF_sppar editor;
    editor.SetProcedure(&proc);
    ASSERT_TRUE(editor.Q_font.isActive());
    // Three rows for two arguments, because the function's return value is listed as a parameter
    // too, ahead of @a and @b.
    ASSERT_EQ(editor.Q_font.recordCount(), 3);
    QStringList names;
    for (editor.Q_font.first(); !editor.Q_font.eof(); editor.Q_font.next()) {
        names << editor.Q_font.fieldByName(QStringLiteral("fieldname"))->asString().trimmed();
        EXPECT_EQ(editor.Q_font.fieldByName(QStringLiteral("formname"))->asString().trimmed(), QStringLiteral("fTwo"));
    }
    EXPECT_EQ(names, (QStringList{QStringLiteral("@RETURN_VALUE"), QStringLiteral("@a"), QStringLiteral("@b")}));
    // Counted in the database, not in the data set: the three rows seen above are still proposals.
    EXPECT_EQ(scalar("select count(*) from SysFont where formname='fTwo'"), "0");
    editor.ReplaceClick();
    EXPECT_EQ(scalar("select count(*) from SysFont where formname='fTwo' and tablename='sp'"), "3");
}

} // namespace

namespace {

// One item of its own moved by the opening stock and the receipts, each kind also as a draft that moves
// nothing; and a purchase order of two lines, one received in full, one in part.
class MoreReports : public ProcedureWindow {
protected:
    void SetUp() override
    {
        ProcedureWindow::SetUp();
        database.exec(
            "insert into item (item_code, item_name, unit_code) values ('ZT-1', 'test', 'PCS');"
            "insert into inistock (ini_no, ini_date, loca_code, status) values ('ZIS1', '2025-01-10', 'W04', 'NA');"
            "insert into inistockline (ini_no, line_no, item_code, qty) values ('ZIS1', 1, 'ZT-1', 100);"
            "update inistock set status = 'FP' where ini_no = 'ZIS1';"
            "select iniistock('W04');"
            "insert into po (po_no, po_date, supp_code, loca_code, status) values ('ZPO1', '2025-01-20', 'S001', 'W04', 'NA');"
            "insert into poline (po_no, line_no, item_code, qty, price) values ('ZPO1', 1, 'ZT-1', 10, 2), ('ZPO1', 2, 'ZT-1', 8, 2.5);"
            "insert into grn (grn_no, grn_date, supp_code, loca_code, po_no, status) values"
            " ('ZGR1', '2025-02-01', 'S001', 'W04', 'ZPO1', 'NA'), ('ZGR2', '2025-02-02', 'S001', 'W04', 'ZPO1', 'NA'),"
            " ('ZGR3', '2025-02-05', 'S001', 'W04', 'ZPO1', 'NA');"
            "insert into grnline (grn_no, line_no, item_code, qty, po_no, po_line) values"
            " ('ZGR1', 1, 'ZT-1', 10, 'ZPO1', 1), ('ZGR2', 1, 'ZT-1', 3, 'ZPO1', 2), ('ZGR3', 1, 'ZT-1', 5, 'ZPO1', 2);"
            "insert into so (so_no, so_date, cust_code, loca_code, status) values"
            " ('ZSO1', '2025-03-01', 'C001', 'W04', 'NA'), ('ZSO2', '2025-03-02', 'C001', 'W04', 'NA');"
            "insert into soline (so_no, line_no, item_code, qty, price) values ('ZSO1', 1, 'ZT-1', 4, 1), ('ZSO2', 1, 'ZT-1', 500, 1);"
            // documents are entered open and approved afterwards
            "update po set status = 'OP' where po_no = 'ZPO1';"
            "update grn set status = case grn_no when 'ZGR1' then 'OP' else 'FP' end where grn_no in ('ZGR1', 'ZGR2');"
            "update so set status = 'FP' where so_no = 'ZSO1'");
    }

    // the grid's rows, one text per row of the named columns joined by spaces
    static QStringList rows(TF_sp* window, const QStringList& columns)
    {
        QStringList out;
        TVqADOQuery* q = window->Q_m;
        // This walks the window's own query, so its cursor stands past the last row afterwards.
        for (q->first(); !q->eof(); q->next()) {
            // Null is written as "-", which keeps a quantity that is not given apart from a real 0
            // in the expected texts.
            QStringList cells;
            for (const QString& c : columns)
                cells << (q->fieldByName(c)->isNull() ? QStringLiteral("-") : q->fieldByName(c)->asString().trimmed());
            out << cells.join(QLatin1Char(' '));
        }
        return out;
    }
};

// The first row carries the balance from before the range, and each later balance is the one above
// plus what came in: 0, 100, 110, 113.
TEST_F(MoreReports, StockMovementsOfOneItemRunFromTheBalanceBroughtForward)
{
    TF_sp* window = openReport("fStockMovements", "庫存異動表");
    ASSERT_NE(window, nullptr);
    ASSERT_NE(window->panelStore->findChild<TVqbitBtn*>(QStringLiteral("btnitem_code")), nullptr);
    EXPECT_EQ(window->panelStore->findChild<TVqbitBtn*>(QStringLiteral("btndate_to"))->text(), QStringLiteral("23"));
    // the default range: this year up to today
    const QDate today = QDate::currentDate();
    EXPECT_EQ(edit(window, "medate_from")->text(), shortDate(QDate(today.year(), 1, 1)));
    EXPECT_EQ(edit(window, "medate_to")->text(), shortDate(today));

    const QStringList columns{QStringLiteral("doc_type"), QStringLiteral("doc_no"), QStringLiteral("qty_in"),
                              QStringLiteral("qty_out"), QStringLiteral("balance")};
    struct Case {
        const char* name;
        QDate from, to;
        QStringList expected;
    };
    // From 2 February the opening 100 and the 10 of 1 February lie before the range, so 110 is
    // brought forward and ZGR2, dated on the first day itself, still counts as a movement. The
    // sales orders of 4 and 500 appear nowhere, whether approved or not.
    const Case cases[] = {
        {"the whole year: drafts and orders move nothing", QDate(2025, 1, 1), QDate(2025, 12, 31),
         {"上期結存 - - - 0", "期初開倉 ZIS1 100 - 100", "進貨驗收 ZGR1 10 - 110", "進貨驗收 ZGR2 3 - 113"}},
        {"from February: the opening stock is brought forward", QDate(2025, 2, 2), QDate(2025, 2, 28),
         {"上期結存 - - - 110", "進貨驗收 ZGR2 3 - 113"}},
        {"a range without movements keeps the balance", QDate(2026, 1, 1), QDate(2026, 1, 31), {"上期結存 - - - 113"}},
    };
    edit(window, "meitem_code")->setText(QStringLiteral("ZT-1"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        edit(window, "medate_from")->setText(shortDate(c.from));
        edit(window, "medate_to")->setText(shortDate(c.to));
        ASSERT_TRUE(window->ebexecClick()) << prompts.lastText().toStdString();
        EXPECT_EQ(rows(window, columns), c.expected);
    }
    EXPECT_EQ(window->Dbgm->columnByField(QStringLiteral("balance"))->title(), QStringLiteral("結存數量"));

    // the server's words for an item left blank or unknown
    for (const char* item : {"", "ZT-none"}) {
        prompts.clear();
        edit(window, "meitem_code")->setText(QString::fromLatin1(item));
        // The dates of the last case are still in the panel and ran without error, so the refusal
        // comes from the item code.
        EXPECT_FALSE(window->ebexecClick());
        EXPECT_TRUE(prompts.lastText().contains(*item ? QStringLiteral("不存在") : QStringLiteral("請輸入物料編號")))
            << prompts.lastText().toStdString();
    }
}

// A line is listed while its ordered quantity exceeds what approved receipts have brought in. The
// test brings ZPO1 from partly received to closed and watches its row shrink and vanish.
TEST_F(MoreReports, OpenPurchaseOrdersListTheLinesNotYetReceived)
{
    TF_sp* window = openReport("fOpenPurchaseOrders", "未結採購訂單");
    ASSERT_NE(window, nullptr);
    ASSERT_NE(window->panelStore->findChild<TVqbitBtn*>(QStringLiteral("btnsupp_code")), nullptr);
    const QStringList columns{QStringLiteral("po_no"), QStringLiteral("qty"), QStringLiteral("received"),
                              QStringLiteral("open_qty"), QStringLiteral("open_amount")};
    // one supplier: its order received in full is gone, a draft receipt counts for nothing
    edit(window, "mesupp_code")->setText(QStringLiteral("S001"));
    ASSERT_TRUE(window->ebexecClick()) << prompts.lastText().toStdString();
    EXPECT_EQ(rows(window, columns), QStringList{QStringLiteral("ZPO1 8 3 5 12.5")});
    // blank: every supplier's open lines
    edit(window, "mesupp_code")->clear();
    ASSERT_TRUE(window->ebexecClick());
    // The open lines are worked out a second way. Without coalesce a line with no receipts would
    // compare with null and drop out of the count. This query matches receipts by line number, so
    // it has to run before the receipts without one are added below.
    EXPECT_EQ(std::to_string(window->Q_m->recordCount()),
              scalar("select count(*) from poline l where l.qty > (select coalesce(sum(gl.qty), 0) from grnline gl"
                     " join grn g on g.grn_no = gl.grn_no where gl.po_no = l.po_no and gl.po_line = l.line_no"
                     " and g.status in ('OP', 'FP'))"));
    // receipts against the order that name no line of it: the order's open line of the item
    // takes them, and the order closes once all is received
    edit(window, "mesupp_code")->setText(QStringLiteral("S001"));
    for (const char* part : {"2", "3"}) {
        const std::string no = std::string("ZGR-") + part;
        database.exec("insert into grn (grn_no, grn_date, supp_code, loca_code, po_no) values ('" + no
                      + "', '2025-02-10', 'S001', 'W04', 'ZPO1');"
                      "insert into grnline (grn_no, line_no, item_code, qty) values ('" + no + "', 1, 'ZT-1', " + part + ");"
                      "update grn set status = 'OP' where grn_no = '" + no + "'");
        ASSERT_TRUE(window->ebexecClick()) << prompts.lastText().toStdString();
        EXPECT_EQ(rows(window, columns), *part == '2' ? QStringList{QStringLiteral("ZPO1 8 5 3 7.5")} : QStringList{})
            << part;
    }

    prompts.clear();
    edit(window, "mesupp_code")->setText(QStringLiteral("S999"));
    // An unknown supplier is refused with a message naming the code, not answered with an empty
    // list that could be read as "nothing open".
    EXPECT_FALSE(window->ebexecClick());
    EXPECT_TRUE(prompts.lastText().contains(QStringLiteral("供應商編號:S999:不存在"))) << prompts.lastText().toStdString();
}

} // namespace

namespace {

// Goes through the password dialog into design mode, moves one control, saves on closing, and then
// checks both places the layout is kept: the SysCustForm table and a file under SysForm.
TEST_F(ProcedureWindow, ParameterPanelDesignedInTheWindowIsKeptOnCloseAndShownOnReopen)
{
    // The table holds the hash, while the script below types the plain text into the dialog.
    database.exec("update SysInf set admin = '" + core::hashPassword(QStringLiteral("ADMIN")).toStdString() + "'");
    TF_sp* window = openReport("fSalesByCustomer");
    ASSERT_NE(window, nullptr);
    support::ModalScript script;
    // The step is queued first because EnterDesign stops in the modal dialog, and nothing after
    // the call could press its buttons. Cancelling has to leave the panel out of design mode.
    script.then([](TForm& form) { static_cast<TF_sysMask&>(form).BtCancel->click(); });
    window->panelStore->EnterDesign();
    EXPECT_FALSE(window->panelStore->IsDesigning());
    script.then([](TForm& form) {
        auto& mask = static_cast<TF_sysMask&>(form);
        mask.CheckBox1->setChecked(false);
        mask.SysMe->setText(QStringLiteral("ADMIN"));
        mask.BtOk->click();
    });
    window->panelStore->EnterDesign();
    ASSERT_TRUE(window->panelStore->IsDesigning());
    // move takes x before y, whereas the query below joins top before left, hence "30,500" for
    // this position.
    edit(window, "medate_to")->move(500, 30);

    // Queued ahead, since the question about the changed layout is asked from inside close.
    prompts.answer(ui::mrYes, QStringLiteral("窗體已經修改,是否保存?"));
    EXPECT_TRUE(window->close());
    EXPECT_EQ(scalar("select cttop || ',' || ctleft from SysCustForm where formname='fSalesByCustomer'"
                     " and parentname='panelStore' and controlname='medate_to'"),
              "30,500");
    const QString file = ExeDir() + QStringLiteral("/SysForm/fSalesByCustomer");
    ASSERT_TRUE(QFile::exists(file));

    // reopened: from the layout file, and with the file gone from the table
    for (bool fromFile : {true, false}) {
        SCOPED_TRACE(fromFile ? "file" : "table");
        // The file is removed in the second pass, after the first has read it; in the reverse
        // order the file would be gone for both.
        if (!fromFile)
            QFile::remove(file);
        TF_sp* again = openReport("fSalesByCustomer");
        ASSERT_NE(again, nullptr);
        ASSERT_NE(edit(again, "medate_to"), nullptr);
        EXPECT_EQ(edit(again, "medate_to")->pos(), QPoint(500, 30));
        // The saved positions come back, but design mode does not: a reopened window is an
        // ordinary report again.
        EXPECT_FALSE(again->panelStore->IsDesigning());
        again->close();
    }
}

} // namespace
