#pragma once

#include "captionlanguage.h"

#include <QString>

// The client's language, one per machine: the registry value Language under
// HKEY_CURRENT_CONFIG System\CurrentControlSet\SERVICES\Language, compared in lower case.
//
//   lgmudle    traditional Chinese: SysFont.FieldCaption, Sysmenu.caption, ...
//   lgsimp     simplified Chinese:  SysFont.SimpCap, Sysmenu.simpcap, ...
//   lgenglish  SysFont.EngCap, Sysmenu.engcap, ... (empty: the field, item, group or button name)
//
// An empty code (the language dialog was cancelled) and a code that is none of the three read
// as lgmudle, the language the repository is written in, in every caption lookup.
enum class Language { Mudle, Simp, English };

inline const QString kLgMudle = QStringLiteral("lgmudle");
inline const QString kLgSimp = QStringLiteral("lgsimp");
inline const QString kLgEnglish = QStringLiteral("lgenglish");

// The stored code as it is, empty when missing (the key is created when missing).
QString ReadLanguage();
void WriteLanguage(const QString& code);

// The language of a code (any letter case, surrounding blanks ignored).
Language LanguageOf(const QString& code);
// The language of ReadLanguage().
Language CurrentLanguage();

// A text shown before the repository can be read (the splash, the connection dialog): the
// program carries it in the three languages and picks the one of the machine's language.
QString InLanguage(const QString& traditional, const QString& simplified, const QString& english);

// The SysFont select expression of the caption in a language: "FieldCaption", "SimpCap" or the
// English column falling back to "FieldName" (an expression: give it an alias).
QString SysFontCaptionColumn(Language language);
