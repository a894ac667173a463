/*
 * Opens a sales order window with several line lists under one header and checks it both on screen
 * and in the database. The first test logs in as two users and compares tabs and status buttons
 * with their rights. The second walks one order through a refused save, a good save, an edit and a
 * delete, each step starting from what the previous one left. Expected questions are queued before
 * the click that raises them, and stored rows are counted directly in the tables.
 */
#include "documentfixture.h"

#include "tf_manyinsert.h"

#include "tpagecontrol.h"
#include "ttabsheet.h"
#include "ttoolbutton.h"

namespace {

using documents_test::DocumentFixture;

class MultiDetail : public DocumentFixture {};

TEST_F(MultiDetail, TabsFollowTheRightsAndTheDefinedLists)
{
    // One user's expected view. The visible array follows the order of the tabs array built below:
    // index 0 is TabSheet2 and indexes 1 to 4 are TabExtra[0] to TabExtra[3]. For ben, index 1 is
    // false, so the first extra tab is hidden although its query is defined and opened.
    struct Case {
        const char* user;
        bool visible[5];
        bool approve, cancel, audit; // the status buttons, by opop, naop and fpop
    };
    // fSalesOrders defines q_done and q_dtwo only: tabs 4 and 5 never show; ben may not audit
    const Case cases[] = {
        {"ben", {true, false, true, false, false}, true, true, false},
        {"admin", {true, true, true, false, false}, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.user);
        login(c.user);
        auto* window = openDocument<Tf_manyInsert>("fSalesOrders", nullptr, "");
        // An assert and not an expect, because the lines after it dereference the window.
        ASSERT_NE(window, nullptr);
        TTabSheet* tabs[5] = {window->TabSheet2, window->TabExtra[0], window->TabExtra[1], window->TabExtra[2], window->TabExtra[3]};
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(tabs[i]->tabVisible(), c.visible[i]) << i;
        EXPECT_EQ(window->TabSheet2->caption(), QStringLiteral("單據明細"));
        EXPECT_EQ(window->TabExtra[0]->caption(), QStringLiteral("附加明細一"));
        // The queries open by definition and not by rights: both defined lists are active for ben
        // too, although one of their tabs is hidden from him.
        EXPECT_TRUE(window->q_dExtra[0]->isActive());
        EXPECT_TRUE(window->q_dExtra[1]->isActive());
        EXPECT_FALSE(window->q_dExtra[2]->isActive());
        EXPECT_EQ(window->q_dExtra[0]->MaxField(), QStringLiteral("line_no"));
        EXPECT_EQ(window->q_dExtra[1]->deleteTableName(), QStringLiteral("socharge"));
        EXPECT_TRUE(window->dbgdExtra[0]->readOnly());
        // isVisibleTo answers whether the button would show if the window did, so the check does
        // not need the window on the screen.
        EXPECT_EQ(window->ApproveButton()->isVisibleTo(window), c.approve);
        EXPECT_EQ(window->CancelApproveButton()->isVisibleTo(window), c.cancel);
        EXPECT_EQ(window->AuditButton()->isVisibleTo(window), c.audit);
    }
}

TEST_F(MultiDetail, SavesEveryListBeforeTheHeaderAndDeletesThemWithIt)
{
    auto* window = openDocument<Tf_manyInsert>("fSalesOrders", nullptr, "insert");
    ASSERT_NE(window, nullptr);
    set(*window->q_m, "so_no", QStringLiteral("SO-T1"));
    set(*window->q_m, "cust_code", QString::fromStdString(scalar("select min(cust_code) from customer")));
    // The header must be accepted before lines can be added, so the key and the customer are set
    // first.
    ASSERT_TRUE(window->EnterLines());
    addLine(window, QStringLiteral("FG-PU50"), QStringLiteral("2"));
    TVqADOQuery* delivery = window->q_dExtra[0];
    delivery->append();
    set(*delivery, "item_code", QStringLiteral("FG-PU50"));
    set(*delivery, "qty", QStringLiteral("2"));
    delivery->post();
    TVqADOQuery* charges = window->q_dExtra[1];
    charges->append();
    set(*charges, "charge_code", QStringLiteral("FRT"));
    set(*charges, "amount", QStringLiteral("120"));
    charges->post();
    EXPECT_EQ(delivery->fieldByName(QStringLiteral("so_no"))->asString().trimmed(), QStringLiteral("SO-T1"));
    // Each list counts its own lines: this is number 1 although the main list already has a line.
    EXPECT_EQ(delivery->fieldByName(QStringLiteral("line_no"))->asInteger(), 1);

    // a failure in the last list leaves all of them unwritten and pending
    database.exec("create function t_refuse() returns trigger language plpgsql as $$ begin raise exception 'no charges'; end $$;"
                  "create trigger t_refuse before insert on socharge for each row execute function t_refuse();");
    // The charges are written third, so soline and sodeli have already gone out when the trigger
    // raises; only a rollback of the whole save brings their counts back to zero.
    withErrorDialog([&] { window->ebpostClick(); });
    EXPECT_FALSE(window->LastWriteSucceeded());
    // count returns text, so the plus signs join digits: three tables without rows give "000", not
    // 0.
    EXPECT_EQ(count("soline", "so_no='SO-T1'") + count("sodeli", "so_no='SO-T1'") + count("so", "so_no='SO-T1'"), "000");
    EXPECT_TRUE(delivery->hasPendingChanges());
    EXPECT_TRUE(charges->hasPendingChanges());
    database.exec("drop trigger t_refuse on socharge");

    // Logging starts after the refused save, so the order read below is that of the successful one
    // alone.
    logWrites({"so", "soline", "sodeli", "socharge"});
    window->ebpostClick();
    ASSERT_TRUE(window->LastWriteSucceeded());
    // the lines, then the two extra lists, then the header
    EXPECT_EQ(writeOrder(), "soline,sodeli,socharge,so");
    EXPECT_EQ(count("soline", "so_no='SO-T1'") + count("sodeli", "so_no='SO-T1'") + count("socharge", "so_no='SO-T1'")
                  + count("so", "so_no='SO-T1'"),
              "1111");
    EXPECT_TRUE(window->dbgdExtra[0]->readOnly());

    // edit: an open empty list starts a new row keyed to the header
    database.exec("delete from socharge where so_no='SO-T1'");
    window->tbcancelClick();
    window->TbeditClick();
    EXPECT_EQ(charges->state(), db::DataSetState::Insert);
    EXPECT_EQ(charges->fieldByName(QStringLiteral("so_no"))->asString().trimmed(), QStringLiteral("SO-T1"));
    EXPECT_FALSE(window->dbgdExtra[1]->readOnly());
    // Drops the charge row the edit started, so the delete begins with nothing pending.
    window->tbcancelClick();

    prompts.answer(ui::mrYes, QStringLiteral("確定要刪除當前記錄嗎....?"));
    window->ebdeleteClick();
    EXPECT_TRUE(window->LastWriteSucceeded());
    EXPECT_EQ(count("soline", "so_no='SO-T1'") + count("sodeli", "so_no='SO-T1'") + count("so", "so_no='SO-T1'"), "000");
}

} // namespace
