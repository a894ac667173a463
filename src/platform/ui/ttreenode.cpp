/*
 * Puts a one-column node over QTreeWidgetItem.
 */
#include "ttreenode.h"

TTreeNode::TTreeNode(const QString& text)
{
    QTreeWidgetItem::setText(0, text);
}

bool TTreeNode::hasChildren() const
{
    return childCount() > 0 || childIndicatorPolicy() == QTreeWidgetItem::ShowIndicator;
}

void TTreeNode::setHasChildren(bool on)
{
    setChildIndicatorPolicy(on ? QTreeWidgetItem::ShowIndicator : QTreeWidgetItem::DontShowIndicatorWhenChildless);
}

int TTreeNode::level() const
{
    int n = 0;
    // Counts the ancestors: a top-level node has level 0, its child level 1.
    for (const QTreeWidgetItem* p = QTreeWidgetItem::parent(); p; p = p->parent())
        ++n;
    return n;
}

void TTreeNode::deleteChildren()
{
    // takeChildren() detaches the children without deleting them, so they are freed here, along
    // with their own subtrees.
    qDeleteAll(takeChildren());
}
