/*
 * Reads and replaces the row of tabs as a list of texts, removing the old tabs from the right end
 * first.
 */
#include "ttabset.h"

TTabSet::TTabSet(QWidget* parent)
    : QTabBar(parent)
{
}

QStringList TTabSet::tabs() const
{
    QStringList out;
    for (int i = 0; i < count(); ++i)
        out << tabText(i);
    return out;
}

void TTabSet::setTabs(const QStringList& tabs)
{
    while (count() > 0)
        removeTab(count() - 1);
    for (const QString& t : tabs)
        addTab(t);
}
