/*
 * Turns the test database's ADO connection string into what the shell tests ask for: the whole
 * string, two of its parsed values, or a data module already connected with it. Each call reads
 * the string from the database object again.
 */
#include "shelltesting.h"

#include "sysdatamodule.h"
#include "testdatabase.h"

#include "connectionstring.h"


namespace shelltest {

QString connectionString(const support::TestDatabase& db)
{
    return QString::fromStdString(db.adoConnectionString());
}

QString dataSource(const support::TestDatabase& db)
{
    return db::ConnectionString::parse(connectionString(db)).value(QStringLiteral("Data Source"));
}

QString catalog(const support::TestDatabase& db)
{
    return db::ConnectionString::parse(connectionString(db)).value(QStringLiteral("Initial Catalog"));
}

std::unique_ptr<TSysDataModule> connectedModule(const support::TestDatabase& db)
{
    auto module = std::make_unique<TSysDataModule>();
    module->SysConnect.setConnectionString(connectionString(db));
    module->SysConnect.open();
    return module;
}

} // namespace shelltest
