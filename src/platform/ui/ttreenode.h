#pragma once

#include <QTreeWidgetItem>
#include <QVariant>

// A node of a TTreeView: text, data of the caller's own, and an expand button that can show
// before the children are loaded (hasChildren).
class TTreeNode : public QTreeWidgetItem {
public:
    explicit TTreeNode(const QString& text = {});

    QString text() const { return QTreeWidgetItem::text(0); }
    void setText(const QString& text) { QTreeWidgetItem::setText(0, text); }
    QVariant data() const { return m_data; }
    void setData(const QVariant& data) { m_data = data; }
    bool hasChildren() const;
    void setHasChildren(bool on);
    int count() const { return childCount(); }
    TTreeNode* item(int index) const { return static_cast<TTreeNode*>(child(index)); }
    TTreeNode* parentNode() const { return static_cast<TTreeNode*>(QTreeWidgetItem::parent()); }
    int level() const;
    bool expanded() const { return isExpanded(); }
    void setExpanded(bool on) { QTreeWidgetItem::setExpanded(on); }
    void deleteChildren();

private:
    QVariant m_data;
};
