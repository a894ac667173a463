/*
 * Names the button's text and checked state caption and checked, both held by Qt.
 */
#pragma once

#include "control.h"

#include <QRadioButton>

// A radio button.
class TRadioButton : public QRadioButton, public ui::Control<TRadioButton> {
    Q_OBJECT
    Q_PROPERTY(QString caption READ caption WRITE setCaption)
public:
    explicit TRadioButton(QWidget* parent = nullptr);

    QString caption() const { return text(); }
    // An `&` marks the mnemonic, as in other Qt button texts, and stays in what caption() returns.
    void setCaption(const QString& caption) { setText(caption); }

    bool checked() const { return isChecked(); }
};
