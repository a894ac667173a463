/*
 * Keeps the mask text beside its parsed form, which supplies Qt's input mask and later extracts
 * the value from the displayed text.
 */
#include "tmaskedit.h"

TMaskEdit::TMaskEdit(QWidget* parent)
    : TEdit(parent)
{
}

void TMaskEdit::setEditMask(const QString& delphiMask)
{
    if (m_editMask == delphiMask)
        return;
    m_editMask = delphiMask;
    m_mask = ui::EditMask::parse(delphiMask);
    setInputMask(m_mask.inputMask());
}

QString TMaskEdit::maskedText() const
{
    if (m_mask.isEmpty())
        return text();
    return m_mask.valueOf(displayText());
}
