/*
 * Runs the administrator password check as a small modal dialog. The entry is upper-cased and then
 * either tried as a login of a server role, when the connection has a password scope, or compared
 * with the admin column of sysinf. An accepted entry is written to or cleared from the registry
 * and ends the dialog with mrOk. Refusals on both paths share one failure counter, which finally
 * cancels the dialog. AskAdminPassword wraps the whole exchange and reduces it to a bool.
 */
#include "tf_sysmask.h"

#include "repository.h"
#include "serverlogin.h"

#include "shelllog.h"
#include "sysfiles.h"
#include "fixedtexts.h"
#include "translateform.h"
#include "tvqcolorbutton.h"

#include "command.h"
#include "coreerror.h"
#include "passwordhash.h"
#include "prompts.h"
#include "protection.h"
#include "tcheckbox.h"
#include "tlabel.h"
#include "tmaskedit.h"

namespace {

// Read when the dialog is built and written after an accepted entry; both sides must use the same
// name, or the remembered password is no longer found.
const QString kUserMask = QStringLiteral("UserMask");

QString rememberedPassword()
{
    try {
        // A value that cannot be opened raises core::Error; catching it here lets the constructor
        // go on with an empty entry field.
        return core::unprotect(RegReadStr(core::RegistryRoot::CurrentConfig, kLanguageKey, kUserMask));
    } catch (const core::Error& error) {
        qCWarning(lcShell) << "the remembered administrator password cannot be opened:" << error.message();
        return QString();
    }
}

// The entry is always upper case: a plain value of an earlier installation is compared
// upper-cased. Without a stored password nothing passes.
bool adminPasswordMatches(const QString& typed, const QString& expected)
{
    if (expected.isEmpty())
        return false;
    // Must come before the plain comparison, which would upper-case the hash text and compare it
    // with the entry itself.
    if (core::isPasswordHash(expected))
        return core::passwordMatches(typed, expected);
    // Only the stored side is raised here, as the caller has already raised the entry: a stored
    // "Abc1" matches the typed "ABC1".
    return typed == expected.toUpper();
}

// Replaces an administrator password stored in the clear by the hash of the accepted entry,
// as the set-up stores it (upper case). The row is changed only when it still holds exactly the
// value that was compared; a failure to write costs nothing but the upgrade.
void hashPlainAdminPassword(db::Connection* connection, const QString& typed, const QString& stored)
{
    if (!connection || core::isPasswordHash(stored.trimmed()))
        return;
    try {
        db::Command update(connection, QStringLiteral("update SysInf set admin = :admin where admin::text = :stored"));
        update.parameters().byName(QStringLiteral("admin")).setValue(core::hashPassword(typed));
        update.parameters().byName(QStringLiteral("stored")).setValue(stored);
        update.execute();
    } catch (const std::exception& error) {
        qCWarning(lcShell) << "the administrator password cannot be stored as a hash:" << error.what();
    }
}

} // namespace

// The query is only prepared here; it is opened when OK is clicked.
TF_sysMask::TF_sysMask(db::Connection* connection, QWidget* owner)
    : TForm(owner)
    , Q_sysinfo(connection)
{
    // doShow passes this name to the translation calls, so it is also the key for the dialog's
    // texts.
    setObjectName(QStringLiteral("F_sysMask"));
    setCaption(QStringLiteral("系統管理"));
    setBorderStyle(bsDialog);
    setBorderIcons(biSystemMenu);
    setPosition(poScreenCenter);
    resize(340, 170);

    QWidget* c = client();
    AdminPassword = new TLabel(c);
    AdminPassword->setObjectName(QStringLiteral("AdminPassword"));
    AdminPassword->setCaption(QStringLiteral("系統管理員密碼:"));
    AdminPassword->setGeometry(24, 27, 110, 20);
    SysMe = new TMaskEdit(c);
    SysMe->setObjectName(QStringLiteral("SysMe"));
    SysMe->setCharCase(TEdit::ecUpperCase);
    SysMe->setPasswordChar(QLatin1Char('*'));
    SysMe->setGeometry(140, 24, 170, 24);
    CheckBox1 = new TCheckBox(c);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->setCaption(QStringLiteral("記住密碼"));
    CheckBox1->setChecked(true);
    CheckBox1->setGeometry(140, 60, 170, 22);
    const auto button = [c](const char* name, const QString& caption, int left) {
        auto* b = new TVqColorButton(c);
        b->setObjectName(QString::fromLatin1(name));
        b->setCaptionText(caption);
        b->setColor(ui::clSkyBlue);
        b->setGeometry(left, 104, 100, 40);
        return b;
    };
    BtOk = button("BtOk", QStringLiteral("確定"), 50);
    BtCancel = button("BtCancel", QStringLiteral("退出"), 190);

    Q_sysinfo.setName(QStringLiteral("Q_sysinfo"));
    Q_sysinfo.setSql(QStringLiteral("Select * From sysinf"));
    Q_sysinfo.setCursorType(db::CursorType::Static);

    SysMe->setText(rememberedPassword());

    // Enter in the field only moves the focus to OK; it does not start the check.
    connect(SysMe, &QLineEdit::returnPressed, this, [this] { BtOk->setFocus(); });
    connect(BtOk, &TVqColorButton::clicked, this, &TF_sysMask::BtOkClick);
    connect(BtCancel, &TVqColorButton::clicked, this, &TF_sysMask::BtCancelClick);
}

void TF_sysMask::doShow()
{
    TForm::doShow();
    // Without an open connection the captions set in the constructor stay.
    if (db::Connection* connection = Q_sysinfo.connection(); connection && connection->isConnected()) {
        TranslateForm(this, objectName(), *connection);
        TranslateColourButtons(this, objectName(), *connection);
    }
}

void TF_sysMask::BtOkClick()
{
    // where the server keeps the passwords, the check is a login of the check's own role
    if (db::Connection* connection = Q_sysinfo.connection(); connection && connection->isConnected()) {
        // An empty scope leads on to the comparison with sysinf below.
        if (const QString scope = serverlogin::scope(*connection); !scope.isEmpty()) {
            const QString typed = SysMe->text().toUpper();
            if (!serverlogin::passwordAccepted(connection->connectionString(), serverlogin::adminRole(scope), typed)) {
                refuse();
                return;
            }
            // Written only after acceptance; with the box unchecked an empty string replaces
            // whatever was remembered before.
            RegWriteStr(core::RegistryRoot::CurrentConfig, kLanguageKey, kUserMask,
                        CheckBox1->isChecked() ? core::protect(typed) : QString());
            setModalResult(ui::mrOk);
            return;
        }
    }
    // Closed and opened again so that each attempt compares with the row as it is now, not as an
    // earlier attempt read it.
    Q_sysinfo.close();
    Q_sysinfo.openOrExecute();
    // Stays empty when there is no row or the column is null, and an empty password is refused.
    QString stored;
    if (Q_sysinfo.isActive() && !Q_sysinfo.isEmpty()) {
        const db::Field* admin = Q_sysinfo.fieldByName(QStringLiteral("admin"));
        if (!admin->isNull())
            stored = admin->asString();
    }
    // Trimmed for the comparison only; stored keeps its blanks because the update in
    // hashPlainAdminPassword looks for the value exactly as it was read.
    const QString expected = stored.trimmed();
    const QString typed = SysMe->text().toUpper();
    if (!adminPasswordMatches(typed, expected)) {
        refuse();
        return;
    }
    hashPlainAdminPassword(Q_sysinfo.connection(), typed, stored);
    RegWriteStr(core::RegistryRoot::CurrentConfig, kLanguageKey, kUserMask,
                CheckBox1->isChecked() ? core::protect(typed) : QString());
    setModalResult(ui::mrOk);
}

void TF_sysMask::refuse()
{
    ++m_failures;
    // Wrong entries one to four leave the counter at 4 or less and ask again; the fifth makes it 5
    // and cancels.
    if (m_failures > 4) {
        ui::Prompts::showMessage(QStringLiteral("你沒有系統管理員權限，不能運行此功能"));
        setModalResult(ui::mrCancel);
        if (!isShownModal())
            close();
        return;
    }
    ui::Prompts::showMessage(QStringLiteral("密碼輸入錯誤,請重新輸入......"));
    SysMe->setFocus();
}

void TF_sysMask::BtCancelClick()
{
    setModalResult(ui::mrCancel);
    if (!isShownModal())
        close();
}

bool AskAdminPassword(db::Connection& connection)
{
    // Each call builds a new dialog, so the failure count starts again at zero.
    auto* dialog = createForm<TF_sysMask>(&connection);
    // The result is taken before the dialog is deleted; anything but mrOk counts as not accepted.
    const bool accepted = dialog->showModal() == ui::mrOk;
    delete dialog;
    return accepted;
}
