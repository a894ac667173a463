#pragma once

#include "tform.h"

class TDataSource;
class TMenuItem;
class TPopupMenu;
class TTreeNode;
class TTreeView;
class TVqADOQuery;
class TVqdbgrid;

namespace db {
class Query;
}

// The menu manager "菜單管理器": the tree of Sysmenu on the left, read again from the database each
// time a node opens, and on the right a read-only grid of the selected node's children (or of the
// item itself when it has none). The tree's popup edits the top-level items ("菜單組維護") and
// the children of the selected item ("菜單項維護"). An MDI child, maximised, freed when closed.
class TF_menuedit : public TForm {
    Q_OBJECT
public:
    explicit TF_menuedit(QWidget* owner = nullptr);
    ~TF_menuedit() override;

    TTreeView* TreeView1;
    TVqdbgrid* dbg;
    TVqADOQuery* q_menu;  // the grid's rows
    TDataSource* ds_menu;
    db::Query* q_top;     // the top-level items the tree starts from
    TPopupMenu* PopupMenu1;
    TMenuItem* N1; // 菜單組維護
    TMenuItem* N2; // -
    TMenuItem* N3; // 菜單項維護

    // Reads the top-level items into the tree (each node with an expand button when it has
    // children); the tree stays as it was when there are none.
    void BuildTree();
    // Reads the node's children anew.
    void TreeView1Expanding(TTreeNode* node, bool& allow);
    // The grid shows the node's children, or the node's own row when it has none.
    void TreeView1Change(TTreeNode* node);
    // The top-level editor, modal; the tree is built again afterwards.
    void N1Click();
    // The child editor for the selected node, modal; on OK the grid is read again.
    void N3Click();

    // the name a node stands for
    static QString NodeName(const TTreeNode* node);

protected:
    void doCreate() override;
    void doShow() override;
    void doClose(CloseAction& action) override;

private:
    bool hasChildren(const QString& name);
    TTreeNode* addNode(TTreeNode* parent, const db::Query& rows);
};
