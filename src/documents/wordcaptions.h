#pragma once

#include <QList>
#include <QPair>
#include <QString>

class QAbstractButton;
class QWidget;

namespace db {
class ReadAhead;
}

// Captions of a window's buttons and labels whose component names are no words: each control
// takes the SysFont row (form name, table "caption", an English word) in the current language,
// so the English client reads the word itself. A control without a row keeps its caption. One
// query for the whole window.
void ApplyWordCaptions(const QString& formname, const QList<QPair<QWidget*, QString>>& controls);

// Its read named ahead (db::ReadAhead, on the system connection).
void ReadWordCaptionsAhead(db::ReadAhead& ahead, const QString& formname);
