#pragma once

#include "control.h"

#include <QPointer>
#include <QWidget>

class TPageControl;

// A page of a TPageControl. Its caption is the tab's text; a page whose tabVisible is false
// keeps its place but shows no tab.
class TTabSheet : public QWidget, public ui::Control<TTabSheet> {
    Q_OBJECT
    Q_PROPERTY(QString caption READ caption WRITE setCaption)
public:
    explicit TTabSheet(QWidget* parent = nullptr);
    ~TTabSheet() override;

    QString caption() const { return m_caption; }
    void setCaption(const QString& caption);
    bool tabVisible() const { return m_tabVisible; }
    void setTabVisible(bool visible);
    TPageControl* pageControl() const { return m_pageControl; }
    void setPageControl(TPageControl* pageControl);
    int pageIndex() const;
    // called by a page control going away
    void forgetPageControl() { m_pageControl = nullptr; }

private:
    QString m_caption;
    bool m_tabVisible = true;
    QPointer<TPageControl> m_pageControl;
};
