/*
 * Maps each client language to a Qt locale and hands that to the platform layer, with traditional
 * Chinese for Taiwan as the answer outside the other two cases.
 */
#include "platformlanguage.h"

#include "platformlocale.h"

QLocale LocaleOf(Language language)
{
    switch (language) {
    case Language::Simp: return QLocale(QLocale::Chinese, QLocale::SimplifiedChineseScript, QLocale::China);
    case Language::English: return QLocale(QLocale::English, QLocale::UnitedStates);
    case Language::Mudle: break;
    }
    return QLocale(QLocale::Chinese, QLocale::TraditionalChineseScript, QLocale::Taiwan);
}

void ApplyPlatformLanguage(Language language)
{
    ui::applyPlatformLocale(LocaleOf(language));
}

void ApplyPlatformLanguage()
{
    ApplyPlatformLanguage(CurrentLanguage());
}
