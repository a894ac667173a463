/*
 * Checks how a TpanelStore turns the parameters of a stored procedure into labels, edits, check
 * boxes and buttons, and carries values and layouts between them, the procedure and the database.
 * The fixture creates the procedure zq_panel and binds a TVqAdoStoredProc and a panel to it; a
 * test then usually calls Activate to build the controls and finds them by object name. Captions,
 * masks and read-only flags come from SysFont rows, saved layouts from SysCustForm rows or a file.
 * Design commands act on the control last pressed with the right button, after EnterDesign has
 * passed the administrator check. Dialogs are modal, so their answers are queued in a ModalScript
 * before the call that opens them.
 */
#include "entryfixture.h"

#include "tpanelstore.h"

#include "tvqadostoredproc.h"
#include "tvqbitbtn.h"
#include "tvqlabel.h"
#include "tvqparmedit.h"
#include "tvqspparcheckbox.h"

#include "tf_align.h"
#include "tf_fielddefine.h"
#include "tf_showresult.h"
#include "tf_sysmask.h"

#include "parameters.h"
#include "passwordhash.h"
#include "dragmanager.h"
#include "tbitbtn.h"
#include "tcheckbox.h"
#include "tedit.h"
#include "tmaskedit.h"
#include "tmenuitem.h"
#include "tpopupmenu.h"
#include "tradiobutton.h"
#include "tvqcolorbutton.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QSpinBox>

namespace {

using documents_test::EntryFixture;

// A panel over a procedure of the test, as the stored-procedure window sets it up.
class ParameterPanel : public EntryFixture {
protected:
    // The base fixture goes first because the function and the procedure object need its database
    // and connection. The four parameters cover the kinds of control the tests look for: text,
    // Boolean, date, and a second text that serves as a lookup target.
    void SetUp() override
    {
        EntryFixture::SetUp();
        database.exec("create function zq_panel(code varchar, flag boolean, day date, note varchar) returns integer "
                      "language sql as 'select 1'");
        proc = std::make_unique<TVqAdoStoredProc>(nullptr, &module.SysConnect);
        // The object name and the font name together are the key of the SysFont rows: the tests
        // insert them with formname 'fPanel' and tablename 'sp', so changing either here makes
        // captions, masks and read-only flags go unfound.
        proc->setObjectName(QStringLiteral("sp"));
        proc->SetFontName(QStringLiteral("fPanel"));
        proc->setProcedureName(QStringLiteral("zq_panel"));
        panel = std::make_unique<TpanelStore>();
        panel->SetProcName(proc.get());
        panel->Setconnect(&module.SysConnect);
    }

    // The panel was given the raw pointer of the procedure, so it goes first; both go before the
    // fixture, whose connection they were given.
    void TearDown() override
    {
        panel.reset();
        proc.reset();
        EntryFixture::TearDown();
    }

    // Finds a control of the current panel by type and object name: lb, me, cb or btn followed by
    // the parameter name without its @. The result is null when either the name or the type does
    // not match, which is how tests prove that a control is absent.
    template <class T>
    T* control(const char* name) const
    {
        return panel->findChild<T*>(QString::fromLatin1(name));
    }

    // the administrator check answered with the password stored for the test (or cancelled)
    void answerAdminCheck(support::ModalScript& script, bool withPassword)
    {
        // The table holds a hash, so the password goes through hashPassword here while the dialog
        // is given the plain text ADMIN.
        database.exec("update SysInf set admin = '" + core::hashPassword(QStringLiteral("ADMIN")).toStdString() + "'");
        // This merely queues the answer; the caller must open the check afterwards. The cast below
        // is unchecked, so the dialog that takes this answer has to be the TF_sysMask.
        script.then([withPassword](TForm& form) {
            auto& mask = static_cast<TF_sysMask&>(form);
            if (!withPassword) {
                mask.BtCancel->click();
                return;
            }
            mask.CheckBox1->setChecked(false);
            mask.SysMe->setText(QStringLiteral("ADMIN"));
            mask.BtOk->click();
        });
    }

    // Takes the panel through the administrator check into design mode. The controls must exist
    // already, so tests call Activate first. A failed ASSERT here leaves this helper but not the
    // calling test, which goes on to its next line.
    void enterDesign()
    {
        support::ModalScript script;
        answerAdminCheck(script, true);
        panel->EnterDesign();
        ASSERT_TRUE(panel->IsDesigning());
    }

    // Sends the press straight to the widget, whatever has the focus or lies under the mouse. In
    // design mode this is how a test chooses the control that DeleteSelected and AlignSelected
    // work on.
    static void rightPress(QWidget* target)
    {
        QMouseEvent event(QEvent::MouseButtonPress, QPointF(2, 2), target->mapToGlobal(QPointF(2, 2)), Qt::RightButton,
                          Qt::RightButton, Qt::NoModifier);
        QApplication::sendEvent(target, &event);
    }

    // Declared before the panel so that, members being destroyed in reverse order, the panel would
    // go first even without TearDown.
    std::unique_ptr<TVqAdoStoredProc> proc;
    std::unique_ptr<TpanelStore> panel;
};

TEST_F(ParameterPanel, AutomaticLayoutGivesEachParameterItsControlsInColumns)
{
    // The column count is set before Activate, which lays the controls out. With two columns, code
    // and flag share the first line, day and note the second.
    panel->SetCol(2);
    panel->Activate(true);
    ASSERT_NE(control<TVqLabel>("lbcode"), nullptr);
    EXPECT_EQ(control<TVqLabel>("lbcode")->text(), QStringLiteral("@code")); // no SysFont row: the name
    ASSERT_NE(control<TVqParmEdit>("mecode"), nullptr);
    ASSERT_NE(control<TVqSpParcheckbox>("cbflag"), nullptr);
    // A Boolean is shown by its check box in place of an edit, not beside one.
    EXPECT_EQ(control<TVqParmEdit>("meflag"), nullptr);
    EXPECT_EQ(control<TVqbitBtn>("btncode"), nullptr); // no lookup, no date
    ASSERT_NE(control<TVqbitBtn>("btnday"), nullptr);
    EXPECT_EQ(control<TVqbitBtn>("btnday")->text(), QStringLiteral("23"));
    // two columns: day starts the second line
    EXPECT_EQ(control<TVqLabel>("lbcode")->geometry().topLeft(), QPoint(2, 5));
    EXPECT_EQ(control<TVqLabel>("lbflag")->geometry().topLeft(), QPoint(232, 5));
    EXPECT_EQ(control<TVqLabel>("lbday")->geometry().topLeft(), QPoint(2, 30));
    // the date button sits right of its narrowed edit
    TVqParmEdit* day = control<TVqParmEdit>("meday");
    // A button takes 17 off the usual edit width of 140, leaving 123, and then starts one pixel
    // past the edit's right edge, at x + 124.
    EXPECT_EQ(day->width(), 140 - 17);
    EXPECT_EQ(control<TVqbitBtn>("btnday")->x(), day->x() + day->width() + 1);
    // QRect::bottom() is the last row inside the rectangle, so 1 is added to get the row below it;
    // the panel leaves 15 more under its last label.
    EXPECT_EQ(panel->height(), control<TVqLabel>("lbnote")->geometry().bottom() + 1 + 15);
}

TEST_F(ParameterPanel, ProcedureWithOnlyAReturnValueShowsAnEmptyPanel)
{
    database.exec("create function zq_none() returns integer language sql as 'select 1'");
    proc->setProcedureName(QStringLiteral("zq_none"));
    panel->Activate(true);
    EXPECT_TRUE(panel->controls().isEmpty());
    // With no controls the height is just the 15 that is otherwise left under the last one. The
    // return value is a parameter too, but it gets no control.
    EXPECT_EQ(panel->height(), 15);
}

TEST_F(ParameterPanel, ReadOnlyParameterGetsNoButtonAndMaskAndCaptionComeFromSysFont)
{
    database.exec("insert into SysFont (formname, tablename, fieldname, fieldcaption, SimpCap, readonly, EditMask) values "
                  "('fPanel', 'sp', '@day', '日期', '日期', 'Y', null), ('fPanel', 'sp', '@code', '編號', '编号', 'N', '>aaa;0;_')");
    // A date gets a button and so does a parameter with a lookup. Giving @day both reasons shows
    // that read-only overrides them together.
    panel->SetLookupList({{QStringLiteral("@day"), QStringLiteral("select 1 as d")}});
    panel->Activate(true);
    EXPECT_EQ(control<TVqLabel>("lbday")->text(), QStringLiteral("日期"));
    ASSERT_NE(control<TVqParmEdit>("meday"), nullptr);
    EXPECT_TRUE(control<TVqParmEdit>("meday")->isReadOnly());
    EXPECT_EQ(control<TVqbitBtn>("btnday"), nullptr);
    EXPECT_EQ(control<TVqParmEdit>("mecode")->editMask(), QStringLiteral(">aaa;0;_"));
    EXPECT_FALSE(control<TVqParmEdit>("mecode")->isReadOnly());

    // a procedure whose one parameter is read-only shows it whole
    database.exec("create function zq_day(day date) returns integer language sql as 'select 1'");
    // The SysFont row is keyed by form and procedure object, not by procedure name, so @day of
    // zq_day is read-only through the row inserted above. A new panel is made so that no control
    // of zq_panel is counted.
    proc->setProcedureName(QStringLiteral("zq_day"));
    panel = std::make_unique<TpanelStore>();
    panel->SetProcName(proc.get());
    panel->Setconnect(&module.SysConnect);
    panel->Activate(true);
    ASSERT_EQ(panel->controls().size(), 2); // its label and its box
    ASSERT_NE(control<TVqParmEdit>("meday"), nullptr);
    EXPECT_TRUE(control<TVqParmEdit>("meday")->isReadOnly());
    EXPECT_GE(panel->height(), control<TVqParmEdit>("meday")->geometry().bottom() + 1);
}

TEST_F(ParameterPanel, CaptionsFollowTheLanguageAndEnglishShowsTheBareName)
{
    database.exec("insert into SysFont (formname, tablename, fieldname, fieldcaption, SimpCap) values "
                  "('fPanel', 'sp', '@code', '編號', '编号')");
    const struct {
        const char* language;
        const char* caption;
    } cases[] = {{"lgmudle", "編號"}, {"lgsimp", "编号"}, {"lgenglish", "code"}};
    // Each language gets a fresh panel, built after setLanguage, because the caption is chosen
    // when the controls are made. English uses neither caption of the row and drops the @, whereas
    // a parameter with no row shows it, as in @code.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        setLanguage(QString::fromLatin1(c.language));
        TpanelStore shown;
        shown.SetProcName(proc.get());
        shown.Setconnect(&module.SysConnect);
        shown.Activate(true);
        auto* label = shown.findChild<TVqLabel*>(QStringLiteral("lbcode"));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text(), QString::fromUtf8(c.caption));
    }
}

TEST_F(ParameterPanel, ValuesGoBothWaysBetweenControlsAndParameters)
{
    panel->Activate(true);
    db::Parameters& params = proc->parameters();
    control<TVqParmEdit>("mecode")->setText(QStringLiteral("A1"));
    control<TVqSpParcheckbox>("cbflag")->setChecked(true);
    // An edit holding nothing but spaces must reach the procedure as null, not as a string of two
    // spaces.
    control<TVqParmEdit>("menote")->setText(QStringLiteral("  "));
    // ExecuteProc copies the control values into the parameters itself before it runs the
    // function; no CopyValuesToParams call is needed. The 1 in @RETURN_VALUE is the function's own
    // "select 1", so it proves that the call was made.
    panel->ExecuteProc();
    EXPECT_EQ(params.byName(QStringLiteral("@code")).text(), QStringLiteral("A1"));
    EXPECT_EQ(params.byName(QStringLiteral("@flag")).value().toBool(), true);
    EXPECT_TRUE(params.byName(QStringLiteral("@note")).isNull());
    EXPECT_EQ(params.byName(QStringLiteral("@RETURN_VALUE")).value().toInt(), 1);

    // back: a blank Boolean leaves its box alone
    params.byName(QStringLiteral("@code")).setText(QStringLiteral("B2"));
    // The box is still checked from the first half, so a null that was treated as false would show
    // up here. An explicit false does uncheck it.
    params.byName(QStringLiteral("@flag")).clear();
    panel->ShowParamValues();
    EXPECT_EQ(control<TVqParmEdit>("mecode")->text(), QStringLiteral("B2"));
    EXPECT_TRUE(control<TVqSpParcheckbox>("cbflag")->isChecked());
    params.byName(QStringLiteral("@flag")).setValue(false);
    panel->ShowParamValues();
    EXPECT_FALSE(control<TVqSpParcheckbox>("cbflag")->isChecked());
}

TEST_F(ParameterPanel, EnterLooksTheTypedCodeUpAndFillsTheTargets)
{
    // Values are trimmed on both sides of the comparison so that padding in the columns cannot
    // make a match fail.
    const std::string code = scalar("select trim(min(cust_code)) from customer");
    const std::string name = scalar("select trim(cust_name) from customer where cust_code='" + code + "'");
    // The part after "into" names the targets: cust_code goes back into @code and cust_name into
    // @note. The edit of @note is therefore where a successful lookup can be seen.
    panel->SetLookupList({{QStringLiteral("@code"),
                           QStringLiteral("select cust_code,cust_name from customer into @code=cust_code,@note=cust_name")}});
    panel->Activate(true);
    ASSERT_NE(control<TVqbitBtn>("btncode"), nullptr);
    TVqParmEdit* edit = control<TVqParmEdit>("mecode");
    struct Case {
        const char* name;
        std::string typed;
        std::string note;
        bool message;
    };
    // Pasted between quotes into a condition on cust_code, the second text would read
    // cust_code='x' or '1'='1', match every customer and fill the note. As a value it matches
    // none, so the note stays empty and the message appears.
    const Case cases[] = {
        {"a code of the list", code, name, false},
        {"a typed quote is a value, not SQL", "x' or '1'='1", "", true},
        {"no such code", "nobody", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prompts.clear();
        // The note and the prompts are emptied for each case; otherwise the name found by the
        // first case would still stand there when the later ones expect nothing.
        control<TVqParmEdit>("menote")->clear();
        edit->setText(QString::fromStdString(c.typed));
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(edit, &enter);
        EXPECT_EQ(control<TVqParmEdit>("menote")->text().trimmed().toStdString(), c.note);
        if (c.message)
            EXPECT_EQ(prompts.lastText(), QStringLiteral("數據輸入錯誤,查找數據失敗......"));
        else
            EXPECT_TRUE(prompts.shown().isEmpty());
    }
}

TEST_F(ParameterPanel, SavedLayoutReadsBackFromTheTableAndTheFileSkippingLostParameters)
{
    panel->Activate(true);
    const QString file = dirs.exe() + QStringLiteral("/fPanel");
    panel->Setfilename(file);
    // outside design mode SAVE writes no rows
    panel->SaveLayout();
    EXPECT_EQ(scalar("select count(*) from SysCustForm where formname='fPanel'"), "0");
    enterDesign();
    // The controls are changed directly, as dragging and the align dialog would change them, so
    // that the layout read back differs from the automatic one in position, width, password
    // character and font.
    control<TVqParmEdit>("mecode")->move(300, 40);
    control<TVqParmEdit>("mecode")->resize(77, control<TVqParmEdit>("mecode")->height());
    control<TVqParmEdit>("menote")->SetPasswordChar(QLatin1Char('#'));
    QFont big = control<TVqLabel>("lbnote")->font();
    big.setPointSize(14);
    control<TVqLabel>("lbnote")->setFont(big);
    // Saving in design mode writes one row per control, writes the file set by Setfilename, and
    // ends design mode.
    panel->SaveLayout();
    EXPECT_FALSE(panel->IsDesigning());
    EXPECT_EQ(scalar("select count(*) from SysCustForm where formname='fPanel' and parentname='panelStore'"),
              std::to_string(panel->controls().size()));
    // a row of a parameter the procedure lost is skipped
    database.exec("insert into SysCustForm (formname, parentname, controlname, classname, fieldname, ctleft, cttop) "
                  "values ('fPanel', 'panelStore', 'meold', 'TVqParmEdit', '@old', 1, 1)");

    // The new panels are never activated, so what they hold comes from the stored layout alone.
    // The row of meold was added to the table after the save, so it is the table pass that has a
    // lost parameter to skip.
    for (bool fromFile : {false, true}) {
        SCOPED_TRACE(fromFile ? "file" : "table");
        TpanelStore again;
        again.SetProcName(proc.get());
        again.Setconnect(&module.SysConnect);
        again.Setfilename(file);
        ASSERT_TRUE(fromFile ? again.LoadLayoutFile(file) : again.LoadLayout(false));
        auto* code = again.findChild<TVqParmEdit*>(QStringLiteral("mecode"));
        ASSERT_NE(code, nullptr);
        EXPECT_EQ(code->geometry(), QRect(300, 40, 77, code->height()));
        EXPECT_EQ(again.findChild<TVqParmEdit*>(QStringLiteral("meold")), nullptr);
        ASSERT_NE(again.findChild<TVqbitBtn*>(QStringLiteral("btnday")), nullptr);
        EXPECT_EQ(again.findChild<TVqbitBtn*>(QStringLiteral("btnday"))->text(), QStringLiteral("23"));
        // The password character is kept per control: note has one, code must come back without.
        EXPECT_EQ(again.findChild<TVqParmEdit*>(QStringLiteral("menote"))->PasswordChar(), QLatin1Char('#'));
        EXPECT_TRUE(again.findChild<TVqParmEdit*>(QStringLiteral("mecode"))->PasswordChar().isNull());
        EXPECT_EQ(again.findChild<TVqLabel*>(QStringLiteral("lbnote"))->font().pointSize(), 14);
    }
}

TEST_F(ParameterPanel, DesignModeNeedsTheAdministratorAndItsCommandsWaitForIt)
{
    panel->Activate(true);
    QStringList items;
    for (QAction* action : panel->DesignPopup()->actions())
        items << action->text();
    EXPECT_EQ(items, (QStringList{QStringLiteral("DESIGN"), QStringLiteral("RESET"), QStringLiteral("INPUTSYSVALUE"),
                                  QStringLiteral("INSERT"), QStringLiteral("SAVE"), QStringLiteral("SHOWRESULT"),
                                  QStringLiteral("PARAMETERS DEFINE")}));
    EXPECT_EQ(TPopupMenu::assigned(panel.get()), panel->DesignPopup());
    panel->SetShowDsign(false);
    EXPECT_EQ(TPopupMenu::assigned(panel.get()), nullptr);
    panel->SetShowDsign(true);

    // a clerk without the administrator password stays out, and nothing changes
    support::ModalScript script;
    // Queues a press on Cancel in the password check.
    answerAdminCheck(script, false);
    panel->EnterDesign();
    EXPECT_FALSE(panel->IsDesigning());
    auto* label = control<TVqLabel>("lbcode");
    EXPECT_FALSE(ui::DragManager::isAutomatic(label));
    EXPECT_NE(label->color(), ui::clTeal);
    // the commands of design mode do nothing outside it (no dialog comes up)
    rightPress(label);
    const int count = panel->controls().size();
    // No dialog answer is queued for these calls: each must return before it opens a window or
    // touches a control. The unchanged control count and the empty table confirm it.
    panel->DeleteSelected();
    panel->AlignSelected();
    panel->InsertField();
    panel->ShowResult();
    panel->RebuildDefaultLayout();
    EXPECT_EQ(panel->controls().size(), count);
    EXPECT_NE(control<TVqLabel>("lbcode"), nullptr);
    EXPECT_EQ(scalar("select count(*) from SysCustForm where formname='fPanel'"), "0");

    enterDesign();
    // The label pointer was taken before the refused commands, so using it here relies on
    // RebuildDefaultLayout having left the controls in place outside design mode.
    EXPECT_EQ(label->color(), ui::clTeal);
    EXPECT_EQ(panel->color(), ui::clSilver);
    EXPECT_EQ(TPopupMenu::assigned(control<TVqParmEdit>("mecode")), panel->ControlPopup());
    EXPECT_TRUE(ui::DragManager::isAutomatic(control<TVqSpParcheckbox>("cbflag")));
    EXPECT_TRUE(ui::DragManager::isDockSite(panel.get()));

    // SHOWRESULT writes the rows, ends design mode and shows them
    int shown = -1;
    script.then([&shown](TForm& form) {
        auto& result = static_cast<Tf_ShowResult&>(form);
        shown = result.Rows()->recordCount();
        result.BtCancel->click();
    });
    panel->ShowResult();
    EXPECT_FALSE(panel->IsDesigning());
    // One row per control, so the rows shown equal the controls counted before design mode.
    EXPECT_EQ(shown, count);
    EXPECT_EQ(label->color(), ui::clBtnFace);
    EXPECT_EQ(panel->color(), ui::clBtnFace); // the window's face again, not the scroll area's white
    EXPECT_EQ(TPopupMenu::assigned(label), nullptr);
    EXPECT_FALSE(ui::DragManager::isAutomatic(label));
}

TEST_F(ParameterPanel, DeleteTakesCompanionsAndAlignGivesTheWholeFont)
{
    panel->Activate(true);
    enterDesign();
    // Label, edit and button of a parameter form a unit: deleting through the label takes the
    // other two along, and deleting through the edit of note below takes its label.
    rightPress(control<TVqLabel>("lbday"));
    panel->DeleteSelected();
    for (const char* name : {"lbday", "meday", "btnday"})
        EXPECT_EQ(panel->findChild<QWidget*>(QString::fromLatin1(name)), nullptr) << name;
    rightPress(control<TVqParmEdit>("menote"));
    panel->DeleteSelected();
    EXPECT_EQ(control<TVqLabel>("lbnote"), nullptr);
    EXPECT_NE(control<TVqLabel>("lbcode"), nullptr);

    TVqParmEdit* code = control<TVqParmEdit>("mecode");
    // Set before the dialog opens, to see that it is shown there and that clearing its box does
    // not remove it.
    code->SetPasswordChar(QLatin1Char('*'));
    rightPress(code);
    support::ModalScript script;
    QFont chosen = code->font();
    chosen.setPointSize(15);
    chosen.setBold(true);
    // The font is captured by reference; that holds because the dialog runs inside AlignSelected,
    // while this variable still exists.
    script.then([&chosen](TForm& form) {
        auto& align = static_cast<Tf_Align&>(form);
        EXPECT_EQ(align.PasswordChar(), QLatin1Char('*'));
        align.edLeft->setValue(250);
        align.edTop->setValue(60);
        align.edWidth->setValue(90);
        align.edHeight->setValue(28);
        align.edPassword->clear();
        // The first colour is the background and the second the font's, as the checks after the
        // dialog show.
        align.SetSample(ui::clYellow, ui::clRed);
        align.SetSampleFont(chosen);
        align.btOk->click();
    });
    panel->AlignSelected();
    EXPECT_EQ(code->geometry(), QRect(250, 60, 90, 28));
    EXPECT_EQ(code->color(), ui::clYellow);
    EXPECT_EQ(code->fontColor(), ui::clRed);
    EXPECT_EQ(code->font().pointSize(), 15);
    EXPECT_TRUE(code->font().bold());
    // an empty password box leaves the edit's character as it was
    EXPECT_EQ(code->PasswordChar(), QLatin1Char('*'));

    // RESET without a stored layout: the automatic one again, its controls waiting for DESIGN
    panel->ResetLayout();
    ASSERT_NE(control<TVqLabel>("lbday"), nullptr);
    EXPECT_FALSE(ui::DragManager::isAutomatic(control<TVqLabel>("lbday")));
    EXPECT_TRUE(panel->IsDesigning());
}

TEST_F(ParameterPanel, InsertAddsAParameterRowBelowTheOthersAndTheLayoutKeepsIt)
{
    panel->Activate(true);
    enterDesign();
    // The day controls are removed first so that the parameter has none and can be inserted anew.
    rightPress(control<TVqLabel>("lbday"));
    panel->DeleteSelected();
    // Finds the lower edge of the remaining controls, the largest y + height; an inserted row has
    // to start below it.
    int lowest = 0;
    for (QWidget* c : panel->controls())
        lowest = std::max(lowest, c->y() + c->height());
    support::ModalScript script;
    // Queues the answer to the field dialog; call it before InsertField. Name and choice are
    // copied because the answer runs after this function has returned and its temporary arguments
    // are gone. A null choice leaves the dialog's own preset option.
    const auto ask = [&script](const QString& name, const char* choice) {
        script.then([name, choice](TForm& form) {
            auto& define = static_cast<Tf_fielddefine&>(form);
            define.etFieldName->setText(name);
            if (choice)
                static_cast<TRadioButton*>(ui::findComponent(&define, QString::fromLatin1(choice)))->setChecked(true);
            define.BitBtn1->click();
        });
    };

    // a name that is no parameter of the procedure adds nothing and says so
    const int before = panel->controls().size();
    ask(QStringLiteral("@nosuch"), "IncludeButton");
    panel->InsertField();
    EXPECT_EQ(panel->controls().size(), before);
    EXPECT_EQ(prompts.lastText(), QStringLiteral("字段名稱:@nosuch錯誤......"));

    // the full name or the bare one; Include Button: label, narrower edit and date button in a row
    ask(QStringLiteral("day"), "IncludeButton");
    panel->InsertField();
    TVqLabel* label = control<TVqLabel>("lbday");
    TVqParmEdit* edit = control<TVqParmEdit>("meday");
    TVqbitBtn* button = control<TVqbitBtn>("btnday");
    ASSERT_TRUE(label && edit && button);
    EXPECT_GT(label->y(), lowest);
    EXPECT_EQ(label->x(), 0);
    // The row is packed from the left with one pixel between controls. For a label of width w the
    // edit starts at w + 1 and, being 123 wide, the button starts at w + 125.
    EXPECT_EQ(edit->pos(), QPoint(label->width() + 1, label->y()));
    EXPECT_EQ(edit->width(), 140 - 17);
    EXPECT_EQ(button->pos(), QPoint(edit->x() + edit->width() + 1, label->y()));
    EXPECT_EQ(button->text(), QStringLiteral("23"));
    EXPECT_EQ(label->color(), ui::clTeal);
    EXPECT_TRUE(ui::DragManager::isAutomatic(edit));
    EXPECT_EQ(TPopupMenu::assigned(button), panel->ControlPopup());
    EXPECT_GE(panel->height(), label->y() + label->height());
    // the new edit carries its value into the parameter
    edit->setText(QStringLiteral("2025-03-04"));
    // Copies without running the function, so this also shows that an inserted edit is bound to
    // its parameter like one made by Activate.
    panel->CopyValuesToParams();
    EXPECT_EQ(proc->parameters().byName(QStringLiteral("@day")).value().toDate(), QDate(2025, 3, 4));

    // OnlyButton for a parameter that has its controls but no button; nothing twice
    ask(QStringLiteral("@code"), "OnlyButton");
    panel->InsertField();
    ASSERT_NE(control<TVqbitBtn>("btncode"), nullptr);
    EXPECT_EQ(control<TVqbitBtn>("btncode")->x(), 0);
    const int after = panel->controls().size();
    ask(QStringLiteral("@code"), nullptr);
    panel->InsertField();
    EXPECT_EQ(panel->controls().size(), after);

    panel->SaveLayout();
    TpanelStore again;
    again.SetProcName(proc.get());
    again.Setconnect(&module.SysConnect);
    ASSERT_TRUE(again.LoadLayout(false));
    auto* reloaded = again.findChild<TVqParmEdit*>(QStringLiteral("meday"));
    ASSERT_NE(reloaded, nullptr);
    EXPECT_EQ(reloaded->geometry(), edit->geometry());
    // This button exists only because it was inserted, so finding it shows that the layout came
    // from the saved rows and not from the automatic rules.
    EXPECT_NE(again.findChild<TVqbitBtn*>(QStringLiteral("btncode")), nullptr);
}

TEST_F(ParameterPanel, MissingProcedureOrConnectionIsReported)
{
    // Neither SetProcName nor Setconnect was called. Both calls must report that instead of using
    // a null pointer, which makes two messages, and LoadLayout also returns false.
    TpanelStore bare;
    bare.Activate(true);
    EXPECT_FALSE(bare.LoadLayout(false));
    ASSERT_EQ(prompts.shown().size(), 2);
    EXPECT_EQ(prompts.lastText(), QStringLiteral("Have Not Procdure or connect,You Must Set pramater ProcName......"));
}

} // namespace
