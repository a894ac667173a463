#pragma once

#include <QString>
#include <QStringList>

namespace core {

// Starts a program on its own, not waiting for it and not tied to this process's end.
// Returns false when it cannot be started.
bool startDetached(const QString& program, const QStringList& arguments = {}, const QString& workingDir = {});

// Opens a web page or a mailto: address with the desktop's handler. Returns false on failure.
bool openUrl(const QString& url);

} // namespace core
