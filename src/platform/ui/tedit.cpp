/*
 * A line edit that can force the case of its text, hide it and select it all when it gets the
 * focus. Typed text is converted in the textEdited handler and text already there in
 * setCharCase(); a later setText() from code is not converted, as textEdited follows user edits
 * only.
 */
#include "tedit.h"

#include <QFocusEvent>
#include <QTimer>

TEdit::TEdit(QWidget* parent)
    : QLineEdit(parent)
{
    connect(this, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (m_charCase == ecNormal)
            return;
        const QString wanted = m_charCase == ecUpperCase ? text.toUpper() : text.toLower();
        if (wanted != text) {
            // setText() moves the cursor to the end, which would disturb typing in the middle of
            // the text.
            const int pos = cursorPosition();
            setText(wanted);
            setCursorPosition(pos);
        }
    });
}

void TEdit::setPasswordChar(QChar c)
{
    m_passwordChar = c;
    setEchoMode(c.isNull() ? QLineEdit::Normal : QLineEdit::Password);
}

void TEdit::setCharCase(CharCase charCase)
{
    m_charCase = charCase;
    if (charCase == ecUpperCase)
        setText(text().toUpper());
    else if (charCase == ecLowerCase)
        setText(text().toLower());
}

void TEdit::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    // A mouse click places the cursor itself, so only other ways of getting the focus select the
    // text.
    if (m_autoSelect && event->reason() != Qt::MouseFocusReason)
        QTimer::singleShot(0, this, &QLineEdit::selectAll);
}
