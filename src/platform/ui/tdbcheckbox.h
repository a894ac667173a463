#pragma once

#include "control.h"
#include "fieldcontrol.h"

#include <QCheckBox>

// A check box bound to one field: a Boolean field directly, any other field through
// valueChecked / valueUnchecked (texts compared without regard to case; several values may be
// given separated by ";", the first is the one written). A null field shows unchecked.
// Clicking puts the data set into edit state and sets the field at once.
class TDBCheckBox : public QCheckBox, public ui::Control<TDBCheckBox>, public ui::FieldControl {
    Q_OBJECT
    Q_PROPERTY(QString caption READ caption WRITE setCaption)
public:
    explicit TDBCheckBox(QWidget* parent = nullptr);

    QString caption() const { return text(); }
    void setCaption(const QString& caption) { setText(caption); }

    bool readOnly() const { return m_readOnly; }
    void setReadOnly(bool on)
    {
        m_readOnly = on;
        applyTabStop(this, on);
    }
    QString valueChecked() const { return m_valueChecked; }
    void setValueChecked(const QString& value) { m_valueChecked = value; showField(); }
    QString valueUnchecked() const { return m_valueUnchecked; }
    void setValueUnchecked(const QString& value) { m_valueUnchecked = value; showField(); }

signals:
    void entered();
    void exited();

protected:
    void nextCheckState() override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void showField();

    bool m_readOnly = false;
    QString m_valueChecked = QStringLiteral("True");
    QString m_valueUnchecked = QStringLiteral("False");
};
