#include "tf_hintwindow.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <QPainter>
#include <QToolTip>

TF_HintWindow::TF_HintWindow(QWidget* parent)
    : THintWindow(parent)
{
    setObjectName(QStringLiteral("F_HintWindow"));
    // the desktop's tool-tip font and colours, measured in the font it is painted in
    setFont(QToolTip::font());
    setPalette(QToolTip::palette());
}

TF_HintWindow::~TF_HintWindow()
{
    clearMask();
}

void TF_HintWindow::activateHint(const QRect& rect, const QString& hint)
{
    QRect bounds = rect;
    bounds.setWidth(rect.width() + fontMetrics().horizontalAdvance(QStringLiteral("WWW")) + kExtraWidth);
    bounds.setHeight(rect.height() + kExtraHeight);
    // whole on the screen: a hint that would reach below the edge (the bottom tool bar's) goes
    // above the point it was asked for, and one that would pass a side moves in
    if (QScreen* screen = QGuiApplication::screenAt(rect.topLeft()) ? QGuiApplication::screenAt(rect.topLeft())
                                                                      : QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        if (bounds.bottom() > area.bottom())
            bounds.moveBottom(qMax(area.top() + bounds.height() - 1, rect.top() - kAboveGap));
        if (bounds.right() > area.right())
            bounds.moveRight(area.right());
        if (bounds.left() < area.left())
            bounds.moveLeft(area.left());
        if (bounds.top() < area.top())
            bounds.moveTop(area.top());
    }
    setGeometry(bounds);
    clearMask();
    m_region = QRegion(0, 0, bounds.width(), bounds.height(), QRegion::Ellipse);
    setMask(m_region);
    THintWindow::activateHint(bounds, hint);
}

void TF_HintWindow::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::ToolTipBase));
    // an outline, so that the ellipse shows on a window of the same colour
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(palette().color(QPalette::Dark));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    p.setPen(palette().color(QPalette::ToolTipText));
    p.setFont(font());
    // The text block starts 18 pixels down: centred across, and from there downwards, since a
    // wrapped text has no vertical centre of its own.
    const QRect text = rect().translated(0, kTextTop);
    p.drawText(text, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, hint());
}
