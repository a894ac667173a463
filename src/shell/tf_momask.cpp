/*
 * Lets the user on the master's current row choose a new password, and stores it by one of two
 * routes. Load has to run first, because BtOkClick refuses to work on a Q_modMask that is closed
 * or empty. With an empty m_scope the hash goes into usermask of zquser through a batch update;
 * otherwise serverlogin::setPassword hands the password to the server. A refusal or a failure
 * shows a message and leaves the dialog open for another try, and the modal result becomes mrOk
 * only on success.
 */
#include "tf_momask.h"

#include "fixedtexts.h"
#include "serverlogin.h"
#include "shelllog.h"
#include "translateform.h"
#include "tvqcolorbutton.h"

#include "passwordhash.h"
#include "prompts.h"
#include "tedit.h"
#include "tlabel.h"
#include "tmaskedit.h"

namespace {

// Cuts blanks at the end only, unlike trimmed(): "ab  " becomes "ab", while " ab" keeps its
// leading blank. The isEmpty() test has to come first, since back() may not be called on an empty
// string.
QString rightTrimmed(QString text)
{
    while (!text.isEmpty() && text.back() == QLatin1Char(' '))
        text.chop(1);
    return text;
}

} // namespace

TF_MoMask::TF_MoMask(db::Connection* connection, db::DataSource* master, QWidget* owner, const QString& scope)
    : TForm(owner)
    , Q_modMask(connection)
    , m_scope(scope)
{
    setObjectName(QStringLiteral("F_MoMask"));
    setCaption(QStringLiteral("密碼保護"));
    setBorderStyle(bsDialog);
    setBorderIcons(biSystemMenu);
    setPosition(poScreenCenter);
    resize(360, 240);

    QWidget* c = client();
    const auto label = [c](const char* name, const QString& caption, int top) {
        auto* l = new TLabel(c);
        l->setObjectName(QString::fromLatin1(name));
        l->setCaption(caption);
        // up to the boxes beside them (the English names are longer than the Chinese texts)
        l->setGeometry(30, top + 3, 108, 20);
        return l;
    };
    UserName = label("UserName", QStringLiteral("用戶名稱:"), 20);
    UserCode = label("UserCode", QStringLiteral("用戶代碼:"), 56);
    NewPassword = label("NewPassword", QStringLiteral("新密碼:"), 92);
    ConfirmPassword = label("ConfirmPassword", QStringLiteral("確認新密碼:"), 128);
    EdUsername = new TEdit(c);
    EdUsername->setObjectName(QStringLiteral("EdUsername"));
    EdUsername->setReadOnly(true);
    EdUsername->setGeometry(140, 20, 180, 24);
    EdOldmask = new TEdit(c);
    EdOldmask->setObjectName(QStringLiteral("EdOldmask"));
    EdOldmask->setReadOnly(true);
    EdOldmask->setGeometry(140, 56, 180, 24);
    MeNewmask = new TMaskEdit(c);
    MeNewmask->setObjectName(QStringLiteral("MeNewmask"));
    MeNewmask->setPasswordChar(QLatin1Char('*'));
    MeNewmask->setGeometry(140, 92, 180, 24);
    MeNewSenMas = new TMaskEdit(c);
    MeNewSenMas->setObjectName(QStringLiteral("MeNewSenMas"));
    MeNewSenMas->setPasswordChar(QLatin1Char('*'));
    MeNewSenMas->setGeometry(140, 128, 180, 24);

    const auto button = [c](const char* name, const QString& caption, int left) {
        auto* b = new TVqColorButton(c);
        b->setObjectName(QString::fromLatin1(name));
        b->setCaptionText(caption);
        b->setColor(ui::clSkyBlue);
        b->setGeometry(left, 176, 100, 40);
        return b;
    };
    BtOk = button("BtOk", QStringLiteral("確定"), 60);
    BtCancel = button("BtCancel", QStringLiteral("退出"), 200);

    Q_modMask.setName(QStringLiteral("Q_modMask"));
    // where the server keeps the passwords, no user may read the column that held them
    Q_modMask.setSql(m_scope.isEmpty() ? QStringLiteral("select * from zquser where usercode=:usercode")
                                       : QStringLiteral("select usercode, username from zquser where usercode=:usercode"));
    // In batch mode post() only keeps the change in the query; BtOkClick needs updateBatch() after
    // it to write to the table.
    Q_modMask.setLockType(db::LockType::BatchOptimistic);
    // Nothing in this class sets :usercode; it comes from the master's current row.
    Q_modMask.setDataSource(master);

    connect(BtOk, &TVqColorButton::clicked, this, &TF_MoMask::BtOkClick);
    connect(BtCancel, &TVqColorButton::clicked, this, &TF_MoMask::BtCancelClick);
}

void TF_MoMask::doShow()
{
    TForm::doShow();
    // The translations are read through the connection. Without an open one the captions set in
    // the constructor stay.
    if (db::Connection* connection = Q_modMask.connection(); connection && connection->isConnected()) {
        TranslateForm(this, objectName(), *connection);
        TranslateColourButtons(this, objectName(), *connection);
    }
}

void TF_MoMask::Load()
{
    // Closing first makes open() run the query again, so a second Load picks up the master's
    // present row instead of the one read before.
    Q_modMask.close();
    Q_modMask.open();
    EdUsername->setText(Q_modMask.fieldByName(QStringLiteral("username"))->asString().trimmed());
    // Despite its name this box shows the user code, not the old password, and it is read-only.
    EdOldmask->setText(Q_modMask.fieldByName(QStringLiteral("usercode"))->asString().trimmed());
}

void TF_MoMask::BtOkClick()
{
    const QString newMask = MeNewmask->text();
    if (newMask != MeNewSenMas->text()) {
        ui::Prompts::showMessage(QStringLiteral("錯誤,新密碼與確認新密碼的內容不一至,密碼不能修改......"));
        return;
    }
    // the login drops blanks around what is typed: an empty password, or one with such blanks,
    // could be typed by anybody or by nobody
    if (!Q_modMask.isActive() || Q_modMask.isEmpty() || newMask.isEmpty() || newMask != newMask.trimmed()) {
        ui::Prompts::showMessage(QStringLiteral("密碼沒有被修改......"));
        return;
    }
    // This branch must return before usermask is touched below: with a scope set, the query
    // selects only usercode and username.
    if (!m_scope.isEmpty()) {
        try {
            serverlogin::setPassword(*Q_modMask.connection(), m_scope,
                                     Q_modMask.fieldByName(QStringLiteral("usercode"))->asString(), newMask);
        } catch (const std::exception& error) {
            // The cause goes to the log only; the user sees the same general message as for any
            // other refusal.
            qCWarning(lcShell) << "the password was not changed:" << error.what();
            ui::Prompts::showMessage(QStringLiteral("密碼沒有被修改......"));
            return;
        }
        ui::Prompts::showMessage(QStringLiteral("密碼修改成功......"));
        setModalResult(ui::mrOk);
        return;
    }
    // Reached only with an empty scope, where the query selects every column and so includes
    // usermask.
    db::Field* stored = Q_modMask.fieldByName(QStringLiteral("usermask"));
    // the same password again writes nothing, unless it is still stored in the clear
    const QString old = rightTrimmed(stored->asString());
    // The hash test decides first, so a plain value goes on to the write below even when the typed
    // password equals it.
    if (core::isPasswordHash(old) && core::passwordMatches(newMask, old)) {
        ui::Prompts::showMessage(QStringLiteral("密碼修改成功......"));
        setModalResult(ui::mrOk);
        return;
    }
    // The four steps depend on their order: edit() opens the row, setValue() fills it, post() ends
    // the row's edit and updateBatch() sends it. An exception from any of them ends in the handler
    // below.
    try {
        Q_modMask.edit();
        stored->setValue(core::hashPassword(newMask));
        Q_modMask.post();
        Q_modMask.updateBatch();
    } catch (const std::exception&) {
        // A failure before post() has finished leaves the row in edit state, which is ended first;
        // cancelBatch() then drops the change still waiting. The next click can start again with
        // edit().
        if (Q_modMask.state() == db::DataSetState::Edit)
            Q_modMask.cancel();
        Q_modMask.cancelBatch();
        ui::Prompts::showMessage(QStringLiteral("密碼沒有被修改......"));
        return;
    }
    ui::Prompts::showMessage(QStringLiteral("密碼修改成功......"));
    setModalResult(ui::mrOk);
}

void TF_MoMask::BtCancelClick()
{
    // The modal result ends a modal run only, so a dialog shown without one has to be closed
    // explicitly.
    setModalResult(ui::mrCancel);
    if (!isShownModal())
        close();
}
