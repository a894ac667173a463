/*
 * Builds the error dialog in code and turns its two buttons into modal results. The constructor
 * leaves the three read-only boxes empty, so the code that shows the dialog has to fill them.
 * Translation waits until the dialog is shown and is optional, because the window must also work
 * without a database.
 */
#include "tf_err.h"

#include "sysdatamodule.h"
#include "translateform.h"

#include "tbitbtn.h"
#include "tedit.h"
#include "tlabel.h"
#include "tmemo.h"

TF_err::TF_err(QWidget* owner)
    : TForm(owner)
{
    setObjectName(QStringLiteral("F_err"));
    setCaption(QStringLiteral("系統錯誤"));
    setBorderStyle(bsDialog);
    setBorderIcons(biSystemMenu);
    setPosition(poScreenCenter);
    resize(460, 330);

    QWidget* c = client();
    ErrorWindow = new TLabel(c);
    ErrorWindow->setObjectName(QStringLiteral("ErrorWindow"));
    ErrorWindow->setCaption(QStringLiteral("錯誤窗體名稱:"));
    ErrorWindow->setGeometry(16, 18, 110, 20);
    Edformname = new TEdit(c);
    Edformname->setObjectName(QStringLiteral("Edformname"));
    Edformname->setReadOnly(true);
    Edformname->setGeometry(126, 15, 316, 24);

    Operator = new TLabel(c);
    Operator->setObjectName(QStringLiteral("Operator"));
    Operator->setCaption(QStringLiteral("當前操作員:"));
    Operator->setGeometry(16, 52, 110, 20);
    Eduser = new TEdit(c);
    Eduser->setObjectName(QStringLiteral("Eduser"));
    Eduser->setReadOnly(true);
    Eduser->setGeometry(126, 49, 316, 24);

    ErrorCode = new TLabel(c);
    ErrorCode->setObjectName(QStringLiteral("ErrorCode"));
    ErrorCode->setCaption(QStringLiteral("系統錯誤代碼"));
    ErrorCode->setGeometry(16, 84, 200, 20);
    MeError = new TMemo(c);
    MeError->setObjectName(QStringLiteral("MeError"));
    MeError->setReadOnly(true);
    MeError->setGeometry(16, 106, 426, 160);

    ExitSystem = new TBitBtn(c);
    ExitSystem->setObjectName(QStringLiteral("ExitSystem"));
    ExitSystem->setCaption(QStringLiteral("退出系統"));
    ExitSystem->setGeometry(220, 280, 106, 32);
    CloseDialog = new TBitBtn(c);
    CloseDialog->setObjectName(QStringLiteral("CloseDialog"));
    CloseDialog->setCaption(QStringLiteral("關閉"));
    CloseDialog->setGeometry(336, 280, 106, 32);

    // The modal result alone tells the two buttons apart. This one gives mrExitSystem, which
    // equals ui::mrAbort, and the other gives mrCancel, so the two values must stay different.
    connect(ExitSystem, &QPushButton::clicked, this, [this] { setModalResult(mrExitSystem); });
    connect(CloseDialog, &QPushButton::clicked, this, [this] { setModalResult(ui::mrCancel); });
}

void TF_err::doShow()
{
    TForm::doShow();
    // the dialog must come up even when the database is the trouble
    if (TSysDataModule* module = TSysDataModule::instance(); module && module->SysConnect.isConnected()) {
        // A failed translation is swallowed: an exception leaving here would put a second error on
        // top of the one being reported. Captions not yet translated keep the Chinese texts from
        // the constructor.
        try {
            TranslateForm(this, QStringLiteral("F_err"), module->SysConnect);
        } catch (const std::exception&) {
        }
    }
}
