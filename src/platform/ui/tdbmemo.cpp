/*
 * Keeps a multi-line text box in step with one field. The link's data changes lead to showField();
 * typing reaches the textChanged handler, which asks for edit state and marks the text as
 * modified; updateRecord() or leaving the memo then writes it to the field. m_showing tells text
 * set by the code from text typed by the user, and m_modified tells whether there is anything to
 * write.
 */
#include "tdbmemo.h"

#include "abort.h"
#include "inputrefusal.h"

#include "dataset.h"
#include "error.h"
#include "field.h"

#include <QKeyEvent>
#include <QTimer>

TDBMemo::TDBMemo(QWidget* parent)
    : QPlainTextEdit(parent)
{
    m_link.onDataChange = [this] { showField(); };
    m_link.onEditingChange = [this] { applyReadOnly(); };
    m_link.onActiveChange = [this] { applyReadOnly(); };
    m_link.onUpdateData = [this] { updateRecord(); };
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (m_showing)
            return;
        // Entering edit state can show the field again and replace what was just typed, so the
        // text is taken first and put back below if it changed.
        const QString typed = toPlainText();
        if (!m_link.edit()) {
            showField();
            return;
        }
        if (toPlainText() != typed) {
            m_showing = true;
            setPlainText(typed);
            m_showing = false;
        }
        m_modified = true;
    });
    QPlainTextEdit::setReadOnly(true);
    // Tab leaves the memo for the next field, as in every other field of a record
    setTabChangesFocus(true);
}

void TDBMemo::setReadOnly(bool on)
{
    m_readOnly = on;
    applyReadOnly();
}

void TDBMemo::applyReadOnly()
{
    const bool readOnly = m_readOnly || !m_link.canModify();
    QPlainTextEdit::setReadOnly(readOnly);
    applyTabStop(this, readOnly);
}

void TDBMemo::showField()
{
    applyReadOnly();
    m_showing = true;
    db::Field* f = m_link.field();
    const QString text = f ? f->asString() : QString();
    // Setting equal text would still move the cursor and drop the undo history.
    if (text != toPlainText())
        setPlainText(text);
    m_modified = false;
    m_showing = false;
}

void TDBMemo::updateRecord()
{
    db::Field* f = m_link.field();
    if (!m_modified || !f)
        return;
    try {
        f->setAsString(toPlainText());
    } catch (const db::ConversionError&) {
        // The user is told first, then the exception stops the caller; m_modified stays true, so
        // the text can be corrected and written again.
        ui::InputRefusal::show(this, *f, toPlainText());
        throw ui::Abort();
    }
    m_modified = false;
}

void TDBMemo::reset()
{
    m_modified = false;
    showField();
}

void TDBMemo::keyPressEvent(QKeyEvent* event)
{
    if (!textKeyHandled(this, event, m_modified, [this] { reset(); }))
        QPlainTextEdit::keyPressEvent(event);
}

void TDBMemo::focusInEvent(QFocusEvent* event)
{
    QPlainTextEdit::focusInEvent(event);
    emit entered();
}

void TDBMemo::focusOutEvent(QFocusEvent* event)
{
    QPlainTextEdit::focusOutEvent(event);
    emit exited();
    if (!m_modified || !m_link.editing() || !m_link.field())
        return;
    try {
        m_link.field()->setAsString(toPlainText());
        m_modified = false;
    } catch (const db::ConversionError&) {
        // told once the focus has settled (see TDBEdit), the text kept
        if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason)
            return;
        // By the time this runs the user may be back in the memo, or the edit may be over, so
        // every condition is checked again and the write is tried once more before the refusal is
        // shown.
        QTimer::singleShot(0, this, [this] {
            if (hasFocus() || !m_modified || !m_link.editing() || !m_link.field())
                return;
            try {
                m_link.field()->setAsString(toPlainText());
                m_modified = false;
            } catch (const db::ConversionError&) {
                ui::InputRefusal::show(this, *m_link.field(), toPlainText());
            }
        });
    }
}
