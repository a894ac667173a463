/*
 * Checks that a layout designed while the installation is read-only is saved in the user's data
 * folder and read back from there by the next window. Both tests take the same path: design and
 * save on the writable installation, put other coordinates in the stored rows, make the
 * installation read-only, reopen, design again, spoil the rows again and reopen. The stored rows
 * say 10,10 before a position is compared, so the position seen has to come from a layout file.
 * The modal script for the administrator check must be queued before design mode is entered.
 */
#include "entryfixture.h"

#include "tf_sp.h"
#include "tpanelstore.h"
#include "tvqadoquery.h"
#include "tvqscrollbox.h"

#include "sysfiles.h"
#include "tf_sysmask.h"
#include "tvqcolorbutton.h"

#include "readonlyinstallation.h"

#include "passwordhash.h"
#include "paths.h"
#include "tbitbtn.h"
#include "tcheckbox.h"
#include "tmaskedit.h"

#include <QFile>

namespace {

using documents_test::EntryFixture;

// A file that cannot be opened gives an empty array, just as an empty file does, so the tests
// assert that the shipped file exists before they keep its bytes for comparison.
QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Layouts designed in the windows on an installation the user cannot write: what is saved goes
// to the user's data folder and is what the next window shows; the installation's file stays as
// shipped and is shown while the user has no copy of their own.
class ReadOnlyLayouts : public EntryFixture {
protected:
    void SetUp() override
    {
        EntryFixture::SetUp();
        // The hash is of the same text that answerAdministratorCheck types; change one and the
        // other must follow, or design mode will not start.
        database.exec("update SysInf set admin = '" + core::hashPassword(QStringLiteral("ADMIN")).toStdString() + "'");
        // Read once here, before a test makes the installation read-only, so that openUnits needs
        // no query of its own.
        unitsType = QString::fromStdString(scalar("select trim(type) from form where name = 'fUnits' limit 1"));
    }

    void TearDown() override
    {
        // A QPointer turns null when its window is destroyed elsewhere, and deleting null does
        // nothing, so windows already gone need no special care. This runs while the base fixture
        // is still set up.
        for (const QPointer<TF_sp>& window : reports)
            delete window.data();
        EntryFixture::TearDown();
    }

    // the administrator check of design mode, answered
    static void answerAdministratorCheck(support::ModalScript& script)
    {
        // The cast is unchecked: the next modal form to appear has to be the administrator mask.
        script.then([](TForm& form) {
            auto& mask = static_cast<TF_sysMask&>(form);
            mask.CheckBox1->setChecked(false);
            mask.SysMe->setText(QStringLiteral("ADMIN"));
            mask.BtOk->click();
        });
    }

    TF_singinsert* openUnits()
    {
        // The earlier entry window goes first, so the one returned is built anew and has to read
        // its layout again.
        delete CurrentEntryWindow();
        // no look at the rows here: the test may be acting as another user
        auto* list = qobject_cast<TF_insert*>(OpenFormWindow(QStringLiteral("fUnits"), unitsType, QStringLiteral("list"), QString()));
        lists << list;
        if (!list)
            return nullptr;
        list->q_brow->locate(QStringLiteral("unit_code"), QStringLiteral("KG"));
        list->DetailClick();
        return entry();
    }

    static QWidget* unitCode(TF_singinsert* window)
    {
        return window->dbgm->findChild<QWidget*>(QStringLiteral("deunit_code"));
    }

    // the units' record panel: the code's edit moved and the layout saved in design mode
    void designUnits(TF_singinsert* window, QPoint to)
    {
        // Queued ahead of EnterDesign, which does not return until the modal check is answered;
        // the script must stay in scope until then.
        support::ModalScript script;
        answerAdministratorCheck(script);
        window->dbgm->EnterDesign();
        ASSERT_TRUE(window->dbgm->IsDesigning());
        unitCode(window)->move(to);
        window->dbgm->SaveLayout();
    }

    TF_sp* openReport()
    {
        auto* window = qobject_cast<TF_sp*>(
            OpenFormWindow(QStringLiteral("fSalesByCustomer"), QStringLiteral("formsp"), QStringLiteral("report"), QString()));
        // Kept for TearDown to delete; unlike openUnits, opening again leaves the earlier window
        // to the test, which closes it.
        reports << window;
        return window;
    }

    static QWidget* dateTo(TF_sp* window)
    {
        return window->panelStore->findChild<QWidget*>(QStringLiteral("medate_to"));
    }

    void designReport(TF_sp* window, QPoint to)
    {
        support::ModalScript script;
        answerAdministratorCheck(script);
        window->panelStore->EnterDesign();
        ASSERT_TRUE(window->panelStore->IsDesigning());
        dateTo(window)->move(to);
        window->panelStore->SaveLayout();
    }

    QList<QPointer<TF_sp>> reports;
    QString unitsType;
};

TEST_F(ReadOnlyLayouts, ARecordPanelIsSavedToAndReadFromTheUsersDataFolder)
{
    // the installation ships a layout file: the code's edit at 300,40
    TF_singinsert* window = openUnits();
    ASSERT_NE(window, nullptr);
    designUnits(window, QPoint(300, 40));
    const QString shipped = ExeDir() + QStringLiteral("/SysForm/dfUnits");
    ASSERT_TRUE(QFile::exists(shipped));
    // Compared again after the second design, to show that saving for the user left the shipped
    // file untouched byte for byte.
    const QByteArray shippedBytes = contents(shipped);
    // the stored rows say otherwise: only the file puts the edit at 300,40
    database.exec("update SysCustForm set ctleft = 10, cttop = 10 where formname = 'dfUnits' and controlname = 'deunit_code'");

    support::ReadOnlyInstallation readOnly(dirs);
    const QString own = readOnly.data() + QStringLiteral("/SysForm/dfUnits");
    window = openUnits();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(unitCode(window)->pos(), QPoint(300, 40)) << "the installation's file while the user has none";

    designUnits(window, QPoint(420, 60));
    EXPECT_TRUE(prompts.texts().isEmpty()) << prompts.lastText().toStdString();
    ASSERT_TRUE(QFile::exists(own));
    EXPECT_EQ(contents(shipped), shippedBytes);
    // The database is reached inside asOwner because the test is acting as another user by now.
    // Saving also writes the rows: the move to 420,60 reads back as the text "420,60".
    readOnly.asOwner([this] {
        EXPECT_EQ(scalar("select ctleft || ',' || cttop from SysCustForm where formname = 'dfUnits'"
                         " and controlname = 'deunit_code'"),
                  "420,60");
        // a new window shows the user's layout, from the user's file
        database.exec("update SysCustForm set ctleft = 10, cttop = 10 where formname = 'dfUnits' and controlname = 'deunit_code'");
    });
    window = openUnits();
    ASSERT_NE(window, nullptr);
    // Three sources now disagree: the rows say 10,10, the installation's file 300,40 and the
    // user's file 420,60, so the position tells which one was read.
    EXPECT_EQ(unitCode(window)->pos(), QPoint(420, 60));
}

TEST_F(ReadOnlyLayouts, AProcedureWindowsParametersAreSavedToAndReadFromTheUsersDataFolder)
{
    TF_sp* window = openReport();
    ASSERT_NE(window, nullptr);
    designReport(window, QPoint(500, 30));
    const QString shipped = ExeDir() + QStringLiteral("/SysForm/fSalesByCustomer");
    ASSERT_TRUE(QFile::exists(shipped));
    const QByteArray shippedBytes = contents(shipped);
    // Closed before the rows are changed, so the window opened next is the one that reads the
    // layout.
    window->close();
    database.exec("update SysCustForm set ctleft = 10, cttop = 10 where formname = 'fSalesByCustomer'"
                  " and controlname = 'medate_to'");

    support::ReadOnlyInstallation readOnly(dirs);
    window = openReport();
    ASSERT_NE(window, nullptr);
    ASSERT_NE(dateTo(window), nullptr);
    EXPECT_EQ(dateTo(window)->pos(), QPoint(500, 30)) << "the installation's file while the user has none";

    designReport(window, QPoint(520, 70));
    EXPECT_TRUE(prompts.texts().isEmpty()) << prompts.lastText().toStdString();
    EXPECT_TRUE(QFile::exists(readOnly.data() + QStringLiteral("/SysForm/fSalesByCustomer")));
    EXPECT_EQ(contents(shipped), shippedBytes);
    window->close();

    readOnly.asOwner([this] {
        database.exec("update SysCustForm set ctleft = 10, cttop = 10 where formname = 'fSalesByCustomer'"
                      " and controlname = 'medate_to'");
    });
    window = openReport();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(dateTo(window)->pos(), QPoint(520, 70));
}

} // namespace
