/*
 * Starts detached programs and opens URLs through Qt, each call giving a bool for success.
 */
#include "shellexec.h"

#include <QDesktopServices>
#include <QProcess>
#include <QUrl>

namespace core {

bool startDetached(const QString& program, const QStringList& arguments, const QString& workingDir)
{
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    if (!workingDir.isEmpty())
        process.setWorkingDirectory(workingDir);
    // Otherwise the child would share this process's standard streams.
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    return process.startDetached();
}

bool openUrl(const QString& url)
{
    // StrictMode rejects malformed URLs rather than repairing them.
    return QDesktopServices::openUrl(QUrl(url, QUrl::StrictMode));
}

} // namespace core
