#pragma once

#include "control.h"

#include <QCheckBox>

// A check box.
class TCheckBox : public QCheckBox, public ui::Control<TCheckBox> {
    Q_OBJECT
    Q_PROPERTY(QString caption READ caption WRITE setCaption)
public:
    explicit TCheckBox(QWidget* parent = nullptr);

    QString caption() const { return text(); }
    void setCaption(const QString& caption) { setText(caption); }

    bool checked() const { return isChecked(); }
    void setCheckedState(bool on) { setChecked(on); }
    // with allowGrayed the box has a third, grayed state
    bool allowGrayed() const { return isTristate(); }
    void setAllowGrayed(bool on) { setTristate(on); }
    // a read-only box keeps its state when clicked
    bool readOnly() const { return m_readOnly; }
    void setReadOnly(bool on) { m_readOnly = on; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool m_readOnly = false;
};
