#include "apphelp.h"

#include "installsettings.h"
#include "repository.h"
#include "shelllog.h"

#include "prompts.h"
#include "shellexec.h"

#include <QFileInfo>
#include <QUrl>

bool ShowApplicationHelp()
{
    const QFileInfo file(ApplicationHelpFile());
    if (!file.filePath().isEmpty() && file.isFile()) {
        if (core::openUrl(QUrl::fromLocalFile(file.absoluteFilePath()).toString()))
            return true;
        qCInfo(lcShell) << "the desktop cannot open the help file" << file.absoluteFilePath();
    }
    QString text;
    try {
        text = GetFieldCaption(QStringLiteral("fMain"), QStringLiteral("No help is installed"));
    } catch (const std::exception&) {
        // without the repository the built-in text stands
    }
    ui::Prompts::information(text.isEmpty() ? QStringLiteral("系統沒有安裝幫助文件......") : text);
    return false;
}
