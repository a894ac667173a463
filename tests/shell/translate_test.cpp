/*
 * Checks how captions travel between the SysFont table and the windows. TranslateForm reads the
 * rows of a form name and puts the caption for the stored language on the components with matching
 * names; TVqChiComp goes the other way and collects a form's design captions into rows. FixedText
 * and the message prompts use the same table for texts that belong to no component. The tests
 * share a fixture with a fresh database and a connected module, and call WriteLanguage before
 * translating, since the language is read from storage and not passed in.
 */
#include "language.h"
#include "shelltesting.h"
#include "sysdatamodule.h"
#include "tempdirs.h"
#include "testdatabase.h"
#include "tf_compbasic.h"
#include "translateform.h"
#include "tvqchicomp.h"
#include "tvqcolorbutton.h"
#include "fixedtexts.h"
#include "scriptedprompts.h"
#include "prompts.h"

#include "control.h"
#include "tbitbtn.h"
#include "tbutton.h"
#include "tcheckbox.h"
#include "tedit.h"
#include "tform.h"
#include "tlabel.h"
#include "tpagecontrol.h"
#include "tpanel.h"
#include "tradiobutton.h"
#include "ttabsheet.h"
#include "ttoolbar.h"
#include "ttoolbutton.h"

#include <QTest>

#include <gtest/gtest.h>

// A button of a class of its own: only the exact class names are translated.
class TDerivedButton : public TButton {
    Q_OBJECT
public:
    using TButton::TButton;
};

namespace {

// Creates a control under the parent, which owns it. The object name matters as much as the
// caption: it is what the fieldname of a SysFont row is matched with.
template <class T>
T* add(QWidget* parent, const char* name, const QString& caption)
{
    auto* control = new T(parent);
    control->setObjectName(QString::fromLatin1(name));
    ui::setCaption(control, caption);
    return control;
}

// A window with one component of each kind the translation knows, and some it must not touch.
struct Window {
    Window()
    {
        form.setObjectName(QStringLiteral("ftrans"));
        form.setCaption(QStringLiteral("design"));
        QWidget* c = form.client();
        add<TLabel>(c, "Label1", QStringLiteral("label"));
        add<TButton>(c, "Button1", QStringLiteral("button"));
        add<TBitBtn>(c, "BitBtn1", QStringLiteral("bitbtn"));
        add<TCheckBox>(c, "CheckBox1", QStringLiteral("check"));
        add<TRadioButton>(c, "RadioButton1", QStringLiteral("radio"));
        add<TPanel>(c, "Panel1", QStringLiteral("panel"));
        // The page control and the toolbar get no names; only the sheet and the tool button on
        // them are looked up.
        auto* pages = new TPageControl(c);
        add<TTabSheet>(pages, "TabSheet1", QStringLiteral("tab"));
        auto* bar = new TToolBar(c);
        add<TToolButton>(bar, "ToolButton1", QStringLiteral("tool"));
        add<TEdit>(c, "Edit1", QString());
        // Q_OBJECT gives this class a meta-object name of its own, so it can be told from the
        // TButton it otherwise behaves like.
        add<TDerivedButton>(c, "Derived1", QStringLiteral("derived"));
        auto* colour = new TVqColorButton(c);
        colour->setObjectName(QStringLiteral("ColorButton1"));
        // Two entries are two lines; captionText() gives them back joined by a line break.
        colour->setCaption({QStringLiteral("colour"), QStringLiteral("button")});
    }

    QString caption(const char* name) const
    {
        return ui::caption(ui::findComponent(&form, QString::fromLatin1(name)));
    }
    QString hint(const char* name) const { return ui::hint(ui::findComponent(&form, QString::fromLatin1(name))); }

    TForm form;
};

class ShellTranslate : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The rows are chosen for their edge cases. FTRANS, the form's own name in capitals,
        // carries the window caption, and label1 differs in case from the component Label1. Panel1
        // has no simplified caption. Edit1, Derived1 and ColorButton1 have rows but must not take
        // them, Ghost1 has no component in Window, and the fother row must not reach Label1 of
        // ftrans.
        db.exec("insert into SysFont (formname, tablename, fieldname, fieldcaption, SimpCap) values "
                "('ftrans', 'ftrans', 'FTRANS', '翻譯窗', '翻译窗'), "
                "('ftrans', 't', 'label1', '標籤', '标签'), "
                "('ftrans', 't', 'Button1', '按鈕', '按钮'), "
                "('ftrans', 't', 'BitBtn1', '圖按鈕', '图按钮'), "
                "('ftrans', 't', 'CheckBox1', '勾選', '勾选'), "
                "('ftrans', 't', 'RadioButton1', '單選', '单选'), "
                "('ftrans', 't', 'Panel1', '面板', null), "
                "('ftrans', 't', 'TabSheet1', '頁', '页'), "
                "('ftrans', 't', 'ToolButton1', '工具', '工具'), "
                "('ftrans', 't', 'Edit1', '編輯', '编辑'), "
                "('ftrans', 't', 'Derived1', '派生', '派生'), "
                "('ftrans', 't', 'ColorButton1', '彩色', '彩色'), "
                "('ftrans', 't', 'Ghost1', '不存在', '不存在'), "
                "('fother', 't', 'Label1', '別的窗', '别的窗')");
        module = shelltest::connectedModule(db);
    }

    support::TempDirs dirs;
    support::TestDatabase db;
    std::unique_ptr<TSysDataModule> module;
};

} // namespace

TEST_F(ShellTranslate, ExactClassesTakeTheCaptionButtonsAlsoTheHint)
{
    // With an empty language the captions come from fieldcaption, the traditional column.
    WriteLanguage(QString());
    Window w;
    TranslateForm(&w.form, QStringLiteral("ftrans"), module->SysConnect);

    EXPECT_EQ(w.form.caption(), QStringLiteral("翻譯窗"));
    // Component, expected caption, and whether the caption must also appear as the hint.
    const std::tuple<const char*, const char*, bool> buttonLike[] = {
        {"Button1", "按鈕", true}, {"BitBtn1", "圖按鈕", true}, {"CheckBox1", "勾選", true},
        {"RadioButton1", "單選", true}, {"ToolButton1", "工具", true},
        {"Label1", "標籤", false}, {"Panel1", "面板", false}, {"TabSheet1", "頁", false},
    };
    for (const auto& [name, caption, hinted] : buttonLike) {
        SCOPED_TRACE(name);
        EXPECT_EQ(w.caption(name), QString::fromUtf8(caption));
        // Labels, panels and tab sheets take the caption but their hint stays empty.
        EXPECT_EQ(w.hint(name), hinted ? QString::fromUtf8(caption) : QString());
        if (hinted) {
            EXPECT_TRUE(ui::showHint(ui::findComponent(&w.form, QString::fromLatin1(name))));
        }
    }
    // other classes, derived ones included, keep their own captions
    EXPECT_EQ(w.caption("Derived1"), QStringLiteral("derived"));
    // There is a row for ColorButton1, yet its two design lines stay, because its class is not one
    // that TranslateForm handles.
    EXPECT_EQ(shelltest::part<TVqColorButton>(&w.form, "ColorButton1")->captionText(), QStringLiteral("colour\nbutton"));
    EXPECT_EQ(shelltest::part<TEdit>(&w.form, "Edit1")->text(), QString());
    EXPECT_EQ(w.hint("Derived1"), QString());
}

TEST_F(ShellTranslate, CaptionsFollowTheLanguageAndAMissingTranslationKeepsTheDesign)
{
    WriteLanguage(QStringLiteral("lgsimp"));
    Window simp;
    TranslateForm(&simp.form, QStringLiteral("ftrans"), module->SysConnect);
    EXPECT_EQ(simp.form.caption(), QStringLiteral("翻译窗"));
    EXPECT_EQ(simp.caption("Label1"), QStringLiteral("标签"));
    // SimpCap is null for Panel1, so the design text stays; the traditional caption is not used in
    // its place.
    EXPECT_EQ(simp.caption("Panel1"), QStringLiteral("panel"));

    // English, written in mixed case: the English column, and the name where it is empty or blank
    db.exec("update SysFont set EngCap = 'Push me' where fieldname = 'Button1';"
            "update SysFont set EngCap = '  ' where fieldname = 'label1';"
            "update SysFont set EngCap = 'Translating' where fieldname = 'FTRANS'");
    WriteLanguage(QStringLiteral("lgEnglish"));
    // A new window, because the first one no longer has its design captions.
    Window english;
    TranslateForm(&english.form, QStringLiteral("ftrans"), module->SysConnect);
    EXPECT_EQ(english.caption("Button1"), QStringLiteral("Push me"));
    EXPECT_EQ(english.hint("Button1"), QStringLiteral("Push me"));
    // The EngCap of two blanks counts as empty. The fallback is the fieldname as the row spells
    // it, label1, and not the component's name Label1.
    EXPECT_EQ(english.caption("Label1"), QStringLiteral("label1"));
    // Here EngCap is null, which falls back in the same way. So a missing English caption gives
    // the name, while a missing simplified one keeps the design.
    EXPECT_EQ(english.caption("CheckBox1"), QStringLiteral("CheckBox1"));
    EXPECT_EQ(english.form.caption(), QStringLiteral("Translating"));
}

TEST_F(ShellTranslate, AWindowHeldInsideTheFormKeepsItsOwnCaptions)
{
    WriteLanguage(QStringLiteral("lgsimp"));
    Window frame;
    // a window of another form inside this one, as an MDI child sits in the frame, with
    // components named as the frame's
    auto* child = new TForm(frame.form.client());
    child->setObjectName(QStringLiteral("fother"));
    // The ftrans rows include a Ghost1, and the frame itself has no such component, so a search
    // that went down into the child would find this label and change it.
    add<TLabel>(child->client(), "Ghost1", QStringLiteral("child label"));
    add<TPanel>(child->client(), "Panel2", QString());
    // Again only the child has this component. Its caption starts empty, so a row applied by
    // mistake would show up as 时间.
    db.exec("insert into SysFont (formname, tablename, fieldname, fieldcaption, SimpCap) values ('ftrans', 't', 'panel2', '時間', '时间')");
    TranslateForm(&frame.form, QStringLiteral("ftrans"), module->SysConnect);
    // The frame's own label is translated, which proves that the call did its work and did not
    // merely skip everything.
    EXPECT_EQ(frame.caption("Label1"), QStringLiteral("标签"));
    EXPECT_EQ(ui::caption(ui::findComponent(child, QStringLiteral("Ghost1"))), QStringLiteral("child label"));
    EXPECT_EQ(ui::caption(ui::findComponent(child, QStringLiteral("Panel2"))), QString());
}

TEST_F(ShellTranslate, ChiCompCollectsCaptionsOnceInOneTransaction)
{
    // A row from before the run, with a caption that differs from the design. The run has to
    // replace it and not add a second Label1 row.
    db.exec("insert into SysFont (formname, tablename, fieldname, fieldcaption) values ('fchi', 'Label1', 'Label1', 'old')");
    TForm form;
    form.setObjectName(QStringLiteral("fchi"));
    add<TLabel>(form.client(), "Label1", QStringLiteral("用戶代碼"));
    add<TButton>(form.client(), "Button1", QStringLiteral("確定"));
    // Neither this empty caption nor the text of the edit below may produce a row.
    add<TLabel>(form.client(), "Label2", QString());
    add<TEdit>(form.client(), "Edit1", QString())->setText(QStringLiteral("not a caption"));
    auto* colour = new TVqColorButton(form.client());
    colour->setObjectName(QStringLiteral("Colour1"));
    colour->setCaption({QStringLiteral("修改"), QStringLiteral("密碼")});

    TVqChiComp chi(&form);
    EXPECT_EQ(chi.formname(), QStringLiteral("fchi"));
    EXPECT_THROW(chi.setActive(true), std::exception); // no connection
    // The failed activation does not count as the run, so the same object can be activated again
    // once it has a connection.
    EXPECT_FALSE(chi.hasRun());

    chi.setConnect(&module->SysConnect);
    chi.setActive(true);
    EXPECT_TRUE(chi.hasRun());
    // Joins the rows as name=caption@table in name order, so one comparison covers the replaced
    // Label1, the absence of Label2 and Edit1, and the line break kept inside the caption of
    // Colour1. The tablename written is the component's own name.
    EXPECT_EQ(db.scalar("select string_agg(fieldname || '=' || fieldcaption || '@' || tablename, ',' order by fieldname) "
                        "from SysFont where formname = 'fchi'"),
              "Button1=確定@Button1,Colour1=修改\n密碼@Colour1,Label1=用戶代碼@Label1");

    // once it has run, activating it again writes nothing
    ui::setCaption(ui::findComponent(&form, QStringLiteral("Button1")), QStringLiteral("changed"));
    // Switched off first, so that switching on is a real change of state. The row still holds 確定
    // and not "changed", because hasRun() outlasts the deactivation.
    chi.setActive(false);
    chi.setActive(true);
    EXPECT_EQ(db.scalar("select fieldcaption from SysFont where formname = 'fchi' and fieldname = 'Button1'"), "確定");
}

TEST_F(ShellTranslate, ChiCompWritesNothingWhenARowIsRefused)
{
    TForm form;
    form.setObjectName(QStringLiteral("fchi"));
    // This caption would be accepted on its own. It is here to show that a good row does not
    // survive when another one fails.
    add<TLabel>(form.client(), "Label1", QStringLiteral("短"));
    // longer than the caption column allows
    add<TLabel>(form.client(), "Label2", QString(60, QLatin1Char('x')));
    TVqChiComp chi(&form);
    chi.setConnect(&module->SysConnect);
    EXPECT_THROW(chi.setActive(true), std::exception);
    EXPECT_FALSE(chi.hasRun());
    // Zero rows, not one: the insert for Label1 is undone together with the refused Label2.
    EXPECT_EQ(db.scalar("select count(*) from SysFont where formname = 'fchi'"), "0");
}

TEST_F(ShellTranslate, CompBasicTranslatesOnItsConnectionAndEscCloses)
{
    db.exec("insert into SysFont (formname, tablename, fieldname, fieldcaption) values ('ftool', 't', 'Label1', '工具標籤')");
    WriteLanguage(QStringLiteral("lgmudle"));
    auto* dialog = createForm<Tf_CompBasic>();
    auto* label = add<TLabel>(dialog->client(), "Label1", QStringLiteral("design"));
    auto* edit = add<TEdit>(dialog->client(), "Edit1", QString());
    // The dialog was created without a connection; Translate gets both the form name to look up
    // and the connection to use.
    dialog->Translate(QStringLiteral("ftool"), module->SysConnect);
    EXPECT_EQ(label->caption(), QStringLiteral("工具標籤"));

    dialog->show();
    // The key is sent to the edit and not to the dialog, so Escape has to close the window even
    // while a child control has the focus.
    edit->setFocus();
    // Without this the check after the key press would also pass for a dialog that was never
    // shown.
    ASSERT_TRUE(dialog->isVisible());
    QTest::keyClick(edit, Qt::Key_Escape);
    EXPECT_FALSE(dialog->isVisible());
    // Closing only hides the dialog; the test still owns it.
    delete dialog;
}

#include "translate_test.moc"

// The programs' own texts and messages come from the installation's rows in the clerk's
// language: a text by its English key, a message by its traditional text (values put in kept).
TEST_F(ShellTranslate, FixedTextsAndMessagesFollowTheLanguage)
{
    // The message rows carry %1 and %2 where values stand, so one row serves every warehouse and
    // count. "No English" has a null EngCap and must fall back to its key.
    db.exec("insert into SysFont (formname, tablename, fieldname, fieldcaption, SimpCap, EngCap) values "
            "('ftexts', 'text', 'Window list', '窗體切換器', '窗体切换器', 'Window list'), "
            "('ftexts', 'text', 'No English', '只有中文', '只有中文', null), "
            "('fmessage', 'message', 'TestStore', '倉區:%1:初始化了%2次', '仓区:%1:初始化了%2次', 'Warehouse %1 initialised %2 times'), "
            "('fmessage', 'message', 'TestPlain', '測試訊息......', '测试讯息......', 'A test message......')");
    // One line for each language code, with the texts expected from the rows above in that
    // language.
    const struct {
        const char* code;
        const char* list;
        const char* noEnglish;
        const char* plain;
        const char* store;
    } cases[] = {
        {"lgmudle", "窗體切換器", "只有中文", "測試訊息......", "倉區:W01:初始化了2次"},
        {"lgsimp", "窗体切换器", "只有中文", "测试讯息......", "仓区:W01:初始化了2次"},
        {"lgEnglish", "Window list", "No English", "A test message......", "Warehouse W01 initialised 2 times"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        WriteLanguage(QString::fromLatin1(c.code));
        // The arguments are the form name, the English key and the design text. The design text 設計
        // occurs in no row, so getting it back would mean that the lookup had failed.
        EXPECT_EQ(FixedText(QStringLiteral("ftexts"), QStringLiteral("Window list"), QStringLiteral("設計")), QString::fromUtf8(c.list));
        EXPECT_EQ(FixedText(QStringLiteral("ftexts"), QStringLiteral("No English"), QStringLiteral("設計")), QString::fromUtf8(c.noEnglish));
        // a text without a row: the design's, in English the key
        EXPECT_EQ(FixedText(QStringLiteral("ftexts"), QStringLiteral("Missing"), QStringLiteral("設計")),
                  QString::fromLatin1(c.code) == QLatin1String("lgEnglish") ? QStringLiteral("Missing") : QStringLiteral("設計"));
        // Created anew for each language, so texts() holds just the three messages of this pass.
        support::ScriptedPrompts prompts;
        ui::Prompts::showMessage(QStringLiteral("測試訊息......"));
        // The message arrives with its values already in it. Matched with 倉區:%1:初始化了%2次 it yields
        // W01 and 2, which in English are put into "Warehouse %1 initialised %2 times".
        ui::Prompts::showMessage(QStringLiteral("倉區:") + QStringLiteral("W01") + QStringLiteral(":初始化了2次"));
        // No row matches this one, so it is shown unchanged in every language, English included;
        // unlike FixedText there is no key to fall back on.
        ui::Prompts::showMessage(QStringLiteral("沒有這一行的訊息"));
        EXPECT_EQ(prompts.texts(), (QStringList{QString::fromUtf8(c.plain), QString::fromUtf8(c.store),
                                                QStringLiteral("沒有這一行的訊息")}));
    }
}
