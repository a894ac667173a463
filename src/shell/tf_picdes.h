#pragma once

#include "query.h"
#include "tform.h"

class TBitBtn;
class TEdit;
class TLabel;
class TSpinEdit;
class TTreeNode;
class TTreeView;
class Tpic;

// The control-panel designer "系統操作介面設計器", a stay-on-top tool window over the panel.
//
// Its tree holds the current group's top-level menu items, their children loaded on expansion;
// a node dragged onto the panel's picture becomes a button, a button dragged there moves. The
// spin edits and the caption box edit the control dropped last ("應用"); "刪除" frees it,
// "圖片" gives a button a picture, "保存" replaces the user's stored buttons of the group by
// those on the panel, in one transaction: a failed save leaves the stored layout as it was and
// the panel as the user left it.
//
// While it is open every panel button is enabled and draggable; closing it (which only hides
// it) enables exactly the buttons whose window the user may open.
class TF_PicDes : public TForm {
    Q_OBJECT
public:
    explicit TF_PicDes(Tpic* panel, QWidget* owner = nullptr);

    TTreeView* TreeView;
    TLabel* DisplayName;
    TEdit* Edit1;
    TLabel* LeftCoordinate;
    TSpinEdit* SpinEditlef;
    TLabel* TopCoordinate;
    TSpinEdit* SpinEdittop;
    TLabel* ButtonWidth;
    TSpinEdit* SpinEditwid;
    TLabel* ButtonHeight;
    TSpinEdit* SpinEdithei;
    TBitBtn* BitBtn5; // 圖片
    TBitBtn* BitBtn3; // 保存
    TBitBtn* BitBtn4; // 刪除
    TBitBtn* BitBtn1; // 應用
    TBitBtn* BitBtn2; // 退出

    db::Query Q_limit;
    db::Query Q_mod;
    db::Query Q_m;
    db::Query Q_d;
    db::Query Q_SysConBtn;

    // The group whose buttons are designed; opens Q_SysConBtn for that CurIndex.
    void SetGroupTag(int tag);
    int groupTag() const { return m_groupTag; }

    // The panel reports the control dropped last: the spin edits take its bounds.
    void ControlDropped(QWidget* control);
    // True when the user has a zquserline row for "f" + the item name.
    bool HasRight(const QString& name) const;

    void FillTree();
    void TreeViewExpanding(TTreeNode* node, bool& allow);
    void TreeViewChange(TTreeNode* node);
    void BitBtn1Click();
    void BitBtn4Click();
    void BitBtn5Click();
    void BitBtn3Click();
    void BitBtn2Click();

protected:
    void doClose(CloseAction& action) override;

private:
    bool hasChildren(const QString& name);
    void addNode(TTreeNode* parent, const QString& name, const QString& text, bool enabled);

    Tpic* m_panel; // not owned
    int m_groupTag = 0;
};
