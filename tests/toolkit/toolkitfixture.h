#pragma once

#include "modalscript.h"
#include "scriptedprompts.h"
#include "tempdirs.h"
#include "testdatabase.h"

#include "connection.h"
#include "registry.h"
#include "tform.h"

#include <gtest/gtest.h>

namespace toolkit_test {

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
