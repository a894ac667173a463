#pragma once

#include <QString>

// The program's own texts that are no component's caption (window titles set in code, hints,
// menu entries, navigator buttons, status-bar panels, column titles of the tool dialogs): a
// SysFont row under a pseudo form name whose fieldname is the English text's key. The row gives
// the text in the program's language (English: EngCap, else the key itself); without a row or a
// connection the text is the design's traditional Chinese, in English the key.
//
// The rows of one form are read once per language and connection: a window asking for ten texts
// costs one read, the next window none.
QString FixedText(const QString& formname, const QString& key, const QString& traditional);

// Forgets the texts read (a test that changes rows, a program that changed its connection).
void ForgetFixedTexts();

// A message of the program, written in traditional Chinese, in the program's language: the
// SysFont row of the pseudo form "fmessage" whose traditional caption is the text (a caption
// with %1, %2 ... matches the text with values put in, and the values go into the translation).
// A text without a row stays as it is. Every message box shows its text through it.
QString TranslatedMessage(const QString& text);
