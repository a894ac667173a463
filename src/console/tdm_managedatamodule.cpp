/*
 * Opens the console's one database connection and decides whether the run may go on.
 * DataModuleCreate reads the protected connection string from the registry, opens ManageConnec
 * with it and hands over to logInAtServer, which accepts the session only when the server counts
 * it as an implementer. The outcome comes back as a Start value, and the failed and refused
 * outcomes leave the connection closed. The constructor registers the object, so windows built
 * later find the connection through instance().
 */
#include "tdm_managedatamodule.h"

#include "consolelog.h"
#include "serverlogin.h"
#include "tf_login.h"

#include "error.h"
#include "field.h"
#include "query.h"
#include "prompts.h"
#include "protection.h"
#include "registry.h"
#include "tapplication.h"

namespace {

Tdm_ManageDataModule* g_instance = nullptr;

const QString kErpKey = QStringLiteral("System\\CurrentControlSet\\SERVICES\\Erp");
const QString kLanguageKey = QStringLiteral("System\\CurrentControlSet\\SERVICES\\Language");

} // namespace

QString ConnectFailedText()
{
    return QStringLiteral("聯接參數錯誤,請先執行客戶端程序......");
}

Tdm_ManageDataModule::Tdm_ManageDataModule(QObject* parent)
    : QObject(parent)
{
    setObjectName(QStringLiteral("dm_Manage"));
    g_instance = this;
    ProgramDataModule::setCurrent(this);
}

Tdm_ManageDataModule::~Tdm_ManageDataModule()
{
    // Only the registered module clears the pointer: destroying an older one after a second was
    // built leaves the newer one in place.
    if (g_instance == this)
        g_instance = nullptr;
    ProgramDataModule::release(this);
}

Tdm_ManageDataModule* Tdm_ManageDataModule::instance()
{
    return g_instance;
}

Tdm_ManageDataModule::Start Tdm_ManageDataModule::DataModuleCreate()
{
    QString stored;
    try {
        core::Registry registry(core::RegistryRoot::CurrentConfig);
        if (!registry.keyExists(kErpKey))
            registry.createKey(kErpKey);
        // A missing ServerName becomes an empty string and so ends as Failed further down;
        // Unconnected is kept for exceptions raised by the registry itself.
        stored = registry.value(kErpKey, QStringLiteral("ServerName")).value_or(QString());
    } catch (const std::exception& error) {
        qCWarning(lcConsole) << "the client's registry key cannot be opened:" << error.what();
        return Start::Unconnected;
    }

    try {
        // The guard lives inside the try block, so unwinding destroys it before the handler below
        // shows its message box.
        ui::CursorGuard wait(TApplication::Cursor::SQLWait);
        // another machine's or a damaged protected value raises here: a failed connection
        const QString connectionString = core::unprotect(stored);
        if (connectionString.trimmed().isEmpty())
            throw db::Error(QStringLiteral("ServerName is empty"));
        ManageConnec.setConnectionString(connectionString);
        ManageConnec.open();
    } catch (const std::exception&) {
        // the message may name parts of the connection: only the fact is logged
        qCInfo(lcConsole) << "the console's connection failed";
        ManageConnec.close();
        ui::Prompts::error(ConnectFailedText());
        return Start::Failed;
    }
    return logInAtServer() ? Start::Connected : Start::Refused;
}

bool Tdm_ManageDataModule::logInAtServer()
{
    const QString scope = serverlogin::scope(ManageConnec);
    if (scope.isEmpty())
        return true; // the database predates its logins: no login, as before
    // Asks the server who the session is, once before the dialog and once after it. Each run
    // overwrites m_userCode, so the code kept is the server's answer and not what was typed in the
    // dialog.
    const auto implementer = [&] {
        db::Query query(&ManageConnec);
        query.setSql(QStringLiteral("select coalesce(erp_session_user(), '') as usercode, "
                                    "pg_has_role(session_user, erp_group_role('implementers'), 'MEMBER')::text as implementer"));
        query.open();
        m_userCode = query.fieldByName(QStringLiteral("usercode"))->asString().trimmed();
        return query.fieldByName(QStringLiteral("implementer"))->asString() == QLatin1String("true");
    };
    try {
        if (implementer())
            return true;
        // A session that has a user code but lacks the implementer role skips the dialog and goes
        // straight to the refusal below.
        if (m_userCode.isEmpty()) {
            // the stored login is the pre-login role: the implementer logs in
            Tf_login dialog(&ManageConnec, scope);
            if (dialog.showModal() != ui::mrOk) {
                ManageConnec.close();
                return false; // cancelled, or refused with its message
            }
            if (implementer())
                return true;
        }
    } catch (const std::exception& error) {
        qCWarning(lcConsole) << "the console's login failed:" << error.what();
    }
    // Reached by a user who is no implementer and by an exception alike. implementer() may already
    // have stored a code, so it is cleared to keep userCode() from naming a refused user.
    m_userCode.clear();
    ManageConnec.close();
    ui::Prompts::showMessage(QStringLiteral("你沒有操作此系統的權限,請聯系系統管理員或者供應商....."));
    return false;
}

QString Tdm_ManageDataModule::languageCode() const
{
    return core::Registry(core::RegistryRoot::CurrentConfig)
        .value(kLanguageKey, QStringLiteral("Language"))
        .value_or(QString());
}
