#pragma once

#include "tcolor.h"
#include "tdbcheckbox.h"

// The check box of a record panel: a TDBCheckBox with the colour a panel gives it when it makes
// it read-only. It has no design-mode hit test.
class TVqdbcheckBox : public TDBCheckBox {
    Q_OBJECT
public:
    explicit TVqdbcheckBox(QWidget* parent = nullptr);

    ui::TColor ReadOnlyColor() const { return m_readOnlyColor; }
    void SetReadOnlyColor(ui::TColor color) { m_readOnlyColor = color; }

private:
    ui::TColor m_readOnlyColor = ui::clMoneyGreen;
};
