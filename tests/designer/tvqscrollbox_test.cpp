/*
 * Covers a record panel that builds one set of controls for each visible field of a data set, and
 * the design mode in which its layout is changed and stored. The panel lays its controls out
 * automatically, or places them from SysCustForm rows or a layout file. In use, Enter and F9 look
 * typed keys up through statements in the lookup list; in design mode controls are dragged,
 * aligned, inserted and deleted, then saved. The fixture supplies one record and the caption rows,
 * and modal dialogs are answered by queued script steps.
 */
#include "layoutfile.h"
#include "lookupcondition.h"
#include "tvqbitbtn.h"
#include "tvqdbcheckbox.h"
#include "tvqdbedit.h"
#include "tvqdbimage.h"
#include "tvqdbmemo.h"
#include "tvqlabel.h"
#include "tvqscrollbox.h"

#include "tf_align.h"
#include "tf_showresult.h"

#include "tf_fielddefine.h"
#include "tf_pickdate.h"
#include "tf_sql.h"
#include "tvqadoquery.h"

#include "toolkitfixture.h"

#include "tf_sysmask.h"
#include "tvqcolorbutton.h"

#include "error.h"
#include "field.h"
#include "formatsettings.h"
#include "dragmanager.h"
#include "uievents.h"
#include "passwordhash.h"
#include "paths.h"
#include "tbitbtn.h"
#include "tcheckbox.h"
#include "tcolumn.h"
#include "tdbgrid.h"
#include "tdatasource.h"
#include "tmaskedit.h"
#include "tmenuitem.h"
#include "tpopupmenu.h"
#include "tradiobutton.h"

#include <QApplication>
#include <QSpinBox>
#include <QStyle>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QMouseEvent>

#include <gtest/gtest.h>

namespace {

// Shown when a typed key matches no row; the tests compare the whole text.
const QString kNotFound = QStringLiteral("數據輸入錯誤,查找數據失敗......");

// Holds a window with a query, a data source and the panel on top of them. Tests may change the
// lookups, the query or the caption rows before they open the panel.
class DesignerRecordPanel : public toolkit_test::DatabaseFixture {
protected:
    void SetUp() override
    {
        DatabaseFixture::SetUp();
        // The SysFont rows make name and active read-only and hide unitname. The fields note,
        // unit, made and photo have no row there, which leaves them visible, writable and
        // captioned with their field names. The single item refers to unit U01, whose unitname is
        // copied into the record.
        db.exec("create table rp_unit (unitno char10 primary key, unitname char30, active boolean, pack integer);"
                "insert into rp_unit values ('U01','Piece',true,1),('U02','Box',true,12),('U03','Drum',false,1);"
                "create table rp_item (code char10 primary key, name char20, active boolean, note text,"
                " unit char10, made date, photo bytea, unitname char30);"
                "insert into rp_item (code,name,active,unit,unitname) values ('A1','Bolt',true,'U01','Piece');"
                "insert into SysFont (formname,tablename,fieldname,fieldcaption,readonly,visible) values"
                " ('dsitem','q_m','code','料號','N','N'),('dsitem','q_m','name','品名','Y','N'),"
                " ('dsitem','q_m','active','啟用','Y','N'),"
                " ('dsitem','q_m','unitname','單位名稱','N','Y')");
        // The names dsitem and dbgm are what the SysCustForm rows carry as formname and
        // parentname, so a different name here would find no stored layout.
        window.setObjectName(QStringLiteral("dsitem"));
        q_m = new TVqADOQuery(&window, &conn);
        q_m->setObjectName(QStringLiteral("q_m"));
        // Together these two names pick the SysFont rows for captions, read-only and visible.
        q_m->SetFontName(QStringLiteral("dsitem"));
        q_m->SetTableName(QStringLiteral("q_m"));
        q_m->SetCommandText(QStringLiteral("select * from rp_item order by code"));
        // Batch locking keeps changes in memory, so a test can undo them with cancelBatch and
        // start again from the stored record.
        q_m->setLockType(db::LockType::BatchOptimistic);
        ds_m = new TDataSource(&window, q_m);
        panel = new TVqscrollbox(&window);
        panel->setObjectName(QStringLiteral("dbgm"));
        panel->Setdatasource(ds_m);
        panel->SetConnect(&conn);
        // The panel gets the list by address, so entries a test adds or replaces later take effect
        // without passing it again.
        panel->SetLookupList(&lookups);
        window.resize(760, 300);
        panel->resize(740, 280);
    }

    // Finds a control by name inside the panel's client area. The result is null when the name is
    // not there or belongs to another class, so a null check covers both.
    template <class T = QWidget>
    T* child(const QString& name) const
    {
        return qobject_cast<T*>(ui::findComponent(panel->client(), name));
    }

    // The query is opened first, because the controls are built from its fields when the panel
    // becomes active.
    void openAutomatic()
    {
        q_m->open();
        panel->Setactive(true);
    }

    // Delivers the key straight to the control, so keyboard focus is not needed for the key to
    // arrive.
    static void press(QWidget* target, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QKeyEvent event(QEvent::KeyPress, key, modifiers);
        QApplication::sendEvent(target, &event);
    }

    // Sends one key press for each character: the key code is that of the capital letter, while
    // the text keeps the case as typed, so u02 arrives in small letters.
    static void type(QWidget* target, const QString& text)
    {
        for (const QChar c : text) {
            QKeyEvent event(QEvent::KeyPress, c.toUpper().unicode(), Qt::NoModifier, QString(c));
            QApplication::sendEvent(target, &event);
        }
    }

    // A right press near the top left corner, which selects a control on the panel or makes a
    // picture the current one.
    static void rightPress(QWidget* target)
    {
        QMouseEvent event(QEvent::MouseButtonPress, QPointF(2, 2), target->mapToGlobal(QPointF(2, 2)), Qt::RightButton,
                          Qt::RightButton, Qt::NoModifier);
        QApplication::sendEvent(target, &event);
    }

    // DESIGN answered with the administrator password stored for the test
    void enterDesign()
    {
        // The password is stored as a hash, so the text typed into the dialog below can be
        // compared with it.
        db.exec("update SysInf set admin = '" + core::hashPassword(QStringLiteral("ADMIN")).toStdString() + "'");
        support::ModalScript script;
        script.then([](TForm& form) {
            auto& mask = static_cast<TF_sysMask&>(form);
            mask.CheckBox1->setChecked(false);
            mask.SysMe->setText(QStringLiteral("ADMIN"));
            mask.BtOk->click();
            // If OK did not close the dialog it would stay open and the test would hang, so Cancel
            // ends it and the check below reports the failure.
            if (mask.modalResult() == ui::mrNone)
                mask.BtCancel->click();
        });
        panel->EnterDesign();
        // A fatal check in a helper leaves only the helper, so the calling test carries on even
        // when this fails.
        ASSERT_TRUE(panel->IsDesigning());
    }

    QString value(const char* field) const { return q_m->fieldByName(QString::fromLatin1(field))->asString(); }

    // Parent of the query, the data source and the panel. It deletes them, and the raw pointers
    // below own nothing.
    TForm window;
    TVqADOQuery* q_m = nullptr;
    TDataSource* ds_m = nullptr;
    TVqscrollbox* panel = nullptr;
    QStringList lookups;
};

// A text wider than an edit (more than 20 characters) takes the columns its width needs, from
// the start of a row when the rest of the row is too short; the fields after it go on from there.
TEST_F(DesignerRecordPanel, AutomaticLayoutGivesAWideTextTheColumnsItNeeds)
{
    db.exec("create table rp_wide (code char10 primary key, company char30, city char20, tel char20, address char40)");
    db.exec("insert into rp_wide values ('A1', 'Velmora Precision Machinery', 'Taichung', '04-2359', 'No. 58, Industrial Road 1, Xitun')");
    q_m->SetCommandText(QStringLiteral("select * from rp_wide"));
    openAutomatic();
    auto* first = child<TVqLabel>(QStringLiteral("Lbcode"));
    ASSERT_NE(first, nullptr);
    // Rows stand 10 pixels apart from the bottom of one label to the top of the next. The height
    // is taken from a real label because it depends on the font.
    const int rowHeight = first->height() + 10;
    // Columns are 229 wide and there are three of them. The 30 characters of company need two, so
    // it fills the first row and city starts the second.
    const struct {
        const char* field;
        int column;
        int row;
        int columns;
    } cases[] = {
        {"code", 0, 0, 1},
        {"company", 1, 0, 2},
        {"city", 0, 1, 1},
        {"tel", 1, 1, 1},
        {"address", 0, 2, 2}, // the last column of the second row is too short: it is left empty
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        const QString field = QString::fromLatin1(c.field);
        auto* label = child<TVqLabel>(QStringLiteral("Lb") + field);
        QWidget* edit = child(QStringLiteral("de") + field);
        ASSERT_NE(label, nullptr);
        ASSERT_NE(edit, nullptr);
        // For company this gives a label at x = 229 + 5 = 234 and an edit 140 + 229 = 369 wide.
        EXPECT_EQ(label->pos(), QPoint(c.column * 229 + 5, c.row * rowHeight + 5));
        EXPECT_EQ(edit->width(), 140 + (c.columns - 1) * 229);
        // the value as stored shows whole
        EXPECT_LE(edit->fontMetrics().horizontalAdvance(q_m->fieldByName(field)->asString()), edit->width() - 8);
    }
}

TEST_F(DesignerRecordPanel, AutomaticLayoutPutsSevenFieldsInThreeColumns)
{
    // The part before the first equals sign names the field the lookup belongs to, the statement
    // follows, and the pairs after into say which record field takes which result column.
    lookups << QStringLiteral("unit=select unitno,unitname from rp_unit into unit=unitno");
    openAutomatic();

    // unitname is hidden by SysFont: seven visible fields, three rows
    EXPECT_EQ(child(QStringLiteral("Lbunitname")), nullptr);
    // A control's name is a prefix for its kind followed by the field: de for an edit, cb for a
    // check box, dm for a memo and di for a picture.
    struct Expected {
        const char* field;
        const char* control;
        const char* className;
    };
    const Expected fields[] = {{"code", "decode", "TVqdbedit"},   {"name", "dename", "TVqdbedit"},
                               {"active", "cbactive", "TVqdbcheckBox"}, {"note", "dmnote", "TVqdbmemo"},
                               {"unit", "deunit", "TVqdbedit"},   {"made", "demade", "TVqdbedit"},
                               {"photo", "diphoto", "TVqdbimage"}};
    auto* first = child<TVqLabel>(QStringLiteral("Lbcode"));
    ASSERT_NE(first, nullptr);
    const int labelHeight = first->height();
    EXPECT_GE(labelHeight, first->fontMetrics().height());
    for (int i = 0; i < 7; ++i) {
        const QString field = QString::fromLatin1(fields[i].field);
        SCOPED_TRACE(field.toStdString());
        auto* label = child<TVqLabel>(QStringLiteral("Lb") + field);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->fieldname(), field);
        EXPECT_FALSE(label->autoSize());
        // The index runs along the rows. The sixth field, made, has index 5: column 2 and row 1,
        // so its label stands at x = 2 * 229 + 5 = 463.
        EXPECT_EQ(label->geometry(), QRect((i % 3) * 229 + 5, (i / 3) * (labelHeight + 10) + 5, 85, labelHeight));
        QWidget* control = child(QString::fromLatin1(fields[i].control));
        ASSERT_NE(control, nullptr);
        EXPECT_STREQ(control->metaObject()->className(), fields[i].className);
        EXPECT_EQ(control->pos(), QPoint(label->x() + 86, label->y()));
        // The unit field has a button because of its lookup entry, the made field because it is a
        // date.
        const bool hasButton = field == QLatin1String("unit") || field == QLatin1String("made");
        // The button takes 17 pixels and a gap of one from the edit: 140 - 18 = 122. The edit then
        // ends 208 right of the label's left side, and the button starts at 209.
        EXPECT_EQ(control->width(), hasButton ? 122 : 140);
        auto* button = child<TVqbitBtn>(QStringLiteral("btn") + field);
        ASSERT_EQ(button != nullptr, hasButton);
        if (button) {
            EXPECT_EQ(button->geometry().topLeft(), QPoint(label->x() + 209, label->y()));
            EXPECT_EQ(button->width(), 17);
            EXPECT_EQ(button->caption(), field == QLatin1String("made") ? QStringLiteral("23") : QStringLiteral("..."));
            EXPECT_EQ(button->fieldname(), field);
            EXPECT_EQ(button->DataSource(), ds_m);
            EXPECT_EQ(ui::hint(button), QStringLiteral("按F9或者單擊按鈕查詢數據......"));
            // The button is no tab stop, so the keyboard goes from edit to edit and reaches the
            // lookup through F9.
            EXPECT_FALSE(button->focusPolicy() & Qt::TabFocus);
        }
    }
    // the seventh field opens the third row at the left edge
    EXPECT_EQ(child(QStringLiteral("Lbphoto"))->pos(), QPoint(5, 2 * (labelHeight + 10) + 5));
    EXPECT_EQ(child<TVqLabel>(QStringLiteral("Lbcode"))->caption(), QStringLiteral("料號"));
    EXPECT_EQ(child<TVqLabel>(QStringLiteral("Lbnote"))->caption(), QStringLiteral("note"));

    // SysFont read-only: the control is, in its read-only colour; the field stays writable
    auto* name = child<TVqdbedit>(QStringLiteral("dename"));
    EXPECT_TRUE(name->readOnly());
    EXPECT_EQ(name->color(), ui::clMoneyGreen);
    EXPECT_FALSE(q_m->fieldByName(QStringLiteral("name"))->isReadOnly());
    auto* active = child<TVqdbcheckBox>(QStringLiteral("cbactive"));
    EXPECT_TRUE(active->readOnly());
    EXPECT_EQ(active->color(), ui::clMoneyGreen);
    EXPECT_TRUE(active->caption().isEmpty());
    EXPECT_FALSE(child<TVqdbedit>(QStringLiteral("decode"))->readOnly());
    EXPECT_EQ(child<TVqdbedit>(QStringLiteral("decode"))->color(), ui::clInfoBk);

    auto* photo = child<TVqdbimage>(QStringLiteral("diphoto"));
    // No SysFont row makes the picture read-only; it is so by itself, and its content is changed
    // through the popup.
    EXPECT_TRUE(photo->readOnly());
    EXPECT_EQ(TPopupMenu::assigned(photo), panel->PicturePopup());
    EXPECT_EQ(photo->height(), labelHeight + 6);
    EXPECT_GE(child(QStringLiteral("dmnote"))->height(), labelHeight + 6);
    EXPECT_EQ(panel->height(), panel->RunningHeight() + 10);

    // active on a panel that has children builds nothing more
    const int count = panel->controlCount();
    panel->Setactive(true);
    EXPECT_EQ(panel->controlCount(), count);
}

// A date and time is the widest value of a plain edit: in a large font the columns widen so that
// it shows whole beside its date button, and no column runs into the next.
TEST_F(DesignerRecordPanel, ADateAndTimeShowsWholeInTheAutomaticLayout)
{
    // The column is added before the query opens, so select * brings it in as one more field.
    db.exec("alter table rp_item add column stamped timestamp;"
            "update rp_item set stamped = '2025-04-11 10:18:09'");
    {
        QFont font = window.font();
        font.setPointSize(14);
        // Set before the controls are built, because the automatic layout measures the font while
        // it places them.
        panel->setFont(font);
        openAutomatic();
        auto* edit = child<TVqdbedit>(QStringLiteral("destamped"));
        auto* button = child<TVqbitBtn>(QStringLiteral("btnstamped"));
        ASSERT_NE(edit, nullptr);
        ASSERT_NE(button, nullptr);
        // Only the beginning is compared, which leaves open how the seconds are shown.
        EXPECT_TRUE(edit->text().startsWith(QStringLiteral("2025/04/11 10:18")));
        // the frame and the line edit's margin of two pixels on each side
        const int frame = edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, edit);
        EXPECT_GE(edit->width() - 2 * frame - 4, edit->fontMetrics().horizontalAdvance(edit->text()));
        EXPECT_LE(edit->geometry().right(), button->x());
        // every label of a later column starts right of the button before it
        for (QWidget* w : panel->client()->findChildren<TVqLabel*>())
            if (w->x() > edit->x() && w->y() == edit->y())
                EXPECT_GT(w->x(), button->geometry().right());
    }
}

TEST_F(DesignerRecordPanel, RightButtonSelectsControlsAndPictures)
{
    openAutomatic();
    auto* label = child(QStringLiteral("Lbname"));
    auto* photo = child<TVqdbimage>(QStringLiteral("diphoto"));
    rightPress(label);
    EXPECT_EQ(panel->SelectedControl(), label);
    rightPress(photo);
    EXPECT_EQ(panel->CurrentPicture(), photo);
    // The current picture and the selected control are kept apart: pressing on the picture does
    // not change the selection.
    EXPECT_EQ(panel->SelectedControl(), label);

    QStringList captions;
    // The picture commands are found by position by whoever uses the menu, so both the captions
    // and their order are checked.
    for (TMenuItem* item : panel->PicturePopup()->items()->items())
        captions << item->caption();
    EXPECT_EQ(captions, (QStringList{"Import", "Export", "Delete", "Reset"}));
    panel->SetshowDesign(true);
    EXPECT_EQ(TPopupMenu::assigned(panel->client()), panel->DesignPopup());
    // With the flag off the empty area must have no popup left over from design mode.
    panel->SetshowDesign(false);
    EXPECT_EQ(TPopupMenu::assigned(panel->client()), nullptr);
}

TEST_F(DesignerRecordPanel, StoredLayoutSkipsUnknownClassesAndKeepsNamesOfMissingFields)
{
    // The rows mix the cases a loader has to tell apart: an unknown class, a field the data set
    // lacks, a class name in small letters, a label only 4 pixels high, a password that is a
    // character, empty or null, and a row that belongs to another panel.
    db.exec("insert into SysCustForm (formname,parentname,controlname,classname,fieldname,ctleft,cttop,ctwidth,"
            "ctheight,color,fontcolor,password) values"
            " ('dsitem','dbgm','Lbcode','TVqLabel','code',10,40,70,18,'-2147483633','255',null),"
            " ('dsitem','dbgm','decode','TVqdbedit','code',90,40,100,24,'16777215','0','*'),"
            " ('dsitem','dbgm','dename','TVqdbedit','name',90,70,100,24,'16777215','0',''),"
            " ('dsitem','dbgm','xxcode','TVqGauge','code',300,40,50,50,'0','0',null),"
            " ('dsitem','dbgm','Lbgone','TVqLabel','gone',10,100,70,4,'-2147483633','0',null),"
            " ('dsitem','dbgm','btnmade','tvqbitbtn','made',200,100,17,22,'0','0',null),"
            " ('dsitem','dbgm','cbactive','TVqdbcheckBox','active',90,130,20,20,'0','0',null),"
            " ('dsitem','other','deunit','TVqdbedit','unit',0,0,100,24,'0','0',null)");
    // White beforehand, so that the change to the button face colour after loading can be seen.
    panel->setColor(ui::clWhite);
    // The test has not opened the query, so LoadLayout has to open it to get at the fields.
    ASSERT_TRUE(panel->LoadLayout(false));
    EXPECT_TRUE(panel->StoredLayout());

    QStringList names;
    for (QWidget* w : panel->controls())
        names << w->objectName();
    // ordered by top, then left; the unknown class and the other panel's row are left out
    EXPECT_EQ(names, (QStringList{"Lbcode", "decode", "dename", "Lbgone", "btnmade", "cbactive"}));
    auto* label = child<TVqLabel>(QStringLiteral("Lbcode"));
    EXPECT_EQ(label->geometry(), QRect(10, 40, 70, 18));
    // The caption is not among the stored columns; it comes from SysFont as in the automatic
    // layout.
    EXPECT_EQ(label->caption(), QStringLiteral("料號"));
    EXPECT_EQ(label->color(), ui::clBtnFace);
    EXPECT_EQ(label->fontColor(), ui::clRed);
    auto* gone = child<TVqLabel>(QStringLiteral("Lbgone"));
    // Without a field there is no caption to look up, so the label shows its own name, which makes
    // the leftover control visible.
    EXPECT_EQ(gone->caption(), QStringLiteral("Lbgone"));
    // too low for its font: the label grows to one line, in its place
    EXPECT_EQ(gone->geometry().topLeft(), QPoint(10, 100));
    EXPECT_GE(gone->height(), gone->fontMetrics().height());
    auto* code = child<TVqdbedit>(QStringLiteral("decode"));
    EXPECT_EQ(code->geometry(), QRect(90, 40, 100, 24));
    EXPECT_EQ(code->passwordChar(), QLatin1Char('*'));
    EXPECT_EQ(code->dataField(), QStringLiteral("code"));
    EXPECT_EQ(code->color(), ui::clWhite);
    // SysFont makes the field read-only, and that colour wins over the white stored for this edit,
    // while decode keeps its stored white.
    EXPECT_TRUE(child<TVqdbedit>(QStringLiteral("dename"))->readOnly());
    EXPECT_EQ(child<TVqdbedit>(QStringLiteral("dename"))->color(), ui::clMoneyGreen);
    // An empty password column means no password character at all, so the text shows plainly.
    EXPECT_TRUE(child<TVqdbedit>(QStringLiteral("dename"))->passwordChar().isNull());
    EXPECT_EQ(child<TVqbitBtn>(QStringLiteral("btnmade"))->caption(), QStringLiteral("23"));
    // the panel takes the saved colour and the height of its lowest control
    EXPECT_EQ(panel->color(), ui::clBtnFace);
    // The lowest control is the check box: its top of 130 plus its height of 20. The panel adds 10
    // below it.
    EXPECT_EQ(panel->RunningHeight(), 150);
    EXPECT_EQ(panel->height(), 160);

    // a form without rows leaves the panel empty
    panel->Setformname(QStringLiteral("dsnothing"));
    EXPECT_FALSE(panel->LoadLayout(false));
    EXPECT_EQ(panel->controlCount(), 0);
}

TEST_F(DesignerRecordPanel, ADataSetThatCannotOpenKeepsTheControls)
{
    openAutomatic();
    const int count = panel->controlCount();
    q_m->close();
    q_m->SetCommandText(QStringLiteral("select * from rp_nosuch"));
    // The data set is checked before the old controls are taken away, so a failed load costs the
    // user nothing that was on the panel.
    EXPECT_FALSE(panel->LoadLayout(false));
    EXPECT_EQ(prompts.lastText(), QStringLiteral("DataSet Is Not Open State,Pls Open Dataset Before Load......"));
    EXPECT_EQ(panel->controlCount(), count);
    EXPECT_FALSE(panel->StoredLayout());
}

TEST_F(DesignerRecordPanel, EnterLooksUpTheTypedTextInTheFirstColumn)
{
    struct Case {
        const char* lookup;
        const char* typed;
        bool found;
        const char* unit;
        const char* unitname;
    };
    // The first two cases differ only in the second into pair: with it the unit name follows the
    // key, without it the record keeps Piece although U02 was found. Typing u02 finds U02, and the
    // into pair then replaces the typed text with the stored spelling. In the pack case 12 finds
    // Box, but unit keeps the typed 12 because only unitname is copied.
    const Case cases[] = {
        {"select unitno,unitname from rp_unit into unit=unitno, unitname = unitname", "u02", true, "U02", "Box"},
        {"SELECT unitno,unitname FROM rp_unit INTO unit=unitno", "U02", true, "U02", "Piece"},
        // without into the lookup runs and copies nothing: the typed text is all the record gets
        {"select unitno,unitname from rp_unit", "u02", true, "u02", "Piece"},
        {"select unitno,unitname from rp_unit into unit=unitno", "U09", false, "U01", "Piece"},
        // the key condition joins the select's own condition
        {"select unitno,unitname from rp_unit where active into unit=unitno,unitname=unitname", "U03", false, "U01",
         "Piece"},
        {"select unitno,unitname from rp_unit where active or unitno='U03' order by unitno into unit=unitno", "U02",
         true, "U02", "Piece"},
        {"select unitno,unitname from rp_unit order by unitno into unit=unitno,unitname=unitname", "U03", true, "U03",
         "Drum"},
        // text a numeric key column cannot take matches no row
        {"select pack,unitname from rp_unit into unitname=unitname", "u02", false, "U01", "Piece"},
        {"select pack,unitname from rp_unit into unitname=unitname", "12", true, "12", "Box"},
        // a source the select lacks and a target the record lacks are passed over
        {"select unitno from rp_unit into unit=unitno,unitname=unitname,nosuch=unitno", "U02", true, "U02", "Piece"},
    };
    openAutomatic();
    panel->show();
    // the clerk's work may run inside a transaction: a failed key must not abort it
    conn.beginTrans();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lookup);
        // The list is replaced for each case without rebuilding the panel, so the lookup text must
        // be read when Enter is pressed.
        lookups = QStringList{QStringLiteral("unit=") + QString::fromUtf8(c.lookup)};
        prompts.clear();
        // Drops the changes of the case before, so each one starts from U01 and Piece.
        q_m->cancelBatch();
        auto* unit = child<TVqdbedit>(QStringLiteral("deunit"));
        unit->setFocus();
        // Selecting the old text makes the typed characters replace it instead of being added to
        // it.
        unit->selectAll();
        type(unit, QString::fromLatin1(c.typed));
        press(unit, Qt::Key_Return);
        EXPECT_EQ(prompts.texts(), c.found ? QStringList() : QStringList{kNotFound});
        EXPECT_EQ(value("unitname"), QString::fromLatin1(c.unitname));
        if (c.found)
            EXPECT_EQ(value("unit"), QString::fromLatin1(c.unit));
        else
            EXPECT_EQ(q_m->fieldByName(QStringLiteral("unit"))->oldValue().toString(), QStringLiteral("U01"));
        // Throws the typed text away, so a key that was not found cannot carry over into the next
        // case.
        unit->reset();
    }
    // PostgreSQL refuses further statements in a transaction once one has failed, until it is
    // rolled back. That this one runs shows that no failed key, not even text compared with a
    // number column, has spoiled the transaction.
    EXPECT_NO_THROW(conn.execute(QStringLiteral("select 1")));
    conn.rollbackTrans();
}

TEST_F(DesignerRecordPanel, EnterWithoutALookupMovesOnAndF9NeedsAButton)
{
    // The name field gets a lookup as well, to show that a read-only edit does not use it.
    lookups << QStringLiteral("unit=select unitno,unitname from rp_unit into unit=unitno,unitname=unitname")
            << QStringLiteral("name=select name,unit from rp_item into unit=unit");
    openAutomatic();
    window.show();
    // Focus is only reported for a control in the active window, so the window is made active
    // first.
    QApplication::setActiveWindow(&window);
    auto* code = child<TVqdbedit>(QStringLiteral("decode"));
    code->setFocus();
    press(code, Qt::Key_Return);
    // the read-only name and check box are no stops of the tab order: Enter goes past them
    EXPECT_TRUE(child(QStringLiteral("dmnote"))->hasFocus());
    // clicked into, the name looks nothing up and leaves the record as it is
    auto* name = child<TVqdbedit>(QStringLiteral("dename"));
    name->setFocus();
    EXPECT_TRUE(name->hasFocus());
    press(name, Qt::Key_Return);
    EXPECT_TRUE(child(QStringLiteral("dmnote"))->hasFocus());
    EXPECT_EQ(q_m->state(), db::DataSetState::Browse);
    EXPECT_TRUE(prompts.texts().isEmpty());

    // F9 in an edit without a button does nothing
    support::ModalScript script;
    press(code, Qt::Key_F9);
    EXPECT_TRUE(script.captions().isEmpty());

    // F9 in the unit edit runs the browser through its button; OK copies the chosen row
    script.then([](TForm& form) {
        auto& browser = static_cast<TF_sql&>(form);
        // U03 is marked inactive, but this statement has no condition on that and offers it.
        ASSERT_TRUE(browser.q_tmp->locate(QStringLiteral("unitno"), QStringLiteral("U03")));
        browser.BitBtn1->click();
    });
    press(child(QStringLiteral("deunit")), Qt::Key_F9);
    EXPECT_EQ(script.captions(), QStringList{QStringLiteral("數據瀏覽器")});
    EXPECT_EQ(value("unit"), QStringLiteral("U03"));
    EXPECT_EQ(value("unitname"), QStringLiteral("Drum"));
    // Copying the chosen row has put the record into edit state by itself; the test did not ask
    // for it.
    EXPECT_EQ(q_m->state(), db::DataSetState::Edit);

    // a found key moves on to the next edit; a wrong one stays for correcting
    QApplication::setActiveWindow(&window); // the browser had it
    auto* unit = child<TVqdbedit>(QStringLiteral("deunit"));
    unit->setFocus();
    unit->selectAll();
    type(unit, QStringLiteral("u09"));
    press(unit, Qt::Key_Return);
    EXPECT_EQ(prompts.lastText(), kNotFound);
    EXPECT_TRUE(unit->hasFocus());
    unit->selectAll();
    type(unit, QStringLiteral("u01"));
    press(unit, Qt::Key_Return);
    EXPECT_EQ(value("unit"), QStringLiteral("U01"));
    EXPECT_EQ(value("unitname"), QStringLiteral("Piece"));
    // The unit's button lies between the two edits but is no tab stop, so the date edit is next.
    EXPECT_TRUE(child(QStringLiteral("demade"))->hasFocus());

    // the date button stores the picked date as short date text
    script.then([](TForm& form) { form.findChild<TBitBtn*>(QStringLiteral("OK"))->click(); });
    child<TVqbitBtn>(QStringLiteral("btnmade"))->click();
    EXPECT_EQ(script.captions().last(), QStringLiteral("系統日期"));
    EXPECT_EQ(q_m->fieldByName(QStringLiteral("made"))->asDate(), QDate::currentDate());
}

TEST_F(DesignerRecordPanel, TheBrowserTakesTheRecordsValuesForParameters)
{
    // The name after the colon is a field of the record; its current value is put into the
    // statement before it runs.
    lookups << QStringLiteral("unitname=select unitname,unitno from rp_unit where unitno=:unit into unitname=unitname")
            << QStringLiteral("unit=select unitno,unitname from rp_unit into unit=unitno");
    openAutomatic();
    // unitname is hidden: give it an edit and a button as a designed layout would
    auto* edit = new TVqdbedit(panel->client());
    edit->setObjectName(QStringLiteral("deunitname"));
    edit->setDataSource(ds_m);
    edit->setDataField(QStringLiteral("unitname"));
    // Lookup and target are found through the field name, so a button without an object name or a
    // place in the layout is enough.
    auto* button = new TVqbitBtn(panel->client());
    button->Setfieldname(QStringLiteral("unitname"));
    q_m->edit();
    // Not posted yet: the lookup has to use the value in the record as it is being edited, not the
    // stored U01.
    q_m->fieldByName(QStringLiteral("unit"))->setAsString(QStringLiteral("U02"));
    support::ModalScript script;
    script.then([](TForm& form) {
        auto& browser = static_cast<TF_sql&>(form);
        // One row, U02, remains because the condition on unitno was filled in; the whole table
        // would give three.
        EXPECT_EQ(browser.q_tmp->recordCount(), 1);
        browser.BitBtn1->click();
    });
    panel->RunLookup(button);
    EXPECT_EQ(value("unitname"), QStringLiteral("Box"));

    // a lookup without parameters shows the captions of the panel's query
    script.then([](TForm& form) {
        auto& browser = static_cast<TF_sql&>(form);
        // The browser takes over the query's two names, so its columns can show the captions that
        // SysFont holds for them.
        EXPECT_EQ(browser.q_tmp->FontName(), QStringLiteral("dsitem"));
        EXPECT_EQ(browser.q_tmp->TableName(), QStringLiteral("q_m"));
        // Closed without a choice, so the unit keeps the value set above.
        browser.BitBtn2->click();
    });
    panel->RunLookup(child<TVqbitBtn>(QStringLiteral("btnunit")));
    EXPECT_EQ(value("unit"), QStringLiteral("U02"));
}

TEST(DesignerLookupCondition, GoesRightAfterTheFirstWhere)
{
    // A condition that is never true gives a statement that returns the columns without rows. It
    // goes behind the first where, in front of a later order by, or at the end; a where inside a
    // nested select or inside a word such as somewhere is not taken for the statement's own. The
    // texts are compared exactly, down to the doubled blanks.
    const std::pair<const char*, const char*> probes[] = {
        {"select a,b from t", "select a,b from t where 1=0 "},
        {"select a,b from t where b>1", "select a,b from t where (1=0)  and  b>1"},
        {"select a from t where x in (select y from u where z)", "select a from t where (1=0)  and  x in (select y from u where z)"},
        {"select a from t order by a", "select a from t  where 1=0  order by a"},
        {"select a,somewhere from t", "select a,somewhere from t where 1=0 "},
    };
    for (const auto& [select, expected] : probes)
        EXPECT_EQ(LookupCondition::probe(QString::fromLatin1(select)), QString::fromLatin1(expected));
    // The same placement with a real condition: behind an existing where it is put in brackets and
    // joined with and, otherwise it gets a where of its own.
    EXPECT_EQ(LookupCondition::keyed(QStringLiteral("select a from t where b"), QStringLiteral("a=:k")),
              QStringLiteral("select a from t where( a=:k) and  b"));
    EXPECT_EQ(LookupCondition::keyed(QStringLiteral("select a from t"), QStringLiteral("a=:k")),
              QStringLiteral("select a from t where  a=:k"));
}

TEST_F(DesignerRecordPanel, LayoutRowsAndTheLayoutFileRoundTrip)
{
    openAutomatic();
    // Lies in the test's temporary directory, in a SysForm folder that the save has to be able to
    // write to.
    const QString file = QDir(dirs.exe()).filePath(QStringLiteral("SysForm/dsitem"));
    panel->Setfileneme(file);
    // outside design mode nothing is written
    panel->WriteLayoutRows();
    EXPECT_EQ(db.scalar("select count(*) from SysCustForm where formname='dsitem'"), "0");

    // The row stale belongs to this panel and must be replaced by the save; keep belongs to
    // another panel of the same form and must survive it.
    db.exec("insert into SysCustForm (formname,parentname,controlname,classname) values"
            " ('dsitem','dbgm','stale','TVqLabel'),('dsitem','dbgd','keep','TVqLabel')");
    enterDesign();
    auto* label = child<TVqLabel>(QStringLiteral("Lbcode"));
    // Teal and silver only mark design mode. The save below must store the ordinary colours, not
    // these.
    EXPECT_EQ(label->color(), ui::clTeal);
    EXPECT_TRUE(label->ShowDesign());
    EXPECT_EQ(panel->color(), ui::clSilver);
    EXPECT_EQ(TPopupMenu::assigned(label), panel->ControlPopup());
    label->move(300, 200);
    auto* code = child<TVqdbedit>(QStringLiteral("decode"));
    code->setPasswordChar(QLatin1Char('#'));
    // A colour the designer sets is different: it belongs to the control and has to be stored.
    code->setColor(ui::clYellow);
    const int count = panel->controlCount();

    panel->SaveLayout();
    EXPECT_FALSE(panel->IsDesigning());
    // Saving leaves design mode, and with it the marking colours and the control popup go away.
    EXPECT_EQ(label->color(), ui::clBtnFace);
    EXPECT_EQ(panel->color(), ui::clBtnFace);
    EXPECT_EQ(TPopupMenu::assigned(child(QStringLiteral("diphoto"))), panel->PicturePopup());
    EXPECT_EQ(db.scalar("select count(*) from SysCustForm where formname='dsitem' and parentname='dbgm'"),
              std::to_string(count));
    EXPECT_EQ(db.scalar("select count(*) from SysCustForm where controlname='stale'"), "0");
    EXPECT_EQ(db.scalar("select count(*) from SysCustForm where controlname='keep'"), "1");
    // The colour written is the number for the button face, although the label was teal until the
    // save.
    EXPECT_EQ(db.scalar("select classname || ' ' || ctleft || ' ' || cttop || ' ' || color || ' ' || fieldname"
                        " from SysCustForm where controlname='Lbcode'"),
              "TVqLabel 300 200 -2147483633 code");
    EXPECT_EQ(db.scalar("select password || ' ' || color from SysCustForm where controlname='decode'"), "# 65535");
    // A button has no background colour of its own to store, so the column stays null while the
    // field name is written.
    EXPECT_EQ(db.scalar("select coalesce(color,'none') || ' ' || fieldname from SysCustForm where controlname='btnmade'"),
              "none made");
    // An edit without a password character is stored as an empty text, not as null, and loading
    // turns that back into none.
    EXPECT_EQ(db.scalar("select '[' || password || ']' from SysCustForm where controlname='dename'"), "[]");

    // the file holds every row of the form, the other panel's included
    std::optional<LayoutFile> saved = LayoutFile::load(file);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->rows.size(), count + 1);

    // rebuilt from the file alone (the table emptied), the panel is the one designed
    db.exec("delete from SysCustForm");
    // A local panel, so it is destroyed before the window that is its parent. Its object name
    // matches the first panel's.
    TVqscrollbox again(&window);
    again.setObjectName(QStringLiteral("dbgm"));
    again.Setdatasource(ds_m);
    again.SetConnect(&conn);
    ASSERT_TRUE(again.LoadLayoutFile(file));
    // One more than was designed: loading from a file also builds the row of the other panel,
    // whereas loading from the table takes this panel's rows alone.
    ASSERT_EQ(again.controlCount(), count + 1);
    auto* reloaded = qobject_cast<TVqLabel*>(ui::findComponent(again.client(), QStringLiteral("Lbcode")));
    ASSERT_NE(reloaded, nullptr);
    EXPECT_EQ(reloaded->pos(), QPoint(300, 200));
    EXPECT_EQ(reloaded->caption(), QStringLiteral("料號"));
    auto* edit = qobject_cast<TVqdbedit*>(ui::findComponent(again.client(), QStringLiteral("decode")));
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->passwordChar(), QLatin1Char('#'));
    EXPECT_EQ(edit->color(), ui::clYellow);
    EXPECT_EQ(edit->geometry(), code->geometry());
    EXPECT_NE(ui::findComponent(again.client(), QStringLiteral("keep")), nullptr);

    // a missing or broken file is a layout without rows
    EXPECT_FALSE(again.LoadLayoutFile(file + QStringLiteral(".missing")));
    QFile broken(file + QStringLiteral(".broken"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("{ not json");
    broken.close();
    EXPECT_FALSE(again.LoadLayoutFile(broken.fileName()));
    // The failed load has also cleared the controls built from the good file.
    EXPECT_EQ(again.controlCount(), 0);
}

TEST_F(DesignerRecordPanel, AFailedWriteKeepsTheStoredRowsAndTheDesign)
{
    openAutomatic();
    // Stands for a layout saved earlier, which a failed write must not lose.
    db.exec("insert into SysCustForm (formname,parentname,controlname,classname) values"
            " ('dsitem','dbgm','old','TVqLabel')");
    enterDesign();
    // a name longer than the column takes is refused by the server
    child(QStringLiteral("decode"))->setObjectName(QString(70, QLatin1Char('x')));
    EXPECT_THROW(panel->WriteLayoutRows(), db::Error);
    // The exception leaves design mode on, colours included, so the work on the panel can be
    // corrected and saved again.
    EXPECT_TRUE(panel->IsDesigning());
    EXPECT_EQ(child<TVqLabel>(QStringLiteral("Lbcode"))->color(), ui::clTeal);
    // The old row is still there, so removing the stored rows and writing the new ones succeed or
    // fail together.
    EXPECT_EQ(db.scalar("select string_agg(controlname, ',') from SysCustForm where formname='dsitem'"), "old");
}

TEST_F(DesignerRecordPanel, DesignDeleteTakesTheCompanionsAlongAndResetRebuilds)
{
    lookups << QStringLiteral("unit=select unitno from rp_unit into unit=unitno");
    openAutomatic();
    rightPress(child(QStringLiteral("Lbunit")));
    panel->DeleteSelected(); // not in design mode: nothing
    EXPECT_NE(child(QStringLiteral("Lbunit")), nullptr);
    {
        // a refused administrator check leaves the panel as it was
        support::ModalScript refused;
        // In a block of its own, so this script is gone before enterDesign sets up the next one.
        refused.then([](TForm& form) { static_cast<TF_sysMask&>(form).BtCancel->click(); });
        panel->EnterDesign();
        EXPECT_FALSE(panel->IsDesigning());
        EXPECT_NE(child<TVqLabel>(QStringLiteral("Lbunit"))->color(), ui::clTeal);
        EXPECT_FALSE(ui::DragManager::isAutomatic(child(QStringLiteral("Lbunit"))));
    }
    enterDesign();
    rightPress(child(QStringLiteral("Lbunit")));
    // The controls that belong together are found through their field, so deleting the label takes
    // the edit and the button too.
    panel->DeleteSelected();
    for (const char* name : {"Lbunit", "deunit", "btnunit"})
        EXPECT_EQ(child(QString::fromLatin1(name)), nullptr) << name;
    // The selection is cleared with the control, so a second delete has nothing old to act on.
    EXPECT_EQ(panel->SelectedControl(), nullptr);
    rightPress(child(QStringLiteral("demade")));
    // This time the edit was selected, and the label and button go with it just the same.
    panel->DeleteSelected();
    for (const char* name : {"Lbmade", "demade", "btnmade"})
        EXPECT_EQ(child(QString::fromLatin1(name)), nullptr) << name;
    EXPECT_NE(child(QStringLiteral("decode")), nullptr);

    // INPUTSYSVALUE builds the automatic layout again; its controls wait for the next DESIGN
    panel->RebuildDefaultLayout();
    ASSERT_NE(child(QStringLiteral("Lbunit")), nullptr);
    EXPECT_FALSE(ui::DragManager::isAutomatic(child(QStringLiteral("Lbunit"))));
    // Rebuilding the controls does not end design mode, although the new ones cannot be dragged
    // yet.
    EXPECT_TRUE(panel->IsDesigning());

    // RESET after a stored layout was loaded reloads it
    db.exec("insert into SysCustForm (formname,parentname,controlname,classname,fieldname,ctleft,cttop,ctwidth,"
            "ctheight) values ('dsitem','dbgm','decode','TVqdbedit','code',5,5,100,24)");
    panel->LoadLayout(false);
    // Moved by hand, to show that the reset goes back to the stored place and not to the last one.
    child(QStringLiteral("decode"))->move(50, 50);
    panel->ResetLayout();
    // Just the one stored control: the automatic layout's others must be gone after the load.
    EXPECT_EQ(panel->controlCount(), 1);
    EXPECT_EQ(child(QStringLiteral("decode"))->pos(), QPoint(5, 5));
    // with the stored rows gone, RESET gives the automatic layout, not an empty panel
    db.exec("delete from SysCustForm where formname='dsitem'");
    panel->ResetLayout();
    EXPECT_NE(child(QStringLiteral("Lbunit")), nullptr);
    EXPECT_GT(panel->controlCount(), 1);
}

TEST_F(DesignerRecordPanel, PicturePopupWorksInEditingOnly)
{
    openAutomatic();
    EXPECT_EQ(q_m->state(), db::DataSetState::Browse); // building touches no record
    auto* photo = child<TVqdbimage>(QStringLiteral("diphoto"));
    rightPress(photo);
    const QString bmp = QDir(dirs.exe()).filePath(QStringLiteral("in.bmp"));
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(bmp, "BMP"));

    panel->PictureImport(); // browsing: no file is asked for
    panel->PictureExport(); // nor for an empty picture
    EXPECT_TRUE(prompts.choosers().isEmpty());
    panel->PictureDelete();
    EXPECT_EQ(prompts.lastText(),
              QStringLiteral("DataSet is Not Dsinsert or Dsedit,Pls Click Edit Or Insert Button Before Delete...... "));

    // Import and delete need a record that is being edited; export works from the stored content
    // and only needs a picture.
    q_m->edit();
    // The file name is prepared first, since the import asks for it at once.
    prompts.openFileAnswer(bmp);
    panel->PictureImport();
    EXPECT_FALSE(q_m->fieldByName(QStringLiteral("photo"))->isNull());
    // The import fills the field itself, so the control can stay read-only throughout.
    EXPECT_TRUE(photo->readOnly());

    const QString out = QDir(dirs.exe()).filePath(QStringLiteral("out.bmp"));
    prompts.saveFileAnswer(out);
    panel->PictureExport();
    // The extension is added to whatever name was chosen, so out.bmp is written as out.bmp.BMP.
    EXPECT_TRUE(QFile::exists(out + QStringLiteral(".BMP")));

    panel->PictureReset();
    EXPECT_TRUE(photo->stretch());

    // Deleting asks first. No must leave the picture, and the same call answered with Yes empties
    // the field.
    prompts.answer(ui::mrNo, QStringLiteral("Do You Want Delete The Picture?"));
    panel->PictureDelete();
    EXPECT_FALSE(q_m->fieldByName(QStringLiteral("photo"))->isNull());
    prompts.answer(ui::mrYes, QStringLiteral("Do You Want Delete The Picture?"));
    panel->PictureDelete();
    EXPECT_TRUE(q_m->fieldByName(QStringLiteral("photo"))->isNull());
    // an empty picture asks nothing
    panel->PictureDelete();
}

} // namespace

namespace {

TEST_F(DesignerRecordPanel, InDesignModeControlsDockWhereTheyAreDropped)
{
    openAutomatic();
    window.show();
    // The window has to be shown and its events handled before points on the panel can be turned
    // into screen positions.
    support::runEventLoop();
    auto* edit = child(QStringLiteral("decode"));
    // Starts a docking drag from code; endDrag then drops the control at a screen point, as
    // letting go of the mouse would.
    ui::DragManager::instance()->beginDrag(edit, {}, ui::DragManager::Kind::Dock);
    ui::DragManager::instance()->endDrag(panel->client()->mapToGlobal(QPoint(300, 120)));
    // outside design mode the panel takes nothing: the control floats
    EXPECT_NE(edit->parentWidget(), panel->client());
    // Puts the floating edit back by hand, so the second drag starts from the panel again.
    ui::DragManager::manualDock(edit, panel, QPoint(91, 5));

    enterDesign();
    EXPECT_TRUE(ui::DragManager::isAutomatic(edit));
    ui::DragManager::instance()->beginDrag(edit, {}, ui::DragManager::Kind::Dock);
    ui::DragManager::instance()->endDrag(panel->client()->mapToGlobal(QPoint(300, 120)));
    EXPECT_EQ(edit->parentWidget(), panel->client());
    // The drop point becomes the control's top left corner, as the drag was begun without an
    // offset.
    EXPECT_EQ(edit->pos(), QPoint(300, 120));

    // the control popup's Design takes the selected control out into a window of its own
    rightPress(edit);
    panel->FloatSelected();
    EXPECT_NE(ui::DragManager::floatingWindow(edit), nullptr);
    // Docking by hand brings it back from its own window at a given place, which is the one the
    // save must write.
    ui::DragManager::manualDock(edit, panel, QPoint(10, 10));
    EXPECT_EQ(edit->parentWidget(), panel->client());

    panel->SaveLayout(); // without a file name only the rows are written
    EXPECT_EQ(db.scalar("select ctleft || ',' || cttop from SysCustForm where controlname='decode'"), "10,10");
    // After saving, the controls can no longer be dragged and the panel accepts no more drops.
    EXPECT_FALSE(ui::DragManager::isAutomatic(edit));
    EXPECT_FALSE(ui::DragManager::isDockSite(panel));
}

} // namespace

TEST_F(DesignerRecordPanel, AlignSetsPlaceColoursAndThePasswordCharacter)
{
    openAutomatic();
    auto* edit = child<TVqdbedit>(QStringLiteral("dename"));
    ASSERT_NE(edit, nullptr);
    // Given a character first, so that the emptied box below has something to remove.
    edit->setPasswordChar(QLatin1Char('*'));
    rightPress(edit);
    panel->AlignSelected(); // not in design mode: nothing
    enterDesign();
    rightPress(edit);
    support::ModalScript script;
    script.then([](TForm& form) {
        auto& align = static_cast<Tf_Align&>(form);
        // The dialog opens with the control's present values, so accepting it unchanged would keep
        // them.
        EXPECT_EQ(align.PasswordChar(), QLatin1Char('*'));
        align.edLeft->setValue(300);
        align.edTop->setValue(120);
        align.edWidth->setValue(150);
        align.edHeight->setValue(30);
        align.edPassword->clear();
        align.SetSample(ui::clYellow, ui::clRed);
        align.btOk->click();
    });
    panel->AlignSelected();
    EXPECT_EQ(edit->geometry(), QRect(300, 120, 150, 30));
    EXPECT_TRUE(edit->passwordChar().isNull()); // an empty box: no password character
    // The colours chosen are set even on this edit, which is read-only by its SysFont row.
    EXPECT_EQ(edit->color(), ui::clYellow);
    EXPECT_EQ(edit->fontColor(), ui::clRed);

    // Cancel changes nothing
    script.then([](TForm& form) {
        static_cast<Tf_Align&>(form).edLeft->setValue(5);
        // The changed left position must not reach the control when the dialog is cancelled.
        static_cast<Tf_Align&>(form).btCancel->click();
    });
    panel->AlignSelected();
    EXPECT_EQ(edit->x(), 300);
}

TEST_F(DesignerRecordPanel, ShowResultWritesTheRowsAndShowsThemOnlyInDesignMode)
{
    openAutomatic();
    support::ModalScript script;
    panel->ShowResult(); // outside design mode: nothing, no dialog
    EXPECT_EQ(db.scalar("select count(*) from SysCustForm where formname='dsitem'"), "0");
    enterDesign();
    // Stays at -1 if the dialog never opens, which the comparison below would show.
    int rows = -1;
    QStringList shownColumns;
    script.then([&](TForm& form) {
        auto& result = static_cast<Tf_ShowResult&>(form);
        rows = result.Rows()->recordCount();
        // Only visible columns are collected: the form name is among the stored columns but hidden
        // from the reader.
        for (TColumn* column : result.DBGrid1->columns())
            if (column->visible())
                shownColumns << column->title();
        result.BtCancel->click();
    });
    panel->ShowResult();
    // Showing the result saves first, so it ends design mode as SaveLayout does, and the rows stay
    // in the table after the dialog is closed.
    EXPECT_FALSE(panel->IsDesigning());
    EXPECT_EQ(QString::number(rows), QString::fromStdString(db.scalar("select count(*) from SysCustForm where formname='dsitem'")));
    EXPECT_GT(rows, 0);
    EXPECT_TRUE(shownColumns.contains(QStringLiteral("控件名稱")));
    EXPECT_FALSE(shownColumns.contains(QStringLiteral("窗体名稱")));
}

namespace {

// INSERT's dialog answered with a name and a choice (nullptr: neither chosen)
void answerFieldDefine(support::ModalScript& script, const QString& name, const char* choice)
{
    // The step runs later, when the dialog opens, so name and choice are captured by copy; a
    // reference would no longer be valid then.
    script.then([name, choice](TForm& form) {
        auto& define = static_cast<Tf_fielddefine&>(form);
        // Neither choice is set beforehand, so a null choice tests a dialog accepted with both
        // left open.
        EXPECT_FALSE(define.rbIncludeButton->isChecked());
        EXPECT_FALSE(define.rbOnlyButton->isChecked());
        define.etFieldName->setText(name);
        if (choice)
            static_cast<TRadioButton*>(ui::findComponent(&define, QString::fromLatin1(choice)))->setChecked(true);
        define.BitBtn1->click();
    });
}

} // namespace

TEST_F(DesignerRecordPanel, InsertAddsAFieldWithItsButtonBelowTheOthersAndTheLayoutKeepsIt)
{
    lookups << QStringLiteral("unit=select unitno,unitname from rp_unit order by unitno into unit=unitno");
    openAutomatic();
    window.show();
    support::runEventLoop();
    support::ModalScript script;
    panel->InsertField(); // not in design mode: no dialog
    enterDesign();
    // The unit's controls are removed first, because a field that is already on the panel would
    // get nothing new.
    rightPress(child(QStringLiteral("Lbunit")));
    panel->DeleteSelected();
    ASSERT_EQ(child(QStringLiteral("deunit")), nullptr);
    int lowest = 0;
    for (QWidget* c : panel->controls())
        lowest = qMax(lowest, c->y() + c->height());

    // The blanks around the name must be dropped: the controls and the caption below carry plain
    // unit.
    answerFieldDefine(script, QStringLiteral(" unit "), "IncludeButton");
    panel->InsertField();
    // Inserted labels start with a small l, whereas the automatic layout writes Lbunit with a
    // capital.
    auto* label = child<TVqLabel>(QStringLiteral("lbunit"));
    auto* edit = child<TVqdbedit>(QStringLiteral("deunit"));
    auto* button = child<TVqbitBtn>(QStringLiteral("btnunit"));
    ASSERT_TRUE(label && edit && button);
    // at the left edge, one top below everything else, coloured to stand out
    EXPECT_EQ(label->geometry().topLeft(), QPoint(0, label->y()));
    EXPECT_GT(label->y(), lowest);
    // The three stand side by side: the label takes 0 to 62, the edit starts at 64, and 64 + 110 =
    // 174 is where the button begins.
    EXPECT_EQ(edit->pos(), QPoint(64, label->y()));
    EXPECT_EQ(button->pos(), QPoint(174, label->y()));
    EXPECT_EQ(label->width(), 63);
    EXPECT_EQ(edit->width(), 110);
    EXPECT_EQ(button->size(), QSize(17, 22));
    EXPECT_EQ(label->color(), ui::clCream);
    EXPECT_EQ(edit->color(), ui::clCream);
    EXPECT_EQ(button->fontColor(), ui::clRed);
    EXPECT_EQ(label->caption(), QStringLiteral("unit"));
    EXPECT_EQ(edit->field(), q_m->fieldByName(QStringLiteral("unit")));
    EXPECT_EQ(TPopupMenu::assigned(edit), panel->ControlPopup());
    EXPECT_TRUE(ui::DragManager::isAutomatic(button));

    // dragged (a label: moved by its design grip), an inserted control is the selected one and
    // takes its ordinary colours
    label->move(400, 10);
    EXPECT_EQ(panel->SelectedControl(), label);
    for (QWidget* dragged : {static_cast<QWidget*>(edit), static_cast<QWidget*>(button)}) {
        ui::DragManager::instance()->beginDrag(dragged, {}, ui::DragManager::Kind::Dock);
        // Each control is dropped at its old x plus 400 and at the same height, so edit and button
        // keep their distance: 64 becomes 464 and 174 becomes 574.
        ui::DragManager::instance()->endDrag(panel->client()->mapToGlobal(QPoint(400 + dragged->x(), 10)));
        EXPECT_EQ(dragged->parentWidget(), panel->client());
        EXPECT_EQ(panel->SelectedControl(), dragged);
    }
    // The label turns teal like the other labels in design mode; the edit and the button's text
    // get the system's window colours.
    EXPECT_EQ(label->color(), ui::clTeal);
    EXPECT_EQ(edit->color(), ui::clWindow);
    EXPECT_EQ(button->fontColor(), ui::clWindowText);

    // the new button looks the field up like any other
    EXPECT_EQ(edit->field(), q_m->fieldByName(QStringLiteral("unit")));
    EXPECT_EQ(child<TVqdbedit>(QStringLiteral("deunit")), edit);
    script.then([](TForm& form) {
        auto& browser = static_cast<TF_sql&>(form);
        ASSERT_TRUE(browser.q_tmp->locate(QStringLiteral("unitno"), QStringLiteral("U02")));
        browser.BitBtn1->click();
    });
    button->click();
    EXPECT_EQ(value("unit").trimmed(), QStringLiteral("U02"));
    // Takes the copied unit back, so the record is not left in editing for the steps that follow.
    q_m->cancel();

    // a field the panel shows already gets only what it lacks; OnlyButton gives the button alone
    const int count = panel->controlCount();
    // Capitals make no difference, and with neither choice set nothing about a button is asked
    // for. Label and edit exist already, so the count stays.
    answerFieldDefine(script, QStringLiteral("UNIT"), nullptr);
    panel->InsertField();
    EXPECT_EQ(panel->controlCount(), count);
    rightPress(child(QStringLiteral("btnmade")));
    // Deleting by the button removes the button alone. Otherwise adding one control back could not
    // restore the count below.
    panel->DeleteSelected();
    answerFieldDefine(script, QStringLiteral("made"), "OnlyButton");
    panel->InsertField();
    ASSERT_NE(child<TVqbitBtn>(QStringLiteral("btnmade")), nullptr);
    // The new button starts at the left edge, as it has no label or edit of its own beside it.
    EXPECT_EQ(child<TVqbitBtn>(QStringLiteral("btnmade"))->x(), 0);
    EXPECT_EQ(child<TVqbitBtn>(QStringLiteral("btnmade"))->caption(), QStringLiteral("23"));
    EXPECT_EQ(panel->controlCount(), count);

    // a name that is no field of the data set adds nothing and says so
    answerFieldDefine(script, QStringLiteral("nosuch"), "IncludeButton");
    panel->InsertField();
    EXPECT_EQ(prompts.lastText(), QStringLiteral("字段名稱:nosuch錯誤......"));
    EXPECT_EQ(panel->controlCount(), count);
    // Cancel adds nothing either
    script.then([](TForm& form) { static_cast<Tf_fielddefine&>(form).BitBtn2->click(); });
    panel->InsertField();
    EXPECT_EQ(panel->controlCount(), count);

    // saved and read back from the table, the inserted controls are where they were left
    const QPoint placed = edit->pos();
    panel->SaveLayout();
    TVqscrollbox again(&window);
    again.setObjectName(QStringLiteral("dbgm"));
    again.Setdatasource(ds_m);
    again.SetConnect(&conn);
    // Without the lookups the panel would still load, but its button would have no statement to
    // run.
    again.SetLookupList(&lookups);
    ASSERT_TRUE(again.LoadLayout(false));
    auto* reloaded = qobject_cast<TVqdbedit*>(ui::findComponent(again.client(), QStringLiteral("deunit")));
    ASSERT_NE(reloaded, nullptr);
    EXPECT_EQ(reloaded->pos(), placed);
    // The colour after dragging was stored, not the cream that marks a newly inserted control.
    EXPECT_EQ(reloaded->color(), ui::clWindow);
    auto* reloadedButton = qobject_cast<TVqbitBtn*>(ui::findComponent(again.client(), QStringLiteral("btnunit")));
    ASSERT_NE(reloadedButton, nullptr);
    EXPECT_EQ(reloadedButton->fieldname(), QStringLiteral("unit"));
    EXPECT_NE(ui::findComponent(again.client(), QStringLiteral("lbunit")), nullptr);
}
