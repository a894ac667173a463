#include "entryfixture.h"

#include "tpanelstore.h"

#include "tvqadostoredproc.h"
#include "tvqbitbtn.h"
#include "tvqlabel.h"
#include "tvqparmedit.h"
#include "tvqspparcheckbox.h"

#include "parameters.h"

#include <QApplication>
#include <QKeyEvent>

namespace {

using documents_test::EntryFixture;

// A panel over a procedure of the test, as the stored-procedure window sets it up.
class ParameterPanel : public EntryFixture {
protected:
    void SetUp() override
    {
        EntryFixture::SetUp();
        database.exec("create function zq_panel(code varchar, flag boolean, day date, note varchar) returns integer "
                      "language sql as 'select 1'");
        proc = std::make_unique<TVqAdoStoredProc>(nullptr, &module.SysConnect);
        proc->setObjectName(QStringLiteral("sp"));
        proc->SetFontName(QStringLiteral("fPanel"));
        proc->setProcedureName(QStringLiteral("zq_panel"));
        panel = std::make_unique<TpanelStore>();
        panel->SetProcName(proc.get());
        panel->Setconnect(&module.SysConnect);
    }

    void TearDown() override
    {
        panel.reset();
        proc.reset();
        EntryFixture::TearDown();
    }

    template <class T>
    T* control(const char* name) const
    {
        return panel->findChild<T*>(QString::fromLatin1(name));
    }

    std::unique_ptr<TVqAdoStoredProc> proc;
    std::unique_ptr<TpanelStore> panel;
};

TEST_F(ParameterPanel, AutomaticLayoutGivesEachParameterItsControlsInColumns)
{
    panel->SetCol(2);
    panel->Activate(true);
    ASSERT_NE(control<TVqLabel>("lbcode"), nullptr);
    EXPECT_EQ(control<TVqLabel>("lbcode")->text(), QStringLiteral("@code")); // no SysFont row: the name
    ASSERT_NE(control<TVqParmEdit>("mecode"), nullptr);
    ASSERT_NE(control<TVqSpParcheckbox>("cbflag"), nullptr);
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
    EXPECT_EQ(day->width(), 140 - 17);
    EXPECT_EQ(control<TVqbitBtn>("btnday")->x(), day->x() + day->width() + 1);
    EXPECT_EQ(panel->height(), control<TVqLabel>("lbnote")->geometry().bottom() + 1 + 15);
}

TEST_F(ParameterPanel, ProcedureWithOnlyAReturnValueShowsAnEmptyPanel)
{
    database.exec("create function zq_none() returns integer language sql as 'select 1'");
    proc->setProcedureName(QStringLiteral("zq_none"));
    panel->Activate(true);
    EXPECT_TRUE(panel->controls().isEmpty());
    EXPECT_EQ(panel->height(), 15);
}

TEST_F(ParameterPanel, ReadOnlyParameterGetsNoButtonAndMaskAndCaptionComeFromSysFont)
{
    database.exec("insert into SysFont (formname, tablename, fieldname, fieldcaption, SimpCap, readonly, EditMask) values "
                  "('fPanel', 'sp', '@day', '日期', '日期', 'Y', null), ('fPanel', 'sp', '@code', '編號', '编号', 'N', '>aaa;0;_')");
    panel->SetLookupList({{QStringLiteral("@day"), QStringLiteral("select 1 as d")}});
    panel->Activate(true);
    EXPECT_EQ(control<TVqLabel>("lbday")->text(), QStringLiteral("日期"));
    ASSERT_NE(control<TVqParmEdit>("meday"), nullptr);
    EXPECT_TRUE(control<TVqParmEdit>("meday")->isReadOnly());
    EXPECT_EQ(control<TVqbitBtn>("btnday"), nullptr);
    EXPECT_EQ(control<TVqParmEdit>("mecode")->editMask(), QStringLiteral(">aaa;0;_"));
    EXPECT_FALSE(control<TVqParmEdit>("mecode")->isReadOnly());
}

TEST_F(ParameterPanel, ValuesGoBothWaysBetweenControlsAndParameters)
{
    panel->Activate(true);
    db::Parameters& params = proc->parameters();
    control<TVqParmEdit>("mecode")->setText(QStringLiteral("A1"));
    control<TVqSpParcheckbox>("cbflag")->setChecked(true);
    control<TVqParmEdit>("menote")->setText(QStringLiteral("  "));
    panel->ExecuteProc();
    EXPECT_EQ(params.byName(QStringLiteral("@code")).text(), QStringLiteral("A1"));
    EXPECT_EQ(params.byName(QStringLiteral("@flag")).value().toBool(), true);
    EXPECT_TRUE(params.byName(QStringLiteral("@note")).isNull());
    EXPECT_EQ(params.byName(QStringLiteral("@RETURN_VALUE")).value().toInt(), 1);

    // back: a blank Boolean leaves its box alone
    params.byName(QStringLiteral("@code")).setText(QStringLiteral("B2"));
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
    const std::string code = scalar("select trim(min(cust_code)) from customer");
    const std::string name = scalar("select trim(cust_name) from customer where cust_code='" + code + "'");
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
    const Case cases[] = {
        {"a code of the list", code, name, false},
        {"a typed quote is a value, not SQL", "x' or '1'='1", "", true},
        {"no such code", "nobody", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prompts.clear();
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
    control<TVqParmEdit>("mecode")->move(300, 40);
    control<TVqParmEdit>("mecode")->resize(77, control<TVqParmEdit>("mecode")->height());
    const QString file = dirs.exe() + QStringLiteral("/fPanel");
    panel->Setfilename(file);
    panel->SaveLayout();
    EXPECT_EQ(scalar("select count(*) from SysCustForm where formname='fPanel' and parentname='panelStore'"),
              std::to_string(panel->controls().size()));
    // a row of a parameter the procedure lost is skipped
    database.exec("insert into SysCustForm (formname, parentname, controlname, classname, fieldname, ctleft, cttop) "
                  "values ('fPanel', 'panelStore', 'meold', 'TVqParmEdit', '@old', 1, 1)");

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
    }
}

TEST_F(ParameterPanel, MissingProcedureOrConnectionIsReported)
{
    TpanelStore bare;
    bare.Activate(true);
    EXPECT_FALSE(bare.LoadLayout(false));
    ASSERT_EQ(prompts.shown().size(), 2);
    EXPECT_EQ(prompts.lastText(), QStringLiteral("Have Not Procdure or connect,You Must Set pramater ProcName......"));
}

} // namespace
