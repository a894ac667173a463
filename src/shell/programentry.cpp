#include "programentry.h"

#include "installsettings.h"
#include "tf_hintwindow.h"

#include "tapplication.h"

void PrepareApplication()
{
    TApplication::setHintWindowClass<TF_HintWindow>();
    TApplication::setTitle(QStringLiteral("Velmora進銷存管理系統"));
    SetApplicationHelpFile(HelpFile());
}
