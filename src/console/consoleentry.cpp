#include "consoleentry.h"

#include "tdm_managedatamodule.h"
#include "tf_main.h"

#include "serverrefusal.h"
#include "tf_fielter.h"
#include "tvqdbgrid.h"

#include "lettericon.h"
#include "prompts.h"
#include "tapplication.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>

int RunConsole()
{
    TApplication::setTitle(QStringLiteral("Quenfar管理台工具"));
    QApplication::setWindowIcon(ui::letterIcon(QStringLiteral("M"), QColor(200, 110, 30), QColor(140, 70, 10)));
    // the grids' popup opens the filter builder; its queries carry no user or statement id
    TVqdbgrid::SetFilterBuilderOpener(&ShowFilterBuilder);
    // what no window handles is shown as the implementer reads it: a refusal in their language
    TApplication::setExceptionHandler([](const std::exception& error) { ui::Prompts::error(ShownErrorText(error)); });
    QPointer<Tf_main> main = createForm<Tf_main>();
    TApplication::setMainForm(main);
    Tdm_ManageDataModule dataModule;
    if (const Tdm_ManageDataModule::Start start = dataModule.DataModuleCreate();
        start == Tdm_ManageDataModule::Start::Failed || start == Tdm_ManageDataModule::Start::Refused) {
        delete main.data();
        return 1;
    }
    // the whole screen also where no window manager maximises
    if (QScreen* screen = QGuiApplication::primaryScreen())
        main->setGeometry(screen->availableGeometry());
    main->setFormWindowState(TForm::wsMaximized);
    main->show();
    const int result = QApplication::exec();
    delete main.data();
    return result;
}
