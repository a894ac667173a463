#pragma once

#include "modalscript.h"
#include "scriptedprompts.h"
#include "tempdirs.h"
#include "testdatabase.h"

#include "programdatamodule.h"

#include "connection.h"
#include "registry.h"
#include "tform.h"

#include <gtest/gtest.h>

namespace toolkit_test {

// The program data module of a test: the connection and the user it is given, the machine's
// stored language, no rights. Registered as the current module while it lives.
class TestDataModule : public ProgramDataModule {
public:
    TestDataModule() { ProgramDataModule::setCurrent(this); }

    db::Connection* programConnection() override { return connection; }
    QString languageCode() const override
    {
        return core::Registry(core::RegistryRoot::CurrentConfig)
            .value(QStringLiteral("System\\CurrentControlSet\\SERVICES\\Language"), QStringLiteral("Language"))
            .value_or(QString());
    }
    QString userCode() const override { return user; }
    db::DataSet* rightsSource() override { return nullptr; }

    db::Connection* connection = nullptr; // not owned
    QString user;
};

// A database, registry and program folder of the test's own, a connection to the database and
// scripted prompts.
class DatabaseFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        conn.setConnectionString(QString::fromStdString(db.adoConnectionString()));
        conn.open();
    }

    void setLanguage(const QString& code)
    {
        core::Registry(core::RegistryRoot::CurrentConfig)
            .writeString(QStringLiteral("System\\CurrentControlSet\\SERVICES\\Language"), QStringLiteral("Language"), code);
    }

    support::TempDirs dirs;
    support::TestDatabase db;
    db::Connection conn;
    support::ScriptedPrompts prompts;
};

} // namespace toolkit_test
