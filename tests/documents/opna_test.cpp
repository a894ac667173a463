#include "documentfixture.h"

#include "statusactions.h"
#include "tf_opdet.h"
#include "tf_opna.h"

#include "formdispatcher.h"
#include "tmain.h"

#include "shortcut.h"
#include "tlabel.h"
#include "tmenuitem.h"
#include "tpopupmenu.h"
#include "uievents.h"

#include "tapplication.h"
#include "tcolumn.h"
#include "tdatasource.h"
#include "ttoolbutton.h"

#include <QApplication>
#include <QDate>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>

#include "error.h"
#include "formatsettings.h"

namespace {

using documents_test::DocumentFixture;

class Approval : public DocumentFixture {
protected:
    TF_OpNa* openApproval(const char* form)
    {
        auto* window = qobject_cast<TF_OpNa*>(OpenFormWindow(QString::fromLatin1(form), QStringLiteral("opna"), QStringLiteral("approval"), QString()));
        approvals << window;
        return window;
    }
    void TearDown() override
    {
        for (const QPointer<TF_OpNa>& window : approvals)
            delete window.data();
        DocumentFixture::TearDown();
    }
    QList<QPointer<TF_OpNa>> approvals;
};

TEST_F(Approval, ApprovesTheSelectedRowsInOneBatchAndColoursThem)
{
    database.exec("insert into po (po_no, supp_code, status) values ('PO2025099', 'S001', 'NA')");
    TF_OpNa* window = openApproval("fPurchaseApproval");
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->StatusField(), QStringLiteral("status"));
    ASSERT_TRUE(window->q_brow->isActive());
    EXPECT_FALSE(window->TbOp->isHidden());
    EXPECT_FALSE(window->tbcancel->isHidden());

    // five open orders selected
    QStringList chosen;
    for (int row = 0; row < window->q_brow->rowCount() && chosen.size() < 5; ++row) {
        window->q_brow->setRecNo(row + 1);
        if (window->q_brow->fieldByName(QStringLiteral("status"))->asString().trimmed() != QLatin1String("NA"))
            continue;
        EXPECT_EQ(window->RowBackground(row), QColor(166, 202, 240));
        EXPECT_EQ(window->RowForeground(row), QColor(255, 0, 0));
        // drawn in the status colours until chosen: a chosen row shows as chosen
        QImage canvas(8, 8, QImage::Format_RGB32);
        QPainter painter(&canvas);
        TDBGrid::DrawCell cell;
        cell.painter = &painter;
        cell.rect = canvas.rect();
        cell.row = row;
        cell.background = Qt::white;
        window->db->drawColumnCell(cell);
        EXPECT_EQ(cell.background, QColor(166, 202, 240));
        cell.background = Qt::darkBlue;
        cell.selected = true;
        window->db->drawColumnCell(cell);
        EXPECT_EQ(cell.background, QColor(Qt::darkBlue));
        window->db->selectRow(row, true);
        chosen << window->q_brow->fieldByName(QStringLiteral("po_no"))->asString().trimmed();
    }
    ASSERT_EQ(chosen.size(), 5);
    // the clerk is on the third chosen order
    ASSERT_TRUE(window->q_brow->locate(QStringLiteral("po_no"), chosen.at(2)));
    const int refreshes = window->RefreshCount();
    window->TbOpClick();
    EXPECT_EQ(window->RefreshCount(), refreshes + 1);
    EXPECT_EQ(window->q_brow->fieldByName(QStringLiteral("po_no"))->asString().trimmed(), chosen.at(2));
    EXPECT_EQ(window->db->selectedRows().size(), 1);
    EXPECT_EQ(scalar("select count(*) from po where status='OP' and po_no in ('" + chosen.join(QStringLiteral("','")).toStdString() + "')"), "5");
    EXPECT_FALSE(window->q_brow->hasPendingChanges());

    // cancelling an audited order needs no other status first
    database.exec("update po set status='FP' where po_no='PO2025001'");
    window->RefreshClick();
    const int row = window->q_brow->findRow(QStringLiteral("po_no"), {QStringLiteral("PO2025001")});
    ASSERT_GE(row, 0);
    EXPECT_EQ(window->RowBackground(row), QColor(192, 220, 192));
    EXPECT_EQ(window->RowForeground(row), QColor(128, 0, 128));
    window->q_brow->setRecNo(row + 1); // the clerk clicks it
    window->db->selectRow(row, true);
    window->TbNaClick();
    EXPECT_EQ(scalar("select status from po where po_no='PO2025001'"), "NA");

    // the row the clerk was on stays current, and chosen, after the list is read again
    EXPECT_EQ(window->q_brow->fieldByName(QStringLiteral("po_no"))->asString().trimmed(), QStringLiteral("PO2025001"));
    ASSERT_EQ(window->db->selectedRows().size(), 1);
    EXPECT_EQ(window->q_brow->rowOf(window->db->selectedRows().first()), window->q_brow->currentRow());
    EXPECT_EQ(window->db->currentIndex().row(), window->q_brow->currentRow());

    // nothing selected
    window->db->clearRowSelection();
    prompts.clear();
    window->TbFpClick();
    // said in the clerk's language (traditional Chinese here)
    EXPECT_EQ(prompts.lastText(), QStringLiteral("沒有定義狀態字段或狀態字段錯誤,或者沒有選擇記錄,請在窗體定義中設定......"));
}

// A status change the database refuses (the order is closed) leaves no stale change behind: the
// rows show what the server holds, the next status change of another order goes through, and a
// list under a refused entry window moves without a word.
TEST_F(Approval, ARefusedStatusChangeLeavesTheRowsAsTheServerHasThem)
{
    scalar("select prmoncalc('2025-03-31')");
    TF_OpNa* window = openApproval("fPurchaseApproval");
    ASSERT_NE(window, nullptr);
    const auto statusOf = [&](const char* order) {
        const int row = window->q_brow->findRow(QStringLiteral("po_no"), {QString::fromLatin1(order)});
        return row < 0 ? QString() : window->q_brow->value(row, window->q_brow->fieldByName(QStringLiteral("status"))->index()).toString().trimmed();
    };
    window->db->selectRow(window->q_brow->findRow(QStringLiteral("po_no"), {QStringLiteral("PO2025004")}), true);
    EXPECT_EQ(withErrorDialog([&] { window->TbNaClick(); }), QStringLiteral("單據已經月結,不能進行修改操作......"));
    EXPECT_FALSE(window->q_brow->hasPendingChanges());
    EXPECT_EQ(statusOf("PO2025004"), QStringLiteral("OP"));
    window->db->clearRowSelection();
    window->db->selectRow(window->q_brow->findRow(QStringLiteral("po_no"), {QStringLiteral("PO2025009")}), true);
    {
        support::ModalScript noDialog; // an error dialog would fail the test
        window->TbOpClick();
    }
    EXPECT_EQ(scalar("select status from po where po_no='PO2025009'"), "OP");
    EXPECT_EQ(scalar("select status from po where po_no='PO2025004'"), "OP");

    // the status action of an entry window the same
    Tf_moduleinsert* entry = openDocument("fPurchaseOrders", "PO2025004", "");
    ASSERT_NE(entry, nullptr);
    TNaaction cancel;
    EXPECT_THROW(cancel.ApplyStatus(*entry->q_m), db::Error);
    EXPECT_FALSE(entry->q_m->hasPendingChanges());
    EXPECT_EQ(entry->q_m->fieldByName(QStringLiteral("status"))->asString().trimmed(), QStringLiteral("OP"));
    TF_insert* list = lists.last();
    prompts.clear();
    {
        support::ModalScript noDialog;
        list->q_brow->next();
        list->q_brow->prior();
        db::Query::followAllMastersNow();
    }
    EXPECT_TRUE(prompts.texts().isEmpty()) << prompts.lastText().toStdString();
    EXPECT_EQ(scalar("select status from po where po_no='PO2025004'"), "OP");
}

// A long approval list is shown and painted while its rows still arrive: its rights, column
// settings and captions are read before the list opens, and painting its rows' colours does not
// wait for the rest.
TEST_F(Approval, ALongListIsShownWhileItsRowsStillArrive)
{
    database.exec("insert into po (po_no, supp_code, status) select 'PL' || lpad(i::text, 6, '0'), 'S001', 'NA'"
                  " from generate_series(1, 30000) i");
    TF_OpNa* window = openApproval("fPurchaseApproval");
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    window->db->viewport()->repaint();
    ASSERT_TRUE(window->q_brow->isActive());
    EXPECT_TRUE(window->q_brow->isFetching());
    EXPECT_FALSE(window->TbOp->isHidden());
    window->q_brow->fetchAll();
    EXPECT_EQ(std::to_string(window->q_brow->recordCount()), count("po", "true"));
}

TEST_F(Approval, ConditionLineRecordCountAndPopup)
{
    QPointer<Tmain> main = createForm<Tmain>();
    TF_OpNa* window = openApproval("fPurchaseApproval");
    ASSERT_NE(window, nullptr);
    const QString all = QString::fromStdString(count("po", "true"));
    EXPECT_EQ(window->LbDefCon->caption(), QStringLiteral("窗體默認條件：全部"));
    EXPECT_EQ(window->LbFilter->caption(), QStringLiteral("全部"));
    EXPECT_EQ(main->panelText(Tmain::RecordCountPanel), QStringLiteral("當前記錄數: ") + all);

    // a filter changes the second line and the count only
    window->q_brow->SetNewFielterText(QStringLiteral("狀態 = NA"));
    window->q_brow->setFilter(QStringLiteral("status = 'NA'"));
    window->q_brow->setFiltered(true);
    support::flushEvents();
    EXPECT_EQ(window->LbFilter->caption(), QStringLiteral("狀態 = NA"));
    EXPECT_EQ(window->LbDefCon->caption(), QStringLiteral("窗體默認條件：全部"));
    EXPECT_EQ(main->panelText(Tmain::RecordCountPanel),
              QStringLiteral("當前記錄數: ") + QString::fromStdString(count("po", "status='NA'")));
    window->q_brow->SetNewFielterText(QString());
    window->RefreshClick();
    EXPECT_EQ(main->panelText(Tmain::RecordCountPanel), QStringLiteral("當前記錄數: ") + all);

    // the popup: the status commands with their keys, the window's print and column settings
    ASSERT_EQ(TPopupMenu::assigned(window->db), window->PopupMenu1);
    struct Item {
        TMenuItem* item;
        const char* caption;
        QKeySequence key;
    };
    for (const Item& i : {Item{window->N1, "批準", QKeySequence(Qt::CTRL | Qt::Key_O)},
                          Item{window->N2, "取消", QKeySequence(Qt::CTRL | Qt::Key_N)},
                          Item{window->N3, "審核", QKeySequence()},
                          Item{window->N5, "列        印", QKeySequence(Qt::CTRL | Qt::Key_P)},
                          Item{window->N6, "顯示列屬性設定", QKeySequence(Qt::CTRL | Qt::Key_S)}}) {
        EXPECT_EQ(i.item->caption(), QString::fromUtf8(i.caption));
        EXPECT_EQ(i.item->shortcut(), i.key) << i.caption;
    }
    const int row = window->q_brow->findRow(QStringLiteral("po_no"), {QStringLiteral("PO2025002")});
    ASSERT_GE(row, 0);
    window->db->selectRow(row, true);
    window->N1->click();
    EXPECT_EQ(scalar("select status from po where po_no='PO2025002'"), "OP");

    // Ctrl+N in the grid is the window's cancel, before any shortcut of the application
    window->db->selectRow(window->q_brow->findRow(QStringLiteral("po_no"), {QStringLiteral("PO2025002")}), true);
    QKeyEvent override(QEvent::ShortcutOverride, Qt::Key_N, Qt::ControlModifier);
    override.ignore();
    QApplication::sendEvent(window->db, &override);
    EXPECT_TRUE(override.isAccepted());
    window->activateWindow();
    window->db->setFocus();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_N, Qt::ControlModifier);
    QApplication::sendEvent(QApplication::focusWidget() ? QApplication::focusWidget() : window->db, &press);
    EXPECT_EQ(scalar("select status from po where po_no='PO2025002'"), "NA");

    // the list closed: the count goes back to 0
    window->q_brow->close();
    EXPECT_EQ(main->panelText(Tmain::RecordCountPanel), QStringLiteral("當前記錄數: 0"));
    delete main.data();
}

TEST_F(Approval, PopupItemsShowTheKeysTheyAnswer)
{
    // the browse list's items read as F2, F3, F5 and Ctrl+P, not as digits and letters
    TF_insert* list = openList("fPurchaseOrders");
    ASSERT_NE(list, nullptr);
    QStringList keys;
    for (TMenuItem* item : list->PopupMenu1->items()->items())
        if (!item->objectName().isEmpty())
            keys << item->objectName() + QLatin1Char('=') + item->shortcut().toString(QKeySequence::PortableText);
    EXPECT_EQ(keys.join(QLatin1Char(' ')), QStringLiteral("N1=F2 N2=F3 N3=F5 N4= N5=Ctrl+P N6=Ctrl+S miHistory=Ctrl+H"));
}

TEST_F(Approval, RightsAndDefinitionRowsGovernTheButtons)
{
    login("amy");
    TF_OpNa* window = openApproval("fPurchaseApproval");
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(window->TbOp->isHidden());
    EXPECT_FALSE(window->TbNa->isHidden());
    EXPECT_TRUE(window->TbFp->isHidden()); // amy may not audit
    window->TbFpClick();
    EXPECT_TRUE(prompts.texts().isEmpty());

    // without a q_m row the detail button goes; without q_opfield nothing loads
    login("admin");
    database.exec("delete from form where name='fSalesApproval' and control='q_m'");
    TF_OpNa* sales = openApproval("fSalesApproval");
    ASSERT_NE(sales, nullptr);
    EXPECT_TRUE(sales->tbcancel->isHidden());
    EXPECT_EQ(sales->DetailClick(), nullptr);
    database.exec("delete from form where name='fSalesApproval' and control='q_opfield'");
    prompts.clear();
    TF_OpNa* broken = openApproval("fSalesApproval");
    ASSERT_NE(broken, nullptr);
    EXPECT_EQ(prompts.lastText(), QStringLiteral("form.parmaters is error. pls input fopfield parmater at formdefine...."));
    EXPECT_FALSE(broken->q_brow->isActive());
}

// amy approves two receipts of the same item from the receipts' list: the goods reach stock, and
// cancelling one takes its goods out again
TEST_F(Approval, ReceiptsApprovedFromTheirListMoveTheirGoodsIntoStock)
{
    login("amy");
    database.exec("insert into grn (grn_no, grn_date, supp_code, loca_code) values "
                  "('GR2025098', localtimestamp(0), 'S001', 'W02'), ('GR2025099', localtimestamp(0), 'S001', 'W02');"
                  "insert into grnline (grn_no, line_no, item_code, qty, price) values "
                  "('GR2025098', 1, 'PT-BR6201', 30, 12), ('GR2025099', 1, 'PT-BR6201', 5, 12)");
    const std::string stock = "select qty::integer from stock where item_code='PT-BR6201' and loca_code='W02'";
    const int before = std::stoi(scalar(stock));
    TF_OpNa* window = openApproval("fReceiptApproval");
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->q_brow->isActive());
    EXPECT_FALSE(window->TbOp->isHidden());
    EXPECT_FALSE(window->TbNa->isHidden());
    EXPECT_TRUE(window->TbFp->isHidden()); // amy may not audit
    EXPECT_FALSE(window->tbcancel->isHidden());
    EXPECT_EQ(window->db->columnByField(QStringLiteral("grn_no"))->title(), QStringLiteral("驗收單號"));

    for (const char* no : {"GR2025098", "GR2025099"}) {
        const int row = window->q_brow->findRow(QStringLiteral("grn_no"), {QString::fromLatin1(no)});
        ASSERT_GE(row, 0) << no;
        window->db->selectRow(row, true);
    }
    window->TbOpClick();
    EXPECT_TRUE(prompts.texts().isEmpty()) << prompts.lastText().toStdString();
    EXPECT_EQ(scalar("select string_agg(status, ',' order by grn_no) from grn where grn_no in ('GR2025098', 'GR2025099')"),
              "OP,OP");
    EXPECT_EQ(std::stoi(scalar(stock)), before + 35);

    window->db->clearRowSelection();
    const int row = window->q_brow->findRow(QStringLiteral("grn_no"), {QStringLiteral("GR2025098")});
    ASSERT_GE(row, 0);
    window->q_brow->setRecNo(row + 1); // the clerk clicks it
    window->db->selectRow(row, true);
    window->TbNaClick();
    EXPECT_EQ(scalar("select status from grn where grn_no='GR2025098'"), "NA");
    EXPECT_EQ(std::stoi(scalar(stock)), before + 5);
    EXPECT_EQ(scalar("select count(*) from stockmove where doc_no='GR2025098'"), "0");
}

TEST_F(Approval, DetailWindowChangesTheStatusOfItsDocument)
{
    TF_OpNa* window = openApproval("fPurchaseApproval");
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->q_brow->locate(QStringLiteral("po_no"), QStringLiteral("PO2025009")));
    TF_opdet* detail = window->DetailClick();
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->caption(), window->caption());
    EXPECT_EQ(detail->q_m->fieldByName(QStringLiteral("po_no"))->asString().trimmed(), QStringLiteral("PO2025009"));
    detail->Tbnext->click();
    EXPECT_EQ(scalar("select status from po where po_no='PO2025009'"), "OP");
    detail->Tbrefresh->click();
    EXPECT_EQ(scalar("select status from po where po_no='PO2025009'"), "FP");
    delete detail;
}

TEST_F(Approval, StatusActionsStampTheDatesAndLockTheDocument)
{
    Tf_moduleinsert* entry = openDocument("fPurchaseOrders", "PO2025010", "");
    ASSERT_NE(entry, nullptr);
    TF_insert* list = lists.last();
    const int place = list->q_brow->recNo();
    const QString today = db::FormatSettings::current().formatDate(QDate::currentDate());
    TOpaction approve;
    TNaaction cancel;
    TFpaction audit;
    approve.setDataSource(entry->ds_m);
    cancel.setDataSource(entry->ds_m);
    audit.setDataSource(entry->ds_m);
    approve.update();
    ASSERT_TRUE(approve.isEnabled());
    approve.execute();
    EXPECT_EQ(scalar("select status||'/'||(opdate=current_date) from po where po_no='PO2025010'"), "OP/true");
    // the list is read again and stays on the document
    EXPECT_EQ(list->q_brow->recNo(), place);
    EXPECT_EQ(entry->q_m->fieldByName(QStringLiteral("status"))->asString().trimmed(), QStringLiteral("OP"));

    // approved: the entry window refuses to save an edit
    entry->TbeditClick();
    entry->Q_d->first();
    set(*entry->Q_d, "qty", QStringLiteral("77"));
    // the database refuses, in the clerk's words; the edit stays until the clerk cancels it
    EXPECT_EQ(withErrorDialog([&] { entry->ebpostClick(); }), QStringLiteral("單據已經批準(審核),不能進行修改操作......"));
    EXPECT_EQ(scalar("select count(*) from poline where po_no='PO2025010' and qty=77"), "0");
    EXPECT_TRUE(entry->Q_d->hasPendingChanges());
    // in edit the actions are off
    entry->TbeditClick();
    approve.update();
    EXPECT_FALSE(approve.isEnabled());
    entry->tbcancelClick();

    audit.execute();
    EXPECT_EQ(scalar("select status||'/'||(opdate=current_date)||'/'||(fpdate=current_date) from po where po_no='PO2025010'"), "FP/true/true");
    cancel.execute();
    EXPECT_EQ(scalar("select status||'/'||coalesce(opdate::text,'-') from po where po_no='PO2025010'"), "NA/-");

    // open again: the edit saves
    entry->TbeditClick();
    entry->Q_d->first();
    set(*entry->Q_d, "qty", QStringLiteral("77"));
    entry->ebpostClick();
    EXPECT_TRUE(entry->LastWriteSucceeded());
    EXPECT_EQ(scalar("select count(*) from poline where po_no='PO2025010' and qty=77"), "1");
    (void)today;
}

// In a receipt's entry window the clerk stands in its lines: the status actions change the
// receipt itself, and its goods reach stock; lines waiting to be saved keep them off.
TEST_F(Approval, StatusActionsOnTheLinesChangeTheDocumentAndMoveItsGoods)
{
    login("amy");
    Tf_moduleinsert* entry = openDocument("fGoodsReceipts", "GR2025005", "");
    ASSERT_NE(entry, nullptr);
    const std::string stock = "select qty::integer from stock where item_code='PK-MN01' and loca_code='W02'";
    const int before = std::stoi(scalar(stock));
    TOpaction approve;
    TNaaction cancel;
    approve.setDataSource(entry->Ds_d);
    cancel.setDataSource(entry->Ds_d);
    approve.update();
    ASSERT_TRUE(approve.isEnabled());
    approve.execute();
    EXPECT_EQ(scalar("select status||'/'||(opdate=current_date) from grn where grn_no='GR2025005'"), "OP/true");
    EXPECT_EQ(entry->q_m->fieldByName(QStringLiteral("status"))->asString().trimmed(), QStringLiteral("OP"));
    EXPECT_EQ(std::stoi(scalar(stock)), before + 500);
    cancel.execute();
    EXPECT_EQ(scalar("select status from grn where grn_no='GR2025005'"), "NA");
    EXPECT_EQ(std::stoi(scalar(stock)), before);

    // a line being edited: nothing to approve until it is saved or given up
    entry->TbeditClick();
    entry->Q_d->first();
    set(*entry->Q_d, "qty", QStringLiteral("7"));
    approve.update();
    EXPECT_FALSE(approve.isEnabled());
    entry->tbcancelClick();
    approve.update();
    EXPECT_TRUE(approve.isEnabled());
}

// ben ships the second order: approving its delivery note takes the goods out of stock, and a
// note beyond the stock is refused in his words, the note staying open
TEST_F(Approval, DeliveryNotesApprovedTakeTheirGoodsOutAndNeverBeyondTheStock)
{
    login("ben");
    Tf_moduleinsert* entry = openDocument("fDeliveryNotes", "DN2025002", "");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->Q_d->recordCount(), 2);
    const std::string stock = "select string_agg(item_code || '=' || qty::integer, ',' order by item_code) from stock "
                              "where loca_code='W01' and item_code in ('FG-DR200', 'FG-GR150')";
    EXPECT_EQ(scalar(stock), "FG-DR200=10,FG-GR150=6");
    TOpaction approve;
    TNaaction cancel;
    approve.setDataSource(entry->Ds_d);
    cancel.setDataSource(entry->Ds_d);
    approve.update();
    ASSERT_TRUE(approve.isEnabled());
    // ten pieces of FG-GR150 ordered, six in stock
    // as a click does, the refusal goes to the program's error handling
    EXPECT_EQ(withErrorDialog([&] {
                  try {
                      approve.execute();
                      ADD_FAILURE() << "the delivery went through";
                  } catch (const std::exception& error) {
                      TApplication::handleException(error);
                  }
              }),
              QStringLiteral("物料FG-GR150在倉區W01的庫存不足,不能出庫......"));
    EXPECT_EQ(scalar("select status from dn where dn_no='DN2025002'"), "NA");
    EXPECT_EQ(scalar(stock), "FG-DR200=10,FG-GR150=6");

    database.exec("update dnline set qty = 6 where dn_no = 'DN2025002' and item_code = 'FG-GR150'");
    entry->Tbrefresh->click();
    approve.update();
    ASSERT_TRUE(approve.isEnabled());
    approve.execute();
    EXPECT_EQ(scalar("select status from dn where dn_no='DN2025002'"), "OP");
    EXPECT_EQ(scalar(stock), "FG-DR200=8,FG-GR150=0");
    cancel.execute();
    EXPECT_EQ(scalar(stock), "FG-DR200=10,FG-GR150=6");
}

TEST_F(Approval, ApprovingFromTheListUpdatesTheOpenEntryWindow)
{
    Tf_moduleinsert* entry = openDocument("fPurchaseOrders", "PO2025010", "");
    ASSERT_NE(entry, nullptr);
    TF_insert* list = lists.last();
    const int place = list->q_brow->recNo();
    // the list has the focus: the action works on its record
    TOpaction approve;
    approve.setDataSource(list->Ds_Brow);
    approve.update();
    ASSERT_TRUE(approve.isEnabled());
    approve.execute();
    EXPECT_EQ(scalar("select status from po where po_no='PO2025010'"), "OP");
    EXPECT_EQ(list->q_brow->recNo(), place);
    EXPECT_EQ(list->q_brow->fieldByName(QStringLiteral("status"))->asString().trimmed(), QStringLiteral("OP"));
    // the entry window on that document shows it approved and refuses an edit
    EXPECT_EQ(entry->q_m->fieldByName(QStringLiteral("status"))->asString().trimmed(), QStringLiteral("OP"));
    EXPECT_FALSE(entry->q_m->fieldByName(QStringLiteral("opdate"))->isNull());
    ASSERT_TRUE(entry->Q_d->isActive());
    EXPECT_GT(entry->Q_d->recordCount(), 0) << "its lines are still shown";
    entry->TbeditClick();
    entry->Q_d->first();
    set(*entry->Q_d, "qty", QStringLiteral("77"));
    EXPECT_EQ(withErrorDialog([&] { entry->ebpostClick(); }), QStringLiteral("單據已經批準(審核),不能進行修改操作......"));
    EXPECT_EQ(scalar("select count(*) from poline where po_no='PO2025010' and qty=77"), "0");
}

} // namespace
