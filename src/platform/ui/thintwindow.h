#pragma once

#include <QWidget>

// The window in which tool tips are shown once a hint window class is installed
// (TApplication::setHintWindowClass<T>()). A derived class changes how a hint is placed and
// painted by overriding activateHint(), calcHintRect() and paintEvent().
class THintWindow : public QWidget {
    Q_OBJECT
public:
    explicit THintWindow(QWidget* parent = nullptr);

    // The rectangle (at 0,0) that the hint text needs, at most maxWidth wide.
    virtual QRect calcHintRect(int maxWidth, const QString& hint) const;
    // Shows the hint over the given screen rectangle.
    virtual void activateHint(const QRect& rect, const QString& hint);
    void releaseHandle() { hide(); }

    QString hint() const { return m_hint; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_hint;
};
