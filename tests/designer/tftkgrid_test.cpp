/*
 * Drives a complete order window with a list of orders, the lines of the current order and a
 * customer field, against a test database with an administrator logged in. SetUp connects, opens
 * the user's row and has the window opened by name; the tests then work through the window's own
 * grids and buttons. Results are compared with what the server holds, read by separate queries, so
 * a change counts only once it has been saved. Lookup forms are answered by queued script steps
 * and questions by prepared answers.
 */
#include "tftkgrid.h"

#include "tdsfieldpanel.h"
#include "tf_sql.h"
#include "tvqadoquery.h"
#include "tvqdbgrid.h"

#include "toolkitfixture.h"

#include "formdispatcher.h"
#include "gridcolumns.h"
#include "sysdatamodule.h"

#include "field.h"
#include "tbitbtn.h"
#include "tcolumn.h"
#include "tspeedbutton.h"

#include <QApplication>
#include <QFile>
#include <QKeyEvent>

#include <gtest/gtest.h>

namespace {

// The tool window as erpdesk opens it: the dispatcher on the installation's rows, with the
// administrator logged in.
class DesignerToolWindow : public ::testing::Test {
protected:
    // The order matters: the connection must be open before the user query runs on it, and the
    // form class must be registered before it can be opened by name.
    void SetUp() override
    {
        module.SysConnect.setConnectionString(QString::fromStdString(database.adoConnectionString()));
        module.SysConnect.open();
        module.Q_UserLib.paramByName(QStringLiteral("usercode")).setValue(QStringLiteral("admin"));
        module.Q_UserLib.open();
        Tftkgrid::Register();
        window = qobject_cast<Tftkgrid*>(OpenFormWindow(QStringLiteral("ftkgrid"), QStringLiteral("tkgrid"),
                                                        QStringLiteral("表格工具測試"), QString()));
        // A failure here keeps the test body from running, but TearDown still runs; deleting a
        // null window does nothing.
        ASSERT_NE(window, nullptr);
    }

    // Runs before the fixture's members are destroyed, so the window goes while its connection and
    // data still exist.
    void TearDown() override { delete window; }

    // Sends a key directly to the grid of order lines, whichever widget has the focus.
    void pressInLines(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QKeyEvent event(QEvent::KeyPress, key, modifiers);
        QApplication::sendEvent(window->dbgd, &event);
    }

    // One text for the stored lines of an order, such as 1:FG-GR150:10,2:FG-PU50:3 for line
    // number, item and quantity. It reads the server, not the window's rows.
    std::string lines(const char* soNo) const
    {
        return database.scalar("select string_agg(line_no||':'||trim(item_code)||':'||qty::int, ',' order by line_no)"
                               " from soline where so_no='" + std::string(soNo) + "'");
    }

    support::TempDirs dirs;
    // Declared before the module, so the module and its connection are destroyed before the
    // database they use.
    support::TestDatabase database;
    support::ScriptedPrompts prompts;
    TSysDataModule module;
    Tftkgrid* window = nullptr;
};

TEST_F(DesignerToolWindow, OpensOnTheFormsRowsWithCaptionsAndLookups)
{
    EXPECT_EQ(window->objectName(), QStringLiteral("ftkgrid"));
    EXPECT_TRUE(window->isVisible());
    ASSERT_TRUE(window->q_brow->isActive());
    // Compared with the server's own count, so the test does not depend on how many orders the
    // installation has.
    EXPECT_EQ(QString::number(window->q_brow->recordCount()).toStdString(), database.scalar("select count(*) from so"));
    EXPECT_EQ(window->q_brow->SqlId(), QStringLiteral("901"));
    EXPECT_EQ(window->q_brow->keyFields(), QStringLiteral(" so_no"));
    EXPECT_EQ(window->Db->columnByField(QStringLiteral("so_no"))->title(), QStringLiteral("訂單號碼"));
    EXPECT_EQ(window->dbgd->columnByField(QStringLiteral("item_code"))->buttonStyle(), TColumn::cbsEllipsis);
    EXPECT_TRUE(window->dbgd->columnByField(QStringLiteral("line_no"))->readOnly());
    EXPECT_FALSE(window->q_d->fieldByName(QStringLiteral("so_no"))->isVisible());
    EXPECT_EQ(window->q_d->MaxField(), QStringLiteral("line_no"));
    EXPECT_EQ(window->dpcust->KeyField(), QStringLiteral("cust_code"));
    EXPECT_FALSE(window->dpcust->SqlText().isEmpty());
    EXPECT_EQ(window->caption(), QStringLiteral("表格工具測試"));
}

TEST_F(DesignerToolWindow, LineLookupFillsANewLineAndTheSaveWritesIt)
{
    // Moving the order list brings in the lines of that order, which the next line relies on.
    window->q_brow->locate(QStringLiteral("so_no"), QStringLiteral("SO2025002"));
    ASSERT_EQ(window->q_d->recordCount(), 2);
    const std::string before = lines("SO2025002");
    window->q_d->append();
    window->q_d->fieldByName(QStringLiteral("so_no"))->setAsString(QStringLiteral("SO2025002"));
    window->q_d->fieldByName(QStringLiteral("qty"))->setAsInteger(3);
    // F9 acts on the selected column, so the item column is chosen first.
    window->dbgd->setSelectedIndex(FindGridColumn(*window->dbgd, QStringLiteral("item_code")));
    // Taken from the row picked in the browser, so the check holds whatever the price list says.
    QString price;
    support::ModalScript script;
    script.then([&](TForm& form) {
        auto& browser = static_cast<TF_sql&>(form);
        ASSERT_TRUE(browser.q_tmp->locate(QStringLiteral("item_code"), QStringLiteral("FG-PU50")));
        price = browser.q_tmp->fieldByName(QStringLiteral("price"))->asString();
        browser.BitBtn1->click();
    });
    pressInLines(Qt::Key_F9);
    // The test never sets line_no; it follows on from the two lines already there.
    EXPECT_EQ(window->q_d->fieldByName(QStringLiteral("line_no"))->asInteger(), 3);
    EXPECT_EQ(window->q_d->fieldByName(QStringLiteral("item_code"))->asString(), QStringLiteral("FG-PU50"));
    EXPECT_EQ(window->q_d->fieldByName(QStringLiteral("price"))->asString(), price);
    window->SaveClick();
    EXPECT_EQ(lines("SO2025002"), before + ",3:FG-PU50:3");

    // Shift+Delete takes the first line off the server and renumbers the rest
    window->q_d->first();
    // The answer must be ready before the key is pressed, since the question is asked while the
    // key is handled.
    prompts.answer(ui::mrYes, QStringLiteral("Delete record?"));
    pressInLines(Qt::Key_Delete, Qt::ShiftModifier);
    EXPECT_EQ(lines("SO2025002"), "1:FG-GR150:10,2:FG-PU50:3");
}

TEST_F(DesignerToolWindow, CustomerFieldMovesTheListToTheCustomersOrder)
{
    support::ModalScript script;
    script.then([&](TForm& form) {
        auto& browser = static_cast<TF_sql&>(form);
        ASSERT_TRUE(browser.q_tmp->locate(QStringLiteral("cust_code"), QStringLiteral("C007")));
        browser.BitBtn1->click();
    });
    // Choosing a customer both fills the field and moves the order list to an order of that
    // customer.
    window->dpcust->Button()->click();
    EXPECT_EQ(window->dpcust->Text(), QStringLiteral("C007"));
    EXPECT_EQ(window->q_brow->fieldByName(QStringLiteral("cust_code"))->asString(), QStringLiteral("C007"));
}

} // namespace
