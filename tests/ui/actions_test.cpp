/*
 * Checks how the data set actions choose the data source they work on, when they are enabled, and
 * how buttons and menu items follow them. One form holds a grid on the base fixture's query and an
 * edit on a second query, so the focus decides which of the two an action moves. The queries are
 * opened and the form shown before the focus is set; after a change of state an idle pass has to
 * run before enabled states are read.
 */
#include "uidbfixture.h"

#include "tactionlist.h"
#include "tapplication.h"
#include "tbutton.h"
#include "tdatasetcancel.h"
#include "tdatasetdelete.h"
#include "tdatasetedit.h"
#include "tdatasetfirst.h"
#include "tdatasetinsert.h"
#include "tdatasetlast.h"
#include "tdatasetnext.h"
#include "tdatasetpost.h"
#include "tdatasetprior.h"
#include "tdatasetrefresh.h"
#include "tdbedit.h"
#include "tdbgrid.h"
#include "tmenuitem.h"
#include "ttoolbar.h"
#include "ttoolbutton.h"

class UiActions : public UiDbFixture {
protected:
    UiActions()
    {
        // The same table in reverse order through a query of its own, so the two record positions
        // move independently and a test can tell which one an action reached.
        other = makeQuery(QStringLiteral("select id, name from item order by id desc"));
        otherSource = new TDataSource(&form, other.get());
        auto* layoutButton = new TButton(form.client());
        button = layoutButton;
        button->move(0, 0);
        grid = new TDBGrid(form.client());
        grid->setGeometry(0, 40, 400, 200);
        grid->setDataSource(source);
        edit = new TDBEdit(form.client());
        edit->setGeometry(0, 260, 200, 22);
        edit->setDataSource(otherSource);
        edit->setDataField(QStringLiteral("name"));
    }

    std::unique_ptr<db::Query> other;
    TDataSource* otherSource = nullptr;
    TButton* button = nullptr;
    TDBGrid* grid = nullptr;
    TDBEdit* edit = nullptr;
    TActionList list;
};

TEST_F(UiActions, TheTargetIsTheDataSourceOfTheFocusedControl)
{
    auto* next = new TDataSetNext(&list);
    query->open();
    other->open();
    showForm();

    edit->setFocus();
    EXPECT_EQ(next->findTarget(), otherSource);
    EXPECT_TRUE(next->execute());
    EXPECT_EQ(other->recNo(), 2);
    EXPECT_EQ(query->recNo(), 1);

    grid->setFocus();
    EXPECT_EQ(next->findTarget(), source);
    next->execute();
    EXPECT_EQ(query->recNo(), 2);

    // focus on a control that shows no data: the first visible data-aware control of the window
    button->setFocus();
    // The button shows no data, so the search goes through the window's controls: the grid first,
    // and the edit once the grid is hidden.
    EXPECT_EQ(next->findTarget(), source);
    grid->hide();
    EXPECT_EQ(next->findTarget(), otherSource);

    // an action given its own data source works on that one only
    next->setDataSource(source);
    EXPECT_EQ(next->findTarget(), source);
    // The other query is still open, but an action with its own data source does not fall back to
    // it and is disabled.
    query->close();
    next->update();
    EXPECT_FALSE(next->isEnabled());
}

TEST_F(UiActions, TheStandardActionsUpdateFromIdleAndRun)
{
    auto* first = new TDataSetFirst(&list);
    auto* prior = new TDataSetPrior(&list);
    auto* nextA = new TDataSetNext(&list);
    auto* last = new TDataSetLast(&list);
    auto* insert = new TDataSetInsert(&list);
    auto* del = new TDataSetDelete(&list);
    auto* editA = new TDataSetEdit(&list);
    auto* post = new TDataSetPost(&list);
    auto* cancel = new TDataSetCancel(&list);
    auto* refresh = new TDataSetRefresh(&list);
    button->setAction(post);
    TMenuItem item;
    item.setAction(editA);
    query->open();
    showForm();
    grid->setFocus();

    // Runs one update pass at once. The query stands on the first of four records in Browse, so
    // moving back and posting are disabled while moving on, inserting and editing are allowed.
    TApplication::doIdle();
    EXPECT_FALSE(first->isEnabled());
    EXPECT_FALSE(prior->isEnabled());
    EXPECT_TRUE(nextA->isEnabled());
    EXPECT_TRUE(last->isEnabled());
    EXPECT_TRUE(insert->isEnabled());
    EXPECT_TRUE(del->isEnabled());
    EXPECT_TRUE(editA->isEnabled());
    EXPECT_FALSE(post->isEnabled());
    EXPECT_FALSE(button->isEnabled()); // the button follows its action
    EXPECT_TRUE(item.isEnabled());

    last->execute();
    EXPECT_EQ(query->recNo(), 4);
    item.trigger(); // the menu item runs its action
    EXPECT_EQ(query->state(), db::DataSetState::Edit);
    support::runEventLoop(30); // the idle hook updates them
    EXPECT_TRUE(post->isEnabled());
    EXPECT_TRUE(button->isEnabled());
    EXPECT_FALSE(editA->isEnabled());
    EXPECT_FALSE(item.isEnabled());
    // The cursor is on record 4, so 70 belongs to id 4; the click posts it through the button's
    // action.
    field("qty")->setAsInteger(70);
    button->click();
    EXPECT_EQ(query->state(), db::DataSetState::Browse);

    insert->execute();
    EXPECT_EQ(query->state(), db::DataSetState::Insert);
    cancel->execute();
    EXPECT_EQ(query->state(), db::DataSetState::Browse);
    first->execute();
    EXPECT_EQ(query->recNo(), 1);
    del->execute();
    EXPECT_EQ(query->recordCount(), 3);
    query->updateBatch();
    // Read after updateBatch, which writes the changes: id 1 is gone and id 4 has 70.
    EXPECT_EQ(scalar("select string_agg(id || ':' || qty, ',' order by id) from item"), "2:12,3:30,4:70");

    // This row goes in behind the query's back, so only the refresh brings the count from 3 to 4.
    database.exec("insert into item values (9, 'pin', 1, null, null, null)");
    refresh->execute();
    EXPECT_EQ(query->recordCount(), 4);

    // a disabled action does not run
    query->first();
    // The enabled state is only as fresh as the last idle pass, so one has to run after the move
    // to the first record.
    TApplication::doIdle();
    EXPECT_FALSE(prior->isEnabled());
    EXPECT_FALSE(prior->execute());
}

// A tool-bar button that its window hid (a right the user lacks) stays hidden while its action
// changes, and a button shown again shows its action's enabled state, not the tool bar's.
TEST_F(UiActions, AButtonHiddenByItsWindowStaysHiddenAndShowsItsActionsState)
{
    auto* post = new TDataSetPost(&list);
    auto* bar = new TToolBar(form.client());
    bar->setGeometry(0, 300, 300, 40);
    auto* audit = new TToolButton(bar);
    audit->setAction(post);
    // Set after the action, so the button's own caption replaces the one taken from the action;
    // later changes of the action must not undo this.
    audit->setCaption(QStringLiteral("審核"));
    query->open();
    showForm();
    grid->setFocus();
    TApplication::doIdle();
    ASSERT_FALSE(post->isEnabled());
    EXPECT_FALSE(audit->isEnabled());

    audit->setVisible(false);
    // Edit and cancel switch the action on and off again, with an idle pass after each, so the
    // hidden button is notified of two changes.
    query->edit();
    TApplication::doIdle();
    ASSERT_TRUE(post->isEnabled());
    query->cancel();
    TApplication::doIdle();
    ASSERT_FALSE(post->isEnabled());
    EXPECT_FALSE(audit->visible()) << "the action's changes do not show the button again";
    EXPECT_EQ(audit->caption(), QStringLiteral("審核")) << "nor take its own caption back";

    audit->setVisible(true);
    EXPECT_TRUE(audit->visible());
    EXPECT_FALSE(audit->isEnabled()) << "shown again, it is as disabled as its action";
    query->edit();
    TApplication::doIdle();
    EXPECT_TRUE(audit->isEnabled());
}
