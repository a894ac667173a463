/*
 * Plays clerk sessions on a header-and-lines entry window and compares what the window shows with
 * what PostgreSQL holds. A typical test opens or creates an order through the fixture, changes
 * fields on q_m (the header) and Q_d (the lines), clicks save, cancel or delete, then reads the
 * tables with scalar and count. Edits wait in the window as pending changes until a save writes
 * the lines and then the header in one transaction. Failures are provoked with triggers, ended
 * sessions or a second connection, and a failed save must leave the tables untouched and the edits
 * ready for a retry. Answers to questions are queued before the click that asks them.
 */
#include "documentfixture.h"

#include "tf_threequ.h"

#include "control.h"
#include "recordpanel.h"
#include "tdbedit.h"
#include "tcolumn.h"
#include "tdbgrid.h"

#include "abort.h"
#include "tpagecontrol.h"
#include "ttabsheet.h"
#include "ttoolbutton.h"

#include <QApplication>
#include <QTest>
#include <QKeyEvent>

#include "connectionstring.h"
#include "error.h"
#include "uievents.h"

#include <QFile>
#include <QTemporaryDir>

#include <libpq-fe.h>

namespace {

using documents_test::DocumentFixture;

// Adds a shortcut to a field of the current line, and a trigger that makes a chosen row write
// fail.
class MasterDetail : public DocumentFixture {
protected:
    // Reads from the entry window that is current at the call, on the row Q_d stands on, so the
    // answer changes after first, last or append. The cast is unchecked: an entry window of this
    // kind must be open.
    db::Field* line(const char* name) const
    {
        return static_cast<Tf_moduleinsert*>(CurrentEntryWindow())->Q_d->fieldByName(QString::fromLatin1(name));
    }

    // a trigger on the order tables that refuses the k-th row written (0: none)
    void injectFailures()
    {
        // One sequence is shared by both tables, so k counts rows across lines and header
        // together. Numbers start at 1, hence k=0 never matches. The function returns old for a
        // delete, because a before-row trigger that returns null would silently skip the row.
        database.exec("create table t_fail (k integer); insert into t_fail values (0); create sequence t_fail_seq;"
                      "create function t_fail() returns trigger language plpgsql as $$ begin"
                      "  if nextval('t_fail_seq') = (select k from t_fail) then raise exception 'injected failure on [%]', TG_TABLE_NAME; end if;"
                      "  return coalesce(new, old); end $$;"
                      "create trigger t_fail_l before insert or update or delete on poline for each row execute function t_fail();"
                      "create trigger t_fail_h before insert or update or delete on po for each row execute function t_fail();");
    }
    // Call injectFailures first, since this updates the table and the sequence created there.
    void failAt(int k)
    {
        // The third argument false makes the next nextval return 1. The reset is needed before
        // each attempt because a sequence does not roll back with its transaction: after a save
        // that failed at row 2, the next row would otherwise count as 3.
        database.exec("update t_fail set k=" + std::to_string(k) + "; select setval('t_fail_seq', 1, false);");
    }
};

TEST_F(MasterDetail, OpensTheLinesOfTheHeaderWithTheirSettings)
{
    // a computed column the user defined on the lines before
    database.exec("insert into SysCustDefineField (usercode, sqlid, CustorStr, CustorChStr, CustorEhStr, CustorStrCap) "
                  "values ('admin', 16, 'amount', '金額=x', 'amount=isnull(qty,0)*isnull(price,0)', '金額');"
                  "insert into SysFont (formname, tablename, fieldname, fieldcaption, readonly) "
                  "values ('dfPurchaseOrders', 'Q_d', 'amount', '金額', 'Y');");
    // The empty mode opens the order for viewing, which is why the grid is expected to be
    // read-only further down.
    Tf_moduleinsert* window = openDocument("fPurchaseOrders", "PO2025003", "");
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->Q_d->FontName(), QStringLiteral("dfPurchaseOrders"));
    EXPECT_EQ(window->Q_d->deleteTableName(), QStringLiteral("poline"));
    EXPECT_EQ(window->Q_d->keyFields().trimmed(), QStringLiteral("po_no,line_no"));
    EXPECT_EQ(window->Q_d->MaxField(), QStringLiteral("line_no"));
    EXPECT_EQ(window->QuantityField(), QStringLiteral("qty"));
    EXPECT_EQ(window->LineRequiredList(), QStringLiteral("2,4"));
    EXPECT_EQ(window->Q_d->recordCount(), 4);
    EXPECT_EQ(line("item_code")->displayLabel(), QStringLiteral("物料編號"));
    EXPECT_EQ(line("amount")->displayLabel(), QStringLiteral("金額"));
    // The formula multiplies qty by price on the same row, so the two stored fields of the current
    // line give the expected amount.
    EXPECT_DOUBLE_EQ(line("amount")->value().toDouble(), line("qty")->value().toDouble() * line("price")->value().toDouble());
    EXPECT_TRUE(window->Dbgd->readOnly());
    EXPECT_EQ(window->geometry().size(), QSize(801, 475));
}

TEST_F(MasterDetail, LinesWithAComputedColumnSaveTheirOwnColumns)
{
    // The row now carries amount, which is computed in the query. The save has to leave it out of
    // what it writes to poline.
    database.exec("insert into SysCustDefineField (usercode, sqlid, CustorStr, CustorChStr, CustorEhStr, CustorStrCap) "
                  "values ('admin', 16, 'amount', '金額=x', 'amount=isnull(qty,0)*isnull(price,0)', '金額');");
    Tf_moduleinsert* window = openDocument("fPurchaseOrders", "PO2025010", "edit");
    ASSERT_NE(window, nullptr);
    ASSERT_NE(window->Q_d->findField(QStringLiteral("amount")), nullptr);
    window->Q_d->first();
    // The number is taken before the save so that the check reads back the very row that was
    // changed.
    const std::string line = window->Q_d->fieldByName(QStringLiteral("line_no"))->asString().toStdString();
    set(*window->Q_d, "qty", QStringLiteral("77"));
    // The row is still in edit here; the save posts it itself before writing, otherwise the 77
    // would not reach the table.
    window->ebpostClick();
    EXPECT_TRUE(window->LastWriteSucceeded()) << prompts.lastText().toStdString();
    EXPECT_EQ(scalar("select qty::int from poline where po_no='PO2025010' and line_no=" + line), "77");
}

TEST_F(MasterDetail, NewOrderTakesStatusKeysAndNumbersAndSavesLinesFirst)
{
    // The fixture gives the lines quantities by position, 1 for the first item and 2 for the
    // second, as the final comparison shows.
    Tf_moduleinsert* window = newOrder(QStringLiteral("PO-T1"), {QStringLiteral("PT-CK13"), QStringLiteral("PT-NT06")});
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->q_m->fieldByName(QStringLiteral("status"))->asString(), QStringLiteral("NA"));
    EXPECT_FALSE(window->Dbgd->readOnly());
    ASSERT_EQ(window->Q_d->recordCount(), 2);
    window->Q_d->first();
    // The lines have taken the key typed into the header, though nothing has been saved yet.
    EXPECT_EQ(line("po_no")->asString().trimmed(), QStringLiteral("PO-T1"));
    EXPECT_EQ(line("line_no")->asInteger(), 1);
    window->Q_d->last();
    EXPECT_EQ(line("line_no")->asInteger(), 2);

    // a line without its quantity is refused, and stays in edit
    window->Q_d->append();
    set(*window->Q_d, "item_code", QStringLiteral("PT-SW01"));
    prompts.clear();
    // The refusal shows its message and then throws ui::Abort, which would end the test if it were
    // not caught here. The row stays in insert, so filling in the quantity is enough to go on.
    EXPECT_THROW(window->Q_d->post(), ui::Abort);
    EXPECT_EQ(prompts.lastText(), QStringLiteral("字段：數量的內容不能為空,請輸入"));
    EXPECT_EQ(window->Q_d->state(), db::DataSetState::Insert);
    set(*window->Q_d, "qty", QStringLiteral("7"));

    // Logging begins before the save and must cover both tables, as the order between them is what
    // is checked.
    logWrites({"po", "poline"});
    // The third line was never posted after its quantity was filled in. The save does that first,
    // which is why three line writes are expected and not two.
    window->ebpostClick();
    EXPECT_TRUE(window->LastWriteSucceeded());
    EXPECT_EQ(writeOrder(), "poline,poline,poline,po");
    EXPECT_EQ(scalar("select status||'/'||trim(supp_code) from po where po_no='PO-T1'"), "NA/S001");
    // Joins each line as number:item:quantity in number order, so one comparison covers keys,
    // numbering, contents and the absence of extra lines.
    EXPECT_EQ(scalar("select string_agg(line_no||':'||trim(item_code)||':'||qty::int, ',' order by line_no) from poline where po_no='PO-T1'"),
              "1:PT-CK13:1,2:PT-NT06:2,3:PT-SW01:7");
    EXPECT_TRUE(window->Dbgd->readOnly());
    EXPECT_FALSE(window->ebpost->isEnabled());
    // A transaction left open would keep its locks and hold the next save inside it.
    EXPECT_FALSE(module.SysConnect.inTransaction());
}

TEST_F(MasterDetail, CancelAndEditOfAnEmptyDocument)
{
    // lines entered for a new header go with it on cancel
    Tf_moduleinsert* window = newOrder(QStringLiteral("PO-T2"), {QStringLiteral("PT-CK13")});
    ASSERT_NE(window, nullptr);
    // Header and lines exist only in the window at this point, so cancelling has to clear both
    // sets and leaves no row to remove from the table.
    window->tbcancelClick();
    EXPECT_FALSE(window->Q_d->hasPendingChanges());
    EXPECT_FALSE(window->q_m->hasPendingChanges());
    EXPECT_EQ(count("po", "po_no='PO-T2'"), "0");

    // an order without lines starts a new line, keyed and numbered, when edited
    database.exec("insert into po (po_no, supp_code, status) values ('PO-EMPTY', 'S001', 'NA')");
    // The variable moves on to a second window here, and line() follows it because it asks for the
    // current entry window.
    window = openDocument("fPurchaseOrders", "PO-EMPTY", "edit");
    ASSERT_NE(window, nullptr);
    // With no line to edit, the window opens a new one by itself and fills in the key and the
    // number 1.
    EXPECT_EQ(window->Q_d->state(), db::DataSetState::Insert);
    EXPECT_EQ(line("po_no")->asString().trimmed(), QStringLiteral("PO-EMPTY"));
    EXPECT_EQ(line("line_no")->asInteger(), 1);
    // saving without touching it writes nothing and raises no conflict
    window->ebpostClick();
    EXPECT_TRUE(window->LastWriteSucceeded());
    // The line the window started held only values it had set itself, so the save drops it instead
    // of writing a line without an item.
    EXPECT_EQ(count("poline", "po_no='PO-EMPTY'"), "0");
}

// A document nothing was typed into (the header's defaults, a line started and numbered by the
// window) goes without a question, by 退出 and by the window's close; anything typed is asked.
TEST_F(MasterDetail, ANewDocumentNothingWasTypedIntoClosesWithoutAQuestion)
{
    // Closes the window by its exit button or by close and expects no message at all. The prompts
    // are cleared first, so any text found afterwards came from this closing.
    const auto closesQuietly = [this](Tf_moduleinsert* window, bool byExit) {
        prompts.clear();
        if (byExit)
            window->tbexit->click();
        else
            window->close();
        EXPECT_FALSE(window->isVisible());
        EXPECT_TRUE(prompts.texts().isEmpty()) << prompts.texts().join(QLatin1Char('|')).toStdString();
    };
    // Kept as the text count returns; comparing it after both rounds shows that neither way of
    // closing stored the untouched header.
    const std::string orders = count("po", "true");
    for (const bool byExit : {true, false}) {
        SCOPED_TRACE(byExit ? "exit" : "close");
        Tf_moduleinsert* window = openDocument("fPurchaseOrders", nullptr, "insert");
        ASSERT_NE(window, nullptr);
        ASSERT_EQ(window->q_m->state(), db::DataSetState::Insert);
        // The defaults must be there for the test to mean anything: the header is not blank, yet
        // it counts as nothing typed.
        ASSERT_FALSE(window->q_m->fieldByName(QStringLiteral("status"))->asString().isEmpty()); // its defaults
        closesQuietly(window, byExit);
        // The header has left insert, so closing really gave up the new record and did not just
        // hide the window.
        EXPECT_NE(window->q_m->state(), db::DataSetState::Insert);
    }
    EXPECT_EQ(count("po", "true"), orders);

    // one field typed: asked
    Tf_moduleinsert* window = openDocument("fPurchaseOrders", nullptr, "insert");
    ASSERT_NE(window, nullptr);
    set(*window->q_m, "remark", QStringLiteral("x"));
    // The answer No discards the typed remark and lets the window close.
    prompts.answer(ui::mrNo, QStringLiteral("數據已經修改,是否保存?"));
    window->tbexit->click();
    EXPECT_FALSE(window->isVisible());
    // The queued answer was used up, which proves that the question was asked.
    EXPECT_EQ(prompts.pendingAnswers(), 0);

    // an order without lines, edited: the line it starts, numbered and keyed, is nothing typed
    database.exec("insert into po (po_no, supp_code, status) values ('PO-EMPTY', 'S001', 'NA')");
    window = openDocument("fPurchaseOrders", "PO-EMPTY", "edit");
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(window->Q_d->state(), db::DataSetState::Insert);
    closesQuietly(window, true);
    EXPECT_EQ(count("poline", "po_no='PO-EMPTY'"), "0");
}

// The line number is the window's: a new line is typed into from the first column after it, by
// an edit of an order without lines and by Down on the last line.
TEST_F(MasterDetail, ANewLineStartsInTheFirstColumnTypedInto)
{
    // Names the field under the grid's cursor. It returns "none" when there is no current column
    // or no field behind it, so a missing cursor shows up as a failed comparison and not as a
    // crash.
    const auto currentColumn = [](Tf_moduleinsert* window) {
        const TColumn* column = window->Dbgd->column(window->Dbgd->currentIndex().column());
        return column && column->field() ? column->field()->fieldName().toStdString() : std::string("none");
    };
    database.exec("insert into po (po_no, supp_code, status) values ('PO-EMPTY', 'S001', 'NA')");
    Tf_moduleinsert* window = openDocument("fPurchaseOrders", "PO-EMPTY", "edit");
    ASSERT_NE(window, nullptr);
    // Queued events run first, so that the column is read once the grid has settled on the new
    // line.
    support::flushEvents();
    ASSERT_EQ(window->Q_d->state(), db::DataSetState::Insert);
    EXPECT_EQ(currentColumn(window), "item_code");

    // a line typed, the cursor put on its number, then Down: the next line starts at the item
    set(*window->Q_d, "item_code", QStringLiteral("PT-CK13"));
    set(*window->Q_d, "qty", QStringLiteral("1"));
    // The line must be posted before Down is sent, since only a finished last line can be followed
    // by a new one, and both required fields are filled for that.
    window->Q_d->post();
    window->Dbgd->setFocus();
    // The field's index is used as the grid column, which works while columns and fields are in
    // the same order; the assert below confirms it.
    window->Dbgd->setCurrentIndex(window->Dbgd->model()->index(0, window->Q_d->fieldByName(QStringLiteral("line_no"))->index()));
    ASSERT_EQ(currentColumn(window), "line_no");
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QApplication::sendEvent(window->Dbgd, &down);
    ASSERT_EQ(window->Q_d->state(), db::DataSetState::Insert);
    // Down on the last line appended a second one: number 2, at grid row 1 because rows count from
    // 0.
    EXPECT_EQ(line("line_no")->asInteger(), 2);
    EXPECT_EQ(window->Dbgd->currentIndex().row(), 1);
    EXPECT_EQ(currentColumn(window), "item_code");

    // from a column typed into, the new line keeps it
    set(*window->Q_d, "item_code", QStringLiteral("PT-NT06"));
    set(*window->Q_d, "qty", QStringLiteral("2"));
    window->Q_d->post();
    // Row 1 is the second line, now the last, so the next Down appends again. The cursor stands on
    // qty, a column a clerk types into, so it should not be moved to the item.
    window->Dbgd->setCurrentIndex(window->Dbgd->model()->index(1, window->Q_d->fieldByName(QStringLiteral("qty"))->index()));
    QApplication::sendEvent(window->Dbgd, &down);
    ASSERT_EQ(window->Q_d->state(), db::DataSetState::Insert);
    EXPECT_EQ(currentColumn(window), "qty");
    window->tbcancelClick();
}

TEST_F(MasterDetail, EnterLooksTheLineUpByParameter)
{
    // An existing order in edit mode, so the new line joins lines that are already saved.
    Tf_moduleinsert* window = openDocument("fPurchaseOrders", "PO2025007", "edit");
    ASSERT_NE(window, nullptr);
    window->Q_d->append();
    // The lookup works on the grid's selected column, so it has to be put on the item before Enter
    // is sent.
    window->Dbgd->setSelectedIndex(window->Q_d->fieldByName(QStringLiteral("item_code"))->index());
    // typed in another case, and with a quote that must stay a value
    set(*window->Q_d, "item_code", QStringLiteral("pt-ck13"));
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(window->Dbgd, &enter);
    // The lookup replaces what was typed with the code as stored, and fills the price from the
    // item's cost.
    EXPECT_EQ(line("item_code")->asString().trimmed(), QStringLiteral("PT-CK13"));
    EXPECT_DOUBLE_EQ(line("price")->asFloat(), std::stod(scalar("select cost from item where item_code='PT-CK13'")));

    prompts.clear();
    set(*window->Q_d, "item_code", QStringLiteral("x' or '1'='1"));
    // Joined into the statement as text, this value would make the condition true for every row
    // and the lookup would succeed. Passed as a parameter it is just a code that matches no item.
    window->LookupCurrentColumn();
    EXPECT_EQ(prompts.lastText(), QStringLiteral("數據輸入錯誤,查找數據失敗......"));
    // A failed lookup leaves the typed text in place for the clerk to correct.
    EXPECT_EQ(line("item_code")->asString(), QStringLiteral("x' or '1'='1"));

    // a column without a lookup row does nothing
    prompts.clear();
    window->Dbgd->setSelectedIndex(window->Q_d->fieldByName(QStringLiteral("remark"))->index());
    window->LookupCurrentColumn();
    EXPECT_TRUE(prompts.texts().isEmpty());
}

TEST_F(MasterDetail, BillOfMaterialsKeepsFractionsOfTheQuantityColumn)
{
    // a bill with whole and fractional per-unit quantities
    database.exec("delete from bomline where cprn_code='FG-GR150';"
                  "insert into bomline (cprn_code, line_no, item_code, qty) values"
                  " ('FG-GR150', 1, 'PT-SW01', 2), ('FG-GR150', 2, 'PT-CD18', 5), ('FG-GR150', 3, 'PT-NT06', 0.5)");
    // The bill has to be in the table before the expansion reads it, so the window is opened after
    // the insert.
    Tf_moduleinsert* window = openDocument("fPurchaseOrders", "PO2025007", "edit");
    ASSERT_NE(window, nullptr);
    const int before = window->Q_d->recordCount();
    // The product itself goes in as a line of quantity 3; the expansion then replaces it with its
    // parts.
    addLine(window, QStringLiteral("FG-GR150"), QStringLiteral("3"));
    window->ExpandBillOfMaterials();
    // One line was added, then removed again, and three parts came in: before + 1 - 1 + 3.
    ASSERT_EQ(window->Q_d->recordCount(), before + 3);
    QStringList lines;
    for (window->Q_d->first(); !window->Q_d->eof(); window->Q_d->next())
        lines << QString::number(line("line_no")->asInteger()) + QLatin1Char(':') + line("item_code")->asString().trimmed()
                     + QLatin1Char(':') + QString::number(line("qty")->asFloat());
    // The parts take over the number of the product's line, so numbering goes on at before + 1
    // without a gap. Each quantity is per unit times 3: 2 gives 6, 5 gives 15 and 0.5 gives 1.5,
    // which would be lost if quantities were rounded to whole numbers.
    EXPECT_EQ(lines.mid(before).join(QLatin1Char(',')),
              QStringLiteral("%1:PT-SW01:6,%2:PT-CD18:15,%3:PT-NT06:1.5").arg(before + 1).arg(before + 2).arg(before + 3));
    EXPECT_FALSE(lines.join(QLatin1Char(',')).contains(QStringLiteral("FG-GR150")));
    window->ebpostClick();
    // The cast to float8 drops trailing zeros, so 1.5 compares as text whatever scale the column
    // has.
    EXPECT_EQ(scalar("select string_agg(trim(item_code)||'='||qty::float8, ',' order by line_no) from poline where po_no='PO2025007' and line_no>"
                     + std::to_string(before)),
              "PT-SW01=6,PT-CD18=15,PT-NT06=1.5");
}

// Makes the save fail at the first row, then at the second and so on, and after each failure
// checks that nothing was stored and that the same click can be tried again. The window is never
// reloaded between attempts, so each one also proves that the previous failure left the edits
// whole.
TEST_F(MasterDetail, FailureAtEveryStatementWritesNothingAndKeepsTheEdits)
{
    // The triggers start with k=0, so they are harmless until failAt names a row.
    injectFailures();
    Tf_moduleinsert* window =
        newOrder(QStringLiteral("PO-K"), {QStringLiteral("PT-CK13"), QStringLiteral("PT-NT06"), QStringLiteral("PT-SW01")});
    ASSERT_NE(window, nullptr);
    // three lines and the header: four rows written, the lines first
    for (int k = 1; k <= 4; ++k) {
        SCOPED_TRACE(k);
        // Must come before each save, as it also sets the row counter back.
        failAt(k);
        const QString shown = withErrorDialog([&] { window->ebpostClick(); });
        // the three lines are written first, the header last
        EXPECT_TRUE(shown.contains(k < 4 ? QStringLiteral("injected failure on [poline]") : QStringLiteral("injected failure on [po]")))
            << shown.toStdString();
        EXPECT_FALSE(window->LastWriteSucceeded());
        EXPECT_EQ(count("po", "po_no='PO-K'"), "0");
        EXPECT_EQ(count("poline", "po_no='PO-K'"), "0");
        EXPECT_FALSE(module.SysConnect.inTransaction());
        // Lines written before the failure must count as pending again. With k=3, two lines had
        // already been accepted by the server and were rolled back, yet all three have to go out
        // on the next try.
        EXPECT_EQ(window->Q_d->pendingCount(), 3);
        EXPECT_TRUE(window->q_m->hasPendingChanges());
        // Save stays enabled and the grid stays open, so the clerk can correct and retry without
        // pressing edit again.
        EXPECT_TRUE(window->ebpost->isEnabled());
        EXPECT_FALSE(window->Dbgd->readOnly());
    }
    // No row has the number 0, so this save runs through.
    failAt(0);
    window->ebpostClick();
    EXPECT_TRUE(window->LastWriteSucceeded());
    EXPECT_EQ(count("poline", "po_no='PO-K'"), "3");
    EXPECT_EQ(count("po", "po_no='PO-K'"), "1");

    // an edit of a saved order fails at each of its statements alike
    window->TbeditClick();
    // Only the first line and the header change, so this save writes two rows: k=1 hits the line
    // and k=2 the header.
    window->Q_d->first();
    set(*window->Q_d, "qty", QStringLiteral("11"));
    window->Q_d->post();
    set(*window->q_m, "remark", QStringLiteral("changed"));
    for (int k = 1; k <= 2; ++k) {
        SCOPED_TRACE(k);
        failAt(k);
        withErrorDialog([&] { window->ebpostClick(); });
        // The old values read "-/1": no remark, and the quantity 1 the first line was created
        // with. At k=2 the line had already been updated to 11, so the 1 proves the rollback.
        EXPECT_EQ(scalar("select coalesce(remark,'-')||'/'||(select qty::int from poline where po_no='PO-K' and line_no=1) from po where po_no='PO-K'"),
                  "-/1");
        EXPECT_TRUE(window->Q_d->hasPendingChanges());
    }
    failAt(0);
    window->ebpostClick();
    EXPECT_EQ(scalar("select trim(remark)||'/'||(select qty::int from poline where po_no='PO-K' and line_no=1) from po where po_no='PO-K'"),
              "changed/11");
}

TEST_F(MasterDetail, LostConnectionRollsBackAndTheRetrySaves)
{
    Tf_moduleinsert* window = newOrder(QStringLiteral("PO-L"), {QStringLiteral("PT-CK13"), QStringLiteral("PT-NT06")});
    ASSERT_NE(window, nullptr);
    // the connection breaks while the header is written, after the lines
    database.exec("create function t_slow() returns trigger language plpgsql as $$ begin perform pg_sleep(30); return new; end $$;"
                  "create trigger t_slow before insert on po for each row execute function t_slow()");
    // Started before the save because the click blocks while the trigger sleeps. It finds the
    // sleeping session and ends it from outside, in the middle of the header's insert.
    auto killer = database.terminateSleepingSession();
    prompts.clear();
    window->ebpostClick();
    // Waits for the helper to finish and confirms that it really ended a session; otherwise the
    // failure below would have another cause.
    ASSERT_TRUE(killer.get());
    // Without this the retry would sleep in the trigger too.
    database.exec("drop trigger t_slow on po");
    // Copied now, because the second save could replace the last message.
    const QString shown = prompts.lastText();
    EXPECT_EQ(shown, QStringLiteral("與服務器的連接已經中斷,數據沒有保存,請再保存一次......"));
    EXPECT_FALSE(window->LastWriteSucceeded());
    EXPECT_FALSE(module.SysConnect.inTransaction());
    // Both lines had been sent before the break. They are pending again, so the retry writes them
    // anew.
    EXPECT_EQ(window->Q_d->pendingCount(), 2);
    EXPECT_EQ(count("po", "po_no='PO-L'"), "0");
    // The same click finds the connection gone, opens a new one and saves; the clerk does not have
    // to reopen the document.
    window->ebpostClick();
    EXPECT_TRUE(window->LastWriteSucceeded());
    EXPECT_EQ(count("poline", "po_no='PO-L'"), "2");
    EXPECT_FALSE(shown.isEmpty());
}

// No server can be reached at the save (the primary lost, no standby promoted yet): the clerk is
// told in their words, though the words cannot be read from the database then; the next save,
// once a server is back, writes the order. The client reaches the server through a link to its
// socket, which goes away together with the session.
TEST_F(MasterDetail, WithNoServerToReachTheLossIsToldInTheClerksWords)
{
    db::ConnectionString text = db::ConnectionString::parse(QString::fromStdString(database.adoConnectionString()));
    const auto servers = db::ConnectionString::endpoints(text.value(QStringLiteral("Data Source")));
    // A host that starts with a slash is a socket folder. Over TCP there is no file to take away,
    // and with several servers the client could turn to another, so the test is skipped in both
    // cases.
    if (servers.size() != 1 || !servers.first().host.startsWith(QLatin1Char('/')))
        GTEST_SKIP() << "needs the test server on a local socket";
    const QString port = servers.first().port.isEmpty() ? QStringLiteral("5432") : servers.first().port;
    // The client library builds this file name from the folder and the port, so the link needs the
    // same name to be found; 5432 is its default port.
    const QString socket = servers.first().host + QStringLiteral("/.s.PGSQL.") + port;
    QTemporaryDir folder;
    const QString link = folder.path() + QStringLiteral("/.s.PGSQL.") + port;
    ASSERT_TRUE(QFile::link(socket, link));
    text.setValue(QStringLiteral("Data Source"), folder.path() + QLatin1Char(':') + port);
    // The program's connection now goes through the link, while the test's own database object
    // keeps its direct route and can still end sessions and count rows.
    module.SysConnect.setConnectionString(text.toString());
    module.SysConnect.open();
    // The login is repeated because the connection was opened anew.
    login("admin");

    Tf_moduleinsert* window = newOrder(QStringLiteral("PO-N"), {QStringLiteral("PT-CK13"), QStringLiteral("PT-NT06")});
    ASSERT_NE(window, nullptr);
    // Removes the link only, not the server's socket. It goes before the session is ended, so
    // there is no moment in which the client could reconnect.
    QFile::remove(link);
    // The process id is that of the window's own session. The second argument waits up to 10000
    // milliseconds for it to be gone, so the save is sure to meet a dead connection.
    database.exec("select pg_terminate_backend(" + std::to_string(PQbackendPID(module.SysConnect.rawHandle())) + ", 10000)");
    prompts.clear();
    window->ebpostClick();
    // The whole list is compared, so a second message about the failed reconnect would fail the
    // test as well.
    EXPECT_EQ(prompts.texts(), QStringList{QStringLiteral("與服務器的連接已經中斷,數據沒有保存,請再保存一次......")});
    EXPECT_FALSE(window->LastWriteSucceeded());
    EXPECT_EQ(window->Q_d->pendingCount(), 2);

    // Restoring the link is all that is needed; the next save reconnects through it.
    ASSERT_TRUE(QFile::link(socket, link));
    window->ebpostClick();
    EXPECT_TRUE(window->LastWriteSucceeded()) << prompts.lastText().toStdString();
    EXPECT_EQ(count("poline", "po_no='PO-N'"), "2");
}

TEST_F(MasterDetail, ApprovedOrdersAreNeitherSavedNorDeleted)
{
    Tf_moduleinsert* window = openDocument("fPurchaseOrders", "PO2025004", "edit");
    ASSERT_NE(window, nullptr);
    // Edit mode opens on an approved order all the same, and the change is accepted in the window.
    // The refusal comes only with the save.
    window->Q_d->first();
    set(*window->Q_d, "qty", QStringLiteral("999"));
    // the database refuses, in the clerk's words; the edits stay
    EXPECT_EQ(withErrorDialog([&] { window->ebpostClick(); }), QStringLiteral("單據已經批準(審核),不能進行修改操作......"));
    EXPECT_TRUE(window->Q_d->hasPendingChanges());
    // The largest quantity is still 300; had the 999 been written, it would be the maximum.
    EXPECT_EQ(scalar("select max(qty)::int from poline where po_no='PO2025004'"), "300");
    // Gives up the refused edit first, so the delete is judged on its own.
    window->tbcancelClick();
    // The delete still asks its question; the refusal comes after the clerk has agreed.
    prompts.answer(ui::mrYes, QStringLiteral("確定要刪除當前記錄嗎"));
    EXPECT_EQ(withErrorDialog([&] { window->ebdeleteClick(); }), QStringLiteral("單據已經批準(審核),不能刪除......"));
    EXPECT_FALSE(window->LastWriteSucceeded());
    EXPECT_EQ(count("poline", "po_no='PO2025004'"), "2");
}

// Approved by another clerk while it was open: the save is refused and the edits stay; 放棄 then
// shows the document as the server holds it, approved, not as it was read.
TEST_F(MasterDetail, CancelAfterARefusedSaveShowsTheStatusTheServerHolds)
{
    Tf_moduleinsert* window = openDocument("fPurchaseOrders", "PO2025009", "edit");
    ASSERT_NE(window, nullptr);
    // The window must have read the order as unapproved, otherwise the change made behind it would
    // prove nothing.
    ASSERT_EQ(window->q_m->fieldByName(QStringLiteral("status"))->asString().trimmed(), QStringLiteral("NA"));
    // Runs outside the window, whose header still holds NA when the remark is typed.
    database.exec("update po set status='OP' where po_no='PO2025009'");
    set(*window->q_m, "remark", QStringLiteral("late"));
    EXPECT_EQ(withErrorDialog([&] { window->ebpostClick(); }), QStringLiteral("單據已經批準(審核),不能進行修改操作......"));
    EXPECT_EQ(window->q_m->fieldByName(QStringLiteral("remark"))->asString().trimmed(), QStringLiteral("late")); // kept
    // The cancel after a refused save reads the header again, so the status becomes OP while the
    // window stays on the same order.
    window->tbcancelClick();
    EXPECT_EQ(window->q_m->fieldByName(QStringLiteral("po_no"))->asString().trimmed(), QStringLiteral("PO2025009"));
    EXPECT_EQ(window->q_m->fieldByName(QStringLiteral("status"))->asString().trimmed(), QStringLiteral("OP"));
    EXPECT_FALSE(window->HasPendingChanges());
    // a plain 放棄 reads nothing again
    const int opens = window->HeaderOpenCount();
    window->TbeditClick();
    window->tbcancelClick();
    EXPECT_EQ(window->HeaderOpenCount(), opens);
}

// Refuses the delete of the header with a trigger, so the lines have to survive with it, then
// removes the trigger and repeats the same click on the same window.
TEST_F(MasterDetail, DeleteTakesTheLinesAndAFailureIsRolledBackAndReported)
{
    database.exec("create function t_refuse() returns trigger language plpgsql as $$ begin raise exception 'header kept'; end $$;"
                  "create trigger t_refuse before delete on po for each row execute function t_refuse();");
    Tf_moduleinsert* window = openDocument("fPurchaseOrders", "PO2025008", "");
    ASSERT_NE(window, nullptr);
    const std::string lines = count("poline", "po_no='PO2025008'");
    // With no lines at the start, the comparison after the failed delete would hold without any
    // rollback.
    ASSERT_NE(lines, "0");
    prompts.answer(ui::mrYes, QStringLiteral("確定要刪除當前記錄嗎....?"));
    // The error text is caught as shown, so the server's reason must reach the clerk.
    const QString shown = withErrorDialog([&] { window->ebdeleteClick(); });
    EXPECT_TRUE(shown.contains(QStringLiteral("header kept"))) << shown.toStdString();
    EXPECT_FALSE(window->LastWriteSucceeded());
    EXPECT_EQ(count("poline", "po_no='PO2025008'"), lines);
    EXPECT_FALSE(module.SysConnect.inTransaction());

    database.exec("drop trigger t_refuse on po");
    // The first answer was used by the failed attempt, and the question is asked again.
    prompts.answer(ui::mrYes, QStringLiteral("確定要刪除當前記錄嗎....?"));
    window->ebdeleteClick();
    EXPECT_TRUE(window->LastWriteSucceeded());
    EXPECT_EQ(count("poline", "po_no='PO2025008'"), "0");
    EXPECT_EQ(count("po", "po_no='PO2025008'"), "0");
}

// Two clerks on one order: the window of one, a batch on its own connection for the other.
TEST_F(MasterDetail, TwoClerksLoseNoUpdateAndSeeOnlyRealConflicts)
{
    struct Case {
        const char* name;
        int windowLine;      // the line the window changes (0: the header's remark)
        int otherLine;       // the line the other clerk changes (0: the header's remark)
        bool otherDeletes;   // the other clerk deletes that line
        bool otherFirst;     // who saves first
        bool conflict;       // the second save is a real conflict
    };
    const Case cases[] = {
        {"different lines, window first", 1, 2, false, false, false},
        {"different lines, other first", 1, 2, false, true, false},
        {"header and a line", 0, 2, false, true, false},
        {"a line and the header", 1, 0, false, true, false},
        {"same line, other first", 1, 1, false, true, true},
        {"same line, window first", 1, 1, false, false, true},
        {"line deleted by the other", 1, 1, true, true, true},
    };
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets an order of its own, so what an earlier case saved or left behind cannot
        // disturb it.
        const std::string po = "PO-C" + std::to_string(++round);
        database.exec("insert into po (po_no, supp_code, status) values ('" + po + "', 'S001', 'NA');"
                      "insert into poline (po_no, line_no, item_code, qty) values ('" + po + "', 1, 'PT-CK13', 1), ('" + po
                      + "', 2, 'PT-NT06', 2)");
        // Both sides must read the order before either saves, or the second would start from the
        // new values and no conflict could arise.
        Tf_moduleinsert* window = openDocument("fPurchaseOrders", po.c_str(), "edit");
        ASSERT_NE(window, nullptr);

        db::Connection other(QString::fromStdString(database.adoConnectionString()));
        other.open();
        db::Query lines(&other), header(&other);
        // In batch mode a post only marks the change; it reaches the server with updateBatch, so
        // the test decides when the other clerk saves.
        lines.setLockType(db::LockType::BatchOptimistic);
        header.setLockType(db::LockType::BatchOptimistic);
        lines.setSql(QString::fromStdString("select * from poline where po_no='" + po + "' order by line_no"));
        header.setSql(QString::fromStdString("select * from po where po_no='" + po + "'"));
        lines.open();
        header.open();
        // The set that the other clerk changes and later saves; the second query stays open and
        // unchanged.
        db::DataSet& otherSet = c.otherLine ? static_cast<db::DataSet&>(lines) : header;
        // Record numbers count from 1 and the rows are sorted by line_no, so here the record
        // number equals the line number.
        if (c.otherLine)
            lines.setRecNo(c.otherLine);
        if (c.otherDeletes)
            lines.deleteRecord();
        else {
            otherSet.edit();
            set(otherSet, c.otherLine ? "qty" : "remark", QStringLiteral("50"));
            otherSet.post();
        }

        if (c.windowLine) {
            window->Q_d->setRecNo(c.windowLine);
            set(*window->Q_d, "qty", QStringLiteral("40"));
            window->Q_d->post();
        } else {
            set(*window->q_m, "remark", QStringLiteral("40"));
        }

        QString shown;
        // the window tells of a conflict in the clerk's language and offers the saved version
        auto saveWindow = [&] {
            prompts.clear();
            // The question is expected only when the window saves second and loses. Declining it
            // keeps the clerk's own version with its pending edits, which is checked below.
            if (c.conflict && c.otherFirst)
                prompts.answer(ui::mrNo, QStringLiteral("是否顯示已保存的單據"));
            window->ebpostClick();
            shown = prompts.lastText();
        };
        bool otherFailed = false;
        auto saveOther = [&] {
            try {
                otherSet.updateBatch();
            } catch (const db::ConflictError&) {
                otherFailed = true;
            }
        };
        // The first save always meets the values it has read; only the second can find a changed
        // or deleted row.
        if (c.otherFirst) {
            saveOther();
            saveWindow();
        } else {
            saveWindow();
            saveOther();
        }
        const bool windowFailed = !window->LastWriteSucceeded();
        // The two results are joined, so a false alarm in a harmless case fails just as a missed
        // conflict does.
        EXPECT_EQ(windowFailed || otherFailed, c.conflict) << shown.toStdString();
        if (c.conflict) {
            // the loser is the second; its edits stay for a retry
            if (c.otherFirst) {
                EXPECT_TRUE(windowFailed);
                EXPECT_TRUE(shown.startsWith(QStringLiteral("單據已經被其他用戶"))) << shown.toStdString();
                EXPECT_TRUE(window->Q_d->hasPendingChanges());
                EXPECT_FALSE(module.SysConnect.inTransaction());
            } else {
                EXPECT_TRUE(otherFailed);
                EXPECT_TRUE(otherSet.hasPendingChanges());
            }
            // The losing edits are dropped and the round ends here, since the check below holds
            // only when both saves went through.
            window->tbcancelClick();
            continue;
        }
        // both updates are in the database
        const std::string remark = scalar("select coalesce(trim(remark),'-') from po where po_no='" + po + "'");
        const std::string qty1 = scalar("select qty::int from poline where po_no='" + po + "' and line_no=1");
        const std::string qty2 = scalar("select qty::int from poline where po_no='" + po + "' and line_no=2");
        const std::string mine = c.windowLine == 1 ? qty1 : remark;
        const std::string theirs = c.otherLine == 2 ? qty2 : c.otherLine == 1 ? qty1 : remark;
        EXPECT_EQ(mine, "40");
        EXPECT_EQ(theirs, "50");
    }
}

TEST_F(MasterDetail, ASavedChangeNamesItsClerkAsTheLastModifier)
{
    // the stamp that tells the next clerk, in a conflict, who changed the document
    database.exec("insert into po (po_no, supp_code, status) values ('PO-MOD', 'S001', 'NA');"
                  "insert into poline (po_no, line_no, item_code, qty) values ('PO-MOD', 1, 'PT-CK13', 1)");
    // The name expected in modiuser is that of this login.
    login("admin");
    Tf_moduleinsert* window = openDocument("fPurchaseOrders", "PO-MOD", "edit");
    ASSERT_NE(window, nullptr);
    window->show();
    QApplication::processEvents();
    window->activateWindow();
    // Key presses go to the focused field, and focus needs an active window, so the test waits for
    // the window system here.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    // typed into the panel as a clerk types, saved with F5
    TDBEdit* remark = nullptr;
    // The panel builds its edits itself, so the right one is found by the field it shows, whatever
    // the case of the name.
    for (TDBEdit* edit : RecordPanelWidget(window->dbgm)->findChildren<TDBEdit*>())
        if (edit->dataField().compare(QStringLiteral("remark"), Qt::CaseInsensitive) == 0)
            remark = edit;
    ASSERT_NE(remark, nullptr);
    remark->setFocus();
    QTest::keyClicks(remark, QStringLiteral("changed"));
    // on to a line before saving, which posts the header's change (it waits in the batch)
    remark->updateRecord();
    // The header change is posted before a line is touched, so at save time the record is no
    // longer in edit. The modifier's name must be stored for such a waiting change too.
    window->q_m->post();
    set(*window->Q_d, "qty", QStringLiteral("7"));
    window->Q_d->post();
    window->ebpostClick();
    ASSERT_TRUE(window->LastWriteSucceeded());
    EXPECT_EQ(scalar("select trim(remark) || '/' || coalesce(trim(modiuser), '-') from po where po_no='PO-MOD'"), "changed/admin");
    EXPECT_EQ(scalar("select qty::int from poline where po_no='PO-MOD'"), "7");
}

TEST_F(MasterDetail, ThirdQueryFollowsTheCurrentLine)
{
    // No document number is given, so the test works with whichever receipt the window opens on
    // and only requires that it has lines.
    TF_threequ* window = openDocument<TF_threequ>("fReceiptStock", nullptr, "");
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->Q_d->isActive());
    ASSERT_FALSE(window->Q_d->isEmpty());
    EXPECT_TRUE(window->TabSheet2->tabVisible());
    EXPECT_EQ(window->TabSheet2->caption(), QStringLiteral("數據編輯"));
    EXPECT_EQ(window->TabThird->caption(), QStringLiteral("物料庫存"));
    // Moving to the first line is what the third query has to react to: it must then hold the
    // stock rows of that line's item.
    window->Q_d->first();
    const QString item = line("item_code")->asString().trimmed();
    ASSERT_TRUE(window->Q_third->isActive());
    // Both sides are turned into text because count returns text.
    EXPECT_EQ(QString::number(window->Q_third->recordCount()),
              QString::fromStdString(count("stock", "item_code='" + item.toStdString() + "'")));
    EXPECT_EQ(window->Q_third->fieldByName(QStringLiteral("qty"))->displayLabel(), QStringLiteral("庫存數量"));
}

TEST_F(MasterDetail, TheEditOnlyKindNeverInserts)
{
    Tf_moduleinsert* window = openDocument("fReceiptCorrections", nullptr, "edit");
    ASSERT_NE(window, nullptr);
    window->show();
    EXPECT_TRUE(window->Tbinsert->isHidden());
    const int before = window->q_m->recordCount();
    // Leaves edit mode first, so the insert is tried from the state in which it would normally be
    // allowed.
    window->tbcancelClick();
    // Calls the handler directly, past the hidden button, so the refusal has to come from the
    // handler itself.
    window->TbinsertClick();
    EXPECT_EQ(window->q_m->state(), db::DataSetState::Browse);
    EXPECT_EQ(window->q_m->recordCount(), before);
}

// Walks the focus with real Tab presses from the first editable header field until a grid has it,
// and compares the fields visited with those a clerk can type into.
TEST_F(MasterDetail, TabRunsThroughTheEditableHeaderFieldsAndThenToTheLines)
{
    const struct {
        const char* form;
        const char* party; // the header's third field, required with the first
    } cases[] = {{"fPurchaseOrders", "S001"}, {"fSalesOrders", "C001"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.form);
        Tf_moduleinsert* window = openDocument(c.form, nullptr, "insert");
        ASSERT_NE(window, nullptr);
        // The first and third fields are filled in because leaving the header with a required
        // field empty would be refused and the walk would never reach the lines.
        window->q_m->field(0)->setAsString(QStringLiteral("TAB-1"));
        window->q_m->field(2)->setAsString(QString::fromLatin1(c.party));
        prompts.clear();
        window->show();
        QApplication::processEvents();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        // the header fields a clerk can type into, in the panel's order
        QList<QWidget*> editable;
        for (QWidget* w : RecordPanelWidget(window->dbgm)->findChildren<QWidget*>()) {
            auto* edit = qobject_cast<TDBEdit*>(w);
            // isVisible is true only for a widget on the screen, so the list can be built only
            // after the window is shown.
            if (edit && edit->isVisible() && !edit->isReadOnly())
                editable << edit;
        }
        // With fewer fields the walk would prove little about the order between them.
        ASSERT_GT(editable.size(), 2);
        editable.first()->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), editable.first())
            << QApplication::focusWidget()->objectName().toStdString() << " enabled " << editable.first()->isEnabled()
            << " window " << editable.first()->isActiveWindow();
        QList<QWidget*> visited;
        QWidget* reached = nullptr;
        // The limit of 60 steps ends the loop if focus goes round in the header; reached then
        // stays null and the assert below lists the path taken.
        for (int i = 0; i < 60 && !reached; ++i) {
            QWidget* focus = QApplication::focusWidget();
            ASSERT_NE(focus, nullptr);
            // The grid ends the walk before it is recorded, so visited holds header widgets only.
            if (qobject_cast<TDBGrid*>(focus)) {
                reached = focus;
                break;
            }
            visited << focus;
            QTest::keyClick(focus, Qt::Key_Tab);
        }
        QStringList names;
        for (QWidget* w : visited)
            names << w->objectName() + QLatin1Char(':') + QString::fromLatin1(w->metaObject()->className());
        ASSERT_NE(reached, nullptr) << "Tab never reached the lines: " << names.join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(reached->isVisible());
        // nothing but the editable fields, each once, before the lines
        EXPECT_EQ(visited.size(), editable.size()) << names.join(QLatin1Char(' ')).toStdString();
        for (QWidget* w : editable)
            EXPECT_TRUE(visited.contains(w)) << w->objectName().toStdString();
        // The required fields were filled, so passing from header to lines raises no message.
        EXPECT_EQ(prompts.texts(), QStringList());
        // Ctrl+S is the lines' column settings here: F5 alone saves
        EXPECT_TRUE(ui::shownHint(window->ebpost).contains(QStringLiteral("F5")));
        EXPECT_FALSE(ui::shownHint(window->ebpost).contains(QStringLiteral("Ctrl+S")));
        // The typed values are given up first, so closing has nothing to ask about.
        window->tbcancelClick();
        window->close();
    }
}

TEST_F(MasterDetail, AHeaderRefusedOnTheWayToTheLinesIsToldOnceAndKeepsTheKeyboard)
{
    Tf_moduleinsert* window = openDocument("fPurchaseOrders", nullptr, "insert");
    ASSERT_NE(window, nullptr);
    // Only the key is filled; the supplier stays empty and is the field the header is refused for.
    window->q_m->field(0)->setAsString(QStringLiteral("TAB-2"));
    window->show();
    QApplication::processEvents();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    prompts.clear();
    // the clerk tabs into the lines with the supplier empty: told once, back in the header
    QFocusEvent tabbedIn(QEvent::FocusIn, Qt::TabFocusReason);
    // The event is sent straight to the grid with the Tab reason, which the window takes as the
    // clerk moving on to the lines.
    QApplication::sendEvent(window->Dbgd, &tabbedIn);
    QApplication::processEvents();
    ASSERT_EQ(prompts.texts().size(), 1) << prompts.texts().join(QLatin1Char('|')).toStdString();
    QWidget* supplier = RecordPanelControl(window->dbgm, QStringLiteral("supp_code"));
    ASSERT_NE(supplier, nullptr);
    // The keyboard has to be in the field that was missing, not just somewhere in the header.
    EXPECT_EQ(QApplication::focusWidget(), supplier);
    // the message closing gives the window back its focus: that is no second move to the lines
    QFocusEvent windowBack(QEvent::FocusIn, Qt::ActiveWindowFocusReason);
    // The grid gets focus again, now with the reason that the window became active. If every
    // focus-in counted as entering the lines, the message would come back each time it was closed.
    QApplication::sendEvent(window->Dbgd, &windowBack);
    QApplication::processEvents();
    EXPECT_EQ(prompts.texts().size(), 1) << prompts.texts().join(QLatin1Char('|')).toStdString();
    window->tbcancelClick();
    window->close();
}

TEST_F(MasterDetail, ANewOrderSavedWithRefreshAfterSavingShowsInTheListWithItsLines)
{
    Tf_moduleinsert* window = newOrder(QStringLiteral("PO-REF"), {QStringLiteral("PT-CK13"), QStringLiteral("PT-NT06")});
    ASSERT_NE(window, nullptr);
    // The list that belongs to the window just opened. Its count is taken before the save, as the
    // new order is not in it yet.
    TF_insert* list = lists.last();
    const int before = list->q_brow->recordCount();
    window->SetSaveAfRef(true);
    window->ebpostClick();
    ASSERT_TRUE(window->LastWriteSucceeded()) << prompts.lastText().toStdString();
    // The list was read again by the save: it has one row more and stands on the new order.
    EXPECT_EQ(list->q_brow->recordCount(), before + 1);
    EXPECT_EQ(list->q_brow->fieldByName(QStringLiteral("po_no"))->asString().trimmed(), QStringLiteral("PO-REF"));
    db::Query::followAllMastersNow();
    // After the list has been read again, the entry window must still be on the saved order with
    // both lines, and rereading must not make them look changed.
    EXPECT_EQ(window->q_m->fieldByName(QStringLiteral("po_no"))->asString().trimmed(), QStringLiteral("PO-REF"));
    EXPECT_EQ(window->Q_d->recordCount(), 2);
    EXPECT_FALSE(window->Q_d->hasPendingChanges());
}

} // namespace
