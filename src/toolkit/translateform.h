#pragma once

#include <QString>

class QWidget;

namespace db {
class Connection;
class ReadAhead;
}

// Sets the captions of a window from its SysFont rows (formname = the given form name) in the
// current language, read on the given connection. A row whose fieldname is the form name itself
// sets the window caption. Otherwise the row names a component (letter case ignored) and only
// these exact classes take it:
//   TToolButton, TButton, TBitBtn, TCheckBox, TRadioButton  caption, hint (= caption), hints on
//   TLabel, TTabSheet, TPanel                                 caption
// Classes derived from them (a colour button, a data-aware button ...) are left alone, and so is
// a row naming no component. A row without a caption in the language (null or blank) leaves the
// component's own caption.
void TranslateForm(QWidget* form, const QString& formname, db::Connection& connection);

// TranslateForm's read named ahead (db::ReadAhead): the scope's connection must be the one
// TranslateForm is given.
void ReadTranslateFormAhead(db::ReadAhead& ahead, const QString& formname);

// The statement TranslateForm runs for a language code (empty or unknown codes: lgmudle).
QString TranslateFormSql(const QString& languageCode);
