#include "tpagecontrol.h"

#include "ttabsheet.h"

#include <QTabBar>

TPageControl::TPageControl(QWidget* parent)
    : QTabWidget(parent)
{
    // the Tab key goes from the fields of one page to the controls after it; the pages change
    // with a click or Ctrl+Tab
    tabBar()->setFocusPolicy(Qt::NoFocus);
}

TPageControl::~TPageControl()
{
    // the pages go with the tab widget's children; they must not call back
    for (TTabSheet* p : m_pages)
        p->forgetPageControl();
}

int TPageControl::pageCount() const
{
    return m_pages.size();
}

TTabSheet* TPageControl::page(int index) const
{
    return m_pages.value(index);
}

TTabSheet* TPageControl::activePage() const
{
    return qobject_cast<TTabSheet*>(currentWidget());
}

void TPageControl::setActivePage(TTabSheet* page)
{
    if (page && indexOf(page) >= 0)
        setCurrentWidget(page);
}

int TPageControl::activePageIndex() const
{
    return m_pages.indexOf(activePage());
}

void TPageControl::setActivePageIndex(int index)
{
    setActivePage(page(index));
}

void TPageControl::addPage(TTabSheet* page)
{
    if (m_pages.contains(page))
        return;
    m_pages.append(page);
    pageChanged(page);
}

void TPageControl::removePage(TTabSheet* page)
{
    m_pages.removeAll(page);
    const int i = indexOf(page);
    if (i >= 0)
        removeTab(i);
}

void TPageControl::pageChanged(TTabSheet* page)
{
    // every page stays in the tab widget; a page whose tab is hidden cannot be chosen by the
    // user but still shows when it is the active page (a page control showing one page without
    // a tab); the tab row goes when no tab is left
    int index = indexOf(page);
    if (index < 0) {
        int at = 0;
        for (TTabSheet* p : m_pages) {
            if (p == page)
                break;
            if (indexOf(p) >= 0)
                ++at;
        }
        index = insertTab(at, page, page->caption());
    } else {
        setTabText(index, page->caption());
    }
    tabBar()->setTabVisible(index, page->tabVisible());
    bool anyTab = false;
    for (TTabSheet* p : m_pages)
        anyTab = anyTab || p->tabVisible();
    tabBar()->setVisible(anyTab);
}
