/*
 * Puts a list of texts and an index over QTabBar, for choosing among tabs.
 */
#pragma once

#include "control.h"

#include <QTabBar>
#include <QStringList>

// A row of tabs without pages.
class TTabSet : public QTabBar, public ui::Control<TTabSet> {
    Q_OBJECT
public:
    explicit TTabSet(QWidget* parent = nullptr);

    QStringList tabs() const;
    void setTabs(const QStringList& tabs);
    // -1 when there are no tabs.
    int tabIndex() const { return currentIndex(); }
    void setTabIndex(int index) { setCurrentIndex(index); }
};
