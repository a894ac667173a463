/*
 * Starts the updater: the application object comes first, then the language, then the window,
 * which is destroyed before the application because it is declared later.
 */
#include "tf_vorlupdate.h"
#include "updatertexts.h"

#include "lettericon.h"
#include "tapplication.h"

#include <memory>

int main(int argc, char** argv)
{
    TApplication app(argc, argv);
    updater::applyLanguage();
    QApplication::setWindowIcon(ui::letterIcon(QStringLiteral("U"), QColor(40, 140, 90), QColor(20, 90, 55)));
    TApplication::setTitle(updater::text(QStringLiteral("系統更新")));
    std::unique_ptr<Tf_VorlUpdate> window(createForm<Tf_VorlUpdate>());
    window->show();
    return app.exec();
}
