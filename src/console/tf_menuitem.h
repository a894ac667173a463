#pragma once

#include "menurowpanel.h"

class TComboBox;

// The editor of one item's children "菜單項定義" (modal), given the parent item's name. A new row
// gets the parent as prname; every post writes formname "f" + name and the shortcut that the
// lists show (Ctrl or Ctrl+Alt with the key's letter, 0 without a modifier).
class Tf_menuitem : public MenuRowEditor {
    Q_OBJECT
public:
    explicit Tf_menuitem(const QString& parentName, QWidget* owner = nullptr);

    TLabel* Label6;
    TComboBox* cbShift; // the modifier: "Ctrl", "Ctrl+Alt" or none
    TComboBox* cbKey;   // "A" to "Z"

    QString ParentName() const { return m_parentName; }
    // The shortcut value of the lists: the key's code plus 0x4000 for Ctrl, 0xC000 for Ctrl+Alt,
    // 0 without a modifier.
    int ShortCutValue() const;

protected:
    void doShow() override;

private:
    QString m_parentName;
};
