#include "tf_connect.h"

#include "tapplication.h"

#include <memory>

int main(int argc, char** argv)
{
    TApplication app(argc, argv);
    std::unique_ptr<Tf_connect> window(createForm<Tf_connect>());
    window->show();
    return app.exec();
}
