#pragma once

#include "reportdesigner.h"
#include "reportpreview.h"

#include <QString>

// A text of the system in the user's language: the SysFont row (form, key) in Chinese; in
// English the key itself, which is the English text; the given text when there is no row.
QString SystemText(const QString& form, const QString& key, const QString& fallback);

// The captions of the report preview and designer in the user's language.
report::PreviewTexts PreviewTexts(const QString& caption);
report::DesignerTexts DesignerTexts();

// The face reports draw their texts in for the user's language: the traditional or simplified
// Chinese face; empty (the application's font) in English.
QString ReportFace();
