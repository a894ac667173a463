#pragma once

#include "designhittest.h"
#include "tcolor.h"
#include "tdbmemo.h"

// The memo of a record panel: a TDBMemo painted clInfoBk, with its read-only colour and a design
// flag.
class TVqdbmemo : public TDBMemo {
    Q_OBJECT
    Q_PROPERTY(int readonlycolor READ readonlycolor WRITE Setreadonlycolor)
    Q_PROPERTY(bool ShowDesign READ ShowDesign WRITE SetShowDesign)
public:
    explicit TVqdbmemo(QWidget* parent = nullptr);

    ui::TColor readonlycolor() const { return m_readOnlyColor; }
    void Setreadonlycolor(ui::TColor color) { m_readOnlyColor = color; }
    bool ShowDesign() const { return m_design; }
    void SetShowDesign(bool on);

    ui::HitZone HitTest(const QPoint& pos) const;

private:
    ui::TColor m_readOnlyColor = ui::clMoneyGreen;
    bool m_design = false;
};
