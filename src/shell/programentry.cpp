#include "programentry.h"

#include "language.h"

#include "installsettings.h"
#include "platformlanguage.h"
#include "programicon.h"
#include "tf_hintwindow.h"

#include "tapplication.h"

#include <QApplication>

void PrepareApplication()
{
    TApplication::setHintWindowClass<TF_HintWindow>();
    // the machine's language is known before the repository: the title follows it from the start
    TApplication::setTitle(InLanguage(QStringLiteral("Velmora進銷存管理系統"), QStringLiteral("Velmora进销存管理系统"),
                                      QStringLiteral("Velmora Purchasing, Sales and Inventory")));
    // every window carries the client's own icon, not the toolkit's
    QApplication::setWindowIcon(ClientIcon());
    SetApplicationHelpFile(HelpFile());
    // Qt's own texts and the calendars in the machine's language from the start
    ApplyPlatformLanguage();
}
