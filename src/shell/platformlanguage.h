#pragma once

#include "language.h"

#include <QLocale>

// What the platform shows in the client's language beside the SysFont captions: Qt's own texts
// (the buttons of message boxes and dialogs, the context menus of edits, ...) from Qt's
// translations (Debian's qt6-translations-l10n), and the application's locale, which gives the
// calendars their month and weekday names. Called at start and whenever the language changes;
// windows made afterwards follow it, and Qt's own texts change at once.
void ApplyPlatformLanguage(Language language);
// ApplyPlatformLanguage(CurrentLanguage()).
void ApplyPlatformLanguage();
// The locale of a language: Chinese in traditional script (Taiwan), in simplified script (China),
// or English.
QLocale LocaleOf(Language language);
