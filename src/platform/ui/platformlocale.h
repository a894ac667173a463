#pragma once

class QLocale;

namespace ui {

// Puts the platform in a locale: the default locale (calendars, month and weekday names) and
// Qt's own texts (the buttons of message boxes and dialogs, the context menus of edits) from Qt's
// translations (Debian's qt6-translations-l10n) for a Chinese locale; English needs none. A
// translation installed by an earlier call is removed first. Windows made afterwards follow it,
// and Qt's own texts change at once.
void applyPlatformLocale(const QLocale& locale);

} // namespace ui
