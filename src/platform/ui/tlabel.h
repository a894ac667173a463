#pragma once

#include "control.h"

#include <QLabel>

// A caption on a form or panel.
class TLabel : public QLabel, public ui::Control<TLabel> {
    Q_OBJECT
    Q_PROPERTY(QString caption READ caption WRITE setCaption)
public:
    explicit TLabel(QWidget* parent = nullptr);

    QString caption() const { return text(); }
    void setCaption(const QString& caption) { setText(caption); }

    bool autoSize() const { return m_autoSize; }
    void setAutoSize(bool on);
    bool transparent() const { return !autoFillBackground(); }
    void setTransparent(bool on) { setAutoFillBackground(!on); }
    // the label shows the first `&`-marked character underlined and passes focus to it
    void setFocusControl(QWidget* control) { setBuddy(control); }

private:
    bool m_autoSize = true;
};
