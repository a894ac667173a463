/*
 * Drives the list windows and the entry windows they open against a test database, through button
 * handlers and key events, and checks the grid, the prompts and the stored rows. A typical test
 * prepares rights, definitions or saved settings by SQL, opens a list, moves its query q_brow to a
 * row and then inserts, edits, prints or deletes there. The client has one current entry window,
 * so tests ask for it again after a step and hold a QPointer where a window may be freed. Answers
 * and dialog scripts have to be queued before the action that raises the question, because a modal
 * dialog does not return until it is closed. Effects that wait for the event loop show after the
 * events have been run.
 */
#include "entryfixture.h"

#include "tf_colvisible.h"
#include "tf_moduleinsert.h"
#include "tcolpop.h"
#include "tf_err.h"
#include "tmemo.h"
#include "tbutton.h"
#include "tbitbtn.h"
#include "tvqadoquery.h"
#include "tvqdbgrid.h"

#include "repository.h"
#include "control.h"
#include "formdispatcher.h"
#include "tpic.h"
#include "fixedtexts.h"

#include "field.h"
#include "tcheckbox.h"
#include "tcolumn.h"
#include "tdatasource.h"
#include "tlabel.h"
#include "ttoolbutton.h"

#include "tmenuitem.h"

#include "tmain.h"

#include "roundtrips.h"
#include "uievents.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMdiArea>

#include <algorithm>
#include <memory>
#include <QKeyEvent>

namespace {

using documents_test::EntryFixture;

class BrowseWindow : public EntryFixture {
protected:
    // items enough that the list is still fetching after its open
    void addManyItems()
    {
        // The codes run from L000001 to L030000; the zero padding makes their text order the same
        // as their number order.
        database.exec("insert into item (item_code, item_name, unit_code, item_type)"
                      " select 'L' || lpad(i::text, 6, '0'), 'item ' || i, 'PCS', 'P' from generate_series(1, 30000) i");
    }
    // a real main window offscreen, for its record-count panel
    static std::unique_ptr<Tmain> shownMain()
    {
        // The caller owns the main window, so it lives as long as the test's local pointer, and
        // the lists opened meanwhile report their counts to it.
        std::unique_ptr<Tmain> main(createForm<Tmain>());
        main->resize(1000, 700);
        main->show();
        return main;
    }
    // the number the record-count panel shows
    static int shownCount(const Tmain& main)
    {
        // Takes what follows the last blank: "當前記錄數: 12" gives 12. Without a blank lastIndexOf
        // returns -1 and the whole text is converted; a text that is no number gives 0.
        const QString text = main.panelText(Tmain::RecordCountPanel);
        return text.mid(text.lastIndexOf(QLatin1Char(' ')) + 1).toInt();
    }
};

struct RightsCase {
    const char* name;
    const char* value; // null: the column is null
    bool granted;
};

TEST_F(BrowseWindow, RightsFollowTheTrimmedLowerCasedValue)
{
    // Trailing blanks are cut and the case is ignored, but a leading blank is kept, so " y" grants
    // nothing. A null column counts as a refusal too.
    const RightsCase cases[] = {
        {"upper case with a trailing blank", "Y ", true},
        {"lower case", "y", true},
        {"leading blank", " y", false},
        {"no", "N", false},
        {"null", nullptr, false},
    };
    for (const RightsCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Null goes into the statement as a bare word, so the column becomes null and not a
        // four-letter text; the other values keep their blanks inside the quotes.
        const std::string value = c.value ? std::string("'") + c.value + "'" : "null";
        // The four rights get the same value, so one expected flag serves for insert, delete,
        // approve and the first tab flag.
        database.exec("update zquserline set insertop=" + value + ", deleteop=" + value + ", opop=" + value
                      + ", tstwo=" + value + " where usercode='admin' and formname='fUnits'");
        login("admin");
        TF_insert* list = openList("fUnits");
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->Tbinsert->isEnabled(), c.granted);
        EXPECT_EQ(list->ebdelete->isEnabled(), c.granted);
        // Editing does not hang on any of the four columns changed above, so this button stays
        // enabled in the refused cases as well.
        EXPECT_TRUE(list->Tbedit->isEnabled());
        EXPECT_EQ(list->ApproveFlag(), c.granted);
        EXPECT_EQ(list->TabFlag(1), c.granted);
        delete list;
    }
}

TEST_F(BrowseWindow, UserWithoutRightsRowSeesEveryButtonAndNoApprovalButtons)
{
    // The refusals are stored for another form, fUnits. They must not leak into fWarehouses, whose
    // own row is then removed: without a row the tool bar is open, but the approval rights are not
    // granted.
    database.exec("update zquserline set deleteop='N', detailop='N' where usercode='admin' and formname='fUnits'");
    database.exec("delete from zquserline where usercode='admin' and formname='fWarehouses'");
    TF_insert* list = openList("fWarehouses");
    ASSERT_NE(list, nullptr);
    for (TToolButton* button : {list->Tbinsert, list->Tbedit, list->ebdelete, list->ebpost, list->tbcancel, list->tbprint})
        EXPECT_TRUE(button->isEnabled()) << button->objectName().toStdString();
    EXPECT_FALSE(list->ApproveFlag() || list->CancelFlag() || list->AuditFlag());

    list->DetailClick();
    ASSERT_NE(entry(), nullptr);
    EXPECT_TRUE(entry()->isVisible());
    // isVisibleTo asks whether the button would show if the entry window does, so the result does
    // not depend on what covers the window on the screen.
    EXPECT_FALSE(entry()->ApproveButton()->isVisibleTo(entry()));
    EXPECT_FALSE(entry()->CancelApproveButton()->isVisibleTo(entry()));
    EXPECT_FALSE(entry()->AuditButton()->isVisibleTo(entry()));
    EXPECT_TRUE(entry()->ebdelete->isVisibleTo(entry()));

    // the clerk amy may not delete items: her list has delete disabled, her entry window no delete
    login("amy");
    TF_insert* items = openList("fItems");
    ASSERT_NE(items, nullptr);
    EXPECT_FALSE(items->ebdelete->isEnabled());
    // Earlier prompts are dropped first, so that the empty list after the click proves that the
    // disabled button did not even ask its question.
    prompts.clear();
    items->ebdelete->click();
    EXPECT_TRUE(prompts.texts().isEmpty());
    items->TbeditClick();
    ASSERT_NE(entry(), nullptr);
    // The two windows show the same missing right differently: the list disables its delete
    // button, the entry window hides it.
    EXPECT_FALSE(entry()->ebdelete->isVisibleTo(entry()));
    EXPECT_TRUE(entry()->ebpost->isVisibleTo(entry()));
}

TEST_F(BrowseWindow, EachApprovalRightShowsItsOwnButton)
{
    struct Case {
        const char* opop;
        const char* naop;
        const char* fpop;
        bool approve, cancel, audit;
    };
    // The columns opop, naop and fpop stand for approve, cancel and audit in that order. The rows
    // mix refused and granted rights, so a button wired to its neighbour's column fails at least
    // one of them, and the second row also mixes the letter case.
    const Case cases[] = {
        {"Y", "N", "Y", true, false, true},
        {"n", "y", "N", false, true, false},
        {"Y", "Y", "Y", true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.opop) + c.naop + c.fpop);
        database.exec(std::string("update zquserline set opop='") + c.opop + "', naop='" + c.naop + "', fpop='" + c.fpop
                      + "' where usercode='admin' and formname='fPurchaseOrders'");
        login("admin");
        TF_insert* list = openList("fPurchaseOrders");
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->ApproveFlag(), c.approve);
        EXPECT_EQ(list->CancelFlag(), c.cancel);
        EXPECT_EQ(list->AuditFlag(), c.audit);
        list->DetailClick();
        ASSERT_NE(entry(), nullptr);
        ASSERT_TRUE(entry()->isVisible());
        EXPECT_EQ(entry()->ApproveButton()->isVisibleTo(entry()), c.approve);
        EXPECT_EQ(entry()->CancelApproveButton()->isVisibleTo(entry()), c.cancel);
        EXPECT_EQ(entry()->AuditButton()->isVisibleTo(entry()), c.audit);
        // The list goes before the next round, which changes the rights row and opens the same
        // form afresh.
        delete list;
    }
}

TEST_F(BrowseWindow, OpensTheListWithCaptionsConditionAndCount)
{
    TF_insert* list = openList("fItems", "物料資料");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->objectName(), QStringLiteral("fItems"));
    EXPECT_TRUE(list->isVisible());
    ASSERT_TRUE(list->q_brow->isActive());
    // The database helper returns text, so the count is turned into text for the comparison.
    EXPECT_EQ(std::to_string(list->q_brow->recordCount()), scalar("select count(*) from item"));
    EXPECT_EQ(list->q_brow->keyFields().trimmed(), QStringLiteral("item_code"));
    EXPECT_EQ(list->q_brow->deleteTableName(), QStringLiteral("item"));
    EXPECT_EQ(list->q_brow->ImageField(), QStringLiteral("imageno"));
    EXPECT_EQ(list->Db->columnByField(QStringLiteral("item_name"))->title(), QStringLiteral("物料名稱"));
    EXPECT_EQ(list->LbDefCon->caption(), QStringLiteral("窗體默認條件：全部"));
    EXPECT_EQ(list->LbFilter->caption(), QStringLiteral("全部"));
    EXPECT_TRUE(list->Db->readOnly());
    // the popup shows the keys the window answers
    const struct {
        const char* item;
        QKeySequence keys;
    } keys[] = {{"N1", QKeySequence(Qt::Key_F2)}, {"N3", QKeySequence(Qt::Key_F5)},
                {"N5", QKeySequence(Qt::CTRL | Qt::Key_P)}, {"N6", QKeySequence(Qt::CTRL | Qt::Key_S)}};
    for (const auto& k : keys) {
        auto* item = list->findChild<TMenuItem*>(QString::fromLatin1(k.item));
        ASSERT_NE(item, nullptr) << k.item;
        EXPECT_EQ(item->shortcut(), k.keys) << k.item;
    }
    // the shared definition query now holds the entry window's rows
    EXPECT_EQ(FormDefQuery()->paramByName(QStringLiteral("name")).value().toString(), QStringLiteral("dfItems"));
    // Reading the entry window's definition along with the list does not create the window itself.
    EXPECT_EQ(CurrentEntryWindow(), nullptr);
}

// The lists say in the clerk's language what each tool-bar button does, and their condition line
// reads as a line of that language.
TEST_F(BrowseWindow, EveryToolBarButtonOfTheListsHasAHintAndTheConditionLineReads)
{
    const struct Case {
        const char* language;
        const char* condition;
    } cases[] = {{"lgmudle", "窗體默認條件：全部"}, {"lgenglish", "Default condition: All"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        setLanguage(QString::fromLatin1(c.language));
        ForgetFixedTexts();
        if (Tpic* pic = Tpic::instance())
            pic->TranslateActions();
        for (const char* form : {"fItems", "fPurchaseApproval", "fStockInquiry"}) {
            SCOPED_TRACE(form);
            // A form can have several rows, one for each control role, so one row is enough to
            // learn its type. The type is looked up because the dispatcher needs it and the three
            // forms need not share one.
            const QString type = QString::fromStdString(scalar(std::string("select trim(type) from form where name='") + form + "' limit 1"));
            TForm* window = OpenFormWindow(QString::fromLatin1(form), type, QStringLiteral("list"), QString());
            ASSERT_NE(window, nullptr);
            // Counts the buttons really checked; without it a window whose buttons were all hidden
            // or skipped would pass unnoticed.
            int buttons = 0;
            for (TToolButton* button : window->findChildren<TToolButton*>()) {
                if (!button->isVisibleTo(window))
                    continue;
                // the record navigator takes its hints from the control panel's actions
                if (!Tpic::instance() && QStringList({"Tbfirst", "Tbprior", "Tbnext", "tblast"}).contains(button->objectName()))
                    continue;
                ++buttons;
                EXPECT_FALSE(ui::shownHint(button).trimmed().isEmpty()) << button->objectName().toStdString();
            }
            EXPECT_GT(buttons, 2);
            // The cast is null for a window that is not a TF_insert, and the check of the
            // condition line is then left out.
            if (auto* list = qobject_cast<TF_insert*>(window))
                EXPECT_EQ(list->LbDefCon->caption(), QString::fromUtf8(c.condition));
            delete window;
        }
    }
    // Puts the first language back and drops the texts of the last one, so that neither is left
    // for what runs next in this process.
    setLanguage(QStringLiteral("lgmudle"));
    ForgetFixedTexts();
}

// The window reads its definition, rights, texts, column settings and the list's repository rows
// in one round trip, and the list's statement in a second, whatever the list's length. Those reads
// are made before the list's sqlid is known: of the user's defaults and computed columns the list
// takes its own only. What the user saves shows at the next opening.
TEST_F(BrowseWindow, OpensInTwoRoundTripsAndShowsTheUsersOwnSaves)
{
    delete openList("fItems"); // the connection's first use reads the tables' metadata, once
    // the user's default statements and computed columns of fItems (sqlid 9) and of fUnits (5)
    database.exec("insert into SysDefSql (usercode, sqlid, defsql, deffielter) values"
                  " ('admin', '5', 'select unit_code from unit', 'none'),"
                  " ('admin', '9 ', 'select item_code,item_name,price from item where item_type = ''M'' order by item_code',"
                  " '類型 = M'), ('amy', '9', 'select item_code from item where 1=0', 'nothing')");
    // Neither row fits admin's fItems: one belongs to list 5, the other to amy. If one were taken,
    // the saved default would give way to the rebuilt statement and the short round would find
    // other fields than the three it expects.
    database.exec("insert into SysCustDefineField (usercode, sqlid, CustorStr, CustorEhStr, CustorStrCap) values"
                  " ('admin', 5, 'u', 'unitx=1', 'U'), ('amy', 9, 'q', 'triple=price*3', 'T')");
    // The short round uses the saved default statement and then opens the list a second time to
    // see the saved changes. The long round adds rows and a computed column of the user's own, and
    // ends after its first opening.
    for (const bool longList : {false, true}) {
        SCOPED_TRACE(longList ? "long list, with a computed column" : "short list");
        if (longList) {
            database.exec("insert into item (item_code, item_name, unit_code, item_type)"
                          " select 'R' || lpad(i::text, 6, '0'), 'item ' || i, 'PCS', 'M' from generate_series(1, 20000) i");
            // beside a computed column the default gives way (the statement is rebuilt from the base)
            database.exec("insert into SysCustDefineField (usercode, sqlid, CustorStr, CustorEhStr, CustorStrCap) values"
                          " ('admin', 9, 'p', 'dbl=price*2', '雙價')");
        }
        // The counter starts after the seed rows are stored and is read right after the opening,
        // before the fetch and the checks below make reads of their own.
        support::RoundTrips trips(module.SysConnect.rawHandle());
        TF_insert* list = openList("fItems", "物料資料");
        EXPECT_EQ(trips.count(), 2) << trips.statements();
        ASSERT_NE(list, nullptr);
        ASSERT_TRUE(list->q_brow->isActive());
        // recordCount() covers the rows that have arrived so far, so the rest is fetched before it
        // is compared with the table.
        list->q_brow->fetchAll();
        // The condition text stays that of the saved default in both rounds, although in the long
        // round the statement is rebuilt from the base and the list holds the whole table.
        EXPECT_EQ(list->LbDefCon->caption(), QStringLiteral("窗體默認條件：類型 = M"));
        if (longList) {
            EXPECT_EQ(std::to_string(list->q_brow->recordCount()), scalar("select count(*) from item"));
            EXPECT_EQ(list->q_brow->CustomFieldList(), QStringList{QStringLiteral("dbl=price*2")});
            ASSERT_NE(list->q_brow->findField(QStringLiteral("dbl")), nullptr);
        } else {
            // The default selects the items of type M and three columns. Taking amy's row would
            // give an empty list, taking that of fUnits a single column unit_code.
            EXPECT_EQ(std::to_string(list->q_brow->recordCount()), scalar("select count(*) from item where item_type='M'"));
            EXPECT_EQ(list->q_brow->fieldNames(),
                      (QStringList{QStringLiteral("item_code"), QStringLiteral("item_name"), QStringLiteral("price")}));
        }
        EXPECT_EQ(list->Db->columnByField(QStringLiteral("item_name"))->title(), QStringLiteral("物料名稱"));
        EXPECT_EQ(FormDefQuery()->paramByName(QStringLiteral("name")).value().toString(), QStringLiteral("dfItems"));
        EXPECT_TRUE(list->Tbinsert->isEnabled());
        EXPECT_TRUE(list->Db->columnByField(QStringLiteral("price"))->visible());
        if (longList) {
            delete list;
            break;
        }
        // the column dialog hides a column, the rights change: both show at the next opening
        support::ModalScript script;
        // The script is queued before the dialog opens, since the call that opens it returns when
        // the dialog is closed.
        script.then([](TForm& form) {
            auto& dialog = static_cast<Tf_colvisible&>(form);
            for (TCheckBox* box : dialog.colPop()->Boxes())
                if (box->objectName() == QLatin1String("price"))
                    box->setChecked(false);
            // The choice is stored but not applied to the open grid, so the hidden column seen
            // below can come from nothing but the stored rows read at the next opening.
            dialog.SaveDefault();
            dialog.setModalResult(ui::mrOk);
        });
        list->ColumnSettingsClick();
        // There is no new login after this change: the right has to be read again when the list
        // opens.
        database.exec("update zquserline set insertop='N' where usercode='admin' and formname='fItems'");
        delete list;
        list = openList("fItems", "物料資料");
        ASSERT_NE(list, nullptr);
        EXPECT_FALSE(list->Db->columnByField(QStringLiteral("price"))->visible());
        EXPECT_FALSE(list->Tbinsert->isEnabled());
        // Undoes both changes, because the long round expects the insert button enabled and the
        // price column visible again.
        database.exec("update zquserline set insertop='Y' where usercode='admin' and formname='fItems';"
                      "delete from SysDbColVisible where usercode='admin' and formname='fItems'");
        delete list;
    }
}

// A long list shows its first rows while the rest still arrive: nothing the window reads for
// itself waits for the whole result before it is shown and painted.
TEST_F(BrowseWindow, ALongListIsShownWhileItsRowsStillArrive)
{
    addManyItems();
    const int total = std::stoi(scalar("select count(*) from item"));
    TF_insert* list = openList("fItems", "物料資料");
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->isVisible());
    // repaint() paints at once instead of posting an event, so the first rows are drawn without
    // waiting for the event loop to bring in more.
    list->Db->viewport()->repaint();
    ASSERT_TRUE(list->q_brow->isActive());
    // These three checks belong together: still fetching, some rows there, but fewer than the
    // table holds. A list that waited for its whole result would fail the first and the last.
    EXPECT_TRUE(list->q_brow->isFetching());
    EXPECT_GT(list->q_brow->recordCount(), 0);
    EXPECT_LT(list->q_brow->recordCount(), total);
    // the window's texts came from the repository all the same
    EXPECT_EQ(list->Db->columnByField(QStringLiteral("item_name"))->title(), QStringLiteral("物料名稱"));
    EXPECT_EQ(list->LbDefCon->caption(), QStringLiteral("窗體默認條件：全部"));
    EXPECT_EQ(FormDefQuery()->paramByName(QStringLiteral("name")).value().toString(), QStringLiteral("dfItems"));
    // After the partial state has been checked, the rest is fetched to show that no row is lost on
    // the way.
    list->q_brow->fetchAll();
    EXPECT_EQ(list->q_brow->recordCount(), total);
}

// The main window's record count follows the rows of the list in front as they arrive, and ends
// at the whole list.
TEST_F(BrowseWindow, TheRecordCountGrowsWithTheArrivingRows)
{
    addManyItems();
    const int total = std::stoi(scalar("select count(*) from item"));
    std::unique_ptr<Tmain> main = shownMain();
    TF_insert* units = openList("fUnits");
    ASSERT_NE(units, nullptr);
    QApplication::processEvents();
    TF_insert* list = openList("fItems", "物料資料");
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(list->q_brow->isFetching());
    const auto shown = [&main] { return shownCount(*main); };
    // The panel shows the rows that have arrived, not the size of the table, which is not reached
    // until the fetch ends.
    EXPECT_EQ(shown(), list->q_brow->recordCount());
    // rows that arrive while no window is active at all (the frame not the active window, as
    // without a window manager) count all the same
    main->mdiArea()->setActiveSubWindow(nullptr);
    ASSERT_EQ(main->activeMdiChild(), nullptr);
    // Moving to a row ten past the last one that has arrived makes the query fetch further,
    // without running the event loop. The fetch must still be going on afterwards, or the loop
    // below would have nothing to watch.
    list->q_brow->setRecNo(list->q_brow->recordCount() + 10);
    ASSERT_TRUE(list->q_brow->isFetching());
    const int first = shown();
    EXPECT_EQ(first, list->q_brow->recordCount());
    QList<int> seen;
    QElapsedTimer timer;
    timer.start();
    // Running the events lets the remaining rows arrive. The limit of 20 seconds ends a fetch that
    // hangs, and the assertion after the loop then reports it.
    while (list->q_brow->isFetching() && timer.elapsed() < 20000) {
        QApplication::processEvents();
        // A value is noted when it differs from the last one noted, so the list holds the steps of
        // the count and not one entry for each pass.
        if (seen.isEmpty() || seen.last() != shown())
            seen << shown();
    }
    ASSERT_FALSE(list->q_brow->isFetching());
    // The last rows may have come in with their display still waiting in the event queue; one more
    // pass brings the panel up to date.
    QApplication::processEvents();
    EXPECT_EQ(main->panelText(Tmain::RecordCountPanel), QStringLiteral("當前記錄數: ") + QString::number(total));
    // it never went back on the way (how many chunks the rest came in depends on the machine)
    EXPECT_TRUE(std::is_sorted(seen.cbegin(), seen.cend()));
    // The list is deleted while the main window it reports to still exists; the main window goes
    // at the end of the test.
    delete list;
    QApplication::processEvents();
}

// An older list brought in front while a newer one still fetches shows its own count; the newer
// one, in front again, shows how many of its rows have arrived meanwhile.
TEST_F(BrowseWindow, TheListInFrontShowsItsOwnCount)
{
    addManyItems();
    std::unique_ptr<Tmain> main = shownMain();
    const auto shown = [&main] { return shownCount(*main); };
    TF_insert* units = openList("fUnits");
    ASSERT_NE(units, nullptr);
    QApplication::processEvents();
    // Read once while the unit list is in front; the later checks compare the panel with this
    // number while the item list goes on growing behind.
    const int unitCount = units->q_brow->recordCount();
    TF_insert* list = openList("fItems", "物料資料");
    ASSERT_NE(list, nullptr);
    list->bringToFront();
    ASSERT_TRUE(list->q_brow->isFetching());
    EXPECT_EQ(shown(), list->q_brow->recordCount());

    units->bringToFront();
    ASSERT_EQ(main->activeMdiChild(), units);
    EXPECT_EQ(shown(), unitCount);
    list->q_brow->setRecNo(list->q_brow->recordCount() + 10); // more rows arrive behind
    ASSERT_TRUE(list->q_brow->isFetching());
    // The rows that arrived belong to the list behind, so the panel must stay at the count of the
    // units.
    EXPECT_EQ(shown(), unitCount);

    list->bringToFront();
    ASSERT_EQ(main->activeMdiChild(), list);
    // Coming forward again, the list shows its present count, which includes the rows fetched
    // while it was behind.
    EXPECT_EQ(shown(), list->q_brow->recordCount());
    list->q_brow->fetchAll();
    QApplication::processEvents();
    EXPECT_EQ(shown(), list->q_brow->recordCount());
    delete list;
    QApplication::processEvents();
}

TEST_F(BrowseWindow, ASavedDefaultShowsItsConditionOnOneLine)
{
    TF_insert* list = openList("fItems", "物料資料");
    ASSERT_NE(list, nullptr);
    // the user's default for the list (sqlid 9 of fItems), as the filter builder stores it
    database.exec("insert into SysDefSql (usercode, sqlid, defsql, deffielter) values ('admin', '9', "
                  "'select item_code,item_name,specs,unit_code,item_type,price,cost,safe_qty,imageno from item "
                  "Where item_type = ''M''\n AND \nprice > ''1'' order by item_code', "
                  "E'類型 = M\n AND \n單價 > 1');");
    // Closing and opening the query in the same window is enough to pick up the default stored
    // after the list was first opened.
    list->q_brow->close();
    list->q_brow->open();
    ASSERT_TRUE(list->q_brow->isActive());
    EXPECT_EQ(std::to_string(list->q_brow->recordCount()),
              scalar("select count(*) from item where item_type='M' and price > 1"));
    // The stored text has line breaks around AND; the caption puts a single blank in place of each
    // run of breaks and blanks, so "M\n AND \n單價" reads "M AND 單價".
    EXPECT_EQ(list->LbDefCon->caption(), QStringLiteral("窗體默認條件：類型 = M AND 單價 > 1"));
    // The text the clerk reads and the expression that filters are set separately, and both are in
    // place before the filter is switched on, as the line is shown once the filtering is done.
    list->q_brow->SetNewFielterText(QStringLiteral("單價 > 1\n OR\n單價 < 0"));
    list->q_brow->setFilter(QStringLiteral("price > 1\n OR \nprice < 0"));
    list->q_brow->setFiltered(true);
    EXPECT_GT(list->q_brow->recordCount(), 0);
    QApplication::processEvents(); // the filter line is shown once after the filtering
    EXPECT_EQ(list->LbFilter->caption(), QStringLiteral("單價 > 1 OR 單價 < 0"));
}

TEST_F(BrowseWindow, EntryWindowTableByType)
{
    // Two type names can share one window class, as singedit and singinsert do. Letter case is not
    // ignored in general: SingInsert finds nothing, while ManyInsert is found as well as
    // manyinsert.
    EXPECT_NE(FindEntryWindowClass(QStringLiteral("singinsert")), nullptr);
    EXPECT_EQ(FindEntryWindowClass(QStringLiteral("singedit")), FindEntryWindowClass(QStringLiteral("singinsert")));
    EXPECT_EQ(FindEntryWindowClass(QStringLiteral("SingInsert")), nullptr);
    EXPECT_EQ(FindEntryWindowClass(QStringLiteral("moduleedit")), FindEntryWindowClass(QStringLiteral("moduleinsert")));
    EXPECT_EQ(FindEntryWindowClass(QStringLiteral("ManyInsert")), FindEntryWindowClass(QStringLiteral("manyinsert")));
    EXPECT_NE(FindEntryWindowClass(QStringLiteral("manyinsert")), nullptr);

    // a type without a window opens nothing and leaves none behind
    TF_insert* units = openList("fUnits");
    ASSERT_NE(units, nullptr);
    units->DetailClick();
    ASSERT_NE(CurrentEntryWindow(), nullptr);
    // An entry window is already open at this point, so the check below shows two things: the
    // unknown type creates nothing, and the earlier window does not stay as the current one.
    units->OpenEntryWindow(QStringLiteral("nosuchkind"));
    EXPECT_EQ(CurrentEntryWindow(), nullptr);
    delete units;
}

// The entry window follows the list row: the single-record and picture windows always, the
// document windows only when the list has rows, so an empty list still takes its first document.
TEST_F(BrowseWindow, EntryWindowsLinkToTheListRowByTheirKind)
{
    struct Case {
        const char* form;
        const char* filter; // a filter that leaves the list empty
        bool linkedWhenEmpty;
    };
    // The filters name a key that no row has, which empties the list without touching the stored
    // data. The last value tells whether the entry window is still linked to the list then.
    const Case cases[] = {
        {"fUnits", "unit_code='none'", true},
        {"fItems", "item_code='none'", true},
        {"fPurchaseOrders", "po_no='none'", false},
        {"fSalesOrders", "so_no='none'", false},
        {"fReceiptStock", "grn_no='none'", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.form);
        TF_insert* list = openList(c.form);
        ASSERT_NE(list, nullptr);
        ASSERT_TRUE(list->q_brow->isActive());
        ASSERT_FALSE(list->q_brow->isEmpty());
        list->DetailClick();
        ASSERT_NE(CurrentEntryWindow(), nullptr);
        // While the list has rows, the window is linked in all five cases; the kinds part ways
        // once the list is empty.
        EXPECT_EQ(CurrentEntryWindow()->q_m->dataSource(), list->Ds_Brow);

        // A QPointer turns null when its window is deleted, so the check after the insert proves
        // that the old window was destroyed and not just hidden.
        QPointer<Tf_singbasic> previous = CurrentEntryWindow();
        list->q_brow->setFilter(QString::fromLatin1(c.filter));
        list->q_brow->setFiltered(true);
        ASSERT_TRUE(list->q_brow->isEmpty());
        list->TbinsertClick();
        EXPECT_TRUE(previous.isNull()); // only one entry window in the whole client
        ASSERT_NE(CurrentEntryWindow(), nullptr);
        EXPECT_EQ(CurrentEntryWindow()->q_m->dataSource() == list->Ds_Brow, c.linkedWhenEmpty);
        EXPECT_EQ(CurrentEntryWindow()->q_m->state(), db::DataSetState::Insert);
        // The entry window may read through the list's data source, so it is deleted before the
        // list.
        delete CurrentEntryWindow();
        delete list;
    }
}

TEST_F(BrowseWindow, TheFirstOrderIsEnteredFromAnEmptyList)
{
    TF_insert* list = openList("fPurchaseOrders");
    ASSERT_NE(list, nullptr);
    // No order has this number yet, so the list is empty now, and the filter would still fit the
    // order that is about to be entered.
    list->q_brow->setFilter(QStringLiteral("po_no='PO-FIRST'"));
    list->q_brow->setFiltered(true);
    ASSERT_TRUE(list->q_brow->isEmpty());
    list->TbinsertClick();
    auto* window = qobject_cast<Tf_moduleinsert*>(CurrentEntryWindow());
    ASSERT_NE(window, nullptr);
    // With no row to follow, the header query stands alone; the number and the supplier below go
    // into a record of its own.
    EXPECT_EQ(window->q_m->dataSource(), nullptr);
    window->q_m->fieldByName(QStringLiteral("po_no"))->setAsString(QStringLiteral("PO-FIRST"));
    window->q_m->fieldByName(QStringLiteral("supp_code"))->setAsString(QStringLiteral("S001"));
    // The header fields are filled in before the window is asked to go on to the lines, and the
    // test stops here if it refuses.
    ASSERT_TRUE(window->EnterLines());
    window->Q_d->append();
    window->Q_d->fieldByName(QStringLiteral("item_code"))->setAsString(QStringLiteral("PT-CK13"));
    window->Q_d->fieldByName(QStringLiteral("qty"))->setAsString(QStringLiteral("4"));
    window->Q_d->post();
    window->ebpostClick();
    EXPECT_TRUE(window->LastWriteSucceeded()) << prompts.lastText().toStdString();
    EXPECT_EQ(scalar("select count(*) from po where po_no='PO-FIRST'"), "1");
    // Joining the lines into one text checks their number, item and quantity at once: a second
    // line would show as another part after a comma.
    EXPECT_EQ(scalar("select string_agg(trim(item_code)||'='||qty::int, ',') from poline where po_no='PO-FIRST'"), "PT-CK13=4");
    // the saved order stays in the window
    EXPECT_EQ(window->q_m->fieldByName(QStringLiteral("po_no"))->asString().trimmed(), QStringLiteral("PO-FIRST"));
    // The window keeps the saved order with its line, although it was opened without a link to a
    // list row.
    EXPECT_EQ(window->Q_d->recordCount(), 1);
}

TEST_F(BrowseWindow, InsertEditAndDetailStartTheLinkedEntryWindow)
{
    TF_insert* list = openList("fUnits", "計量單位");
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(list->q_brow->locate(QStringLiteral("unit_code"), QStringLiteral("KG")));

    list->DetailClick();
    ASSERT_NE(entry(), nullptr);
    EXPECT_EQ(entry()->caption(), QStringLiteral("計量單位"));
    // Detail opens the record for reading: the state is Browse, and there is nothing to save yet,
    // so the save button is disabled.
    EXPECT_EQ(entry()->q_m->state(), db::DataSetState::Browse);
    EXPECT_EQ(entry()->q_m->fieldByName(QStringLiteral("unit_code"))->asString(), QStringLiteral("KG"));
    EXPECT_FALSE(entry()->ebpost->isEnabled());
    // the record follows the list
    list->q_brow->locate(QStringLiteral("unit_code"), QStringLiteral("SET"));
    EXPECT_EQ(entry()->q_m->fieldByName(QStringLiteral("unit_code"))->asString(), QStringLiteral("SET"));

    QKeyEvent f3(QEvent::KeyPress, Qt::Key_F3, Qt::NoModifier);
    // sendEvent delivers the key straight to the grid and returns after it has been handled, so
    // the result can be checked on the next line.
    QApplication::sendEvent(list->Db, &f3);
    ASSERT_NE(entry(), nullptr);
    EXPECT_EQ(list->EntryMode(), QStringLiteral("edit"));
    EXPECT_EQ(entry()->q_m->state(), db::DataSetState::Edit);
    EXPECT_TRUE(entry()->ebpost->isEnabled());

    // F2 with the insert right taken away does nothing
    QPointer<Tf_singbasic> edit = CurrentEntryWindow();
    list->Tbinsert->setEnabled(false);
    QKeyEvent f2(QEvent::KeyPress, Qt::Key_F2, Qt::NoModifier);
    QApplication::sendEvent(list->Db, &f2);
    EXPECT_EQ(CurrentEntryWindow(), edit.data());
    list->Tbinsert->setEnabled(true);
    list->TbinsertClick();
    ASSERT_NE(entry(), nullptr);
    EXPECT_EQ(entry()->q_m->state(), db::DataSetState::Insert);
    EXPECT_TRUE(edit.isNull());
}

TEST_F(BrowseWindow, TheListReadsTheLinesOnlyForTheCommandsThatNeedThem)
{
    TF_insert* list = openList("fPurchaseOrders");
    ASSERT_NE(list, nullptr);
    // The two moves are made to tempt the list into reading lines; the detail query must still be
    // closed after them.
    ASSERT_TRUE(list->q_brow->locate(QStringLiteral("po_no"), QStringLiteral("PO2025001")));
    ASSERT_TRUE(list->q_brow->locate(QStringLiteral("po_no"), QStringLiteral("PO2025003")));
    EXPECT_FALSE(list->Q_d->isActive());
    // print hands the report the lines of the row it stands on
    QStringList printed;
    // The hook stands in for the report and notes the order number of each line it is handed. It
    // refers to locals of this test, which is why it is cleared right after the print.
    SetReportHook([&](TVqADOQuery* master, TVqADOQuery* detail, const QString&, const std::vector<int>&) {
        EXPECT_EQ(master, list->q_brow);
        ASSERT_NE(detail, nullptr);
        for (detail->first(); !detail->eof(); detail->next())
            printed << detail->fieldByName(QStringLiteral("po_no"))->asString().trimmed();
    });
    list->tbprintClick();
    SetReportHook({});
    EXPECT_EQ(std::to_string(printed.size()), scalar("select count(*) from poline where po_no='PO2025003'"));
    // The number of lines alone could match by chance, so each of them must also carry the order
    // printed.
    EXPECT_EQ(printed.count(QStringLiteral("PO2025003")), printed.size());
    // The lines were read for the print alone; afterwards the detail query is closed again.
    EXPECT_FALSE(list->Q_d->isActive());
}

TEST_F(BrowseWindow, DeleteRefusesApprovedRowsAndTakesLinesWithTheHeader)
{
    TF_insert* list = openList("fPurchaseOrders");
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(list->q_brow->locate(QStringLiteral("po_no"), QStringLiteral("PO2025004")));
    prompts.answer(ui::mrYes, QStringLiteral("確定要刪除當前記錄嗎....?"));
    QString shown;
    {
        // The block ends the script's life with the delete it belongs to, so that it does not wait
        // for later dialogs.
        support::ModalScript script;
        script.then([&shown](TForm& form) {
            // The text is copied before the click, because the click closes the dialog it is read
            // from.
            shown = static_cast<TF_err&>(form).MeError->text();
            static_cast<TF_err&>(form).CloseDialog->click();
        });
        list->ebdeleteClick();
    }
    // the database refuses it, in the clerk's words
    EXPECT_EQ(shown, QStringLiteral("單據已經批準(審核),不能刪除......"));
    EXPECT_EQ(scalar("select count(*) from po where po_no='PO2025004'"), "1");

    ASSERT_TRUE(list->q_brow->locate(QStringLiteral("po_no"), QStringLiteral("PO2025009")));
    // Opens the lines of the located order, which makes sure there are some to be deleted along
    // with the header.
    ASSERT_NE(list->DetailLines(), nullptr);
    ASSERT_GT(list->Q_d->recordCount(), 0);
    // The same question is answered twice: No leaves the order as it is, Yes removes the header
    // and its lines.
    prompts.answer(ui::mrNo, QStringLiteral("確定要刪除當前記錄嗎....?"));
    list->ebdeleteClick();
    EXPECT_EQ(scalar("select count(*) from po where po_no='PO2025009'"), "1");
    prompts.answer(ui::mrYes, QStringLiteral("確定要刪除當前記錄嗎....?"));
    list->ebdeleteClick();
    EXPECT_EQ(scalar("select count(*) from po where po_no='PO2025009'"), "0");
    EXPECT_EQ(scalar("select count(*) from poline where po_no='PO2025009'"), "0");
    // Neither the refused delete nor the completed one may leave a transaction open on the shared
    // connection.
    EXPECT_FALSE(module.SysConnect.inTransaction());
}

// A document whose lines cannot be read is not deleted: its header would take them along unseen.
TEST_F(BrowseWindow, ADeleteWhoseLinesCannotBeReadDeletesNothing)
{
    TF_insert* list = openList("fPurchaseOrders");
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(list->q_brow->locate(QStringLiteral("po_no"), QStringLiteral("PO2025009")));
    // The number is kept for the comparison at the end, and an order without lines would prove
    // nothing, so zero stops the test.
    const std::string lines = scalar("select count(*) from poline where po_no='PO2025009'");
    ASSERT_NE(lines, "0");
    // reading the lines fails (they are read in the order of a column gone), while the
    // header's delete would take them with it
    database.exec("alter table poline rename column line_no to line_gone");
    prompts.answer(ui::mrYes, QStringLiteral("確定要刪除當前記錄嗎....?"));
    QString shown;
    {
        support::ModalScript script;
        script.then([&shown](TForm& form) {
            shown = static_cast<TF_err&>(form).MeError->text();
            static_cast<TF_err&>(form).CloseDialog->click();
        });
        list->ebdeleteClick();
    }
    // The wording comes from the failed read and is not fixed here; it is enough that the clerk
    // was told something.
    EXPECT_FALSE(shown.isEmpty());
    EXPECT_EQ(scalar("select count(*) from po where po_no='PO2025009'"), "1");
    EXPECT_EQ(scalar("select count(*) from poline where po_no='PO2025009'"), lines);
    EXPECT_FALSE(module.SysConnect.inTransaction());
}

// A print or a delete right after the clerk moves through the list takes the lines of the row
// moved to, never those of the row left.
TEST_F(BrowseWindow, PrintAndDeleteRightAfterAMoveTakeTheLinesOfTheNewRow)
{
    TF_insert* list = openList("fPurchaseOrders");
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(list->q_brow->locate(QStringLiteral("po_no"), QStringLiteral("PO2025009")));
    // Counts the lines of the other orders. The same number after the delete shows that none of
    // them went with it.
    const std::string before = scalar("select count(*) from poline where po_no<>'PO2025009'");
    std::string printed;
    SetReportHook([&](TVqADOQuery* master, TVqADOQuery* detail, const QString&, const std::vector<int>&) {
        if (!master || !detail)
            return;
        QStringList orders;
        // Reads the lines by row number instead of moving the cursor, so the detail query stays
        // where the list has placed it.
        for (int row = 0; row < detail->rowCount(); ++row)
            orders << detail->value(row, detail->fieldByName(QStringLiteral("po_no"))->index()).toString().trimmed();
        orders.removeDuplicates();
        // Builds the header's number, a colon and the distinct numbers found in the lines. A
        // correct print gives the same number on both sides; lines of another order would show as
        // a different number or as a list with commas.
        printed = master->fieldByName(QStringLiteral("po_no"))->asString().trimmed().toStdString() + ":"
            + orders.join(QLatin1Char(',')).toStdString();
    });
    // the clerk moves with the arrow keys
    const auto press = [&](Qt::Key key) {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(list->Db, &event);
    };
    list->show();
    list->Db->setFocus();
    press(Qt::Key_Up);
    // Up has moved one row away from PO2025009; the number of the row reached is what the print
    // must show.
    const std::string previous = list->q_brow->fieldByName(QStringLiteral("po_no"))->asString().trimmed().toStdString();
    list->tbprintClick();
    // Had the print used the lines of the row just left, PO2025009 would stand after the colon.
    EXPECT_EQ(printed, previous + ":" + previous);
    // The first hook refers to the local text above, so it is replaced by one that does nothing
    // before the test goes on.
    SetReportHook([](TVqADOQuery*, TVqADOQuery*, const QString&, const std::vector<int>&) {});

    // back on that order and deleted at once: its lines go, every other order keeps its own
    press(Qt::Key_Down);
    prompts.answer(ui::mrYes, QStringLiteral("確定要刪除當前記錄嗎....?"));
    list->ebdeleteClick();
    EXPECT_EQ(scalar("select count(*) from po where po_no='PO2025009'"), "0");
    EXPECT_EQ(scalar("select count(*) from poline where po_no<>'PO2025009'"), before);
}

TEST_F(BrowseWindow, SingleTableDeleteRollsBackWithItsMessage)
{
    TF_insert* list = openList("fUnits");
    ASSERT_NE(list, nullptr);
    // a unit the items use: the server refuses
    ASSERT_TRUE(list->q_brow->locate(QStringLiteral("unit_code"), QStringLiteral("SET")));
    // No question text is given here, in contrast to the order tests, so the answer is not tied to
    // a particular wording.
    prompts.answer(ui::mrYes);
    list->ebdeleteClick();
    // For a list without lines the refusal comes as a plain prompt, which is why no dialog script
    // is needed here.
    EXPECT_EQ(prompts.lastText(), QStringLiteral("刪除數據錯誤......"));
    EXPECT_EQ(scalar("select count(*) from unit where unit_code='SET'"), "1");
    // The refused delete has been rolled back, not left waiting in an open transaction.
    EXPECT_FALSE(module.SysConnect.inTransaction());

    // the list's grid is read-only: Shift+Delete there deletes nothing
    prompts.clear();
    QKeyEvent shiftDelete(QEvent::KeyPress, Qt::Key_Delete, Qt::ShiftModifier);
    QApplication::sendEvent(list->Db, &shiftDelete);
    EXPECT_TRUE(prompts.texts().isEmpty());
    // The list still has as many rows as the table, so the key removed nothing from either.
    EXPECT_EQ(std::to_string(list->q_brow->recordCount()), scalar("select count(*) from unit"));

    database.exec("insert into unit (unit_code, unit_name) values ('DOZ', '打')");
    // The unit was stored behind the list's back, so the list is refreshed before it can be found
    // there. No item uses it, and the delete goes through this time.
    list->TbrefreshClick();
    ASSERT_TRUE(list->q_brow->locate(QStringLiteral("unit_code"), QStringLiteral("DOZ")));
    prompts.answer(ui::mrYes);
    list->ebdeleteClick();
    EXPECT_EQ(scalar("select count(*) from unit where unit_code='DOZ'"), "0");
}

TEST_F(BrowseWindow, RefreshKeepsTheRowAndShowsNewRows)
{
    TF_insert* list = openList("fUnits");
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(list->q_brow->locate(QStringLiteral("unit_code"), QStringLiteral("PCS")));
    const int before = list->q_brow->recordCount();
    // rows sorted before it move it down the list
    database.exec("insert into unit (unit_code, unit_name) values ('AAA', 'a'), ('AAB', 'b')");
    list->TbrefreshClick();
    EXPECT_EQ(list->q_brow->recordCount(), before + 2);
    // The refresh finds the row again by its key and not by its position: two rows now sort before
    // PCS, so the old position would hold another unit.
    EXPECT_EQ(list->q_brow->fieldByName(QStringLiteral("unit_code"))->asString(), QStringLiteral("PCS"));
}

TEST_F(BrowseWindow, ColumnVisibilityFromTheUsersRowsAndTheColumnDialog)
{
    database.exec("insert into SysDbColVisible (formname, usercode, fieldname, visible) values "
                  "('fUnits', 'admin', 'unit_ename', 'N'), ('fUnits', 'admin', 'nosuchfield', 'Y'), "
                  "('fUnits', 'amy', 'unit_name', 'N')");
    // Of the three rows stored, one hides a column for admin, one names a field the list does not
    // have and is passed over, and one belongs to amy and must not hide anything for admin.
    TF_insert* list = openList("fUnits");
    ASSERT_NE(list, nullptr);
    EXPECT_FALSE(list->Db->columnByField(QStringLiteral("unit_ename"))->visible());
    EXPECT_TRUE(list->Db->columnByField(QStringLiteral("unit_name"))->visible());

    // the column dialog (Ctrl+S) hides a column for good
    support::ModalScript script;
    script.then([](TForm& form) {
        auto& dialog = static_cast<Tf_colvisible&>(form);
        for (TCheckBox* box : dialog.colPop()->Boxes())
            if (box->objectName() == QLatin1String("unit_name"))
                box->setChecked(false);
        dialog.SaveDefault();
        // Saving stores the choice and applying changes the open grid; both are called here, so
        // the column is gone at once and stays gone after the refresh.
        dialog.ApplyToGrid();
        dialog.setModalResult(ui::mrOk);
    });
    QKeyEvent ctrlS(QEvent::KeyPress, Qt::Key_S, Qt::ControlModifier);
    QApplication::sendEvent(list->Db, &ctrlS);
    EXPECT_FALSE(list->Db->columnByField(QStringLiteral("unit_name"))->visible());
    EXPECT_EQ(scalar("select trim(visible) from SysDbColVisible where formname='fUnits' and usercode='admin' and fieldname='unit_name'"),
              "N");
    list->TbrefreshClick();
    EXPECT_FALSE(list->Db->columnByField(QStringLiteral("unit_name"))->visible());
}

TEST_F(BrowseWindow, FailingListIsReportedAndTheWindowStaysEmpty)
{
    // The word prim ends the statement proper and names the key field after it. The column asked
    // for does not exist, so the server refuses the statement as soon as the list opens.
    database.exec("insert into sql (id, sql) values (9101, 'select nosuchcolumn from unit prim unit_code')");
    database.exec("insert into form (name, type, control, conid, sqlid) values ('fBroken', 'singinsert', 'q_brow', '', 9101)");
    database.exec("insert into zquserline (usercode, formname, insertop) values ('admin', 'fBroken', 'Y')");
    QString shown;
    // The error dialog comes up while the list is still opening, so its script has to be waiting
    // before openList is called.
    support::ModalScript script;
    script.then([&shown](TForm& form) {
        auto& dialog = static_cast<TF_err&>(form);
        shown = dialog.MeError->text();
        dialog.CloseDialog->click();
    });
    TF_insert* list = openList("fBroken");
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(shown.contains(QStringLiteral("nosuchcolumn"))) << shown.toStdString();
    // The window is there in spite of the failure, with its query closed.
    EXPECT_FALSE(list->q_brow->isActive());
    EXPECT_TRUE(list->isVisible());
    // The failure is logged exactly once, although it was also shown in a dialog.
    EXPECT_EQ(scalar("select count(*) from SysError where errormsg like '%nosuchcolumn%'"), "1");
}

TEST_F(BrowseWindow, FormRolesDifferingByCaseAreDifferentRoles)
{
    database.exec("insert into sql (id, sql) values (9201, 'select * from unit order by unit_code prim unit_code'), "
                  "(9202, 'select * from item where unit_code=:unit_code prim item_code'), "
                  "(9203, 'select * from customer prim cust_code')");
    database.exec("insert into form (name, type, control, conid, sqlid) values "
                  "('fRoles', 'moduleinsert', 'q_brow', '', 9201), ('fRoles', 'moduleinsert', 'Q_d', '', 9203), "
                  "('fRoles', 'moduleinsert', 'q_d', '', 9202), ('fRoles', 'moduleinsert', 'qdtablename', 'item', 0), "
                  "('fRoles', 'moduleinsert', 'QDTABLENAME', 'customer', 0)");
    OpenFormDef(QStringLiteral("fRoles"), QStringLiteral("moduleinsert"));
    // The two roles differ in one letter's case and lead to different statements, 9202 and 9203. A
    // lookup that ignored the case would give the same answer for both, and would also find Q_D,
    // which has no row.
    EXPECT_EQ(GetControlSqlId(*FormDefQuery(), QStringLiteral("q_d")), QStringLiteral("9202"));
    EXPECT_EQ(GetControlSqlId(*FormDefQuery(), QStringLiteral("Q_d")), QStringLiteral("9203"));
    EXPECT_FALSE(HasControlRow(*FormDefQuery(), QStringLiteral("Q_D")));

    TF_insert* list = openList("fRoles");
    ASSERT_NE(list, nullptr);
    // The list takes its lines from q_d, not from Q_d. The statement is cut before the word prim,
    // which leaves the blank at its end.
    EXPECT_EQ(list->Q_d->CommandText(), QStringLiteral("select * from item where unit_code=:unit_code "));
    EXPECT_EQ(list->Q_d->deleteTableName(), QStringLiteral("item"));
    ASSERT_TRUE(list->q_brow->locate(QStringLiteral("unit_code"), QStringLiteral("SET")));
    // The parameter unit_code is filled from the list's current row, so the lines are the items
    // counted in SET.
    ASSERT_NE(list->DetailLines(), nullptr);
    EXPECT_EQ(std::to_string(list->Q_d->recordCount()), scalar("select count(*) from item where unit_code='SET'"));
}

TEST_F(BrowseWindow, ClosingClosesTheEntryWindowAndClearsTheCount)
{
    const std::unique_ptr<Tmain> main = shownMain();
    TF_insert* list = openList("fUnits");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(main->panelText(Tmain::RecordCountPanel), QStringLiteral("當前記錄數: ") + QString::fromStdString(scalar("select count(*) from unit")));
    list->TbeditClick();
    QPointer<Tf_singbasic> window = CurrentEntryWindow();
    ASSERT_FALSE(window.isNull());
    ASSERT_TRUE(window->isVisible());
    // Both pointers watch for deletion: closing the list must free the list and the entry window,
    // not merely hide them.
    QPointer<TF_insert> guard = list;
    list->close();
    QApplication::processEvents();
    EXPECT_TRUE(guard.isNull());
    // the entry window was linked to the freed list: it went with it
    EXPECT_TRUE(window.isNull());
    EXPECT_EQ(CurrentEntryWindow(), nullptr);
    // With the list gone no rows are left to count, and the panel goes back to 0 instead of
    // keeping the last number.
    EXPECT_EQ(main->panelText(Tmain::RecordCountPanel), QStringLiteral("當前記錄數: 0"));
}

// Resizing the list closes the entry windows, asking first about what was typed; the question
// comes once the resize is done, never from inside it: a dialog's event loop run from a resize
// lets the frame lay out its windows again under the layout still running, and answering 否
// then ended the client.
TEST_F(BrowseWindow, ResizingTheListClosesTheEntryWindowOnceTheResizeIsDone)
{
    const std::unique_ptr<Tmain> main = shownMain();
    TF_insert* list = openList("fUnits");
    ASSERT_NE(list, nullptr);
    support::flushEvents();
    list->TbeditClick();
    QPointer<Tf_singbasic> window = CurrentEntryWindow();
    ASSERT_FALSE(window.isNull());
    ASSERT_TRUE(window->isVisible());
    db::Field* name = window->q_m->field(1);
    const QString stored = name->asString();
    // The changed value is what makes the window ask before it closes; without it the queued
    // answer would never be used.
    name->setAsString(QStringLiteral("resized"));
    prompts.answer(ui::mrNo, QStringLiteral("數據已經修改,是否保存?"));

    auto* area = main->findChild<QMdiArea*>();
    ASSERT_NE(area, nullptr);
    const QSize before = list->size();
    area->resize(area->width() - 120, area->height() - 80);
    // The list has to follow the size of its area, or the resize would not have reached it and the
    // checks below would prove nothing.
    ASSERT_NE(list->size(), before);
    // One answer still waiting means that the question has not been asked yet, and the entry
    // window is still up right after the resize.
    EXPECT_EQ(prompts.pendingAnswers(), 1);
    EXPECT_TRUE(window->isVisible());

    support::flushEvents();
    // Running the events brings the question and uses up the answer. The window is then closed but
    // not deleted, as the list it belongs to is still open.
    EXPECT_EQ(prompts.pendingAnswers(), 0);
    ASSERT_FALSE(window.isNull());
    EXPECT_FALSE(window->isVisible());
    // The answer was No, so the typed value is dropped and the list shows the stored one.
    EXPECT_EQ(list->q_brow->field(1)->asString(), stored);
}

// Another list opened makes none the current entry window; the entry window the first list
// opened (closed, or still up) still goes with that list, never left alive behind it.
TEST_F(BrowseWindow, AnEntryWindowGoesWithItsListAfterAnotherListOpened)
{
    // The window is tried in both conditions, because a closed entry window is merely hidden and
    // still has to be freed with its list.
    for (const bool closedFirst : {true, false}) {
        SCOPED_TRACE(closedFirst ? "closed first" : "still shown");
        QPointer<TF_insert> units = openList("fUnits");
        ASSERT_FALSE(units.isNull());
        units->TbeditClick();
        QPointer<Tf_singbasic> window = CurrentEntryWindow();
        ASSERT_FALSE(window.isNull());
        if (closedFirst)
            window->close();
        QPointer<TF_insert> suppliers = openList("fSuppliers");
        ASSERT_FALSE(suppliers.isNull());
        EXPECT_EQ(CurrentEntryWindow(), nullptr);
        // Opening the second list takes away the window's place as the current one but does not
        // delete it; that is left to the closing of its own list.
        ASSERT_FALSE(window.isNull());
        units->close();
        support::flushEvents();
        EXPECT_TRUE(units.isNull());
        EXPECT_TRUE(window.isNull());
        suppliers->close();
        support::flushEvents();
        EXPECT_TRUE(suppliers.isNull());
    }
}

} // namespace

namespace {

TEST_F(BrowseWindow, FirmRecordIsEditedNeverInserted)
{
    TF_insert* list = openList("fCompany", "公司資料");
    ASSERT_NE(list, nullptr);
    // The type singedit goes with a single record that exists already: the insert button is
    // hidden, and its key F2 opens no window either.
    EXPECT_EQ(list->FormType(), QStringLiteral("singedit"));
    EXPECT_TRUE(list->Tbinsert->isHidden());
    QKeyEvent f2(QEvent::KeyPress, Qt::Key_F2, Qt::NoModifier);
    QApplication::sendEvent(list->Db, &f2);
    EXPECT_EQ(CurrentEntryWindow(), nullptr);

    list->TbeditClick();
    ASSERT_NE(entry(), nullptr);
    entry()->q_m->fieldByName(QStringLiteral("tel"))->setAsString(QStringLiteral("04-2359-0000"));
    entry()->ebpostClick();
    // The edit is checked in the table itself, which shows that the save went through to the
    // database.
    EXPECT_EQ(scalar("select trim(tel) from sysfactory where fac_code='VEL'"), "04-2359-0000");
}

} // namespace
