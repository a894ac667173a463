#pragma once

#include "control.h"

#include <QGroupBox>

// A framed group of controls with a caption.
class TGroupBox : public QGroupBox, public ui::Control<TGroupBox> {
    Q_OBJECT
    Q_PROPERTY(QString caption READ caption WRITE setCaption)
public:
    explicit TGroupBox(QWidget* parent = nullptr);

    QString caption() const { return title(); }
    void setCaption(const QString& caption) { setTitle(caption); }
};
