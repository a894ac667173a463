/*
 * Builds a grid of radio buttons from a list of texts. The button group uses the item's index as
 * button id, so the checked id is the item index, -1 for none. New texts or a new column count
 * recreate all the buttons.
 */
#include "tradiogroup.h"

#include <QGridLayout>
#include <QRadioButton>

TRadioGroup::TRadioGroup(QWidget* parent)
    : QGroupBox(parent)
    , m_layout(new QGridLayout(this))
{
    m_group.setExclusive(true);
    // idClicked comes from clicks, not from setChecked(), so setItemIndex() does not emit
    // changed().
    connect(&m_group, &QButtonGroup::idClicked, this, [this] { emit changed(); });
}

void TRadioGroup::setItems(const QStringList& items)
{
    if (m_items == items)
        return;
    m_items = items;
    rebuild();
}

void TRadioGroup::setColumns(int columns)
{
    // At least one column, since rebuild() divides by it.
    columns = qMax(1, columns);
    if (m_columns == columns)
        return;
    m_columns = columns;
    rebuild();
}

int TRadioGroup::itemIndex() const
{
    return m_group.checkedId();
}

void TRadioGroup::setItemIndex(int index)
{
    if (QAbstractButton* b = m_group.button(index)) {
        b->setChecked(true);
        return;
    }
    if (QAbstractButton* checked = m_group.checkedButton()) {
        // An exclusive group does not let its checked button be unchecked, so the rule is lifted
        // for that one step.
        m_group.setExclusive(false);
        checked->setChecked(false);
        m_group.setExclusive(true);
    }
}

void TRadioGroup::rebuild()
{
    // Deleting the buttons loses the checked one, so its index is remembered and restored at the
    // end if it still exists.
    const int keep = itemIndex();
    for (QAbstractButton* b : m_group.buttons()) {
        m_group.removeButton(b);
        delete b;
    }
    // Rounded up, and filled column by column: 5 items in 2 columns give 3 rows, with items 0 to 2
    // in the first column and 3 and 4 in the second.
    const int rows = (int(m_items.size()) + m_columns - 1) / m_columns;
    for (int i = 0; i < m_items.size(); ++i) {
        auto* b = new QRadioButton(m_items.at(i), this);
        m_group.addButton(b, i);
        m_layout->addWidget(b, rows ? i % rows : 0, rows ? i / rows : 0);
    }
    setItemIndex(keep < m_items.size() ? keep : -1);
}
