#pragma once

#include "control.h"

#include <QLineEdit>

// A one-line text box. A password character other than NUL hides what is typed.
class TEdit : public QLineEdit, public ui::Control<TEdit> {
    Q_OBJECT
public:
    enum CharCase { ecNormal, ecUpperCase, ecLowerCase };

    explicit TEdit(QWidget* parent = nullptr);

    QChar passwordChar() const { return m_passwordChar; }
    void setPasswordChar(QChar c);
    CharCase charCase() const { return m_charCase; }
    void setCharCase(CharCase charCase);
    bool autoSelect() const { return m_autoSelect; }
    void setAutoSelect(bool on) { m_autoSelect = on; }

protected:
    void focusInEvent(QFocusEvent* event) override;

private:
    QChar m_passwordChar;
    CharCase m_charCase = ecNormal;
    bool m_autoSelect = true;
};
