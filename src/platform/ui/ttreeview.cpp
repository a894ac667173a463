/*
 * Passes the opening of a node to the caller's handler and a change of the current item to
 * nodeChanged(). Items are cast to TTreeNode without a check, so whatever is put into the tree
 * must be one.
 */
#include "ttreeview.h"

#include "dragmanager.h"

TTreeView::TTreeView(QWidget* parent)
    : QTreeWidget(parent)
{
    setHeaderHidden(true);
    setColumnCount(1);
    connect(this, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) {
        if (m_expanding)
            return;
        auto* node = static_cast<TTreeNode*>(item);
        bool allow = true;
        if (m_onExpanding)
            m_onExpanding(node, allow);
        // Qt signals when the node is already open, so a refusal closes it again.
        if (!allow) {
            m_expanding = true;
            node->setExpanded(false);
            m_expanding = false;
            if (node->childCount() == 0)
                node->setHasChildren(false);
        }
    });
    connect(this, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* current) {
        emit nodeChanged(static_cast<TTreeNode*>(current));
    });
}

TTreeNode* TTreeView::addChild(TTreeNode* parent, const QString& text, const QVariant& data)
{
    auto* node = new TTreeNode(text);
    node->setData(data);
    if (parent)
        parent->addChild(node);
    else
        addTopLevelItem(node);
    return node;
}

bool TTreeView::expandNode(TTreeNode* node)
{
    if (!node)
        return false;
    // The handler runs during setExpanded(), so isExpanded() already reflects a refusal. A node
    // that is open raises no signal, and the handler is not asked again.
    node->setExpanded(true);
    return node->isExpanded();
}

void TTreeView::setDragMode(bool automatic)
{
    ui::DragManager::setDragMode(this, automatic);
}
