#pragma once

#include "tform.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class TSysDataModule;

namespace support {
class TestDatabase;
}

namespace shelltest {

// A modal-form step written against a pointer.
inline std::function<void(TForm&)> step(std::function<void(TForm*)> body)
{
    return [body = std::move(body)](TForm& form) { body(&form); };
}

// The component of a window by name and class; fails the test (throws) when it is missing.
template <class T>
T* part(QObject* window, const char* name)
{
    T* found = window->findChild<T*>(QString::fromLatin1(name));
    if (!found)
        throw std::runtime_error(std::string("no component ") + name);
    return found;
}

// The ADO connection string of the test database, and its Data Source and Initial Catalog.
QString connectionString(const support::TestDatabase& db);
QString dataSource(const support::TestDatabase& db);
QString catalog(const support::TestDatabase& db);

// A data module whose SysConnect is connected to the test database.
std::unique_ptr<TSysDataModule> connectedModule(const support::TestDatabase& db);

} // namespace shelltest
