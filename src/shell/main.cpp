#include "sysdatamodule.h"
#include "tf_flash.h"
#include "tmain.h"
#include "tpic.h"

#include "tapplication.h"

#include <QGuiApplication>
#include <QScreen>

int main(int argc, char** argv)
{
    TApplication app(argc, argv);
    TApplication::setTitle(QStringLiteral("Velmora進銷存管理系統"));

    RunSplashProgress();
    auto* main = createForm<Tmain>();
    TApplication::setMainForm(main);
    TSysDataModule dataModule;

    bool started = false;
    try {
        started = main->StartMain();
    } catch (const std::exception& error) {
        // before the message loop: shown in an error box, and the program ends
        FreeSplash();
        TApplication::handleException(error);
        delete main;
        return 1;
    }
    if (!started) {
        FreeSplash();
        delete main;
        return 0;
    }
    // the whole screen also where no window manager maximises
    if (QScreen* screen = QGuiApplication::primaryScreen())
        main->setGeometry(screen->availableGeometry());
    main->setFormWindowState(TForm::wsMaximized);
    auto* pic = createForm<Tpic>();
    pic->show();
    const int result = app.exec();
    delete main;
    return result;
}
