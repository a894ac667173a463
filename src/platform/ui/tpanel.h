#pragma once

#include "control.h"

#include <QFrame>

// A panel: a plain area for controls that shows its caption centred (empty by default) inside
// its bevels.
class TPanel : public QFrame, public ui::Control<TPanel> {
    Q_OBJECT
    Q_PROPERTY(QString caption READ caption WRITE setCaption)
public:
    enum Bevel { bvNone, bvLowered, bvRaised };

    explicit TPanel(QWidget* parent = nullptr);

    QString caption() const { return m_caption; }
    void setCaption(const QString& caption);
    Qt::Alignment alignment() const { return m_alignment; }
    void setAlignment(Qt::Alignment alignment);
    Bevel bevelOuter() const { return m_outer; }
    void setBevelOuter(Bevel bevel);
    Bevel bevelInner() const { return m_inner; }
    void setBevelInner(Bevel bevel);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void applyBevels();
    QString m_caption;
    Qt::Alignment m_alignment = Qt::AlignCenter;
    Bevel m_outer = bvRaised;
    Bevel m_inner = bvNone;
};
