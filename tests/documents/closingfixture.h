#pragma once

#include "modalscript.h"
#include "scriptedprompts.h"
#include "tempdirs.h"
#include "testdatabase.h"

#include "sysdatamodule.h"

#include "registry.h"

#include <QString>

#include <gtest/gtest.h>

#include <string>

namespace closing_test {

// The client as erpdesk runs it on a database of the test's own: the data module connected,
// the administrator logged in, the registry and program folder the test's own, prompts scripted.
class ClientFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        module.SysConnect.setConnectionString(QString::fromStdString(database.adoConnectionString()));
        module.SysConnect.open();
        module.Q_UserLib.paramByName(QStringLiteral("usercode")).setValue(QStringLiteral("admin"));
        module.Q_UserLib.open();
    }

    void setLanguage(const QString& code)
    {
        core::Registry(core::RegistryRoot::CurrentConfig)
            .writeString(QStringLiteral("System\\CurrentControlSet\\SERVICES\\Language"), QStringLiteral("Language"), code);
    }

    std::string scalar(const std::string& sql) const { return database.scalar(sql); }

    support::TempDirs dirs;
    support::TestDatabase database;
    support::ScriptedPrompts prompts;
    TSysDataModule module;
};

} // namespace closing_test
