#include "tpic.h"

#include "repository.h"
#include "sysdatamodule.h"
#include "tf_flash.h"
#include "tf_login.h"
#include "tmain.h"

#include <QCoreApplication>
#include <QTimer>

Tpic::Tpic(QWidget* owner)
    : TForm(owner)
{
    setObjectName(QStringLiteral("pic"));
    setCaption(QStringLiteral("系統控制面板"));
    setFormStyle(fsMDIChild);
    setBorderIcons(biSystemMenu | biMinimize | biMaximize);
}

void Tpic::doShow()
{
    TForm::doShow();
    if (m_shown)
        return;
    m_shown = true;
    // after the show has finished, so the login dialog stands in front of a painted frame
    QTimer::singleShot(0, this, [this] { FirstShow(); });
}

bool Tpic::FirstShow()
{
    m_shown = true;
    HideSplash();
    TSysDataModule* module = TSysDataModule::instance();
    auto* login = createForm<TF_login>(module, this);
    login->showModal();
    m_loggedIn = login->loginResult() == QLatin1String("true");
    delete login;
    if (!m_loggedIn) {
        FreeSplash();
        QCoreApplication::quit();
        return false;
    }
    if (Tmain* main = Tmain::instance()) {
        QString name;
        if (module->Q_UserLib.isActive() && !module->Q_UserLib.isEmpty())
            name = module->Q_UserLib.fieldByName(QStringLiteral("username"))->asString().trimmed();
        main->setPanelText(Tmain::UserPanel,
                           GetFieldCaption(QStringLiteral("fmain"), QStringLiteral("panel0")) + QStringLiteral("  ") + name);
    }
    RunSplashProgress();
    FreeSplash();
    setFormWindowState(wsMaximized);
    return true;
}
