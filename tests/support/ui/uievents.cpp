/*
 * Lets a test drain Qt's event queue at a chosen point.
 */
#include "uievents.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

namespace support {

void flushEvents()
{
    // Handling one event may post others or schedule deletions, so a single pass could leave work
    // behind.
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

void runEventLoop(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
    flushEvents();
}

} // namespace support
