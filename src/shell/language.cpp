/*
 * Turns the machine's language code from the registry into a Language, and chooses texts and
 * caption columns by it. Lookups go from the stored code through LanguageOf, so the fallback for
 * empty and unknown codes is decided in that one place.
 */
#include "language.h"

#include "sysfiles.h"

#include "captionlanguage.h"

#include "keptregistryvalue.h"

QString ReadLanguage()
{
    // read at every window's opening: kept until the registry changes
    return KeptRegistryValue(core::RegistryRoot::CurrentConfig, kLanguageKey, QStringLiteral("Language")).value_or(QString());
}

void WriteLanguage(const QString& code)
{
    RegWriteStr(core::RegistryRoot::CurrentConfig, kLanguageKey, QStringLiteral("Language"), code);
}

Language LanguageOf(const QString& code)
{
    // " LGSimp " becomes "lgsimp" and matches; the constants must therefore stay in lower case.
    const QString lower = code.trimmed().toLower();
    if (lower == kLgSimp)
        return Language::Simp;
    if (lower == kLgEnglish)
        return Language::English;
    return Language::Mudle;
}

Language CurrentLanguage()
{
    return LanguageOf(ReadLanguage());
}

QString SysFontCaptionColumn(Language language)
{
    switch (language) {
    case Language::Simp:
        return QStringLiteral("SimpCap");
    case Language::English:
        return EnglishCaptionExpression(kSysFontCaptions);
    // Mudle leaves the switch and shares the return below it, which also gives the function an
    // answer after the switch.
    case Language::Mudle:
        break;
    }
    return QStringLiteral("FieldCaption");
}

QString InLanguage(const QString& traditional, const QString& simplified, const QString& english)
{
    switch (CurrentLanguage()) {
    case Language::Simp:
        return simplified;
    case Language::English:
        return english;
    case Language::Mudle:
        break;
    }
    return traditional;
}
