/*
 * Starts the program, shows a Tf_connect window and runs the event loop until the application
 * ends.
 */
#include "tf_connect.h"

#include "lettericon.h"
#include "tapplication.h"

#include <memory>

int main(int argc, char** argv)
{
    TApplication app(argc, argv);
    QApplication::setWindowIcon(ui::letterIcon(QStringLiteral("S"), QColor(150, 80, 170), QColor(90, 40, 110)));
    std::unique_ptr<Tf_connect> window(createForm<Tf_connect>());
    window->show();
    return app.exec();
}
