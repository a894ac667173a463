#pragma once

#include "modalscript.h"
#include "scriptedprompts.h"
#include "tdm_managedatamodule.h"
#include "tempdirs.h"
#include "testdatabase.h"
#include "tf_main.h"
#include "uievents.h"

#include "protection.h"
#include "registry.h"

#include <QPointer>

#include <gtest/gtest.h>

#include <memory>

namespace consoletest {

inline const QString kErpKey = QStringLiteral("System\\CurrentControlSet\\SERVICES\\Erp");

// ServerName as the client's connection dialog stores it: protected on this machine.
inline void StoreServerName(const QString& connectionString)
{
    core::Registry(core::RegistryRoot::CurrentConfig)
        .writeString(kErpKey, QStringLiteral("ServerName"), core::protect(connectionString));
}

// A machine on which the client is configured for the test's database, the console's main window
// and its data module connected through the stored ServerName.
class ConsoleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        StoreServerName(QString::fromStdString(db.adoConnectionString()));
        main = createForm<Tf_main>();
        main->resize(1100, 800);
        main->show();
        module = std::make_unique<Tdm_ManageDataModule>();
        ASSERT_EQ(module->DataModuleCreate(), Tdm_ManageDataModule::Start::Connected);
    }

    void TearDown() override
    {
        delete main.data();
        support::flushEvents();
        module.reset();
    }

    std::string scalar(const std::string& sql) const { return db.scalar(sql); }

    support::TempDirs dirs;
    support::TestDatabase db;
    support::ScriptedPrompts prompts;
    QPointer<Tf_main> main;
    std::unique_ptr<Tdm_ManageDataModule> module;
};

} // namespace consoletest
