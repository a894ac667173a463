#pragma once

#include "menurowpanel.h"

// The editor of the top-level menu items "菜單組維護" (modal): the rows of Sysmenu without a parent,
// in their order.
class Tf_menuitems : public MenuRowEditor {
    Q_OBJECT
public:
    explicit Tf_menuitems(QWidget* owner = nullptr);

protected:
    void doCreate() override;
};
