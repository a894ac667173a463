/*
 * Offers the editor's content as one text or as lines, both views of the same document, and word
 * wrap as a switch.
 */
#pragma once

#include "control.h"

#include <QPlainTextEdit>
#include <QStringList>

// A multi-line text box.
class TMemo : public QPlainTextEdit, public ui::Control<TMemo> {
    Q_OBJECT
public:
    explicit TMemo(QWidget* parent = nullptr);

    QString text() const { return toPlainText(); }
    void setText(const QString& text);
    QStringList lines() const;
    // A list holding one empty string joins to an empty text, which lines() reads back as no
    // lines.
    void setLines(const QStringList& lines) { setText(lines.join(QLatin1Char('\n'))); }
    bool wordWrap() const { return lineWrapMode() != QPlainTextEdit::NoWrap; }
    void setWordWrap(bool on) { setLineWrapMode(on ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap); }
};
