/*
 * Drives the console's form editor and SQL text editor the way a user would, then checks the
 * result with plain SQL on the test database. A test opens an editor through a menu handler of the
 * main window, works on its datasets, grids and button handlers, and compares what the tables
 * hold. Dialogs opened on the way are handled by a script or an answer queued before the call that
 * opens them. Prompts are cleared where a check must see just the latest ones.
 */
#include "consolefixture.h"

#include "tf_form.h"
#include "tf_sqlbrow.h"
#include "tf_sqledit.h"

#include "tvqadoquery.h"
#include "tvqdbgrid.h"

#include "field.h"
#include "tbitbtn.h"
#include "tcolumn.h"
#include "tdbmemo.h"

#include <QApplication>
#include <QKeyEvent>

#include <gtest/gtest.h>

namespace {

class ConsoleForms : public consoletest::ConsoleTest {
protected:
    // The rows go in after the base set-up and before a test opens an editor, so the editor finds
    // them when it reads its tables.
    void SetUp() override
    {
        consoletest::ConsoleTest::SetUp();
        // SYSA has a form name and SYSB has none, which gives one item that can own form rows and
        // one that cannot. The single row for fSYSA is the starting point that the expected
        // strings below build on.
        db.exec("insert into Sysmenu (prname, name, caption, height, formname) values"
                " ('PurchaseSetup', 'SYSA', '測試窗體', 99, 'fSYSA'), ('PurchaseSetup', 'SYSB', '無窗體', 98, null);"
                "insert into sql (id, sql) values (9001, 'select * from item');"
                "insert into form (name, type, control, sqlid) values ('fSYSA', 'singinsert', 'q_brow', 9001)");
    }

    // Opens the form editor with the given menu item as its current master row, so that q_d holds
    // the rows of that item. The check is an EXPECT because an ASSERT cannot be used in a function
    // that returns a value.
    Tf_form* openEditor(const char* item)
    {
        auto* editor = static_cast<Tf_form*>(main->N5Click());
        EXPECT_TRUE(editor->q_m->locate(QStringLiteral("name"), QString::fromLatin1(item)));
        return editor;
    }

    // Folds the stored rows of one form into a single string, sorted by control so that the result
    // does not depend on the order of insertion. The row from the set-up reads
    // singinsert/q_brow//9001, with nothing between the slashes where conid is empty.
    std::string formRows(const char* name) const
    {
        return scalar(std::string("select string_agg(trim(type)||'/'||trim(control)||'/'||trim(conid)||'/'||sqlid, ','"
                                  " order by control) from form where name='")
                      + name + "'");
    }
};

TEST_F(ConsoleForms, ARowAddedForTheSelectedItemCarriesItsFormNameAndThePickedSql)
{
    Tf_form* editor = openEditor("SYSA");
    ASSERT_EQ(editor->q_d->recordCount(), 1);
    EXPECT_TRUE(editor->dbgd->readOnly());
    EXPECT_EQ(editor->dbgd->columnByField(QStringLiteral("type"))->pickList().value(0), QStringLiteral("singinsert"));
    editor->tbeditClick();
    EXPECT_FALSE(editor->dbgd->readOnly());
    // The new row is given no form name here. That it turns up under fSYSA at the end shows that
    // the editor took the name from the selected item.
    editor->q_d->append();
    editor->q_d->fieldByName(QStringLiteral("type"))->setAsString(QStringLiteral("singinsert"));
    editor->q_d->fieldByName(QStringLiteral("control"))->setAsString(QStringLiteral("tablename"));
    editor->q_d->fieldByName(QStringLiteral("conid"))->setAsString(QStringLiteral("item"));
    // The step must be queued before the button handler runs, because the handler returns only
    // after the dialog has closed.
    support::ModalScript script;
    script.then([&](TForm& form) {
        auto& picker = static_cast<TF_sqlbrow&>(form);
        ASSERT_TRUE(picker.q_sql->locate(QStringLiteral("id"), 9001));
        picker.BitBtn1->click();
    });
    editor->SqlIdButtonClick();
    EXPECT_EQ(script.captions(), QStringList{QStringLiteral("SQL語句瀏覽器")});
    ASSERT_TRUE(editor->tbsaveClick()) << prompts.lastText().toStdString();
    // q_brow sorts before tablename, so the old row comes first. The 9001 of the second row can
    // only have come from the picker, as the test never sets sqlid.
    EXPECT_EQ(formRows("fSYSA"), "singinsert/q_brow//9001,singinsert/tablename/item/9001");
    EXPECT_TRUE(editor->dbgd->readOnly());
}

TEST_F(ConsoleForms, ARowWithoutItsKeyIsRefusedAndNothingIsWritten)
{
    // Each case leaves one part of the key empty: the control on an item that has a form name,
    // then the form name on a row that has a control.
    const struct {
        const char* what;
        const char* item;
        const char* control; // nullptr: left empty
    } cases[] = {
        {"no control", "SYSA", nullptr},
        {"a menu item without a form name", "SYSB", "q_brow"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string before = scalar("select count(*) from form");
        Tf_form* editor = openEditor(c.item);
        editor->tbeditClick();
        editor->q_d->append();
        editor->q_d->fieldByName(QStringLiteral("type"))->setAsString(QStringLiteral("singinsert"));
        if (c.control)
            editor->q_d->fieldByName(QStringLiteral("control"))->setAsString(QString::fromLatin1(c.control));
        prompts.clear();
        EXPECT_FALSE(editor->tbsaveClick());
        EXPECT_TRUE(prompts.lastText().contains(QStringLiteral("不能為空,請輸入"))) << prompts.lastText().toStdString();
        EXPECT_EQ(scalar("select count(*) from form"), before);
        EXPECT_TRUE(editor->q_d->hasPendingChanges()) << "the rows stay to be corrected";
        // Cancelling drops the refused rows, so the editor closes with nothing pending and the
        // next case begins with a new one.
        editor->tbcancelClick();
        EXPECT_FALSE(editor->q_d->hasPendingChanges());
        editor->close();
        support::flushEvents();
    }
}

TEST_F(ConsoleForms, ShiftDeleteRemovesAFormRowAtOnce)
{
    // A second row is needed so that the check can tell the deleted row from the one that must
    // stay.
    db.exec("insert into form (name, type, control, conid, sqlid) values ('fSYSA', 'singinsert', 'tablename', 'item', 0)");
    Tf_form* editor = openEditor("SYSA");
    editor->tbeditClick();
    // Ends the editing begun by tbeditClick before the cursor moves to the row to be deleted.
    editor->q_d->cancel();
    ASSERT_TRUE(editor->q_d->locate(QStringLiteral("control"), QStringLiteral("tablename")));
    // sendEvent handles the key before it returns, so the answer to the question has to be waiting
    // already.
    prompts.answer(ui::mrYes, QStringLiteral("確定要刪除當前記錄嗎....?"));
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Delete, Qt::ShiftModifier);
    QApplication::sendEvent(editor->dbgd, &press);
    EXPECT_EQ(formRows("fSYSA"), "singinsert/q_brow//9001") << "deleted without saving";
}

TEST_F(ConsoleForms, MovingToAnotherItemWithUnsavedRowsIsRefused)
{
    Tf_form* editor = openEditor("SYSA");
    editor->tbeditClick();
    editor->q_d->fieldByName(QStringLiteral("conid"))->setAsString(QStringLiteral("x"));
    // Posting keeps the change in the dataset as pending. It does not reach the table without a
    // save, which is why leaving the item has to be stopped.
    editor->q_d->post();
    EXPECT_ANY_THROW(editor->q_m->first());
    EXPECT_EQ(prompts.lastText(), QStringLiteral("數據已經修改,請先保存......"));
    EXPECT_EQ(editor->q_m->fieldByName(QStringLiteral("name"))->asString().trimmed(), QStringLiteral("SYSA"));
    EXPECT_TRUE(editor->q_d->hasPendingChanges());
}

class ConsoleSql : public consoletest::ConsoleTest {
protected:
    TF_sqledit* openEditor() { return static_cast<TF_sqledit*>(main->N3Click()); }
};

TEST_F(ConsoleSql, NewTextsTakeTheNextIdAndAreStoredInLowerCase)
{
    // Read before the table is emptied. Its check at the end shows that there were texts before,
    // so a first id of 1 means that numbering follows the rows present and not a counter that runs
    // on.
    const std::string highest = scalar("select max(id) from sql");
    db.exec("delete from sql");
    TF_sqledit* editor = openEditor();
    for (int expected : {1, 2}) {
        SCOPED_TRACE(expected);
        editor->tbinsertClick();
        EXPECT_EQ(editor->q_sql->fieldByName(QStringLiteral("id"))->asInteger(), expected);
        editor->q_sql->fieldByName(QStringLiteral("sql"))->setAsString(QStringLiteral("Select Code, NAME From Item"));
        editor->tbsaveClick();
    }
    EXPECT_EQ(scalar("select string_agg(id||'='||sql, ';' order by id) from sql"),
              "1=select code, name from item;2=select code, name from item");
    ASSERT_FALSE(highest.empty());
}

TEST_F(ConsoleSql, AnIdTakenMeanwhileIsRefusedAndTheNextSaveTakesTheNextFreeOne)
{
    TF_sqledit* editor = openEditor();
    editor->tbinsertClick();
    const int id = editor->q_sql->fieldByName(QStringLiteral("id"))->asInteger();
    editor->q_sql->fieldByName(QStringLiteral("sql"))->setAsString(QStringLiteral("Select 1"));
    // Another connection takes the id while the new row is still open in the editor, so the clash
    // shows up when the editor saves.
    db.exec("insert into sql (id, sql) values (" + std::to_string(id) + ", 'taken')");
    EXPECT_FALSE(editor->tbsaveClick());
    EXPECT_TRUE(prompts.lastText().contains(QStringLiteral("的值已經存在,不能重複"))) << prompts.lastText().toStdString();
    EXPECT_EQ(scalar("select sql from sql where id=" + std::to_string(id)), "taken");
    EXPECT_EQ(editor->q_sql->state(), db::DataSetState::Insert);
    // The refused save has already moved the open row on to the next id: if 5 was taken, the row
    // now carries 6. The second save then works without further typing.
    EXPECT_EQ(editor->q_sql->fieldByName(QStringLiteral("id"))->asInteger(), id + 1);
    ASSERT_TRUE(editor->tbsaveClick());
    EXPECT_EQ(scalar("select sql from sql where id=" + std::to_string(id + 1)), "select 1");
}

TEST_F(ConsoleSql, PreviewShowsRowsExecutesOtherStatementsAndIgnoresErrors)
{
    db.exec("create table probe (n integer); insert into probe values (1), (2)");
    TF_sqledit* editor = openEditor();
    editor->tbinsertClick();
    // The text is put into the memo and the row is not saved, so the preview works on what is
    // being typed.
    editor->DBMemo1->setPlainText(QStringLiteral("select n from probe order by n"));
    editor->tbpreviewClick();
    ASSERT_TRUE(editor->q_preview->isActive());
    EXPECT_EQ(editor->q_preview->recordCount(), 2);
    EXPECT_EQ(editor->dbgPreview->dataSet(), editor->q_preview);

    editor->DBMemo1->setPlainText(QStringLiteral("update probe set n = n * 10"));
    editor->tbpreviewClick();
    // An update returns no rows, so it is run on the server, turning 1 and 2 into 10 and 20, while
    // the grid's query is left as it was.
    EXPECT_EQ(scalar("select string_agg(n::text, ',' order by n) from probe"), "10,20");
    EXPECT_EQ(editor->q_preview->recordCount(), 2) << "the grid keeps the last result";

    editor->DBMemo1->setPlainText(QStringLiteral("select nothing from nowhere"));
    editor->tbpreviewClick();
    EXPECT_TRUE(prompts.texts().isEmpty()) << "errors are swallowed";
    EXPECT_EQ(editor->q_preview->recordCount(), 2);
    EXPECT_EQ(editor->q_preview->fieldByName(QStringLiteral("n"))->asInteger(), 1) << "as read before the update";
}

TEST_F(ConsoleSql, DeleteAsksFirst)
{
    TF_sqledit* editor = openEditor();
    ASSERT_TRUE(editor->q_sql->locate(QStringLiteral("id"), scalar("select min(id) from sql").c_str()));
    const std::string id = std::to_string(editor->q_sql->fieldByName(QStringLiteral("id"))->asInteger());
    // With No the row must still be in the table, and the same editor is then asked again with
    // Yes.
    prompts.answer(ui::mrNo, QStringLiteral("確定要刪除當前記錄嗎....?"));
    editor->tbdeleteClick();
    EXPECT_EQ(scalar("select count(*) from sql where id=" + id), "1");
    prompts.answer(ui::mrYes, QStringLiteral("確定要刪除當前記錄嗎....?"));
    editor->tbdeleteClick();
    EXPECT_EQ(scalar("select count(*) from sql where id=" + id), "0");
}

} // namespace
