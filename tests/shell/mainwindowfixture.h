#pragma once

#include "language.h"
#include "modalscript.h"
#include "scriptedprompts.h"
#include "shelltesting.h"
#include "sysdatamodule.h"
#include "tempdirs.h"
#include "tf_login.h"
#include "testdatabase.h"
#include "tmain.h"
#include "tpic.h"
#include "uievents.h"

#include "passwordhash.h"
#include "tcombobox.h"
#include "tedit.h"
#include "tmainmenu.h"
#include "tmenuitem.h"
#include "tvqcolorbutton.h"
#include "tvqcontrol.h"

#include <QPointer>

#include <gtest/gtest.h>

#include <memory>

namespace shelltest {

// The main window on a test database, the data module connected and its repository queries
// open, a user's rights loaded as after the login; the control panel on demand.
class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        WriteLanguage(QStringLiteral("lgmudle"));
        module = connectedModule(db);
        module->OpenSysQueries();
        module->q_form.open();
        main = createForm<Tmain>();
        main->resize(1000, 700);
        main->show();
    }

    void TearDown() override
    {
        delete pic.data();
        delete main.data();
        support::flushEvents();
    }

    // Q_UserLib as the login leaves it; the control panel logs in as that user.
    void loginAs(const char* usercode)
    {
        user = QString::fromLatin1(usercode);
        db.exec("update zquser set usermask = '" + core::hashPassword(QStringLiteral("pw")).toStdString()
                + "' where usercode = '" + usercode + "'");
        module->Q_UserLib.close();
        module->Q_UserLib.paramByName(QStringLiteral("usercode")).setValue(QString::fromLatin1(usercode));
        module->Q_UserLib.open();
    }

    // The menus of a group, as a group button builds them.
    void buildMenusOf(const QString& mode)
    {
        module->SetMenuSql();
        module->Q_menu.close();
        module->Q_menu.paramByName(QStringLiteral("mode")).setValue(mode);
        module->Q_menu.open();
        main->setCurrentGroupMode(mode);
        main->BuildMenus();
    }

    // The control panel after its first showing: the group bar, the login of the user, the
    // menus of the first group and the buttons of the start page.
    Tpic* createPanel()
    {
        main->VqControl->setConnect(&module->SysConnect);
        pic = createForm<Tpic>();
        support::ModalScript script;
        script.then([this](TForm& form) {
            auto* login = static_cast<TF_login*>(&form);
            login->cbcode->setText(user);
            login->mask->setText(QStringLiteral("pw"));
            login->Button1->click();
        });
        pic->show();
        EXPECT_TRUE(pic->FirstShow());
        return pic;
    }

    // The item of that component name anywhere in the main menu.
    TMenuItem* menuItem(const char* name) const
    {
        return main->mm->findChild<TMenuItem*>(QString::fromLatin1(name));
    }

    int tagOf(const char* name) const
    {
        return std::stoi(db.scalar(std::string("select tag from Sysmenu where name = '") + name + "'"));
    }

    support::TempDirs dirs;
    support::TestDatabase db;
    support::ScriptedPrompts prompts;
    std::unique_ptr<TSysDataModule> module;
    QPointer<Tmain> main;
    QPointer<Tpic> pic;
    QString user = QStringLiteral("admin");
};

} // namespace shelltest
