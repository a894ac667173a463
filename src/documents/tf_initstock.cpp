/*
 * Runs the stored procedure iniistock for one warehouse chosen in a lookup field, under a warning
 * in red. The constructor builds the dialog and Register makes it available to the dispatcher
 * under its class name. ExecuteClick passes the chosen code to the procedure and turns its return
 * value into a message; doShow replaces the label and, for one language, the warning. The dialog
 * stays open after a run, so another warehouse can follow.
 */
#include "tf_initstock.h"

#include "lookupfieldwidth.h"
#include "tdsfieldpanel.h"
#include "tvqadostoredproc.h"

#include "formdispatcher.h"
#include "language.h"
#include "repository.h"
#include "sysdatamodule.h"

#include "parameter.h"
#include "prompts.h"
#include "tbitbtn.h"
#include "tmemo.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

// The constructor fills Memo1 with these four lines, and doShow builds its replacement with the
// same count and the same six-space indent on the second line.
QStringList Tf_initstock::WarningLines()
{
    return {QStringLiteral("警告!:"), QStringLiteral("      庫存數據初始化一經執行,開倉單將不能修改,同"),
            QStringLiteral("一倉區也不能進行第二次初始化,請注意檢查開倉單"), QStringLiteral("據......")};
}

Tf_initstock::Tf_initstock(QWidget* owner)
    : Tf_ShowModalBasic(owner)
{
    setObjectName(QStringLiteral("f_initstock"));
    setCaption(QStringLiteral("庫存數據初始化"));
    setPosition(poScreenCenter);
    setBorderStyle(bsDialog);
    setBorderIcons(biSystemMenu);
    resize(400, 230);

    db::Connection* connection = TSysDataModule::instance() ? &TSysDataModule::instance()->SysConnect : nullptr;
    sp_initstock = new TVqAdoStoredProc(this, connection);
    sp_initstock->setObjectName(QStringLiteral("sp_initstock"));
    sp_initstock->setProcedureName(QStringLiteral("iniistock"));

    dploca = new TDsFieldpanel(client());
    dploca->setObjectName(QStringLiteral("dploca"));
    dploca->SetLabCap(QStringLiteral("倉區編號："));
    // The key column of table loca carries the code that ExecuteClick hands over as @loca_code.
    dploca->SetKeyField(QStringLiteral("loca_code"));
    dploca->SetSqlText(QStringLiteral("select * from loca"));
    SetLookupLabelWidth(dploca, 78);

    Memo1 = new TMemo(client());
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setWordWrap(false);
    Memo1->setLines(WarningLines());
    // The palette is changed in a copy and set back, because palette() answers a const reference.
    QPalette warning = Memo1->palette();
    warning.setColor(QPalette::Text, Qt::red);
    Memo1->setPalette(warning);

    Execute = new TBitBtn(client());
    Execute->setObjectName(QStringLiteral("Execute"));
    Execute->setCaption(QStringLiteral("執行"));
    Exit = new TBitBtn(client());
    Exit->setObjectName(QStringLiteral("Exit"));
    Exit->setCaption(QStringLiteral("退出"));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Execute);
    buttons->addWidget(Exit);
    auto* layout = new QVBoxLayout(client());
    layout->addWidget(dploca, 0, Qt::AlignLeft);
    layout->addWidget(Memo1, 1);
    layout->addLayout(buttons);

    connect(Execute, &QAbstractButton::clicked, this, [this] { ExecuteClick(); });
    connect(Exit, &QAbstractButton::clicked, this, [this] { close(); });
}

void Tf_initstock::Register()
{
    // The first function creates the dialog; the second gives it the request's caption in place of
    // the one set in the constructor.
    RegisterFormWindowClass(QStringLiteral("Tf_initstock"),
                            FormWindowClass{[](const FormRequest&) -> TForm* { return createForm<Tf_initstock>(); },
                                            [](TForm* form, const FormRequest& request) { form->setCaption(request.caption); }});
}

int Tf_initstock::ExecuteClick()
{
    const QString code = dploca->Text();
    sp_initstock->paramByName(QStringLiteral("@loca_code")).setValue(code);
    sp_initstock->execProc();
    // Read only after execProc, which fills it. -1 means the warehouse was initialised before and
    // 1 means success; another value shows no message and is just returned.
    const int result = sp_initstock->paramByName(QStringLiteral("@RETURN_VALUE")).value().toInt();
    if (result == -1)
        ui::Prompts::showMessage(QStringLiteral("倉區:") + code + QStringLiteral(":已經初始化,初始化失敗......"));
    else if (result == 1)
        ui::Prompts::showMessage(QStringLiteral("倉區:") + code + QStringLiteral(":初始化成功......"));
    return result;
}

void Tf_initstock::doShow()
{
    Tf_ShowModalBasic::doShow();
    const QString label = GetFieldCaption(objectName(), QStringLiteral("Warehouse"));
    if (!label.isEmpty())
        dploca->SetLabCap(label);
    // the warning reads in the simplified script too; the English client keeps the design's text
    if (CurrentLanguage() == Language::Simp) {
        QStringList lines;
        // A missing text still adds an empty line, so the list has four entries and lines[1] below
        // exists.
        for (int i = 1; i <= 4; ++i)
            lines << GetFieldCaption(objectName(), QStringLiteral("Warning%1").arg(i));
        // Only when all four texts are blank does the warning from the constructor stay; a single
        // one that is present replaces the whole memo.
        if (!lines.join(QString()).trimmed().isEmpty()) {
            lines[1].prepend(QStringLiteral("      "));
            Memo1->setLines(lines);
        }
    }
}

void Tf_initstock::doClose(CloseAction& action)
{
    // The base class goes first so that the action set below is the one that remains. Since
    // closing frees the dialog, whoever opened it must neither delete it nor use its pointer
    // afterwards.
    Tf_ShowModalBasic::doClose(action);
    // a dialog per opening: freed once its modal showing ends
    action = caFree;
}
