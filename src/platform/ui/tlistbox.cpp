/*
 * Maps a list of strings and index-based selection onto Qt's list widget, whose items hold the
 * texts.
 */
#include "tlistbox.h"

TListBox::TListBox(QWidget* parent)
    : QListWidget(parent)
{
}

QStringList TListBox::items() const
{
    QStringList out;
    for (int i = 0; i < count(); ++i)
        out << item(i)->text();
    return out;
}

void TListBox::setItems(const QStringList& items)
{
    clear();
    addItems(items);
}

void TListBox::setItemIndex(int index)
{
    setCurrentRow(index);
    // The current row and the selection are separate in Qt, so no current row must also mean
    // nothing selected.
    if (index < 0)
        clearSelection();
}

void TListBox::setMultiSelect(bool on)
{
    setSelectionMode(on ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

bool TListBox::selected(int index) const
{
    const QListWidgetItem* it = item(index);
    return it && it->isSelected();
}

void TListBox::setSelected(int index, bool on)
{
    // item() gives null for an index out of range, which is then ignored.
    if (QListWidgetItem* it = item(index))
        it->setSelected(on);
}
