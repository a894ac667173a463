/*
 * Asks for a user code and password and has serverlogin::logIn check them on the caller's
 * connection. The constructor lays out the dialog and fills the user list; LoginClick turns each
 * outcome into a retry, mrOk or mrCancel. Tdm_ManageDataModule reads only the modal result and
 * then asks the server again who is logged in. The connection is borrowed and must outlive the
 * dialog.
 */
#include "tf_login.h"

#include "consolelog.h"
#include "serverlogin.h"

#include "connection.h"
#include "field.h"
#include "prompts.h"
#include "query.h"
#include "tbitbtn.h"
#include "tcombobox.h"
#include "tedit.h"
#include "tlabel.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QLineEdit>

Tf_login::Tf_login(db::Connection* connection, const QString& scope, QWidget* owner)
    : Tf_ShowModalBasic(owner)
    , m_connection(connection)
    , m_scope(scope)
{
    setObjectName(QStringLiteral("F_login"));
    setCaption(QStringLiteral("系統登陸"));
    setBorderStyle(bsDialog);
    setPosition(poScreenCenter);
    SetTranslateConnection(connection);

    auto* layout = new QVBoxLayout(client());
    auto* grid = new QGridLayout;
    User = new TLabel(client());
    User->setObjectName(QStringLiteral("User"));
    User->setCaption(QStringLiteral("用戶代碼:"));
    cbcode = new TComboBox(client());
    cbcode->setObjectName(QStringLiteral("cbcode"));
    // Typed text never joins the list, so the list holds only codes read from the server.
    // LoginClick relies on that when it looks a code up.
    cbcode->setInsertPolicy(QComboBox::NoInsert);
    Password = new TLabel(client());
    Password->setObjectName(QStringLiteral("Password"));
    Password->setCaption(QStringLiteral("用戶密碼:"));
    mask = new TEdit(client());
    mask->setObjectName(QStringLiteral("mask"));
    mask->setPasswordChar(QLatin1Char('*'));
    grid->addWidget(User, 0, 0);
    grid->addWidget(cbcode, 0, 1);
    grid->addWidget(Password, 1, 0);
    grid->addWidget(mask, 1, 1);
    layout->addLayout(grid);
    // This call sets both button members, so Login must not be touched before it.
    AddOkExitButtons(layout, Login, Exit);
    // named like the client's login buttons, so that their captions apply
    Login->setObjectName(QStringLiteral("Login"));
    // Removes whatever handler the button already has, so that a click closes the dialog only when
    // LoginClick decides so.
    disconnect(Login, &QAbstractButton::clicked, nullptr, nullptr);
    connect(Login, &QAbstractButton::clicked, this, &Tf_login::LoginClick);
    connect(mask, &QLineEdit::returnPressed, this, &Tf_login::LoginClick);
    resize(360, 160);

    // A list that cannot be read is only logged. The dialog still opens, but LoginClick then finds
    // no code in the empty list and does not call the server.
    try {
        db::Query users(connection);
        users.setSql(QStringLiteral("select usercode from erp_login_users order by usercode"));
        users.open();
        for (users.first(); !users.eof(); users.next())
            cbcode->addItem(users.fieldByName(QStringLiteral("usercode"))->asString().trimmed());
    } catch (const std::exception& error) {
        qCWarning(lcConsole) << "the user list cannot be read:" << error.what();
    }
    // Qt selects the first item added to an empty combo box; clearing the text keeps the first
    // user from being proposed.
    cbcode->setText(QString());
}

void Tf_login::refuseForGood()
{
    ui::Prompts::showMessage(QStringLiteral("你沒有操作此系統的權限,請聯系系統管理員或者供應商....."));
    // The cancel result makes logInAtServer close the connection and return false, which
    // DataModuleCreate reports as Refused.
    setModalResult(ui::mrCancel);
}

void Tf_login::LoginClick()
{
    const QString code = cbcode->text().trimmed();
    // The whole code must match a list entry, ignoring case: typing ab01 finds AB01, and the text
    // is passed on as typed. Without a match the server is not asked, and a default outcome goes
    // through the switch.
    const serverlogin::LoginOutcome outcome = cbcode->findText(code, Qt::MatchFixedString) >= 0
        ? serverlogin::logIn(*m_connection, m_scope, code, mask->text().trimmed())
        : serverlogin::LoginOutcome{};
    switch (outcome.kind) {
    case serverlogin::LoginOutcome::Kind::Accepted:
        m_user = code;
        setModalResult(ui::mrOk);
        return;
    case serverlogin::LoginOutcome::Kind::Locked:
        refuseForGood();
        return;
    // Returns before the counter below, so an attempt made during the waiting time does not count
    // as a failure.
    case serverlogin::LoginOutcome::Kind::Waiting:
        ui::Prompts::showMessage(serverlogin::waitingText(outcome.waitSeconds));
        return;
    case serverlogin::LoginOutcome::Kind::Refused:
        break;
    }
    ui::Prompts::showMessage(QStringLiteral("密碼錯誤,請重新輸入....."));
    mask->setFocus();
    // Two counts can end the dialog: the refusals since it opened and the number reported with the
    // outcome. The increment stands left of the ||, so it happens on every refusal. If the
    // reported number stays below 5, four refusals keep the dialog open and the fifth closes it.
    if (++m_failures == 5 || outcome.failures >= 5)
        refuseForGood();
}
