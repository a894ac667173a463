/*
 * Finds the configured help file, passes it to the desktop as a file URL and reports the outcome,
 * with one message for both a missing file and a failed opening.
 */
#include "apphelp.h"

#include "installsettings.h"
#include "fixedtexts.h"
#include "shelllog.h"

#include "prompts.h"
#include "shellexec.h"

#include <QFileInfo>
#include <QUrl>

bool ShowApplicationHelp()
{
    const QFileInfo file(ApplicationHelpFile());
    // A directory at that path counts as no help file.
    if (!file.filePath().isEmpty() && file.isFile()) {
        if (core::openUrl(QUrl::fromLocalFile(file.absoluteFilePath()).toString()))
            return true;
        qCInfo(lcShell) << "the desktop cannot open the help file" << file.absoluteFilePath();
    }
    ui::Prompts::information(
        FixedText(QStringLiteral("fMain"), QStringLiteral("No help is installed"), QStringLiteral("系統沒有安裝幫助文件......")));
    return false;
}
