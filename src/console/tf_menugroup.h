#pragma once

#include "tform.h"

class TDataSource;
class TToolBar;
class TToolButton;
class TVqADOQuery;
class TVqdbgrid;

// The menu-group editor "菜單模組維護": the groups of SysMenuGroup on the left, the items of the
// selected group (Sysmodname with their captions from Sysmenu) on the right, both kept in the
// client until "保存" writes them in one transaction. Both grids are read-only until "新增" or
// "編輯". Moving to another group while the items have unsaved changes is refused with
// "數據已經修改,請先保存......", since the item rows are read again for every group. An MDI child,
// maximised, freed when closed.
class Tf_menuGroup : public TForm {
    Q_OBJECT
public:
    explicit Tf_menuGroup(QWidget* owner = nullptr);

    TVqADOQuery* q_group;
    TDataSource* ds_group;
    TVqADOQuery* q_items;
    TDataSource* ds_items;
    TVqdbgrid* dbgGroup;
    TVqdbgrid* dbgItems;
    TToolBar* ToolBar1;
    TToolButton* tbFirst;
    TToolButton* tbPrior;
    TToolButton* tbNext;
    TToolButton* tbLast;
    TToolButton* tbInsert; // 新增
    TToolButton* tbEdit;   // 編輯
    TToolButton* tbSave;   // 保存
    TToolButton* tbDelete; // 刪除
    TToolButton* tbExit;   // 退出

    // 新增: both grids editable, a new group row and a new item row
    void tbInsertClick();
    // 編輯: both grids editable
    void tbEditClick();
    // 保存: every pending change in one transaction; true when written (the grids are read-only
    // again); on an error everything is rolled back, the message shown and the changes stay
    bool tbSaveClick();
    // 刪除: the current group's items and then the group, in one transaction
    bool tbDeleteClick();
    // the ellipsis of menuname: the menu picker fills the current item row and appends one row
    // for every further menu picked
    void MenuNameButtonClick();
    // entering the item grid posts a group row being inserted or edited
    void ItemsEnter();

    bool Editable() const { return m_editable; }

protected:
    void doCreate() override;
    void doShow() override;
    void doClose(CloseAction& action) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setEditable(bool on);
    void postEdits();
    bool itemsPending() const;
    void refuseWhileItemsPending();
    bool applyAll();
    QString currentMode() const;

    bool m_editable = false;
    bool m_reopenItemRow = false; // the new item row of 新增 is opened again after the group's post
};
