#pragma once

#include "control.h"
#include "editmask.h"
#include "fieldcontrol.h"

#include <QLineEdit>

// A text box bound to one field. It shows the field's text for the current record; typing puts
// the data set into edit state (through the data source's autoEdit) and the text goes into the
// field when the box loses focus or the data set posts. Esc drops what was typed. The field's
// edit mask and size apply. Text the field cannot take stays in the box: the clerk is told which
// field refuses what (ui::InputRefusal) and the focus comes back.
class TDBEdit : public QLineEdit, public ui::Control<TDBEdit>, public ui::FieldControl {
    Q_OBJECT
public:
    explicit TDBEdit(QWidget* parent = nullptr);

    bool readOnly() const { return m_readOnly; }
    void setReadOnly(bool on);
    QChar passwordChar() const { return m_passwordChar; }
    void setPasswordChar(QChar c);
    bool modified() const { return m_modified; }

    // Writes the typed text into the field now (when there is any). Text the field cannot take is
    // refused with the clerk's message (ui::InputRefusal) and ends in ui::Abort, the text kept.
    void updateRecord();
    // Shows the field again, dropping what was typed.
    void reset();

signals:
    void entered();
    void exited();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void showField();
    void applyFieldSettings();
    QString typedValue() const;
    // updateRecord without a word: a conversion error is the caller's
    void writeField();
    void applyReadOnly();

    ui::EditMask m_mask;
    QString m_maskText;
    bool m_readOnly = false;
    bool m_modified = false;
    bool m_showing = false;
    QChar m_passwordChar;
};
