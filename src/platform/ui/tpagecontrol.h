#pragma once

#include "control.h"

#include <QTabWidget>

class TTabSheet;

// Pages with tabs. A TTabSheet created with the page control as parent becomes its last page.
// A page whose tab is hidden keeps its place and shows when it is made the active page.
class TPageControl : public QTabWidget, public ui::Control<TPageControl> {
    Q_OBJECT
public:
    explicit TPageControl(QWidget* parent = nullptr);
    ~TPageControl() override;

    int pageCount() const;
    TTabSheet* page(int index) const;
    TTabSheet* activePage() const;
    void setActivePage(TTabSheet* page);
    int activePageIndex() const;
    void setActivePageIndex(int index);

    // used by TTabSheet
    void addPage(TTabSheet* page);
    void removePage(TTabSheet* page);
    void pageChanged(TTabSheet* page);

private:
    QList<TTabSheet*> m_pages; // all pages, also those whose tab is hidden
};
