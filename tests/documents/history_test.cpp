// The history trail through the windows: what a clerk's save, change, approval and delete of a
// document write, and the 歷史記錄 item of every list and entry window that shows it.

#include "documentfixture.h"

#include "recordhistory.h"
#include "statusactions.h"
#include "tf_singinsert.h"

#include "fixedtexts.h"
#include "tf_excel.h"
#include "tcombobox.h"
#include "tedit.h"

#include <QDateEdit>
#include <QFile>
#include "tmenuitem.h"
#include "tpopupmenu.h"

#include <QRegularExpression>

namespace documents_test {
namespace {

class History : public DocumentFixture {
protected:
    std::string mark() const { return scalar("select coalesce(max(id), 0) from syshistory"); }

    // the entries after a mark: table key action, and the old and new values of an update with
    // every date and time written as D
    std::string entriesAfter(const std::string& from) const
    {
        return scalar("select string_agg(concat_ws(' ', tablename, rowkey::text, action, "
                      "  case when action in ('U', 'S') then regexp_replace(oldvalues::text || ' > ' || newvalues::text, "
                      "    '\\d{4}-\\d{2}-\\d{2}(T[0-9:]+)?', 'D', 'g') "
                      "  else (select string_agg(k, ',' order by k) from jsonb_object_keys(coalesce(newvalues, oldvalues)) k) end), "
                      "  E'\\n' order by id) from syshistory where id > " + from);
    }

    // the rows a history dialog shows: action field old new, one line each
    static QString shown(const Tf_history& dialog)
    {
        QStringList lines;
        TVqADOQuery& q = *dialog.q_history;
        for (q.first(); !q.eof(); q.next())
            lines << q.fieldByName(QStringLiteral("actionname"))->asString() + QLatin1Char(' ')
                         + q.fieldByName(QStringLiteral("recordname"))->asString() + QLatin1Char(' ')
                         + q.fieldByName(QStringLiteral("fieldcaption"))->asString() + QLatin1Char(' ')
                         + q.fieldByName(QStringLiteral("oldvalue"))->asString() + QStringLiteral(">")
                         + q.fieldByName(QStringLiteral("newvalue"))->asString();
        return lines.join(QLatin1Char('\n'));
    }

    // clicks the history item of a popup and answers what the dialog shows
    QString historyOf(TPopupMenu* menu, QString* titles = nullptr)
    {
        TMenuItem* item = menu ? menu->findChild<TMenuItem*>(QStringLiteral("miHistory")) : nullptr;
        if (!item)
            return QStringLiteral("no item");
        QString rows = QStringLiteral("no dialog");
        support::ModalScript script;
        script.then([&](TForm& form) {
            if (auto* dialog = qobject_cast<Tf_history*>(&form)) {
                rows = shown(*dialog);
                if (titles)
                    for (int i = 0; i < dialog->q_history->fieldCount(); ++i)
                        *titles += dialog->q_history->field(i)->displayLabel() + QLatin1Char('|');
            }
            form.close();
        });
        item->click();
        return rows;
    }
};

// Saving a new order, changing it, approving, cancelling the approval and deleting it in the
// entry window write these entries, and no others.
TEST_F(History, EachActionThroughTheWindowWritesItsEntriesExactly)
{
    const std::string from = mark();
    Tf_moduleinsert* window = newOrder(QStringLiteral("HW1"), {QStringLiteral("PT-CK13"), QStringLiteral("PT-CK13")});
    ASSERT_NE(window, nullptr);
    window->ebpostClick();
    ASSERT_TRUE(window->LastWriteSucceeded());

    window->TbeditClick();
    set(*window->q_m, "remark", QStringLiteral("rush"));
    window->Q_d->last();
    set(*window->Q_d, "qty", QStringLiteral("9"));
    window->ebpostClick();
    ASSERT_TRUE(window->LastWriteSucceeded());

    TOpaction approve;
    TNaaction cancel;
    approve.setDataSource(window->ds_m);
    cancel.setDataSource(window->ds_m);
    approve.update();
    ASSERT_TRUE(approve.isEnabled());
    approve.execute();
    cancel.update();
    cancel.execute();
    ASSERT_EQ(scalar("select status from po where po_no = 'HW1'"), "NA");

    prompts.answer(ui::mrYes, QStringLiteral("確定要刪除當前記錄嗎....?"));
    window->ebdeleteClick();
    ASSERT_TRUE(window->LastWriteSucceeded());

    EXPECT_EQ(entriesAfter(from),
              "poline {\"po_no\": \"HW1\", \"line_no\": 1} I item_code,line_no,po_no,price,qty\n"
              "poline {\"po_no\": \"HW1\", \"line_no\": 2} I item_code,line_no,po_no,price,qty\n"
              "po {\"po_no\": \"HW1\"} I loca_code,operator,po_date,po_no,status,supp_code\n"
              "poline {\"po_no\": \"HW1\", \"line_no\": 2} U {\"qty\": 2.000} > {\"qty\": 9.000}\n"
              "po {\"po_no\": \"HW1\"} U {\"remark\": null, \"modiuser\": null} > {\"remark\": \"rush\", \"modiuser\": \"admin\"}\n"
              "po {\"po_no\": \"HW1\"} S {\"opdate\": null, \"status\": \"NA\"} > {\"opdate\": \"D\", \"status\": \"OP\"}\n"
              "po {\"po_no\": \"HW1\"} S {\"opdate\": \"D\", \"status\": \"OP\"} > {\"opdate\": null, \"status\": \"NA\"}\n"
              "poline {\"po_no\": \"HW1\", \"line_no\": 1} D item_code,line_no,po_no,price,qty\n"
              "poline {\"po_no\": \"HW1\", \"line_no\": 2} D item_code,line_no,po_no,price,qty\n"
              "po {\"po_no\": \"HW1\"} D loca_code,modiuser,operator,po_date,po_no,remark,status,supp_code");
}

// Every list and entry window has the item in its popups; it shows the current record's history
// with its lines', in the clerk's language.
TEST_F(History, ThePopupOfEveryListAndEntryWindowShowsTheCurrentRecordsHistoryWithItsLines)
{
    database.exec("update poline set qty = 301 where po_no = 'PO2025010' and line_no = 1;"
                  "update po set remark = 'call first' where po_no = 'PO2025010';"
                  "update supplier set tel = '555-0101' where supp_code = 'S001'");
    Tf_moduleinsert* window = openDocument("fPurchaseOrders", "PO2025010", "");
    ASSERT_NE(window, nullptr);
    TF_insert* list = lists.last();
    const QString expected = QStringLiteral("修改 採購訂單 PO2025010 備註 >call first\n"
                                            "修改 採購訂單明細 PO2025010 / 1 數量 40.000>301.000");
    // the list, the lines' grid of the entry window (a line shows with its document)
    EXPECT_EQ(historyOf(list->PopupMenu1), expected);
    EXPECT_EQ(historyOf(TPopupMenu::assigned(window->Dbgd)), expected);
    // the grid's own popup of the list carries it too (the one a window without its own shows)
    EXPECT_NE(list->Db->SysPopup()->findChild<TMenuItem*>(QStringLiteral("miHistory")), nullptr);

    // a single-record window without a popup of its own gets one with the item
    TF_insert* suppliers = openList("fSuppliers");
    ASSERT_NE(suppliers, nullptr);
    suppliers->q_brow->locate(QStringLiteral("supp_code"), QStringLiteral("S001"));
    suppliers->DetailClick();
    TF_singinsert* single = entry();
    ASSERT_NE(single, nullptr);
    single->show();
    TPopupMenu* popup = nullptr;
    for (TPopupMenu* menu : single->findChildren<TPopupMenu*>())
        if (menu->findChild<TMenuItem*>(QStringLiteral("miHistory")))
            popup = menu;
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(historyOf(popup), QStringLiteral("修改 供應商 S001 電話 07-801-2233>555-0101"));

    // in English, captions and titles follow
    setLanguage(QStringLiteral("lgenglish"));
    ForgetFixedTexts();
    QString titles;
    EXPECT_EQ(historyOf(list->PopupMenu1, &titles), QStringLiteral("Update Purchase order PO2025010 Remark >call first\n"
                                                                     "Update Purchase order line PO2025010 / 1 Quantity 40.000>301.000"));
    EXPECT_EQ(titles, QStringLiteral("Time|User|Action|Record|Field|Old value|New value|"));
}

// A list without the whole key of a table, or an empty one, has no history to show: the clerk is
// told so.
TEST_F(History, ARecordWithoutItsKeyIsToldAndOpensNothing)
{
    TF_insert* list = openList("fPurchaseOrders");
    ASSERT_NE(list, nullptr);
    const std::optional<HistoryKey> key = HistoryKeyOf(*list->q_brow);
    ASSERT_TRUE(key.has_value());
    EXPECT_EQ(key->table, QStringLiteral("po"));
    TVqADOQuery noKey(nullptr, &module.SysConnect);
    noKey.SetCommandText(QStringLiteral("select supp_name, count(*) as n from supplier group by supp_name"));
    noKey.open();
    EXPECT_FALSE(HistoryKeyOf(noKey).has_value());
    ShowRecordHistory(noKey, list);
    EXPECT_TRUE(prompts.lastText().contains(QStringLiteral("當前沒有可以查看歷史記錄的數據"))) << prompts.lastText().toStdString();
}


// The administrators' window: every entry, newest first, one row per field, filtered by user,
// table, date range and action, and exported as the grid shows it.
TEST_F(History, TheAdministratorsWindowFiltersByUserTableDateAndActionAndExports)
{
    database.exec("update po set remark = 'a' where po_no = 'PO2025010';"
                  "update po set status = 'OP' where po_no = 'PO2025010';"
                  "update supplier set tel = '1' where supp_code = 'S001'");
    auto* window = qobject_cast<Tf_historyadmin*>(OpenFormWindow(QStringLiteral("fHistory"), QStringLiteral("history"),
                                                                 QStringLiteral("歷史記錄"), QString()));
    ASSERT_NE(window, nullptr);
    auto rows = [&] {
        QStringList out;
        TVqADOQuery& q = *window->q_history;
        for (q.first(); !q.eof(); q.next())
            out << q.fieldByName(QStringLiteral("tablecaption"))->asString() + QLatin1Char(' ')
                       + q.fieldByName(QStringLiteral("actionname"))->asString() + QLatin1Char(' ')
                       + q.fieldByName(QStringLiteral("fieldcaption"))->asString();
        return out.join(QLatin1Char(','));
    };
    auto choose = [](TComboBox* box, const QString& value) {
        box->setCurrentIndex(box->findData(value));
        return box->currentIndex() > 0;
    };
    // today's entries, newest first (the rights row of the installation is older than the test)
    EXPECT_TRUE(rows().startsWith(QStringLiteral("供應商 修改 電話,採購訂單 狀態變更 狀態,採購訂單 修改 備註"))) << rows().toStdString();
    ASSERT_TRUE(choose(window->cbTable, QStringLiteral("po")));
    window->SearchClick();
    EXPECT_EQ(rows(), QStringLiteral("採購訂單 狀態變更 狀態,採購訂單 修改 備註"));
    ASSERT_TRUE(choose(window->cbAction, QStringLiteral("S")));
    window->SearchClick();
    EXPECT_EQ(rows(), QStringLiteral("採購訂單 狀態變更 狀態"));
    // the entries name the session's role here (no login per user): none is the user admin's
    window->cbAction->setCurrentIndex(0);
    window->SearchClick();
    EXPECT_EQ(window->q_history->fieldByName(QStringLiteral("usercode"))->asString().toStdString(), scalar("select session_user"));
    ASSERT_TRUE(choose(window->cbUser, QStringLiteral("admin")));
    window->SearchClick();
    EXPECT_EQ(rows(), QString());
    window->cbUser->setCurrentIndex(0);
    window->deFrom->setDate(QDate::currentDate().addDays(-10));
    window->deTo->setDate(QDate::currentDate().addDays(-1));
    window->SearchClick();
    EXPECT_EQ(rows(), QString());

    // the export writes what the grid shows
    window->deTo->setDate(QDate::currentDate());
    window->SearchClick();
    const QString path = dirs.exe() + QStringLiteral("/history.xlsx");
    support::ModalScript script;
    script.then([&](TForm& form) {
        if (auto* dialog = qobject_cast<Tf_Excel*>(&form)) {
            dialog->Edit->setText(path);
            dialog->OkClick();
        }
    });
    window->ExportClick();
    EXPECT_TRUE(QFile::exists(path));
    delete window;
}

} // namespace
} // namespace documents_test
