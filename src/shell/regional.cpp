/*
 * Moves the saved regional values from the machine's Language key to the user's settings, and
 * builds the client's date and time formats from the latter. Copying has to come before applying,
 * or the formats miss the values just copied.
 */
#include "regional.h"

#include "formatsettings.h"
#include "sysfiles.h"

using core::RegistryRoot;

const QStringList& RegionalValueNames()
{
    static const QStringList names{
        QStringLiteral("s1159"),     QStringLiteral("s2359"),      QStringLiteral("sTime"),
        QStringLiteral("sTimeFormat"), QStringLiteral("sShortDate"), QStringLiteral("sDate"),
        QStringLiteral("sLongDate"),
    };
    return names;
}

void CopyRegionalValues()
{
    for (const QString& name : RegionalValueNames()) {
        const QString value = RegReadStr(RegistryRoot::CurrentConfig, kLanguageKey, name);
        if (!value.isEmpty())
            RegWriteStr(RegistryRoot::CurrentUser, kInternationalKey, name, value);
    }
}

void ApplyRegionalFormats()
{
    // Starts from the defaults and not from the current formats, so a value since emptied does not
    // linger from an earlier call.
    db::FormatSettings settings;
    const auto read = [](const char* name) {
        return RegReadStr(RegistryRoot::CurrentUser, kInternationalKey, QString::fromLatin1(name));
    };
    if (const QString v = read("sShortDate"); !v.isEmpty())
        settings.shortDateFormat = v;
    if (const QString v = read("sLongDate"); !v.isEmpty())
        settings.longDateFormat = v;
    if (const QString v = read("sTimeFormat"); !v.isEmpty())
        settings.timeFormat = v;
    if (const QString v = read("s1159"); !v.isEmpty())
        settings.amDesignator = v;
    if (const QString v = read("s2359"); !v.isEmpty())
        settings.pmDesignator = v;
    if (const QString v = read("sDate"); !v.isEmpty())
        settings.dateSeparator = v.at(0);
    if (const QString v = read("sTime"); !v.isEmpty())
        settings.timeSeparator = v.at(0);
    // The whole object is replaced below, so the decimal separator, which is not read here, must
    // be carried over first.
    settings.decimalSeparator = db::FormatSettings::current().decimalSeparator;
    db::FormatSettings::current() = settings;
}
