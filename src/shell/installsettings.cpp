/*
 * Answers the installation's settings from environment variables with built-in defaults, and
 * starts the command lines they hold. The getters read the environment anew at each call, and a
 * value of blanks only counts as unset. The application's help file is different: it is kept in a
 * variable here and changes only through its setter.
 */
#include "installsettings.h"

#include "shellexec.h"
#include "sysfiles.h"

#include <QProcess>
#include <QStandardPaths>

namespace {

QString g_helpFile;

QString setting(const char* name)
{
    return qEnvironmentVariable(name).trimmed();
}

QString firstOnPath(std::initializer_list<const char*> programs)
{
    for (const char* program : programs) {
        const QString name = QString::fromLatin1(program);
        if (!QStandardPaths::findExecutable(name).isEmpty())
            return name;
    }
    // With none of them on the PATH the first name is answered all the same, so a caller gets a
    // command to try and not an empty text.
    return QString::fromLatin1(*programs.begin());
}

} // namespace

QString CalculatorCommand()
{
    const QString value = setting("ERP_CALCULATOR");
    return value.isEmpty() ? firstOnPath({"gnome-calculator", "kcalc", "galculator", "xcalc"}) : value;
}

QString EditorCommand()
{
    const QString value = setting("ERP_EDITOR");
    return value.isEmpty() ? firstOnPath({"gnome-text-editor", "gedit", "kate", "mousepad", "xed", "xedit"}) : value;
}

QString HomePage()
{
    const QString value = setting("ERP_HOME_PAGE");
    return value.isEmpty() ? QStringLiteral("https://www.velmora.example/") : value;
}

QString ContactMail()
{
    const QString value = setting("ERP_CONTACT_MAIL");
    return value.isEmpty() ? QStringLiteral("service@velmora.example") : value;
}

QString HelpFile()
{
    const QString value = setting("ERP_HELP_FILE");
    return value.isEmpty() ? ExeDir() + QStringLiteral("/Help/HELP.HLP") : value;
}

void SetApplicationHelpFile(const QString& path)
{
    g_helpFile = path;
}

QString ApplicationHelpFile()
{
    return g_helpFile;
}

bool StartCommand(const QString& commandLine)
{
    // Double quotes keep blanks together: kate "my notes.txt" splits into kate and my notes.txt.
    QStringList parts = QProcess::splitCommand(commandLine);
    if (parts.isEmpty())
        return false;
    const QString program = parts.takeFirst();
    return core::startDetached(program, parts);
}
