#pragma once

#include "designhittest.h"
#include "tcolor.h"
#include "tdbimage.h"

// The picture box of a record panel: a TDBImage painted clInfoBk, with its read-only colour and
// a design flag.
class TVqdbimage : public TDBImage {
    Q_OBJECT
public:
    explicit TVqdbimage(QWidget* parent = nullptr);

    ui::TColor ReadOnlyColor() const { return m_readOnlyColor; }
    void SetReadOnlyColor(ui::TColor color) { m_readOnlyColor = color; }
    bool ShowDesign() const { return m_design; }
    void SetShowDesign(bool on);

    ui::HitZone HitTest(const QPoint& pos) const;

private:
    ui::TColor m_readOnlyColor = ui::clMoneyGreen;
    bool m_design = false;
};
