#pragma once

#include "editmask.h"
#include "tedit.h"

// A text box with a Delphi edit mask (see ui::EditMask for what maps to Qt's input masks).
class TMaskEdit : public TEdit {
    Q_OBJECT
public:
    explicit TMaskEdit(QWidget* parent = nullptr);

    QString editMask() const { return m_editMask; }
    void setEditMask(const QString& delphiMask);
    // The value the mask stores: without literals when the mask does not save them, without
    // blanks; the plain text without a mask.
    QString maskedText() const;
    // what the box shows, blanks and literals included
    QString editText() const { return displayText(); }

private:
    QString m_editMask;
    ui::EditMask m_mask;
};
