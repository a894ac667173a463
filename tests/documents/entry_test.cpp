/*
 * Drives single-record entry windows through buttons, keys and panel edits, then compares window
 * state, messages and database rows. Tests get their window from open(), which presses a list
 * window's own command, and field() and press() act on what it yields. The fixture shares the
 * database, the recorded prompts and the opened lists among a test's steps. Questions and modal
 * dialogs block the call that raises them, so answers and dialog steps are queued before the
 * triggering click or key. Several tests reopen the same record, and later steps count on what
 * earlier ones saved.
 */
#include "entryfixture.h"

#include "tf_formproperty.h"
#include "tf_err.h"
#include "tmemo.h"
#include "tbutton.h"
#include "tbitbtn.h"
#include "tf_report.h"
#include "tf_sql.h"
#include "tvqadoquery.h"
#include "tvqbitbtn.h"
#include "tvqdbedit.h"
#include "tvqdbgrid.h"
#include "tvqscrollbox.h"

#include "abort.h"
#include "field.h"
#include "query.h"
#include "tcheckbox.h"
#include "tdatasource.h"
#include "control.h"
#include "ttoolbutton.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTest>

#include <libpq-fe.h>


namespace {

using documents_test::EntryFixture;

// Adds the shortcuts for entry windows to the shared fixture. They hold no state of their own: the
// current window is asked for through entry() each time.
class EntryWindow : public EntryFixture {
protected:
    // The entry window of a list row, started as the browse window's command starts it.
    TF_singinsert* open(const char* form, const char* keyField, const char* key, const char* mode)
    {
        // The entry window is reached only through its list, so a list that fails to open answers
        // null and the test's ASSERT_NE stops there.
        TF_insert* list = openList(form);
        if (!list)
            return nullptr;
        // A null keyField leaves the list on the row it opened with, which suits "insert". The
        // result of locate() is not checked, so a mistyped key shows up only in later
        // expectations.
        if (keyField)
            list->q_brow->locate(QString::fromLatin1(keyField), QString::fromLatin1(key));
        // Only "insert" and "edit" are told apart; every other mode, such as the "" many tests
        // pass, opens the record for viewing.
        if (QByteArray(mode) == "insert")
            list->TbinsertClick();
        else if (QByteArray(mode) == "edit")
            list->TbeditClick();
        else
            list->DetailClick();
        return entry();
    }

    // Asks for the current window on each call, so after a second open() the same expression reads
    // the newer window's record. The window is dereferenced unchecked; assert that open()
    // succeeded first.
    db::Field* field(const char* name) const { return entry()->q_m->fieldByName(QString::fromLatin1(name)); }

    // Sends a key press without its release or modifiers, straight to the target, so the widget
    // needs no focus. The call returns only after the key has been handled, including any modal
    // dialog it opened.
    void press(QWidget* target, int key)
    {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(target, &event);
    }
};

// Covers what a view-mode window takes from its stored form rows: names, query, key, required
// positions and panel. The list form is fItems while the entry form answers to dfItems, and the
// two names must not be mixed up.
TEST_F(EntryWindow, InitialisesFromTheFormRowsWithItsPanel)
{
    TF_singinsert* window = open("fItems", "item_code", "FG-PU50", "");
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->PropertyFormName(), QStringLiteral("dfItems"));
    EXPECT_EQ(window->dbgm->formname(), QStringLiteral("dfItems"));
    EXPECT_EQ(window->q_m->FontName(), QStringLiteral("dfItems"));
    EXPECT_EQ(window->q_m->deleteTableName(), QStringLiteral("item"));
    EXPECT_EQ(window->q_m->keyFields().trimmed(), QStringLiteral("item_code"));
    EXPECT_EQ(window->q_m->SqlId(), QStringLiteral("10"));
    EXPECT_EQ(window->RequiredList(), QStringLiteral("0,1,4"));
    // The list holds many items, but the entry query must hold just the one located there.
    EXPECT_EQ(window->q_m->recordCount(), 1);
    EXPECT_EQ(field("item_name")->displayLabel(), QStringLiteral("物料名稱"));
    // the automatic layout: a unit lookup button, a picture box for the picture
    EXPECT_NE(window->dbgm->findChild<TVqbitBtn*>(QStringLiteral("btnunit_code")), nullptr);
    // Panel controls are found by a prefix plus the field name: btn for the lookup button, di for
    // the picture and de for an edit, as in deunit_code below.
    EXPECT_NE(window->dbgm->findChild<QWidget*>(QStringLiteral("dipicture")), nullptr);
    // view mode: nothing to save or cancel, the panel disabled
    EXPECT_FALSE(window->ebpost->isEnabled());
    EXPECT_FALSE(window->tbcancel->isEnabled());
    EXPECT_FALSE(window->dbgm->isEnabled());
    EXPECT_EQ(window->formStyle(), TForm::fsStayOnTop);

    // the units have a stored layout
    TF_singinsert* units = open("fUnits", "unit_code", "KG", "");
    ASSERT_NE(units, nullptr);
    auto* code = units->dbgm->findChild<QWidget*>(QStringLiteral("deunit_code"));
    ASSERT_NE(code, nullptr);
    // The exact rectangle comes from the stored layout, so a window that fell back to the
    // automatic one would be caught here.
    EXPECT_EQ(code->geometry(), QRect(98, 8, 120, 22));
}

// Follows a new item from its defaults through both ways of looking up a unit to the saved row.
// Each step builds on the one before: the unit saved at the end is the one picked with F9, not the
// default.
TEST_F(EntryWindow, NewItemTakesStampAndDefaultScriptsAndLookups)
{
    TF_singinsert* window = open("fItems", nullptr, nullptr, "insert");
    ASSERT_NE(window, nullptr);
    // Stops the test unless a new row is open, since the defaults checked below would otherwise be
    // read from an existing record.
    ASSERT_EQ(window->q_m->state(), db::DataSetState::Insert);
    EXPECT_EQ(field("item_code")->asString(), QString()); // the parameter's field starts empty
    EXPECT_EQ(field("operator")->asString(), QStringLiteral("admin"));
    EXPECT_FALSE(field("createdate")->isNull());
    EXPECT_EQ(field("item_type")->asString(), QStringLiteral("P"));
    // The expected unit is read from the table, so the check holds whatever units the test data
    // contains.
    EXPECT_EQ(field("unit_code")->asString(), QString::fromStdString(scalar("select min(unit_code) from unit")));
    EXPECT_TRUE(window->ebpost->isEnabled());
    EXPECT_TRUE(window->dbgm->isEnabled());
    EXPECT_FALSE(window->Tbinsert->isEnabled());

    // Enter in the unit's edit looks the typed code up
    auto* unit = window->dbgm->findChild<TVqdbedit*>(QStringLiteral("deunit_code"));
    ASSERT_NE(unit, nullptr);
    // The lower-case code matches no stored spelling as typed; the lookup has to replace it with
    // the table's own, kg becoming KG.
    field("unit_code")->setAsString(QStringLiteral("kg"));
    press(unit, Qt::Key_Return);
    EXPECT_EQ(field("unit_code")->asString(), QStringLiteral("KG"));
    // F9 opens the browser; the chosen row fills the field
    support::ModalScript script;
    // Queued before F9 is sent because press() does not return while the browser is open.
    script.then([](TForm& form) {
        auto& browser = static_cast<TF_sql&>(form);
        // ASSERT_TRUE inside the lambda leaves only the lambda, not the test, so a missing BOX row
        // also means that the button below is not pressed.
        ASSERT_TRUE(browser.q_tmp->locate(QStringLiteral("unit_code"), QStringLiteral("BOX")));
        browser.BitBtn1->click();
    });
    press(unit, Qt::Key_F9);
    EXPECT_EQ(field("unit_code")->asString(), QStringLiteral("BOX"));

    field("item_code")->setAsString(QStringLiteral("RM-NEW1"));
    field("item_name")->setAsString(QStringLiteral("新物料"));
    press(window, Qt::Key_F5);
    // The four columns are joined into one string, and in SQL a null in any of them makes the
    // whole result null, so a column left unfilled fails the check too. trim() removes padding
    // blanks.
    EXPECT_EQ(scalar("select trim(item_name)||'/'||trim(unit_code)||'/'||trim(item_type)||'/'||trim(operator) from item where item_code='RM-NEW1'"),
              "新物料/BOX/P/admin");
    EXPECT_FALSE(window->ebpost->isEnabled());
    EXPECT_FALSE(window->q_m->hasPendingChanges());
}

// Runs default scripts one after another on the same record, each with the field value and the
// message expected afterwards.
TEST_F(EntryWindow, DefaultValueScript)
{
    TF_singinsert* window = open("fItems", "item_code", "FG-PU50", "edit");
    ASSERT_NE(window, nullptr);
    struct Case {
        const char* script;
        const char* fieldName;
        const char* expected;
        const char* message;
    };
    // The order matters, as the record is not reset between cases: "after" is stored as AFTER by
    // the nosuch case, and the cases after it expect that same value to show that they changed
    // nothing. Values arrive in upper case, a quoted value is run as a query ('from '||'query'
    // gives FROM QUERY), an unknown field is reported without stopping the next assignment, and
    // text not starting with select is ignored.
    const Case cases[] = {
        {"select item_type=m", "item_type", "M", nullptr},
        {"SELECT specs=abc 12;remark=x;", "specs", "ABC 12", nullptr},
        {"select remark=\"select 'from '||'query'\"", "remark", "FROM QUERY", nullptr},
        {"select nosuch=1;remark=after", "remark", "AFTER", "字段名稱:nosuch錯誤......"},
        {"select remark", "remark", "AFTER", "字段名稱:錯誤......"},
        {"remark=nothing to run", "remark", "AFTER", nullptr},
        {"", "remark", "AFTER", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        // Without this, a message from the previous case would be taken for this one's.
        prompts.clear();
        window->ApplyDefaultScript(QString::fromUtf8(c.script), *window->q_m);
        EXPECT_EQ(field(c.fieldName)->asString(), QString::fromUtf8(c.expected));
        EXPECT_EQ(prompts.lastText(), c.message ? QString::fromUtf8(c.message) : QString());
    }
    EXPECT_EQ(window->RunScalarSql(QStringLiteral("select 40+2")), QStringLiteral("42"));
    // A statement that returns no rows answers an empty string. The condition 1=0 keeps it from
    // touching any unit.
    EXPECT_EQ(window->RunScalarSql(QStringLiteral("update unit set unit_name=unit_name where 1=0")), QString());
}

// Checks the parsing of the position list first, then its effect on a save.
TEST_F(EntryWindow, RequiredFieldList)
{
    // A trailing comma adds no position, and digits stay together: "12" is position twelve, not
    // one and two.
    EXPECT_EQ(TF_singinsert::RequiredPositions(QStringLiteral("1,3")), (QList<int>{1, 3}));
    EXPECT_EQ(TF_singinsert::RequiredPositions(QStringLiteral("1,3,")), (QList<int>{1, 3}));
    EXPECT_EQ(TF_singinsert::RequiredPositions(QStringLiteral("12")), (QList<int>{12}));
    EXPECT_EQ(TF_singinsert::RequiredPositions(QString()), QList<int>{});

    TF_singinsert* window = open("fItems", nullptr, nullptr, "insert");
    ASSERT_NE(window, nullptr);
    field("item_code")->setAsString(QStringLiteral("RM-NEW2"));
    window->ebpostClick();
    // The message names the field by its display label, not its column name.
    EXPECT_EQ(prompts.lastText(), QStringLiteral("字段：物料名稱的內容不能為空,請輸入"));
    EXPECT_EQ(scalar("select count(*) from item where item_code='RM-NEW2'"), "0");
    EXPECT_TRUE(window->ebpost->isEnabled());
    // The refusal comes before anything is written, and the row must stay in insert state so that
    // the clerk can fill the gap and save again.
    EXPECT_EQ(window->q_m->state(), db::DataSetState::Insert);
    // blanks count as filled
    field("item_name")->setAsString(QStringLiteral(" "));
    // The refusal above is still recorded, so it is cleared before checking that the second save
    // says nothing.
    prompts.clear();
    window->ebpostClick();
    EXPECT_TRUE(prompts.texts().isEmpty()) << prompts.lastText().toStdString();
    EXPECT_EQ(scalar("select count(*) from item where item_code='RM-NEW2'"), "1");
}

// A save the server rejects must leave table, transaction and edits in a state from which the
// clerk can correct one field and try again.
TEST_F(EntryWindow, SaveRefusedByTheServerKeepsTheEdits)
{
    TF_singinsert* window = open("fItems", nullptr, nullptr, "insert");
    ASSERT_NE(window, nullptr);
    // Takes the row count together with the highest name, so that an added row or a changed
    // highest name shows in the comparison after the refused save.
    const std::string before = scalar("select count(*)||'/'||max(item_name) from item");
    field("item_code")->setAsString(QStringLiteral("FG-PU50")); // taken
    field("item_name")->setAsString(QStringLiteral("重複"));
    QString shown;
    support::ModalScript script;
    // The text is copied before the dialog is closed, and the step is queued first because
    // ebpostClick() waits inside the dialog.
    script.then([&shown](TForm& form) {
        shown = static_cast<TF_err&>(form).MeError->text();
        static_cast<TF_err&>(form).CloseDialog->click();
    });
    window->ebpostClick();
    // Only the presence of a text is checked, as its wording is not what this test is about.
    EXPECT_FALSE(shown.isEmpty());
    EXPECT_EQ(scalar("select count(*)||'/'||max(item_name) from item"), before);
    EXPECT_TRUE(window->q_m->hasPendingChanges());
    EXPECT_EQ(field("item_name")->asString(), QStringLiteral("重複"));
    EXPECT_TRUE(window->ebpost->isEnabled());
    // The failed save has to end its transaction: PostgreSQL refuses further statements in an
    // aborted one, and the corrected save below would fail with it.
    EXPECT_FALSE(module.SysConnect.inTransaction());

    // mended, the same edits save
    field("item_code")->setAsString(QStringLiteral("RM-NEW3"));
    window->ebpostClick();
    // Only the code was changed after the refusal, so finding the name here proves that the kept
    // edits were the ones saved.
    EXPECT_EQ(scalar("select trim(item_name) from item where item_code='RM-NEW3'"), "重複");
}

// Saves the same kind of edit on an approved and on an open purchase order; only the second may
// reach the table.
TEST_F(EntryWindow, ApprovedRecordRefusesSaving)
{
    // Sets up a form of its own: query 9301 fills the list and 9302 fetches one order by its
    // number. The form rows below tie them to q_brow and q_m and name po as the table. All of this
    // must be in place before open() reads it.
    database.exec("insert into sql (id, sql) values (9301, 'select po_no,status,remark from po order by po_no prim po_no'), "
                  "(9302, 'select * from po where po_no=:po_no prim po_no')");
    database.exec("insert into form (name, type, control, conid, sqlid) values "
                  "('fPoHead', 'singinsert', 'q_brow', '', 9301), ('fPoHead', 'singinsert', 'qbtablename', 'po', 0), "
                  "('fPoHead', 'singinsert', 'q_m', '', 9302), ('fPoHead', 'singinsert', 'tablename', 'po', 0)");
    TF_singinsert* window = open("fPoHead", "po_no", "PO2025004", "edit");
    ASSERT_NE(window, nullptr);
    field("remark")->setAsString(QStringLiteral("changed"));
    QString shown;
    {
        // The block ends this script's life with the refused save; the second save further down is
        // expected to raise no dialog.
        support::ModalScript script;
        script.then([&shown](TForm& form) {
            shown = static_cast<TF_err&>(form).MeError->text();
            static_cast<TF_err&>(form).CloseDialog->click();
        });
        window->ebpostClick();
    }
    // the database refuses it, in the clerk's words, and the edit stays for the clerk to undo
    EXPECT_EQ(shown, QStringLiteral("單據已經批準(審核),不能進行修改操作......"));
    // A null remark is read as an empty string, so the check passes whether the column was null or
    // empty before.
    EXPECT_EQ(scalar("select coalesce(remark,'') from po where po_no='PO2025004'"), "");
    EXPECT_TRUE(window->q_m->hasPendingChanges());
    // Drops the refused edit, so the first window holds no pending change when the next order is
    // opened.
    window->tbcancelClick();

    // an open document saves
    TF_singinsert* open9 = open("fPoHead", "po_no", "PO2025009", "edit");
    ASSERT_NE(open9, nullptr);
    // field() now reads the second window, PO2025009, although the first one still exists.
    field("remark")->setAsString(QStringLiteral("changed"));
    prompts.clear();
    open9->ebpostClick();
    EXPECT_TRUE(prompts.texts().isEmpty());
    EXPECT_EQ(scalar("select remark from po where po_no='PO2025009'"), "changed");
}

// Walks through the ways of leaving a window: unchanged, changed, typed but not left, and posted
// but unsaved. All blocks use unit KG, so the name one block saves is the starting value of the
// next.
TEST_F(EntryWindow, ClosePrompts)
{
    // unchanged: closes (hides) without a question
    TF_singinsert* window = open("fUnits", "unit_code", "KG", "edit");
    ASSERT_NE(window, nullptr);
    window->tbexit->click();
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(prompts.texts().isEmpty());

    // changed, Yes: saved, the window stays
    window = open("fUnits", "unit_code", "KG", "edit");
    field("unit_name")->setAsString(QStringLiteral("千克"));
    // The answer is queued with the question it belongs to, before the click that asks it.
    prompts.answer(ui::mrYes, QStringLiteral("數據已經修改,是否保存?"));
    window->tbexit->click();
    // Yes saves but does not close; only a second exit, now without changes, would close the
    // window.
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(scalar("select trim(unit_name) from unit where unit_code='KG'"), "千克");

    // changed, No: dropped, closed
    window = open("fUnits", "unit_code", "KG", "edit");
    field("unit_name")->setAsString(QStringLiteral("kilo"));
    prompts.answer(ui::mrNo, QStringLiteral("數據已經修改,是否保存?"));
    window->close();
    EXPECT_FALSE(window->isVisible());
    // The name is still the one saved by the previous block, so kilo was never written.
    EXPECT_EQ(scalar("select trim(unit_name) from unit where unit_code='KG'"), "千克");

    // text typed into the panel and not yet left counts as a change (a tool button takes no focus)
    window = open("fUnits", "unit_code", "KG", "edit");
    auto* name = window->dbgm->findChild<TVqdbedit*>(QStringLiteral("deunit_name"));
    ASSERT_NE(name, nullptr);
    // The text has to go through the edit itself. Setting the field, as the blocks above do, would
    // skip the case of text not yet handed over to the record.
    name->setFocus();
    name->selectAll();
    for (const QChar c : QStringLiteral("kgs")) {
        // The character travels as the event's text; the key code is left unknown because the edit
        // inserts the text.
        QKeyEvent key(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(name, &key);
    }
    prompts.answer(ui::mrYes, QStringLiteral("數據已經修改,是否保存?"));
    window->tbexit->click();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(scalar("select trim(unit_name) from unit where unit_code='KG'"), "kgs");

    // posted but not saved counts as a change too
    window = open("fUnits", "unit_code", "KG", "edit");
    field("unit_name")->setAsString(QStringLiteral("kilo"));
    window->q_m->post();
    // After post() the record no longer counts as modified, yet nothing has reached the server. A
    // close check that looked at isModified() alone would lose this edit without asking.
    ASSERT_FALSE(window->q_m->isModified());
    prompts.answer(ui::mrYes, QStringLiteral("數據已經修改,是否保存?"));
    window->close();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(scalar("select trim(unit_name) from unit where unit_code='KG'"), "kilo");
    // Four answers were queued above; none left over means that each question was really asked.
    EXPECT_EQ(prompts.pendingAnswers(), 0);
}

// The statements tied to a form under Createsql and freeSql each leave a word in a log table,
// which shows when they ran and that they ran once.
TEST_F(EntryWindow, CreateAndFreeStatementsRunAtInitialiseAndClose)
{
    database.exec("create table entry_log (what text)");
    // The doubled quotes are SQL escaping: the stored statement itself reads values ('init').
    database.exec("insert into sql (id, sql) values (9401, 'insert into entry_log values (''init'')'), "
                  "(9402, 'insert into entry_log values (''free'')')");
    database.exec("insert into form (name, type, control, conid, sqlid) values "
                  "('fUnits', 'singinsert', 'Createsql', '', 9401), ('fUnits', 'singinsert', 'freeSql', '', 9402)");
    TF_singinsert* window = open("fUnits", "unit_code", "KG", "");
    ASSERT_NE(window, nullptr);
    // Checked while the window is still open, so a free statement run too early would show as a
    // second word.
    EXPECT_EQ(scalar("select string_agg(what, ',') from entry_log"), "init");
    window->close();
    EXPECT_EQ(scalar("select string_agg(what, ',') from entry_log"), "init,free");
}

// Follows the after-save options from no stored row, through a stored choice, to a change meant
// for one window only.
TEST_F(EntryWindow, WindowPropertiesWithAndWithoutAStoredRow)
{
    TF_singinsert* window = open("fUnits", "unit_code", "KG", "");
    ASSERT_NE(window, nullptr);
    // Without a stored row the window itself has all three options off, while the dialog below
    // starts with two of them ticked. The window takes over the dialog's values only when it is
    // confirmed.
    EXPECT_FALSE(window->SaveAfPrint() || window->SaveAfRef() || window->DeleAfRef());

    // no row: the dialog's design defaults; the choice is stored
    support::ModalScript script;
    script.then([](TForm& form) {
        auto& dialog = static_cast<TF_FormProperty&>(form);
        EXPECT_FALSE(dialog.cbSaveAfPrint->isChecked());
        EXPECT_TRUE(dialog.cbSaveAfRef->isChecked());
        EXPECT_TRUE(dialog.cbDeleAfRef->isChecked());
        EXPECT_FALSE(dialog.cbINShowForm->isChecked());
        EXPECT_TRUE(dialog.cbSaveSetting->isChecked());
        // One default is changed so that the stored row can be told apart from the dialog's
        // untouched defaults.
        dialog.cbDeleAfRef->setChecked(false);
        dialog.BitBtn1->click();
    });
    window->ToolButton2Click();
    EXPECT_TRUE(window->SaveAfRef());
    EXPECT_FALSE(window->DeleAfRef());
    // Joined to text, a boolean is spelled out as true or false; the query further down reads the
    // bare column and gets f for the same value.
    EXPECT_EQ(scalar("select SaveAfPrint||','||SaveAfRef||','||DeleAfRef||','||INShowForm from SysFormProperty "
                     "where usercode='admin' and formname='dfUnits'"),
              "false,true,false,false");

    // with a row: the next window starts with its flags and the dialog shows them
    TF_singinsert* next = open("fUnits", "unit_code", "KG", "");
    ASSERT_NE(next, nullptr);
    EXPECT_TRUE(next->SaveAfRef());
    EXPECT_FALSE(next->DeleAfRef());
    script.then([](TForm& form) {
        auto& dialog = static_cast<TF_FormProperty&>(form);
        EXPECT_FALSE(dialog.cbDeleAfRef->isChecked());
        dialog.cbSaveAfPrint->setChecked(true);
        dialog.cbSaveSetting->setChecked(false); // this window only
        dialog.BitBtn1->click();
    });
    next->ToolButton2Click();
    EXPECT_TRUE(next->SaveAfPrint());
    // The window prints after saving, but the stored row keeps its old value because the setting
    // was not to be saved.
    EXPECT_EQ(scalar("select SaveAfPrint from SysFormProperty where usercode='admin' and formname='dfUnits'"), "f");

    // a save after change runs the hook (the list is linked) and prints the record
    QString printed;
    // Saving opens the report manager by itself once SaveAfPrint is on, so its step is queued
    // before the save. A dialog of another type makes the reference cast throw.
    script.then([&printed](TForm& form) {
        auto& manager = dynamic_cast<TF_Report&>(form);
        printed = manager.ReportTitle();
        EXPECT_EQ(manager.ReportMaster(), nullptr);
        manager.BtnExit->click();
    });
    next->TbeditClick();
    // No field was changed since the edit began, and the save still runs both options: one refresh
    // and one print.
    next->ebpostClick();
    EXPECT_EQ(next->RefreshCount(), 1);
    EXPECT_EQ(printed, next->caption());
}

// The refusal must come in simplified characters when that language is set, and the unit must
// survive the attempted deletion.
TEST_F(EntryWindow, GridRefusalTextFollowsTheLanguage)
{
    // Set before the window is opened, so that everything created from here on starts in this
    // language.
    setLanguage(QStringLiteral("lgsimp"));
    TF_singinsert* window = open("fUnits", "unit_code", "KG", "edit");
    ASSERT_NE(window, nullptr);
    TVqdbgrid grid(window);
    grid.setDataSource(window->ds_m);
    grid.SetCustDeleteRecord(true);
    // The unsaved edit is what makes the grid refuse: it shares the window's data source and so
    // sees the change.
    field("unit_name")->setAsString(QStringLiteral("x"));
    grid.DeleteOnServer();
    EXPECT_EQ(prompts.lastText(), QStringLiteral("数据已经修改,请先保存......"));
    EXPECT_EQ(scalar("select count(*) from unit where unit_code='KG'"), "1");
}

TEST_F(EntryWindow, ToolBarHintsNameTheKeysAndCtrlSSaves)
{
    TF_singinsert* window = open("fUnits", nullptr, nullptr, "insert");
    ASSERT_NE(window, nullptr);
    window->show();
    const struct {
        TToolButton* button;
        QStringList keys;
    } cases[] = {
        {window->Tbinsert, {QStringLiteral("F2")}},
        {window->Tbedit, {QStringLiteral("F3")}},
        {window->ebdelete, {QStringLiteral("F4")}},
        {window->ebpost, {QStringLiteral("F5"), QStringLiteral("Ctrl+S")}},
        {window->tbcancel, {QStringLiteral("F6")}},
        {window->tbexit, {QStringLiteral("Esc")}},
    };
    for (const auto& c : cases) {
        const QString shown = ui::shownHint(c.button);
        SCOPED_TRACE(shown.toStdString());
        // the hint the installation gives is kept, the keys follow it
        EXPECT_TRUE(shown.startsWith(c.button->hint().trimmed()));
        // The prefix check above also passes for a button with an empty hint, so the key names are
        // what proves that the hint is useful. Case is ignored because the installation's texts
        // may spell the keys differently.
        for (const QString& key : c.keys)
            EXPECT_TRUE(shown.contains(key, Qt::CaseInsensitive));
    }

    // the list's buttons too, with or without a hint of their own
    TF_insert* list = lists.last();
    EXPECT_TRUE(ui::shownHint(list->Tbinsert).contains(QStringLiteral("F2")));
    EXPECT_TRUE(ui::shownHint(list->Tbedit).contains(QStringLiteral("F3")));
    EXPECT_TRUE(ui::shownHint(list->tbprint).contains(QStringLiteral("Ctrl+P")));

    // Ctrl+S writes the new record as F5 does
    field("unit_code")->setAsString(QStringLiteral("CTS"));
    field("unit_name")->setAsString(QStringLiteral("保存鍵"));
    // press() sends keys without modifiers, so the Ctrl+S event is built by hand.
    QKeyEvent ctrlS(QEvent::KeyPress, Qt::Key_S, Qt::ControlModifier);
    QApplication::sendEvent(window, &ctrlS);
    EXPECT_EQ(scalar("select trim(unit_name) from unit where unit_code='CTS'"), "保存鍵");
    EXPECT_FALSE(window->ebpost->isEnabled());
}

// Types an invalid number into the price in three languages. The save must stop with one message,
// keep the typed text and the other edits, and go through once the number is corrected.
TEST_F(EntryWindow, ANumberFieldRefusesTextInTheClerksLanguageAndTheEditStays)
{
    const struct {
        const char* language;
        QString told;
    } cases[] = {
        {"lgmudle", QStringLiteral("單價:「12kg」不是有效的數字,請重新輸入......")},
        {"lgsimp", QStringLiteral("单价:「12kg」不是有效的数字,请重新输入......")},
        {"lgenglish", QStringLiteral("Unit Price: '12kg' is not a number")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        setLanguage(QString::fromLatin1(c.language));
        TF_singinsert* window = open("fItems", "item_code", "FG-PU50", "edit");
        ASSERT_NE(window, nullptr);
        window->show();
        // Qt gives keyboard focus only within the active window, and the hasFocus() check below
        // depends on it.
        QApplication::setActiveWindow(window);
        auto* price = qobject_cast<TVqdbedit*>(window->dbgm->findChild<QWidget*>(QStringLiteral("deprice")));
        ASSERT_NE(price, nullptr);
        price->setFocus();
        price->selectAll();
        // Typed into the edit rather than set on the field, since the refusal concerns text that
        // cannot be turned into the field's number.
        QTest::keyClicks(price, QStringLiteral("12kg"));
        // The name differs for each language, so a value saved in an earlier round cannot pass for
        // this round's.
        const QString renamed = QStringLiteral("改名") + QString::fromLatin1(c.language);
        field("item_name")->setAsString(renamed);
        prompts.clear();
        support::ModalScript noErrorDialog; // a TF_err would fail the test
        // 保存 ends there, without a word more than the refusal
        window->ebpost->click();
        // Compares the whole list of messages, so a second message fails the test as well as a
        // wrong one.
        EXPECT_EQ(prompts.texts(), QStringList{c.told});
        EXPECT_TRUE(price->hasFocus());
        EXPECT_EQ(price->text(), QStringLiteral("12kg"));
        EXPECT_TRUE(window->ebpost->isEnabled());
        EXPECT_EQ(field("item_name")->asString(), renamed);
        EXPECT_NE(scalar("select trim(item_name) from item where item_code='FG-PU50'"), renamed.toStdString());

        // corrected, the same edit saves
        price->selectAll();
        QTest::keyClicks(price, QStringLiteral("12.5"));
        window->ebpostClick();
        // The cast to float drops trailing zeros of the stored number, so 12.5 compares equal
        // whatever the column's decimals.
        EXPECT_EQ(scalar("select trim(item_name)||'/'||price::float from item where item_code='FG-PU50'"),
                  renamed.toStdString() + "/12.5");
        window->close();
    }
}

TEST_F(EntryWindow, LeavingTheProgramFromTheErrorDialogAsksWhenEditsArePending)
{
    TF_singinsert* window = open("fUnits", "unit_code", "KG", "edit");
    ASSERT_NE(window, nullptr);
    support::ModalScript script;
    // Presses the dialog's exit button instead of closing it, which is what brings up the question
    // about unsaved edits.
    const auto leave = [](TForm& form) { static_cast<TF_err&>(form).ExitSystem->click(); };
    // Opening a record for editing does not count as a pending edit; only the change below does.
    EXPECT_FALSE(Tf_basic::EditsPending());

    // an edit not saved: asked first, and No keeps the program and the edit
    field("unit_name")->setAsString(QStringLiteral("千克"));
    prompts.answer(ui::mrNo, QStringLiteral("未保存"));
    script.then(leave);
    // Raises the error dialog directly, without needing a save that fails.
    window->LogAndShowError(std::runtime_error("a fault"));
    EXPECT_EQ(prompts.pendingAnswers(), 0);
    EXPECT_TRUE(window->q_m->isModified());
    EXPECT_EQ(field("unit_name")->asString(), QStringLiteral("千克"));
}

// Saves two new units from one window, first with and then without the refresh option, and watches
// the row count of the list behind it.
TEST_F(EntryWindow, ANewRecordSavedWithRefreshAfterSavingShowsInTheListAtOnce)
{
    TF_singinsert* window = open("fUnits", nullptr, nullptr, "insert");
    ASSERT_NE(window, nullptr);
    TF_insert* list = lists.last();
    window->SetSaveAfRef(true);
    // Counted before the save and compared relatively, so the number of units in the test data
    // does not matter.
    const int before = list->q_brow->recordCount();
    field("unit_code")->setAsString(QStringLiteral("NEWU"));
    field("unit_name")->setAsString(QStringLiteral("新單位"));
    window->ebpostClick();
    EXPECT_EQ(scalar("select count(*) from unit where unit_code='NEWU'"), "1");
    EXPECT_EQ(list->q_brow->recordCount(), before + 1);
    // The list must also stand on the new row after the refresh, not merely contain it.
    EXPECT_EQ(list->q_brow->fieldByName(QStringLiteral("unit_code"))->asString().trimmed(), QStringLiteral("NEWU"));
    // the entry window stays on the record it wrote
    db::Query::followAllMastersNow();
    EXPECT_EQ(field("unit_code")->asString().trimmed(), QStringLiteral("NEWU"));
    EXPECT_FALSE(window->q_m->hasPendingChanges());

    // without the option the list is read again only by its own refresh
    window->SetSaveAfRef(false);
    window->TbinsertClick();
    field("unit_code")->setAsString(QStringLiteral("NEWV"));
    field("unit_name")->setAsString(QStringLiteral("另一"));
    window->ebpostClick();
    // Still one more than at the start: NEWU is counted, while NEWV does not appear because the
    // list was not read again.
    EXPECT_EQ(list->q_brow->recordCount(), before + 1);
}

} // namespace

// The connection breaks during the COMMIT of a supplier's save: the clerk is told once, plainly,
// that whether it was saved is unknown; the edit stays; the window stays usable and the next
// save reconnects and saves.
TEST_F(EntryWindow, AConnectionLostAtTheCommitIsToldOnceAndTheRetrySaves)
{
    // A constraint trigger that is initially deferred runs at COMMIT, not at the UPDATE. The sleep
    // therefore holds the session exactly inside the commit, long enough for it to be ended there.
    database.exec("create function t_slow() returns trigger language plpgsql as $$ begin perform pg_sleep(30); return null; end $$;"
                  "create constraint trigger t_slow after update on supplier deferrable initially deferred"
                  " for each row execute function t_slow()");
    TF_singinsert* window = open("fSuppliers", "supp_code", "S001", "edit");
    ASSERT_NE(window, nullptr);
    field("remark")->setAsString(QStringLiteral("lost at commit"));
    // Started before the save, because ebpostClick() blocks in the sleeping commit and the session
    // has to be ended from elsewhere meanwhile.
    auto killer = database.terminateSleepingSession();
    prompts.clear();
    window->ebpostClick();
    // Waits for the result and makes sure that a session was really ended; otherwise the checks
    // below would say nothing about a lost connection.
    ASSERT_TRUE(killer.get());
    EXPECT_EQ(prompts.texts(), QStringList{QStringLiteral("保存時與服務器的連接中斷,無法確定數據是否已經保存,請刷新後查看......")});
    EXPECT_TRUE(window->q_m->hasPendingChanges());
    EXPECT_FALSE(module.SysConnect.inTransaction());
    // The dash stands for null: the commit never finished, so the server kept the old empty
    // remark.
    EXPECT_EQ(scalar("select coalesce(remark, '-') from supplier where supp_code='S001'"), "-");

    // Left in place, the trigger would make the retry sleep at its commit as well.
    database.exec("drop trigger t_slow on supplier");
    prompts.clear();
    window->ebpostClick();
    EXPECT_TRUE(prompts.texts().isEmpty()) << prompts.lastText().toStdString();
    EXPECT_FALSE(window->q_m->hasPendingChanges());
    EXPECT_EQ(scalar("select trim(remark) from supplier where supp_code='S001'"), "lost at commit");
}
