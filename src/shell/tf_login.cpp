/*
 * Checks a user's code and password and reports the outcome through m_result and the modal result.
 * The constructor reads the user list and with it m_scope, which decides the way of checking from
 * then on. With an empty scope, passwords are compared here with the rows of zquser; otherwise
 * each user has a role at the database server and the server decides. Both ways leave Q_log on the
 * matching row and load the user's row into Q_UserLib. The password change uses the same check
 * before it opens its own dialog.
 */
#include "tf_login.h"

#include "repository.h"

#include "serverlogin.h"
#include "shelllog.h"
#include "sysdatamodule.h"
#include "sysfiles.h"
#include "tf_momask.h"
#include "translateform.h"
#include "tvqcolorbutton.h"

#include "command.h"
#include "passwordhash.h"
#include "prompts.h"
#include "tcombobox.h"
#include "tedit.h"
#include "tlabel.h"

#include <QLineEdit>

namespace {

TVqColorButton* colorButton(QWidget* parent, const char* name, const QString& caption, int left, int top)
{
    auto* button = new TVqColorButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setCaptionText(caption);
    button->setColor(ui::clSkyBlue);
    button->setGeometry(left, top, 100, 40);
    return button;
}

} // namespace

// The module must not be null and must outlive the dialog: its SysConnect is already used in the
// initialiser list, and the user list is read before the constructor returns.
TF_login::TF_login(TSysDataModule* module, QWidget* owner)
    : TForm(owner)
    , Q_log(&module->SysConnect)
    , Ds_log(nullptr, &Q_log)
    , m_module(module)
{
    setObjectName(QStringLiteral("F_login"));
    setCaption(QStringLiteral("系統登陸"));
    setBorderStyle(bsDialog);
    setBorderIcons(biSystemMenu);
    setPosition(poScreenCenter);
    resize(380, 190);

    QWidget* c = client();
    User = new TLabel(c);
    User->setObjectName(QStringLiteral("User"));
    User->setCaption(QStringLiteral("用戶代碼:"));
    User->setGeometry(40, 27, 90, 20);
    cbcode = new TComboBox(c);
    cbcode->setObjectName(QStringLiteral("cbcode"));
    cbcode->setGeometry(130, 24, 200, 26);
    // A code typed by hand and confirmed with Enter is not added to the list, which holds only
    // what the database returned.
    cbcode->setInsertPolicy(QComboBox::NoInsert);
    Password = new TLabel(c);
    Password->setObjectName(QStringLiteral("Password"));
    Password->setCaption(QStringLiteral("用戶密碼:"));
    Password->setGeometry(40, 67, 90, 20);
    mask = new TEdit(c);
    mask->setObjectName(QStringLiteral("mask"));
    mask->setPasswordChar(QLatin1Char('*'));
    mask->setGeometry(130, 64, 200, 26);
    // named by what they do: in English the names are the captions
    Button1 = colorButton(c, "Login", QStringLiteral("確定"), 30, 120);
    Button2 = colorButton(c, "Exit", QStringLiteral("退出"), 140, 120);
    BtMoMask = colorButton(c, "ChangePassword", QStringLiteral("修改密碼"), 250, 120);

    Q_log.setName(QStringLiteral("Q_log"));
    Q_log.setSql(QStringLiteral("select * from zquser order by usercode"));
    Q_log.setCursorType(db::CursorType::Static);
    Ds_log.setName(QStringLiteral("Ds_log"));

    // Enter moves on from the code to the password and from there to the login button; it does not
    // log in by itself. The line edit exists only while the combo box is editable, hence the test.
    if (QLineEdit* line = cbcode->lineEdit())
        connect(line, &QLineEdit::returnPressed, this, [this] { mask->setFocus(); });
    connect(mask, &QLineEdit::returnPressed, this, [this] { Button1->setFocus(); });
    connect(Button1, &TVqColorButton::clicked, this, &TF_login::Button1Click);
    connect(Button2, &TVqColorButton::clicked, this, &TF_login::Button2Click);
    connect(BtMoMask, &TVqColorButton::clicked, this, &TF_login::BtMoMaskClick);

    // Comes last because it fills cbcode and opens Q_log, which both have to be set up by then.
    fillUsers();
}

void TF_login::doShow()
{
    TForm::doShow();
    // The translations are read over SysConnect, so without a connection the dialog keeps its
    // built-in captions.
    if (!m_module->SysConnect.isConnected())
        return;
    TranslateForm(this, objectName(), m_module->SysConnect);
    TranslateColourButtons(this, objectName(), m_module->SysConnect);
}

void TF_login::fillUsers()
{
    try {
        if (!m_module->SysConnect.isConnected())
            m_module->SysConnect.open();
        // Must be known before Q_log opens, as it selects the query. The list read under a scope
        // has only usercode and username, so no stored password reaches the client that way.
        m_scope = serverlogin::scope(m_module->SysConnect);
        if (!m_scope.isEmpty())
            Q_log.setSql(QStringLiteral("select usercode, username from erp_login_users order by usercode"));
        Q_log.open();
        const int column = Q_log.fieldByName(QStringLiteral("usercode"))->index();
        for (int row = 0; row < Q_log.rowCount(); ++row)
            cbcode->addItem(Q_log.value(row, column).toString());
        // Set after the items are added, so that the name stored at the last successful login is
        // what the box finally shows.
        cbcode->setText(ReadLoginName());
    } catch (const std::exception& error) {
        qCWarning(lcShell) << "the user list cannot be read:" << error.what();
        // Drops a list that was only partly filled. The dialog stays usable, and a code can still
        // be typed.
        cbcode->clear();
        ui::Prompts::showMessage(QStringLiteral("系統俠登陸失敗,不能連接服務器,請聯系系統管員"));
    }
}

// Finds a user by code, ignoring case and outer spaces, so " ab" finds "AB". A hit makes that row
// current in Q_log; a miss, a closed query or a missing column returns false and leaves the
// current row alone.
bool TF_login::locateUser(const QString& code)
{
    const db::Field* codeField = Q_log.isActive() ? Q_log.findField(QStringLiteral("usercode")) : nullptr;
    if (!codeField)
        return false;
    for (int row = 0; row < Q_log.rowCount(); ++row) {
        if (Q_log.value(row, codeField->index()).toString().trimmed().compare(code.trimmed(), Qt::CaseInsensitive) == 0) {
            Q_log.setCurrentRow(row);
            return true;
        }
    }
    return false;
}

// Tells whether code and password belong together and, if so, makes the user's row current, which
// hashPlainPassword and the password dialog rely on. Under a scope the code must be on the list
// before the server is asked, so an unknown code causes no login attempt.
bool TF_login::findUser(const QString& code, const QString& password)
{
    if (!m_scope.isEmpty()) {
        return locateUser(code)
            && serverlogin::passwordAccepted(m_module->SysConnect.connectionString(),
                                             serverlogin::userRole(m_scope, code), password);
    }
    if (!Q_log.isActive())
        return false;
    const db::Field* codeField = Q_log.findField(QStringLiteral("usercode"));
    const db::Field* maskField = Q_log.findField(QStringLiteral("usermask"));
    if (!codeField || !maskField)
        return false;
    // A row with the right code but another password does not end the search, so codes that differ
    // only in case, such as "AB" and "ab", are each tried.
    for (int row = 0; row < Q_log.rowCount(); ++row) {
        if (Q_log.value(row, codeField->index()).toString().trimmed().compare(code, Qt::CaseInsensitive) != 0)
            continue;
        QString stored = Q_log.value(row, maskField->index()).toString();
        // Only trailing spaces are padding and are removed: "abc  " is compared as "abc", while
        // leading spaces count as part of the stored value.
        while (!stored.isEmpty() && stored.back() == QLatin1Char(' '))
            stored.chop(1);
        if (core::passwordMatches(password, stored)) {
            Q_log.setCurrentRow(row);
            return true;
        }
    }
    return false;
}

// Replaces a password still stored in plain text by its hash. It works on the current row of
// Q_log, so it may be called only right after findUser has succeeded with the same password.
void TF_login::hashPlainPassword(const QString& password)
{
    const QString code = Q_log.fieldByName(QStringLiteral("usercode"))->asString();
    const QString stored = Q_log.fieldByName(QStringLiteral("usermask"))->asString();
    // An existing hash is left alone, so later logins write nothing to the table.
    if (core::isPasswordHash(stored.trimmed()))
        return;
    // the row is changed only when it still holds exactly the value that was compared
    try {
        db::Command update(&m_module->SysConnect,
                           QStringLiteral("update zquser set usermask = :usermask "
                                          "where usercode::text = :usercode and usermask::text = :stored"));
        update.parameters().byName(QStringLiteral("usermask")).setValue(core::hashPassword(password));
        update.parameters().byName(QStringLiteral("usercode")).setValue(code);
        update.parameters().byName(QStringLiteral("stored")).setValue(stored);
        update.execute();
    } catch (const std::exception& error) {
        // the login stands; the password stays as it was until the next one
        qCWarning(lcShell) << "the password of" << code << "cannot be stored as a hash:" << error.what();
    }
}

// Ends the dialog with a refusal. The modal result is enough to end a modal run; a window shown
// any other way has to be closed explicitly.
void TF_login::refuseForGood()
{
    ui::Prompts::showMessage(QStringLiteral("你沒有操作此系統的權限,請聯系系統管理員或者供應商....."));
    m_result = QStringLiteral("false");
    setModalResult(ui::mrCancel);
    if (!isShownModal())
        close();
}

// Logs in through the server, which has its own rules for locking and waiting. Only the accepted
// case sets m_result to "true" and closes with mrOk.
void TF_login::loginAtServer(const QString& code, const QString& password)
{
    db::Connection& connection = m_module->SysConnect;
    // a user code not on the list is a wrong password, never a login of another role
    const serverlogin::LoginOutcome outcome = locateUser(code)
        ? serverlogin::logIn(connection, m_scope, code, password)
        : serverlogin::LoginOutcome{};
    switch (outcome.kind) {
    case serverlogin::LoginOutcome::Kind::Accepted: {
        db::Query& user = m_module->Q_UserLib;
        // Closed before the parameter changes, then opened again, so that Q_UserLib holds the row
        // of the user now logged in; the report pipelines read it from there.
        user.close();
        user.paramByName(QStringLiteral("usercode")).setValue(code);
        user.openOrExecute();
        m_result = QStringLiteral("true");
        WriteLoginName(cbcode->text());
        setModalResult(ui::mrOk);
        return;
    }
    // A lock reported by the server ends the dialog at once, whatever m_failures says.
    case serverlogin::LoginOutcome::Kind::Locked:
        refuseForGood();
        return;
    // Having to wait is no wrong password: it is not counted and the dialog stays open for another
    // try.
    case serverlogin::LoginOutcome::Kind::Waiting:
        ui::Prompts::showMessage(serverlogin::waitingText(outcome.waitSeconds));
        m_result = QStringLiteral("false");
        return;
    case serverlogin::LoginOutcome::Kind::Refused:
        break;
    }
    ui::Prompts::showMessage(QStringLiteral("密碼錯誤,請重新輸入....."));
    mask->setFocus();
    ++m_failures;
    // Either count can end the dialog. With 2 failures counted here and 5 reported by the server
    // the user is refused, so opening the dialog afresh does not start the server's count again.
    if (m_failures == 5 || outcome.failures >= 5) {
        refuseForGood();
        return;
    }
    m_result = QStringLiteral("false");
}

void TF_login::Button1Click()
{
    const QString code = cbcode->text().trimmed();
    if (!m_scope.isEmpty()) {
        loginAtServer(code, mask->text().trimmed());
        return;
    }
    // Loaded before the password is checked, so an open Q_UserLib does not mean that the login was
    // accepted; m_result and the modal result tell that.
    db::Query& user = m_module->Q_UserLib;
    user.close();
    user.paramByName(QStringLiteral("usercode")).setValue(code);
    user.openOrExecute();

    // the stored passwords as they are now: one set or changed since the list was read counts
    try {
        // If this fails, the check goes on with whatever Q_log still holds. Should the query be
        // closed by then, findUser returns false and the try counts as a wrong password.
        Q_log.requery();
    } catch (const std::exception& error) {
        qCWarning(lcShell) << "the user list cannot be read again:" << error.what();
    }
    const QString password = mask->text().trimmed();
    if (findUser(code, password)) {
        // Needs the row findUser has just made current. It catches its own database errors, so a
        // failed update cannot undo the login.
        hashPlainPassword(password);
        m_result = QStringLiteral("true");
        WriteLoginName(cbcode->text());
        setModalResult(ui::mrOk);
        return;
    }
    ui::Prompts::showMessage(QStringLiteral("密碼錯誤,請重新輸入....."));
    mask->setFocus();
    ++m_failures;
    // The fifth wrong password closes the dialog; up to then it stays open with the focus back in
    // the password box.
    if (m_failures == 5) {
        ui::Prompts::showMessage(QStringLiteral("你沒有操作此系統的權限,請聯系系統管理員或者供應商....."));
        setModalResult(ui::mrCancel);
        if (!isShownModal())
            close();
    }
    m_result = QStringLiteral("false");
}

void TF_login::Button2Click()
{
    m_result = QStringLiteral("false");
    setModalResult(ui::mrCancel);
    if (!isShownModal())
        close();
}

void TF_login::BtMoMaskClick()
{
    // The present password is required before a new one can be set. The check also puts Q_log on
    // the user's row, which the dialog sees through Ds_log.
    if (!findUser(cbcode->text(), mask->text())) {
        ui::Prompts::showMessage(QStringLiteral("密碼錯誤,請重新輸入....."));
        return;
    }
    db::Connection* connection = &m_module->SysConnect;
    if (!m_scope.isEmpty()) {
        // the password is changed by the user's own login
        m_userConnection = std::make_unique<db::Connection>(serverlogin::connectionStringFor(
            m_module->SysConnect.connectionString(), serverlogin::userRole(m_scope, cbcode->text()), mask->text()));
        m_userConnection->open();
        connection = m_userConnection.get();
    }
    auto* dialog = new TF_MoMask(connection, &Ds_log, this, m_scope);
    dialog->afterConstruction();
    dialog->Load();
    const int result = dialog->showModal();
    // Deleted before m_userConnection is released below, because the dialog was given a pointer to
    // that connection.
    delete dialog;
    // the list holds the stored passwords: read them again, so the new one counts at once
    if (result == ui::mrOk && m_scope.isEmpty())
        Q_log.requery();
    // The extra login lasts only as long as the password change. With an empty scope there is
    // none, and the reset does nothing.
    m_userConnection.reset();
}
