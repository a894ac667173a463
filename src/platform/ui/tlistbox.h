/*
 * Presents Qt's list widget as a string list with an item index and a multi-select switch, all
 * read from the widget itself, so no second copy can go stale.
 */
#pragma once

#include "control.h"

#include <QListWidget>
#include <QStringList>

// A list of texts with one or (multiSelect) several selected.
class TListBox : public QListWidget, public ui::Control<TListBox> {
    Q_OBJECT
public:
    explicit TListBox(QWidget* parent = nullptr);

    QStringList items() const;
    void setItems(const QStringList& items);
    // This is the current row, -1 for none; with multi-select on, use selected() to ask about each
    // row.
    int itemIndex() const { return currentRow(); }
    void setItemIndex(int index);
    bool multiSelect() const { return selectionMode() == QAbstractItemView::ExtendedSelection; }
    void setMultiSelect(bool on);
    bool selected(int index) const;
    void setSelected(int index, bool on);
};
