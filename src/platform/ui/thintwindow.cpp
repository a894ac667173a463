/*
 * Shows hint text in a window that takes neither activation nor mouse input. calcHintRect() sizes
 * the box, activateHint() stores the text and shows it, and paintEvent() draws it.
 */
#include "thintwindow.h"

#include "tcolor.h"

#include <QPainter>

THintWindow::THintWindow(QWidget* parent)
    : QWidget(parent, Qt::ToolTip | Qt::FramelessWindowHint)
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setObjectName(QStringLiteral("HintWindow"));
}

QRect THintWindow::calcHintRect(int maxWidth, const QString& hint) const
{
    QRect r = fontMetrics().boundingRect(QRect(0, 0, maxWidth, 0), Qt::TextWordWrap | Qt::TextShowMnemonic, hint);
    r.moveTo(0, 0);
    // Leaves room for the inset in paintEvent(): text of 100 by 13 gets a 106 by 15 box.
    r.setWidth(r.width() + 6);
    r.setHeight(r.height() + 2);
    return r;
}

void THintWindow::activateHint(const QRect& rect, const QString& hint)
{
    m_hint = hint;
    setGeometry(rect);
    show();
    raise();
    update();
}

void THintWindow::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), ui::toQColor(ui::clInfoBk));
    p.setPen(ui::toQColor(ui::clInfoText));
    p.drawText(rect().adjusted(2, 1, -2, -1), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, m_hint);
}
