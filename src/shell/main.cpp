#include "sysdatamodule.h"
#include "tf_flash.h"
#include "tmain.h"
#include "tpic.h"

#include "tapplication.h"

int main(int argc, char** argv)
{
    TApplication app(argc, argv);
    TApplication::setTitle(QStringLiteral("Velmora進銷存管理系統"));

    RunSplashProgress();
    auto* main = createForm<Tmain>();
    TApplication::setMainForm(main);
    TSysDataModule dataModule;

    if (!main->StartMain()) {
        FreeSplash();
        delete main;
        return 0;
    }
    main->setFormWindowState(TForm::wsMaximized);
    auto* pic = createForm<Tpic>();
    pic->show();
    const int result = app.exec();
    delete main;
    return result;
}
