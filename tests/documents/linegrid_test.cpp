#include "documentfixture.h"

#include "tf_colvisible.h"
#include "tf_sql.h"
#include "tcolpop.h"

#include "recordpanel.h"

#include "appevents.h"
#include "tbitbtn.h"
#include "tcheckbox.h"
#include "tcolumn.h"
#include "thintwindow.h"
#include "tmenuitem.h"
#include "tpopupmenu.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>

#include "roundtrips.h"
#include "uievents.h"

namespace {

using documents_test::DocumentFixture;

// The line grid of the entry windows as a clerk works in it: its popup, the lookup hint, the
// lookups of a line (Enter and the choice list) and the bill-of-materials expansion.
class LineGrid : public DocumentFixture {
protected:
    db::Field* line(const char* name) const
    {
        return static_cast<Tf_moduleinsert*>(CurrentEntryWindow())->Q_d->fieldByName(QString::fromLatin1(name));
    }
    QString lines(Tf_moduleinsert* window) const
    {
        QStringList out;
        for (window->Q_d->first(); !window->Q_d->eof(); window->Q_d->next())
            out << QString::number(line("line_no")->asInteger()) + QLatin1Char(':') + line("item_code")->asString().trimmed()
                       + QLatin1Char(':') + QString::number(line("qty")->asFloat());
        return out.join(QLatin1Char(','));
    }
    void selectColumn(Tf_moduleinsert* window, const char* field)
    {
        window->Dbgd->setSelectedIndex(window->Q_d->fieldByName(QString::fromLatin1(field))->index());
    }
};

TEST_F(LineGrid, PopupAndTheLookupHintOfTheLineGrid)
{
    Tf_moduleinsert* window = openDocument("fPurchaseOrders", "PO2025007", "edit");
    ASSERT_NE(window, nullptr);
    window->show();
    EXPECT_EQ(TPopupMenu::assigned(window->Dbgd), window->PopupMenu1);
    EXPECT_EQ(window->N6->caption(), QStringLiteral("顯示列屬性設定"));
    EXPECT_EQ(window->N6->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_S));

    // the column dialog works on the lines, under the entry window's name
    QString formName;
    TDBGrid* grid = nullptr;
    support::ModalScript script;
    script.then([&](TForm& form) {
        auto* dialog = qobject_cast<Tf_colvisible*>(&form);
        ASSERT_NE(dialog, nullptr);
        formName = dialog->FormName();
        grid = dialog->colPop()->DbGrid();
        dialog->setModalResult(ui::mrCancel);
    });
    window->N6->click();
    EXPECT_EQ(formName, QStringLiteral("dfPurchaseOrders"));
    EXPECT_EQ(grid, window->Dbgd);

    // entering the column with the lookup button says how to look up, and shows it
    THintWindow* shown = nullptr;
    ui::AppEvents::instance()->setHintWindowFactory([&shown] { return shown = new THintWindow(); });
    selectColumn(window, "remark");
    EXPECT_TRUE(window->Dbgd->hint().isEmpty());
    selectColumn(window, "item_code");
    EXPECT_EQ(window->Dbgd->hint(), QStringLiteral("按F9或者單擊右邊按鈕查詢數據"));
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->hint(), QStringLiteral("按F9或者單擊右邊按鈕查詢數據"));
    selectColumn(window, "qty");
    EXPECT_TRUE(window->Dbgd->hint().isEmpty());
    ui::AppEvents::instance()->setHintWindowFactory({});
}

// A clerk going from one order to the next in the shown window: the lines are read again, the
// grid keeps its columns as the clerk left them (widths, columns hidden in the dialog, the lookup
// buttons), and what the repository says now (captions, read-only columns) shows at each order.
TEST_F(LineGrid, TheLinesOfTheNextDocumentKeepTheColumnsAndTakeTheRepositoryAnew)
{
    Tf_moduleinsert* window = openDocument("fPurchaseOrders", "PO2025003", "");
    ASSERT_NE(window, nullptr);
    window->show();
    TF_insert* list = lists.back();
    TVqdbgrid* grid = window->Dbgd;
    TColumn* item = grid->columnByField(QStringLiteral("item_code"));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->buttonStyle(), TColumn::cbsEllipsis);
    grid->columnByField(QStringLiteral("remark"))->setWidth(123);
    grid->columnByField(QStringLiteral("price"))->setVisible(false);
    const int priceColumn = grid->columnByField(QStringLiteral("price"))->index();
    // another client makes the quantity read-only and renames the item column
    database.exec("update SysFont set readonly='Y' where formname='dfPurchaseOrders' and tablename='q_d' and fieldname='qty';"
                  "update SysFont set fieldcaption='料號' where formname='dfPurchaseOrders' and tablename='q_d' and fieldname='item_code'");

    auto moveTo = [&](const char* order) {
        ASSERT_TRUE(list->q_brow->locate(QStringLiteral("po_no"), QString::fromLatin1(order)));
        support::flushEvents();
        EXPECT_EQ(window->q_m->fieldByName(QStringLiteral("po_no"))->asString().trimmed(), QString::fromLatin1(order));
        EXPECT_EQ(std::to_string(window->Q_d->recordCount()), count("poline", std::string("po_no='") + order + "'"));
        EXPECT_EQ(window->Q_d->fieldByName(QStringLiteral("po_no"))->asString().trimmed(), QString::fromLatin1(order));
    };
    {
        support::RoundTrips trips(module.SysConnect.rawHandle());
        moveTo("PO2025007");
        // the repository reads of the header and of its lines, the header and its lines: all in one
        EXPECT_EQ(trips.count(), 1) << trips.statements();
    }
    EXPECT_EQ(grid->columnByField(QStringLiteral("item_code")), item);
    EXPECT_EQ(grid->horizontalHeader()->sectionSize(grid->columnByField(QStringLiteral("remark"))->index()), 123);
    EXPECT_TRUE(grid->isColumnHidden(priceColumn));
    EXPECT_TRUE(grid->isColumnHidden(grid->columnByField(QStringLiteral("po_no"))->index())); // hidden by SysFont
    EXPECT_EQ(item->buttonStyle(), TColumn::cbsEllipsis);
    EXPECT_EQ(grid->model()->headerData(item->index(), Qt::Horizontal).toString(), QStringLiteral("料號"));
    TColumn* qty = grid->columnByField(QStringLiteral("qty"));
    EXPECT_TRUE(qty->readOnly());
    EXPECT_EQ(qty->color(), ui::clMoneyGreen);
    EXPECT_DOUBLE_EQ(grid->model()->index(0, qty->index()).data().toDouble(),
                     window->Q_d->value(0, window->Q_d->fieldByName(QStringLiteral("qty"))->index()).toDouble());

    // writable again: the next order shows it so, in the grid's colour
    database.exec("update SysFont set readonly=null where formname='dfPurchaseOrders' and tablename='q_d' and fieldname='qty'");
    moveTo("PO2025003");
    EXPECT_FALSE(qty->readOnly());
    EXPECT_FALSE(qty->hasColor());
    // the record panel shows the header of the order
    auto* number = qobject_cast<QLineEdit*>(RecordPanelControl(window->dbgm, QStringLiteral("po_no")));
    ASSERT_NE(number, nullptr);
    EXPECT_EQ(number->text().trimmed(), QStringLiteral("PO2025003"));
}

// Lines keyed by a header column that is no parameter of the header are not read with it: they
// read for themselves, and they are the lines of the header.
TEST_F(LineGrid, LinesKeyedOtherwiseThanTheHeaderReadForThemselves)
{
    database.exec("update sql set sql='select * from poline where po_no=:po_no and upper(:status)<>''XX'' order by line_no"
                  " prim po_no,line_no' where id=16");
    Tf_moduleinsert* window = openDocument("fPurchaseOrders", "PO2025003", "");
    ASSERT_NE(window, nullptr);
    window->show();
    support::RoundTrips trips(module.SysConnect.rawHandle());
    ASSERT_TRUE(lists.back()->q_brow->locate(QStringLiteral("po_no"), QStringLiteral("PO2025007")));
    support::flushEvents();
    EXPECT_EQ(trips.count(), 2) << trips.statements();
    EXPECT_EQ(std::to_string(window->Q_d->recordCount()), count("poline", "po_no='PO2025007'"));
    EXPECT_EQ(window->Q_d->fieldByName(QStringLiteral("po_no"))->asString().trimmed(), QStringLiteral("PO2025007"));
}

// The column set saved in the line grid's column dialog ("默認值設定", under "d" + form name) is
// the one the lines show when the entry window opens again.
TEST_F(LineGrid, TheLineColumnSetSavedInTheDialogShowsAtTheNextOpening)
{
    Tf_moduleinsert* window = openDocument("fPurchaseOrders", "PO2025007", "");
    ASSERT_NE(window, nullptr);
    window->show();
    ASSERT_FALSE(window->Dbgd->isColumnHidden(window->Dbgd->columnByField(QStringLiteral("remark"))->index()));
    support::ModalScript script;
    script.then([](TForm& form) {
        auto* dialog = qobject_cast<Tf_colvisible*>(&form);
        ASSERT_NE(dialog, nullptr);
        for (TCheckBox* box : dialog->colPop()->Boxes())
            if (box->objectName() == QLatin1String("remark") || box->objectName() == QLatin1String("deli_date"))
                box->setChecked(false);
        dialog->BitBtn5->click(); // saved as the default
        dialog->BitBtn1->click(); // and applied
    });
    window->N6->click();
    EXPECT_TRUE(window->Dbgd->isColumnHidden(window->Dbgd->columnByField(QStringLiteral("remark"))->index()));
    EXPECT_EQ(scalar("select string_agg(trim(fieldname), ',' order by fieldname) from SysDbColVisible"
                     " where formname='dfPurchaseOrders' and usercode='admin' and visible='N'"),
              "deli_date,po_no,remark");
    window->tbexitClick();
    support::flushEvents();

    window = openDocument("fPurchaseOrders", "PO2025003", "");
    ASSERT_NE(window, nullptr);
    window->show();
    TVqdbgrid* grid = window->Dbgd;
    ASSERT_GT(grid->columnCount(), 0);
    QStringList hidden;
    for (TColumn* column : grid->columns())
        if (grid->isColumnHidden(column->index()))
            hidden << column->fieldName();
    EXPECT_EQ(hidden.join(QLatin1Char(',')), QStringLiteral("po_no,deli_date,remark"));
    EXPECT_GT(window->Q_d->recordCount(), 0);
}

TEST_F(LineGrid, EnterTypedIntoTheCellEditorLooksUpOnce)
{
    Tf_moduleinsert* window = openDocument("fPurchaseOrders", "PO2025007", "edit");
    ASSERT_NE(window, nullptr);
    window->show();
    window->Q_d->append();
    selectColumn(window, "item_code");
    const QModelIndex cell = window->Dbgd->currentIndex();
    window->Dbgd->edit(cell);
    support::flushEvents();
    QLineEdit* editor = nullptr;
    for (QLineEdit* e : window->Dbgd->findChildren<QLineEdit*>())
        if (e->isVisible())
            editor = e;
    ASSERT_NE(editor, nullptr);
    editor->setText(QStringLiteral("PT-CK13"));
    prompts.clear();
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(editor, &enter);
    support::flushEvents();
    EXPECT_TRUE(prompts.texts().isEmpty()) << prompts.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(line("item_code")->asString().trimmed(), QStringLiteral("PT-CK13"));
    EXPECT_DOUBLE_EQ(line("price")->asFloat(), std::stod(scalar("select cost from item where item_code='PT-CK13'")));
}

// A code typed into a line and the cell left with Tab fills the line as Enter does (the price of
// the item); a code that is no item is refused in the system's words, and the clerk's own price
// is not overwritten by leaving the item's cell unchanged
TEST_F(LineGrid, ACodeTypedAndLeftLooksTheLineUp)
{
    Tf_moduleinsert* window = openDocument("fPurchaseOrders", "PO2025007", "edit");
    ASSERT_NE(window, nullptr);
    window->show();
    window->Q_d->append();
    const auto typeAndTab = [&](const QString& text) {
        selectColumn(window, "item_code");
        const QModelIndex cell = window->Dbgd->currentIndex();
        window->Dbgd->edit(cell);
        support::flushEvents();
        QLineEdit* editor = nullptr;
        for (QLineEdit* e : window->Dbgd->findChildren<QLineEdit*>())
            if (e->isVisible())
                editor = e;
        if (!editor)
            return false;
        editor->setText(text);
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        QApplication::sendEvent(editor, &tab);
        support::flushEvents();
        return true;
    };
    prompts.clear();
    ASSERT_TRUE(typeAndTab(QStringLiteral("pt-ck13")));
    EXPECT_TRUE(prompts.texts().isEmpty()) << prompts.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(line("item_code")->asString().trimmed(), QStringLiteral("PT-CK13"));
    EXPECT_DOUBLE_EQ(line("price")->asFloat(), std::stod(scalar("select cost from item where item_code='PT-CK13'")));
    EXPECT_EQ(line("item_name")->asString().trimmed(), QStringLiteral("鑽夾頭"));

    line("price")->setAsString(QStringLiteral("250"));
    ASSERT_TRUE(typeAndTab(QStringLiteral("PT-CK13")));
    EXPECT_DOUBLE_EQ(line("price")->asFloat(), 250.0);

    ASSERT_TRUE(typeAndTab(QStringLiteral("NO-SUCH")));
    EXPECT_EQ(prompts.lastText(), QStringLiteral("數據輸入錯誤,查找數據失敗......"));
    EXPECT_EQ(line("item_code")->asString().trimmed(), QStringLiteral("NO-SUCH"));
}

// The header's codes too: a supplier typed and left with Tab brings its name; one typed and
// followed straight by the lines is looked up before the header is checked; an unknown one is
// refused in the system's words and the field keeps the keyboard
TEST_F(LineGrid, ACodeTypedIntoTheHeaderAndLeftLooksItUp)
{
    Tf_moduleinsert* window = openDocument("fPurchaseOrders", nullptr, "insert");
    ASSERT_NE(window, nullptr);
    window->show();
    support::flushEvents();
    QApplication::setActiveWindow(window);
    auto* number = qobject_cast<QLineEdit*>(RecordPanelControl(window->dbgm, QStringLiteral("po_no")));
    auto* supplier = qobject_cast<QLineEdit*>(RecordPanelControl(window->dbgm, QStringLiteral("supp_code")));
    ASSERT_TRUE(number && supplier);
    const auto typeAndLeave = [&](const QString& text) {
        supplier->setFocus();
        support::flushEvents();
        supplier->selectAll();
        QTest::keyClicks(supplier, text);
        number->setFocus(Qt::TabFocusReason);
        support::flushEvents();
    };
    prompts.clear();
    typeAndLeave(QStringLiteral("s001"));
    EXPECT_TRUE(prompts.texts().isEmpty()) << prompts.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(window->q_m->fieldByName(QStringLiteral("supp_name"))->asString().trimmed(),
              QString::fromStdString(scalar("select trim(supp_name) from supplier where supp_code='S001'")));
    EXPECT_EQ(window->q_m->fieldByName(QStringLiteral("pay_terms"))->asString().trimmed(),
              QString::fromStdString(scalar("select trim(pay_terms) from supplier where supp_code='S001'")));

    typeAndLeave(QStringLiteral("NO-SUCH"));
    EXPECT_EQ(prompts.lastText(), QStringLiteral("數據輸入錯誤,查找數據失敗......"));
    EXPECT_TRUE(supplier->hasFocus());

    // typed and straight to the lines: looked up before the header is checked
    number->setFocus();
    support::flushEvents();
    QTest::keyClicks(number, QStringLiteral("PO-T9"));
    supplier->setFocus();
    support::flushEvents();
    supplier->selectAll();
    QTest::keyClicks(supplier, QStringLiteral("S006"));
    prompts.clear();
    window->Dbgd->setFocus(Qt::MouseFocusReason);
    EXPECT_TRUE(prompts.texts().isEmpty()) << prompts.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(window->q_m->fieldByName(QStringLiteral("supp_name"))->asString().trimmed(),
              QString::fromStdString(scalar("select trim(supp_name) from supplier where supp_code='S006'")));
    support::flushEvents();
    EXPECT_TRUE(prompts.texts().isEmpty()) << prompts.texts().join(QLatin1Char('|')).toStdString();
}

TEST_F(LineGrid, LookupsOfSeveralRows)
{
    // a lookup keyed by a bill's parent: one key, three rows
    database.exec("update sql set sql='select cprn_code,item_code,qty from bomline where line_no<=3 into item_code=item_code,qty=qty' where id=21");
    Tf_moduleinsert* window = openDocument("fPurchaseOrders", "PO2025007", "edit");
    ASSERT_NE(window, nullptr);
    const int before = window->Q_d->recordCount();
    const QString kept = lines(window);
    window->Q_d->append();
    selectColumn(window, "item_code");
    set(*window->Q_d, "item_code", QStringLiteral("fg-dr100"));
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(window->Dbgd, &enter);
    // the current line and two more filled, a fourth open and empty for the clerk
    EXPECT_EQ(window->Q_d->state(), db::DataSetState::Insert);
    EXPECT_EQ(line("line_no")->asInteger(), before + 4);
    EXPECT_TRUE(line("item_code")->isNull());
    window->Q_d->cancel();
    EXPECT_EQ(lines(window), kept + QStringLiteral(",%1:SA-MOT05:1,%2:SA-HEAD:1,%3:SA-BASE:1").arg(before + 1).arg(before + 2).arg(before + 3));

    // the lookup button (F9): the choice list shows the rows, the chosen one fills the line
    database.exec("update sql set sql='select item_code,item_name,specs,cost from item into item_code=item_code,price=cost' where id=21");
    window->tbcancelClick();
    window = openDocument("fPurchaseOrders", "PO2025007", "edit");
    ASSERT_NE(window, nullptr);
    window->Q_d->append();
    selectColumn(window, "item_code");
    int offered = 0;
    support::ModalScript script;
    script.then([&offered](TForm& form) {
        auto* list = qobject_cast<TF_sql*>(&form);
        ASSERT_NE(list, nullptr);
        offered = list->q_tmp->recordCount();
        ASSERT_TRUE(list->q_tmp->locate(QStringLiteral("item_code"), QStringLiteral("PT-NT06")));
        list->BitBtn1->click();
    });
    QKeyEvent f9(QEvent::KeyPress, Qt::Key_F9, Qt::NoModifier);
    QApplication::sendEvent(window->Dbgd, &f9);
    EXPECT_EQ(std::to_string(offered), count("item", "true"));
    EXPECT_EQ(line("item_code")->asString().trimmed(), QStringLiteral("PT-NT06"));
    EXPECT_DOUBLE_EQ(line("price")->asFloat(), std::stod(scalar("select cost from item where item_code='PT-NT06'")));
}

TEST_F(LineGrid, ProductionOrderLinesExpandFromTheBillOfMaterials)
{
    Tf_moduleinsert* window = openDocument("fProductionOrders", nullptr, "insert");
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->q_m->fieldByName(QStringLiteral("status"))->asString(), QStringLiteral("NA"));
    EXPECT_EQ(window->QuantityField(), QStringLiteral("qty"));
    set(*window->q_m, "mo_no", QStringLiteral("MO-T1"));
    set(*window->q_m, "item_code", QStringLiteral("FG-DR100"));
    set(*window->q_m, "qty", QStringLiteral("4"));
    ASSERT_TRUE(window->EnterLines());
    // the product as a line, then its motor expanded once more from the expanded lines
    addLine(window, QStringLiteral("FG-DR100"), QStringLiteral("4"));
    window->Q_d->first();
    window->ExpandBillOfMaterials();
    ASSERT_EQ(QString::number(window->Q_d->recordCount()), QString::fromStdString(count("bomline", "cprn_code='FG-DR100'")));
    ASSERT_TRUE(window->Q_d->locate(QStringLiteral("item_code"), QStringLiteral("SA-MOT05")));
    window->ExpandBillOfMaterials();
    window->ebpostClick();
    ASSERT_TRUE(window->LastWriteSucceeded());
    // every component at 4 sets: the bolts 8 a set, the motor's parts in place of the motor
    EXPECT_EQ(scalar("select count(*) from moline where mo_no='MO-T1' and item_code in ('FG-DR100','SA-MOT05')"), "0");
    EXPECT_EQ(scalar("select qty::int from moline where mo_no='MO-T1' and item_code='PT-BT0620'"), "32");
    EXPECT_EQ(scalar("select string_agg(trim(l.item_code)||'='||l.qty::float8, ',' order by l.item_code) from moline l"
                     " join bomline b on b.item_code=l.item_code and b.cprn_code='SA-MOT05' where l.mo_no='MO-T1'"),
              scalar("select string_agg(trim(item_code)||'='||(qty*4)::float8, ',' order by item_code) from bomline where cprn_code='SA-MOT05'"));
    EXPECT_EQ(scalar("select string_agg(line_no::text, ',' order by line_no) = string_agg(n::text, ',' order by n) from"
                     " (select line_no, row_number() over (order by line_no) n from moline where mo_no='MO-T1') x"),
              "t");
}

} // namespace
