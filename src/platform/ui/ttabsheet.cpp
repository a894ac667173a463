/*
 * Ties a page to its page control from the page's side. Changes of caption and visibility are
 * reported through pageChanged(), and a page that moves or is destroyed first leaves the control
 * that holds it.
 */
#include "ttabsheet.h"

#include "tpagecontrol.h"

TTabSheet::TTabSheet(QWidget* parent)
    : QWidget(parent)
{
    if (auto* pc = qobject_cast<TPageControl*>(parent))
        setPageControl(pc);
}

TTabSheet::~TTabSheet()
{
    if (m_pageControl)
        m_pageControl->removePage(this);
}

void TTabSheet::setCaption(const QString& caption)
{
    if (m_caption == caption)
        return;
    m_caption = caption;
    if (m_pageControl)
        m_pageControl->pageChanged(this);
}

void TTabSheet::setTabVisible(bool visible)
{
    if (m_tabVisible == visible)
        return;
    m_tabVisible = visible;
    if (m_pageControl)
        m_pageControl->pageChanged(this);
}

void TTabSheet::setPageControl(TPageControl* pageControl)
{
    if (m_pageControl == pageControl)
        return;
    if (m_pageControl)
        m_pageControl->removePage(this);
    // Set before addPage(), so the page already names its new control during that call, and a
    // nested setPageControl() with the same control returns at once.
    m_pageControl = pageControl;
    if (pageControl)
        pageControl->addPage(this);
}

int TTabSheet::pageIndex() const
{
    if (!m_pageControl)
        return -1;
    for (int i = 0; i < m_pageControl->pageCount(); ++i)
        if (m_pageControl->page(i) == this)
            return i;
    return -1;
}
