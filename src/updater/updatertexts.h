#pragma once

#include <QString>

namespace updater {

// The updater's own texts in the clerk's language: the machine's language value, the one the
// client keeps (HKEY_CURRENT_CONFIG System\CurrentControlSet\SERVICES\Language: lgmudle,
// lgsimp, lgenglish; anything else reads as traditional Chinese). The updater reads no database,
// so its texts are its own, each in the three languages.
enum class TextLanguage { Traditional, Simplified, English };
TextLanguage machineLanguage();

// The text in the machine's language, keyed by its traditional Chinese; %1, %2 stay for the
// caller's arg(). A text the updater does not know stays as it is.
QString text(const QString& traditional);

// Qt's own texts (the buttons of the folder chooser and the message boxes) and the locale in the
// machine's language.
void applyLanguage();

} // namespace updater
