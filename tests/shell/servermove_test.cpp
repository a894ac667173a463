// The server the client works on goes away and another takes its place (a standby promoted in
// the primary's place): the next statement reconnects to whichever server is listed and takes
// writes now, and the clerk is told, in their language, that the client works there now.
// Two names of the test server stand in for two servers: a folder holding a link to the server's
// socket, listed first, and the socket's own folder.
#include "language.h"
#include "scriptedprompts.h"
#include "sysdatamodule.h"
#include "tempdirs.h"
#include "testdatabase.h"

#include "connectionstring.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <libpq-fe.h>

#include <gtest/gtest.h>

namespace {

TEST(ServerMove, AReconnectionOnAnotherServerIsToldToTheClerk)
{
    support::TempDirs dirs;
    support::TestDatabase database;
    support::ScriptedPrompts prompts;
    db::ConnectionString text = db::ConnectionString::parse(QString::fromStdString(database.adoConnectionString()));
    const QList<db::ConnectionString::Endpoint> servers =
        db::ConnectionString::endpoints(text.value(QStringLiteral("Data Source")));
    if (servers.size() != 1 || !servers.first().host.startsWith(QLatin1Char('/')))
        GTEST_SKIP() << "needs the test server on a local socket";
    const QString folder = servers.first().host;
    const QString port = servers.first().port.isEmpty() ? QStringLiteral("5432") : servers.first().port;
    const QString socket = QStringLiteral("/.s.PGSQL.") + port;
    QTemporaryDir first;
    ASSERT_TRUE(QFile::link(folder + socket, first.path() + socket));
    text.setValue(QStringLiteral("Data Source"), first.path() + QLatin1Char(':') + port + QLatin1Char(',') + folder
                                                      + QLatin1Char(':') + port);

    TSysDataModule module;
    module.SysConnect.setConnectionString(text.toString());
    module.SysConnect.open();
    const QString before = first.path() + QLatin1Char(',') + port;
    const QString after = folder + QLatin1Char(',') + port;
    ASSERT_EQ(module.SysConnect.server(), before);

    // the first server goes away with the session; the next statement works on the second
    const auto endSession = [&] {
        database.exec("select pg_terminate_backend(" + std::to_string(PQbackendPID(module.SysConnect.rawHandle()))
                      + ", 10000)");
    };
    QFile::remove(first.path() + socket);
    endSession();
    prompts.clear();
    EXPECT_EQ(module.SysConnect.execute(QStringLiteral("select 1")), 1);
    EXPECT_EQ(module.SysConnect.server(), after);
    EXPECT_TRUE(prompts.texts().isEmpty()) << "told once the statement has run";
    QCoreApplication::processEvents();
    EXPECT_EQ(prompts.texts(),
              QStringList{QStringLiteral("與服務器 %1 的連接已經中斷,現已連接到服務器 %2,未保存的修改仍然保留......").arg(before, after)});

    // back on the first, in English
    WriteLanguage(QStringLiteral("lgenglish"));
    ASSERT_TRUE(QFile::link(folder + socket, first.path() + socket));
    endSession();
    prompts.clear();
    module.SysConnect.execute(QStringLiteral("select 1"));
    QCoreApplication::processEvents();
    EXPECT_EQ(prompts.texts(),
              QStringList{QStringLiteral("The connection to server %1 was lost; now connected to server %2. Unsaved changes are kept......")
                              .arg(after, before)});

    // a reconnection to the same server is nothing to tell
    endSession();
    prompts.clear();
    module.SysConnect.execute(QStringLiteral("select 1"));
    QCoreApplication::processEvents();
    EXPECT_TRUE(prompts.texts().isEmpty()) << prompts.texts().join(QLatin1Char('\n')).toStdString();
}

} // namespace
