#pragma once

#include "designhittest.h"
#include "tcolor.h"
#include "tdbedit.h"

// The edit of a record panel: a TDBEdit painted clInfoBk, with the colour a panel gives it when
// it makes it read-only, and a design flag under which it can be moved and resized.
class TVqdbedit : public TDBEdit {
    Q_OBJECT
    Q_PROPERTY(int readOnlycolor READ readOnlycolor WRITE SetreadOnlycolor)
    Q_PROPERTY(bool ShowDesign READ ShowDesign WRITE SetShowDesign)
public:
    explicit TVqdbedit(QWidget* parent = nullptr);

    ui::TColor readOnlycolor() const { return m_readOnlyColor; }
    void SetreadOnlycolor(ui::TColor color) { m_readOnlyColor = color; }
    bool ShowDesign() const { return m_design; }
    void SetShowDesign(bool on);

    ui::HitZone HitTest(const QPoint& pos) const;

private:
    ui::TColor m_readOnlyColor = ui::clMoneyGreen;
    bool m_design = false;
};
