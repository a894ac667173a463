#include "tdbedit.h"

#include "abort.h"
#include "inputrefusal.h"
#include "prompts.h"

#include "dataset.h"
#include "error.h"
#include "field.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QTimer>

TDBEdit::TDBEdit(QWidget* parent)
    : QLineEdit(parent)
{
    m_link.onDataChange = [this] { showField(); };
    m_link.onEditingChange = [this] { applyReadOnly(); };
    m_link.onUpdateData = [this] { updateRecord(); };
    m_link.onActiveChange = [this] { applyFieldSettings(); };
    connect(this, &QLineEdit::textEdited, this, [this] {
        if (m_showing)
            return;
        // starting the edit re-reads the record: keep what the user typed
        const QString typed = text();
        const int pos = cursorPosition();
        if (!m_link.edit()) {
            showField();
            return;
        }
        if (text() != typed) {
            m_showing = true;
            setText(typed);
            setCursorPosition(pos);
            m_showing = false;
        }
        m_modified = true;
    });
    // typing or pasting past the field's width is heard, not cut without a word
    connect(this, &QLineEdit::inputRejected, this, [] { ui::Prompts::current().beep(); });
    applyFieldSettings();
}

void TDBEdit::setReadOnly(bool on)
{
    m_readOnly = on;
    applyReadOnly();
}

void TDBEdit::applyReadOnly()
{
    const bool readOnly = m_readOnly || !m_link.canModify();
    QLineEdit::setReadOnly(readOnly);
    applyTabStop(this, readOnly);
}

void TDBEdit::setPasswordChar(QChar c)
{
    m_passwordChar = c;
    setEchoMode(c.isNull() ? QLineEdit::Normal : QLineEdit::Password);
}

void TDBEdit::applyFieldSettings()
{
    db::Field* f = m_link.field();
    const QString mask = f ? f->editMask() : QString();
    if (mask != m_maskText) {
        m_maskText = mask;
        m_mask = ui::EditMask::parse(mask);
        setInputMask(m_mask.inputMask());
    }
    // setting the length lays the text out again, even when the length stays
    const int length = f && f->size() > 0 && db::isStringType(f->dataType()) ? f->size() : 32767;
    if (maxLength() != length)
        setMaxLength(length);
    applyReadOnly();
}

void TDBEdit::showField()
{
    applyFieldSettings();
    m_showing = true;
    db::Field* f = m_link.field();
    const QString text = f ? f->text() : QString();
    if (text != QLineEdit::text() || m_modified) {
        setText(text);
        // a value wider than the box shows its beginning until the user types into it
        if (!hasFocus())
            setCursorPosition(0);
    }
    m_modified = false;
    m_showing = false;
}

QString TDBEdit::typedValue() const
{
    return m_mask.isEmpty() ? text() : m_mask.valueOf(displayText());
}

void TDBEdit::writeField()
{
    db::Field* f = m_link.field();
    if (!m_modified || !f)
        return;
    f->setText(typedValue()); // a conversion error leaves the typed text in the box
    m_modified = false;
}

void TDBEdit::updateRecord()
{
    try {
        writeField();
    } catch (const db::ConversionError&) {
        ui::InputRefusal::show(this, *m_link.field(), typedValue());
        throw ui::Abort();
    }
}

void TDBEdit::reset()
{
    m_modified = false;
    showField();
    selectAll();
}

void TDBEdit::keyPressEvent(QKeyEvent* event)
{
    if (!textKeyHandled(this, event, m_modified, [this] { reset(); }))
        QLineEdit::keyPressEvent(event);
}

void TDBEdit::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    emit entered();
}

void TDBEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    emit exited();
    if (!m_modified || !m_link.editing())
        return;
    try {
        writeField();
    } catch (const db::ConversionError&) {
        // Another window or a menu taking the focus is no leaving of the field. Otherwise the
        // clerk hears of it once the focus has settled, unless a save has told them meanwhile
        // and brought them back here.
        if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason)
            return;
        QTimer::singleShot(0, this, [this] {
            if (hasFocus() || !m_modified || !m_link.editing() || !m_link.field())
                return;
            try {
                writeField();
            } catch (const db::ConversionError&) {
                ui::InputRefusal::show(this, *m_link.field(), typedValue());
            }
        });
    }
}
