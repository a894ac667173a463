#include "tdm_managedatamodule.h"

#include "consolelog.h"

#include "error.h"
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
        stored = registry.value(kErpKey, QStringLiteral("ServerName")).value_or(QString());
    } catch (const std::exception& error) {
        qCWarning(lcConsole) << "the client's registry key cannot be opened:" << error.what();
        return Start::Unconnected;
    }

    try {
        ui::CursorGuard wait(TApplication::Cursor::SQLWait);
        // another machine's or a damaged protected value raises here: a failed connection
        const QString connectionString = core::unprotect(stored);
        if (connectionString.trimmed().isEmpty())
            throw db::Error(QStringLiteral("ServerName is empty"));
        ManageConnec.setConnectionString(connectionString);
        ManageConnec.open();
        return Start::Connected;
    } catch (const std::exception&) {
        // the message may name parts of the connection: only the fact is logged
        qCInfo(lcConsole) << "the console's connection failed";
        ManageConnec.close();
    }
    ui::Prompts::error(ConnectFailedText());
    return Start::Failed;
}

QString Tdm_ManageDataModule::languageCode() const
{
    return core::Registry(core::RegistryRoot::CurrentConfig)
        .value(kLanguageKey, QStringLiteral("Language"))
        .value_or(QString());
}
