#pragma once

#include "documentwindows.h"
#include "tf_insert.h"
#include "tf_singinsert.h"

#include "modalscript.h"
#include "scriptedprompts.h"
#include "tempdirs.h"
#include "testdatabase.h"

#include "formdispatcher.h"
#include "sysdatamodule.h"

#include "registry.h"

#include <QPointer>

#include <gtest/gtest.h>

#include <string>

namespace documents_test {

// The client as a clerk meets it: the installation's database, the windows registered, a user
// logged in, and scripted prompts. Lists open through the dispatcher, as a menu item opens them.
class EntryFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        module.SysConnect.setConnectionString(QString::fromStdString(database.adoConnectionString()));
        module.SysConnect.open();
        RegisterDocumentWindows();
        login("admin");
    }

    void TearDown() override
    {
        for (const QPointer<TF_insert>& list : lists)
            delete list.data();
        delete CurrentEntryWindow();
    }

    void login(const char* user)
    {
        module.Q_UserLib.close();
        module.Q_UserLib.paramByName(QStringLiteral("usercode")).setValue(QString::fromLatin1(user));
        module.Q_UserLib.open();
    }

    void setLanguage(const QString& code)
    {
        core::Registry(core::RegistryRoot::CurrentConfig)
            .writeString(QStringLiteral("System\\CurrentControlSet\\SERVICES\\Language"), QStringLiteral("Language"), code);
    }

    // The list of a form of the installation, opened as its menu item opens it.
    TF_insert* openList(const char* form, const char* caption = "list")
    {
        const QString type = QString::fromStdString(database.scalar(std::string("select trim(type) from form where name='") + form
                                                                    + "' limit 1"));
        auto* list = qobject_cast<TF_insert*>(OpenFormWindow(QString::fromLatin1(form), type, QString::fromUtf8(caption), QString()));
        lists << list;
        return list;
    }

    TF_singinsert* entry() const { return qobject_cast<TF_singinsert*>(CurrentEntryWindow()); }

    std::string scalar(const std::string& sql) const { return database.scalar(sql); }

    support::TempDirs dirs;
    support::TestDatabase database;
    support::ScriptedPrompts prompts;
    TSysDataModule module;
    QList<QPointer<TF_insert>> lists;
};

} // namespace documents_test
