#pragma once

#include "control.h"
#include "ttreenode.h"

#include <QTreeWidget>

#include <functional>

// A tree of TTreeNodes. The expanding handler runs when a node is about to open and may refuse
// (allow = false), typically after loading its children; a node refused with no children loses
// its expand button. As a drag source (setDragMode) the tree itself is the drag's source.
class TTreeView : public QTreeWidget, public ui::Control<TTreeView> {
    Q_OBJECT
public:
    using ExpandingHandler = std::function<void(TTreeNode* node, bool& allow)>;

    explicit TTreeView(QWidget* parent = nullptr);

    // Appends a node under parent (a top-level node when parent is nullptr).
    TTreeNode* addChild(TTreeNode* parent, const QString& text, const QVariant& data = {});
    int nodeCount() const { return topLevelItemCount(); }
    TTreeNode* node(int index) const { return static_cast<TTreeNode*>(topLevelItem(index)); }
    TTreeNode* selected() const { return static_cast<TTreeNode*>(currentItem()); }
    void setSelected(TTreeNode* node) { setCurrentItem(node); }
    void clearNodes() { clear(); }

    void setOnExpanding(ExpandingHandler handler) { m_onExpanding = std::move(handler); }
    // Opens a node, asking the expanding handler first; answers whether it opened.
    bool expandNode(TTreeNode* node);

    void setDragMode(bool automatic);

signals:
    void nodeChanged(TTreeNode* node);

private:
    ExpandingHandler m_onExpanding;
    bool m_expanding = false;
};
