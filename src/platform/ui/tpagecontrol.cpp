#include "tpagecontrol.h"

#include "ttabsheet.h"

TPageControl::TPageControl(QWidget* parent)
    : QTabWidget(parent)
{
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
    const int current = indexOf(page);
    if (!page->tabVisible()) {
        if (current >= 0)
            removeTab(current);
        page->setParent(this);
        page->hide();
        return;
    }
    if (current >= 0) {
        setTabText(current, page->caption());
        return;
    }
    // insert before the next page that has a tab
    int at = 0;
    for (TTabSheet* p : m_pages) {
        if (p == page)
            break;
        if (indexOf(p) >= 0)
            ++at;
    }
    insertTab(at, page, page->caption());
}
