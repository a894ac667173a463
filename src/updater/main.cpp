#include "tf_vorlupdate.h"

#include "tapplication.h"

#include <memory>

int main(int argc, char** argv)
{
    TApplication app(argc, argv);
    TApplication::setTitle(QStringLiteral("系統更新"));
    std::unique_ptr<Tf_VorlUpdate> window(createForm<Tf_VorlUpdate>());
    window->show();
    return app.exec();
}
