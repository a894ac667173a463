/*
 * Cuts the last component off the cleaned path purely as text: /erp gives /, and a bare name such
 * as bin gives an empty string.
 */
#include "updatetarget.h"

#include <QDir>

namespace updater {

QString updateTarget(const QString& programDir)
{
    QString dir = QDir::cleanPath(QDir::fromNativeSeparators(programDir));
    if (dir.isEmpty() || dir == QLatin1String("/"))
        return dir;
    const int slash = dir.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return QString();
    if (slash == 0)
        return QStringLiteral("/");
    return dir.left(slash);
}

} // namespace updater
