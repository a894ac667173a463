#include "programentry.h"

#include "installsettings.h"
#include "platformlanguage.h"
#include "programicon.h"
#include "tf_hintwindow.h"

#include "tapplication.h"

#include <QApplication>

void PrepareApplication()
{
    TApplication::setHintWindowClass<TF_HintWindow>();
    TApplication::setTitle(QStringLiteral("Velmora進銷存管理系統"));
    // every window carries the client's own icon, not the toolkit's
    QApplication::setWindowIcon(ClientIcon());
    SetApplicationHelpFile(HelpFile());
    // Qt's own texts and the calendars in the machine's language from the start
    ApplyPlatformLanguage();
}
