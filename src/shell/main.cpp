#include "programentry.h"
#include "sysdatamodule.h"
#include "tf_desreport.h"
#include "tf_flash.h"
#include "tmain.h"
#include "tpic.h"

#include "documentwindows.h"
#include "tapplication.h"

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>

#include <memory>

int main(int argc, char** argv)
{
    TApplication app(argc, argv);
    PrepareApplication();
    // the window kinds of the libraries above the shell join the dispatcher's table
    RegisterDocumentWindows();

    RunSplashProgress();
    QPointer<Tmain> main = createForm<Tmain>();
    TApplication::setMainForm(main);
    TSysDataModule dataModule;
    // the report designer's holder, never shown
    const std::unique_ptr<TF_DesReport> reportHolder(createForm<TF_DesReport>());

    bool started = false;
    try {
        started = main->StartMain();
    } catch (const std::exception& error) {
        // before the message loop: shown in an error box, and the program ends
        FreeSplash();
        TApplication::setExceptionHandler(nullptr);
        TApplication::handleException(error);
        delete main.data();
        return 1;
    }
    if (!started) {
        FreeSplash();
        delete main.data();
        return 0;
    }
    // the whole screen also where no window manager maximises
    if (QScreen* screen = QGuiApplication::primaryScreen())
        main->setGeometry(screen->availableGeometry());
    main->setFormWindowState(TForm::wsMaximized);
    auto* pic = createForm<Tpic>();
    pic->show();
    const int result = app.exec();
    delete main.data();
    return result;
}
