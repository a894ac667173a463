/*
 * Converts between the editor's text and a list of lines.
 */
#include "tmemo.h"

TMemo::TMemo(QWidget* parent)
    : QPlainTextEdit(parent)
{
}

void TMemo::setText(const QString& text)
{
    // setPlainText() resets the undo history, so an equal text is left alone.
    if (text == toPlainText())
        return;
    setPlainText(text);
}

QStringList TMemo::lines() const
{
    const QString t = toPlainText();
    return t.isEmpty() ? QStringList() : t.split(QLatin1Char('\n'));
}
