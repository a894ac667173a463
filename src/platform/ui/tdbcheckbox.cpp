/*
 * Keeps a check box in step with its field. The field is the authority: a click writes to the
 * field, and showField() then sets the box from what the field holds.
 */
#include "tdbcheckbox.h"

#include "dataset.h"
#include "field.h"

#include <QKeyEvent>

namespace {

bool matches(const QString& list, const QString& value)
{
    // With the list "Y;Yes", the value " yes " matches, since both sides are trimmed and case is
    // ignored.
    for (const QString& v : list.split(QLatin1Char(';')))
        if (v.trimmed().compare(value.trimmed(), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

} // namespace

TDBCheckBox::TDBCheckBox(QWidget* parent)
    : QCheckBox(parent)
{
    m_link.onDataChange = [this] { showField(); };
}

void TDBCheckBox::showField()
{
    db::Field* f = m_link.field();
    bool on = false;
    if (f && !f->isNull()) {
        if (f->dataType() == db::FieldType::Boolean)
            on = f->asBoolean();
        else
            on = matches(m_valueChecked, f->asString());
    }
    // Showing a field's value is no user action, so the box's own signals stay silent.
    QSignalBlocker block(this);
    setChecked(on);
}

void TDBCheckBox::nextCheckState()
{
    db::Field* f = m_link.field();
    if (m_readOnly || !f)
        return;
    // When the edit cannot start, the box goes back to the field's value.
    if (!m_link.edit()) {
        showField();
        return;
    }
    const bool on = !isChecked();
    if (f->dataType() == db::FieldType::Boolean)
        f->setAsBoolean(on);
    else
        f->setAsString((on ? m_valueChecked : m_valueUnchecked).section(QLatin1Char(';'), 0, 0).trimmed());
    showField();
}

void TDBCheckBox::keyPressEvent(QKeyEvent* event)
{
    if (keyDown(this, event) == 0)
        return;
    QCheckBox::keyPressEvent(event);
}

void TDBCheckBox::focusInEvent(QFocusEvent* event)
{
    QCheckBox::focusInEvent(event);
    emit entered();
}

void TDBCheckBox::focusOutEvent(QFocusEvent* event)
{
    QCheckBox::focusOutEvent(event);
    emit exited();
}
