// A primary and a streaming standby on this machine, set up by scripts/centralserver as the
// README tells an administrator, with synchronous replication; a clerk saves purchase orders on
// the primary; the primary is lost, the standby promoted (the README's failover steps); the
// clerk's next save goes through on the new primary, the clerk is told, and no order reported
// saved is missing there.
//
// Needs root (the clusters are the server's own, made with pg_createcluster on free ports) and
// skips otherwise; both clusters, their folders and files go again at the end.
#include "documentwindows.h"
#include "tf_insert.h"
#include "tf_moduleinsert.h"

#include "modalscript.h"
#include "scriptedprompts.h"
#include "tempdirs.h"

#include "formdispatcher.h"
#include "serverlogin.h"
#include "sysdatamodule.h"

#include "tvqadoquery.h"

#include "connectionstring.h"
#include "field.h"
#include "query.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <libpq-fe.h>

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>

namespace {

// exitCode keeps -1 for a program that did not start or was ended by a signal, so a comparison
// with an expected exit code fails for these too.
struct Outcome {
    int exitCode = -1;
    QString output;
};

// Runs one program to its end with a time limit and gives back its exit code with stdout and
// stderr merged in one text, so a failed assertion can print what the tool complained about.
Outcome runProgram(const QString& program, const QStringList& args, const QByteArray& input = {},
                   const QStringList& environment = {})
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The variables of the test run itself would steer psql and the script to another server or
    // another user. They go before the caller's pairs are put in, so a PGPORT given in environment
    // stays.
    env.remove(QStringLiteral("PGHOST"));
    env.remove(QStringLiteral("PGUSER"));
    env.remove(QStringLiteral("PGPORT"));
    // Each pair is split at its first "=": "A=b=c" sets A to "b=c".
    for (const QString& pair : environment)
        env.insert(pair.section(QLatin1Char('='), 0, 0), pair.section(QLatin1Char('='), 1));
    process.setProcessEnvironment(env);
    process.start(program, args);
    if (!process.waitForStarted(10000))
        return {-1, program + QStringLiteral(" did not start")};
    process.write(input);
    // Closing the channel gives a program that reads its standard input an end of file after the
    // given lines, instead of leaving it waiting for more.
    process.closeWriteChannel();
    process.waitForFinished(240000);
    Outcome out;
    out.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    out.output = QString::fromUtf8(process.readAll());
    return out;
}

// A port counts as taken if there is a PostgreSQL socket file for it or if it can't be bound on
// the loopback address. The file check also finds a server that listens on its Unix socket alone.
bool portFree(int port)
{
    if (QFile::exists(QStringLiteral("/var/run/postgresql/.s.PGSQL.%1").arg(port)))
        return false;
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(uint16_t(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool free = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return free;
}

// The first value of a statement on one of the clusters, as the server's postgres user; empty
// when it fails.
QString onCluster(int port, const QString& database, const QString& sql)
{
    // -X leaves out a psqlrc, and -tAq drops headings, alignment and notes, so the output is the
    // bare value and the tests can compare it with a plain string such as "f" or "1".
    const Outcome out = runProgram(QStringLiteral("runuser"),
                                   {QStringLiteral("-u"), QStringLiteral("postgres"), QStringLiteral("--"),
                                    QStringLiteral("psql"), QStringLiteral("-X"), QStringLiteral("-tAq"),
                                    QStringLiteral("-p"), QString::number(port), QStringLiteral("-d"), database,
                                    QStringLiteral("-c"), sql});
    return out.exitCode == 0 ? out.output.trimmed() : QString();
}

// Holds two clusters for one test. SetUp makes and starts both as ordinary, independent servers
// with TLS; turning one into the standby of the other is left to the test, through
// centralserver(). connectClerk(), newOrder() and save() act as the client and share module and
// m_list, so connectClerk() has to come first. TearDown also runs after a skip or a failed
// assertion in SetUp and goes by the made flags.
class StandbyServer : public ::testing::Test {
protected:
    // made turns true once pg_createcluster has succeeded; TearDown drops no cluster without it.
    struct Cluster {
        QString name;
        int port = 0;
        bool made = false;
    };

    void SetUp() override
    {
        // The skips come before anything is created, so TearDown then finds both made flags false.
        if (::geteuid() != 0)
            GTEST_SKIP() << "makes clusters of the server's own: run as root";
        if (runProgram(QStringLiteral("pg_lsclusters"), {QStringLiteral("-h")}).exitCode != 0)
            GTEST_SKIP() << "needs the server's cluster tools (postgresql-common)";
        const QStringList versions = QDir(QStringLiteral("/usr/lib/postgresql")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        ASSERT_FALSE(versions.isEmpty());
        // entryList sorts by name, so of the folders 15 and 16 the last one, 16, is taken.
        m_version = versions.last();
        // Runs before the ports are listed, so a port held by a dropped leftover is free again for
        // this run. It needs m_version, from which removeFolders builds its paths.
        dropLeftovers();

        // the servers' certificate, its own CA (verify-full against "localhost")
        m_files.setAutoRemove(true);
        // QTemporaryDir makes the folder for its owner alone, here root. The servers run as
        // postgres and have to get into it to read the certificate and the key.
        QFile::setPermissions(m_files.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                                  | QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther
                                                  | QFileDevice::ExeOther);
        m_cert = m_files.filePath(QStringLiteral("server.crt"));
        const QString key = m_files.filePath(QStringLiteral("server.key"));
        // One self-signed pair serves both clusters, and the same certificate is handed to the
        // standby as --ca. -nodes leaves the key without a passphrase, so a server can start with
        // nobody there to type one.
        const Outcome made = runProgram(QStringLiteral("openssl"),
                                        {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                                         QStringLiteral("rsa:2048"), QStringLiteral("-nodes"), QStringLiteral("-keyout"), key,
                                         QStringLiteral("-out"), m_cert, QStringLiteral("-subj"), QStringLiteral("/CN=localhost"),
                                         QStringLiteral("-days"), QStringLiteral("2")});
        ASSERT_EQ(made.exitCode, 0) << made.output.toStdString();
        ASSERT_EQ(runProgram(QStringLiteral("chown"), {QStringLiteral("postgres:postgres"), m_cert, key}).exitCode, 0);
        // PostgreSQL refuses to start with a key of its own user that the group or others can
        // read.
        QFile::setPermissions(key, QFileDevice::ReadOwner | QFileDevice::WriteOwner);

        // a port no cluster of the machine is configured for, also one that is down now
        QList<int> taken;
        // Captures the third column: from "16 main 5432 online ..." it takes 5432.
        static const QRegularExpression portOf(QStringLiteral("^\\S+\\s+\\S+\\s+(\\d+)\\s"), QRegularExpression::MultilineOption);
        for (auto it = portOf.globalMatch(runProgram(QStringLiteral("pg_lsclusters"), {QStringLiteral("-h")}).output); it.hasNext();)
            taken << it.next().captured(1).toInt();
        int port = 5441;
        for (Cluster* c : {&m_primary, &m_standby}) {
            // The process id in the name, as in erp_sb_4711_p and erp_sb_4711_s, keeps parallel
            // runs apart and lets dropLeftovers see whether the run that made a cluster is still
            // alive.
            c->name = QStringLiteral("erp_sb_%1_%2").arg(::getpid()).arg(c == &m_primary ? QLatin1Char('p') : QLatin1Char('s'));
            // another run may take a free port at the same moment: then the next one
            Outcome created;
            for (int attempt = 0; attempt < 5 && !c->made; ++attempt) {
                // The search goes on where the last one ended. With 5441 taken the primary gets
                // 5442, and the standby's search starts at 5443.
                while (port < 5600 && (taken.contains(port) || !portFree(port)))
                    ++port;
                c->port = port++;
                created = runProgram(QStringLiteral("pg_createcluster"), {m_version, c->name, QStringLiteral("-p"), QString::number(c->port)});
                c->made = created.exitCode == 0;
            }
            // A failure here ends SetUp and the test body is not run; TearDown still drops the
            // cluster that was made before.
            ASSERT_TRUE(c->made) << created.output.toStdString();
            QFile conf(QStringLiteral("/etc/postgresql/%1/%2/postgresql.conf").arg(m_version, c->name));
            // Appending is enough to override the lines pg_createcluster wrote, since the last
            // occurrence of a setting in postgresql.conf counts. It has to be done before the
            // start below, which reads the file.
            ASSERT_TRUE(conf.open(QIODevice::Append));
            conf.write(QStringLiteral("ssl = on\nssl_cert_file = '%1'\nssl_key_file = '%2'\n").arg(m_cert, key).toUtf8());
            conf.close();
            const Outcome started = runProgram(QStringLiteral("pg_ctlcluster"), {m_version, c->name, QStringLiteral("start")});
            ASSERT_EQ(started.exitCode, 0) << started.output.toStdString();
        }
    }

    // Goes from the client to the servers: first the windows, then the connection they work on,
    // then the clusters. Deleting a null pointer does nothing, so a test that opened no window
    // needs no special case.
    void TearDown() override
    {
        delete CurrentEntryWindow();
        delete m_list.data();
        module.SysConnect.close();
        for (Cluster* c : {&m_primary, &m_standby}) {
            if (!c->made)
                continue;
            // --stop also ends a server that is still running, as the promoted standby is at the
            // end of the test.
            runProgram(QStringLiteral("pg_dropcluster"), {QStringLiteral("--stop"), m_version, c->name});
            removeFolders(c->name);
        }
    }

    // what an earlier run that ended without its clean-up left
    void dropLeftovers()
    {
        const QString list = runProgram(QStringLiteral("pg_lsclusters"), {QStringLiteral("-h")}).output;
        // From "16 erp_sb_4711_p 5441 down ..." it captures the version 16, the name erp_sb_4711_p
        // and the process id 4711.
        static const QRegularExpression mine(QStringLiteral("^(\\S+)\\s+(erp_sb_(\\d+)_[ps])\\s"),
                                             QRegularExpression::MultilineOption);
        for (auto it = mine.globalMatch(list); it.hasNext();) {
            const auto m = it.next();
            // A folder /proc/4711 means that a process with this id exists, so its clusters are
            // left alone.
            if (QFile::exists(QStringLiteral("/proc/") + m.captured(3)))
                continue; // another run's, still going
            runProgram(QStringLiteral("pg_dropcluster"), {QStringLiteral("--stop"), m.captured(1), m.captured(2)});
            removeFolders(m.captured(2));
        }
    }

    // Clears what can remain after pg_dropcluster: the configuration folder, the data folder, and
    // folders beside it named like erp_sb_4711_s.before-standby-..., which are not part of the
    // cluster pg_dropcluster knows. A folder that is already gone is no error.
    void removeFolders(const QString& name) const
    {
        QDir(QStringLiteral("/etc/postgresql/%1/%2").arg(m_version, name)).removeRecursively();
        const QDir data(QStringLiteral("/var/lib/postgresql/") + m_version);
        for (const QString& aside : data.entryList({name + QStringLiteral(".before-standby-*")}, QDir::Dirs))
            QDir(data.filePath(aside)).removeRecursively();
        QDir(data.filePath(name)).removeRecursively();
    }

    // Runs the script against the cluster on the given port; input holds the passwords, one on a
    // line, as an administrator would type them.
    Outcome centralserver(const QStringList& args, const QByteArray& input, int port)
    {
        return runProgram(QStringLiteral(ERP_SOURCE_TREE "/scripts/centralserver"), args, input,
                          {QStringLiteral("PGPORT=%1").arg(port), QStringLiteral("ERP_PWHASH_COST=min"),
                           QStringLiteral("ERP_BUILD_DIR=" ERP_BUILD_TREE)});
    }

    // The extra arguments go last: "stop" with {"-m", "immediate"} becomes pg_ctlcluster 16
    // erp_sb_4711_p stop -m immediate.
    Outcome cluster(const Cluster& c, const QString& action, const QStringList& more = {})
    {
        return runProgram(QStringLiteral("pg_ctlcluster"), QStringList{m_version, c.name, action} + more);
    }

    // the clerk's client, as the connection dialog and the login leave it: both servers named
    void connectClerk()
    {
        // The primary stands first, the standby second. With both in the connection string, the
        // client has a second server to turn to once the first is gone.
        const QString both = QStringLiteral("localhost:%1,localhost:%2").arg(m_primary.port).arg(m_standby.port);
        // %1 occurs twice, so the database name fills both the login role and the catalog. Pre-Pw
        // and amy-pw are among the lines the test gives to centralserver, and have to stay the
        // same in both places.
        const QString preLogin = QStringLiteral("Provider=PostgreSQL;Password=Pre-Pw;Persist Security Info=True;"
                                                "User ID=%1:login;Initial Catalog=%1;Data Source=%2;SSL Mode=require")
                                     .arg(kDatabase, both);
        module.SysConnect.setConnectionString(
            serverlogin::connectionStringFor(preLogin, serverlogin::userRole(kDatabase, QStringLiteral("amy")),
                                             QStringLiteral("amy-pw")));
        module.SysConnect.open();
        // The query is closed first, so that opening it again runs it for amy on the connection
        // just opened.
        module.Q_UserLib.close();
        module.Q_UserLib.paramByName(QStringLiteral("usercode")).setValue(QStringLiteral("amy"));
        module.Q_UserLib.open();
        RegisterDocumentWindows();
    }

    // a new purchase order with two lines, from the list as the menu opens it; not saved yet
    Tf_moduleinsert* newOrder(const QString& number)
    {
        // The list is opened once and used again for later orders. m_list is a QPointer and turns
        // null if the window is deleted elsewhere; the list is then opened anew.
        if (!m_list) {
            db::Query type(&module.SysConnect);
            type.setSql(QStringLiteral("select trim(type) from form where name='fPurchaseOrders' limit 1"));
            type.open();
            m_list = qobject_cast<TF_insert*>(OpenFormWindow(QStringLiteral("fPurchaseOrders"), type.field(0)->asString(),
                                                             QStringLiteral("list"), QString()));
            if (!m_list)
                return nullptr;
        }
        m_list->TbinsertClick();
        // The cast gives null both when no entry window came up and when it is of another class.
        // Callers have to check for null before they use or save the order.
        auto* window = qobject_cast<Tf_moduleinsert*>(CurrentEntryWindow());
        if (!window)
            return nullptr;
        window->q_m->fieldByName(QStringLiteral("po_no"))->setAsString(number);
        window->q_m->fieldByName(QStringLiteral("supp_code"))->setAsString(QStringLiteral("S001"));
        // The header fields are filled before the step to the lines; if that step is refused,
        // there is no order to give back.
        if (!window->EnterLines())
            return nullptr;
        // Gives PT-CK13 the quantity 1 and PT-NT06 the quantity 2. The test later counts exactly
        // these two lines for each order.
        int qty = 1;
        for (const char* item : {"PT-CK13", "PT-NT06"}) {
            window->Q_d->append();
            window->Q_d->fieldByName(QStringLiteral("item_code"))->setAsString(QString::fromLatin1(item));
            window->Q_d->fieldByName(QStringLiteral("qty"))->setAsString(QString::number(qty++));
            window->Q_d->post();
        }
        return window;
    }

    // saves the window's order and closes the window; whether the save was taken
    bool save(Tf_moduleinsert* window)
    {
        // From here on prompts holds what this save alone brings up. A failed assertion prints the
        // last text, and the failover check compares the whole list.
        prompts.clear();
        window->ebpostClick();
        // The result has to be read before the window is deleted. The caller's pointer is dead
        // after save() returns, whether the save was taken or not.
        const bool saved = window->LastWriteSucceeded();
        delete window;
        return saved;
    }

    static inline const QString kDatabase = QStringLiteral("erp_sb");

    QString m_version;
    Cluster m_primary, m_standby;
    // Both servers' configuration points into this folder. As a member it is removed after
    // TearDown, when the clusters are gone.
    QTemporaryDir m_files;
    QString m_cert;
    // dirs and prompts are declared before module, so they are in place when it is constructed and
    // stay until it is destroyed.
    support::TempDirs dirs;
    support::ScriptedPrompts prompts;
    TSysDataModule module;
    QPointer<TF_insert> m_list;
};

// The steps build on each other: ASSERT stands where the rest would make no sense after a failure,
// EXPECT where the test can go on and show more.
TEST_F(StandbyServer, AfterTheFailoverTheClerksNextSaveGoesThroughAndNoSavedOrderIsMissing)
{
    // the central server on the primary: the database, a login per user, the passwords
    Outcome out = centralserver({QStringLiteral("--database"), kDatabase},
                                "Pre-Pw\nadmin-pw\namy-pw\nben-pw\nCHECK-PW\n", m_primary.port);
    ASSERT_EQ(out.exitCode, 0) << out.output.toStdString();

    // a standby the primary does not let in yet: refused, and nothing changed there
    const QString standbyCluster = m_version + QLatin1Char('/') + m_standby.name;
    // The address names the primary, while the port passed to centralserver is that of the cluster
    // to be turned into the standby.
    const QString primaryAddress = QStringLiteral("localhost:%1").arg(m_primary.port);
    out = centralserver({QStringLiteral("--standby"), primaryAddress, QStringLiteral("--cluster"), standbyCluster,
                         QStringLiteral("--ca"), m_cert},
                        "Repl-Pw\n", m_standby.port);
    EXPECT_EQ(out.exitCode, 1) << out.output.toStdString();
    EXPECT_TRUE(out.output.contains(QStringLiteral("nothing was changed"))) << out.output.toStdString();
    // "f" shows that the cluster still runs as a server of its own; a cluster that was down would
    // give an empty string.
    EXPECT_EQ(onCluster(m_standby.port, QStringLiteral("postgres"), QStringLiteral("select pg_is_in_recovery()")), "f");

    // the README's steps: on the primary, then on the standby
    out = centralserver({QStringLiteral("--primary"), QStringLiteral("127.0.0.1"), QStringLiteral("--synchronous")},
                        "Repl-Pw\n", m_primary.port);
    ASSERT_EQ(out.exitCode, 0) << out.output.toStdString();
    // The same call as the refused one above. The step on the primary in between is what makes it
    // succeed now.
    out = centralserver({QStringLiteral("--standby"), primaryAddress, QStringLiteral("--cluster"), standbyCluster,
                         QStringLiteral("--ca"), m_cert},
                        "Repl-Pw\n", m_standby.port);
    ASSERT_EQ(out.exitCode, 0) << out.output.toStdString();
    EXPECT_TRUE(out.output.contains(QStringLiteral("Server  Name:  localhost,%1,").arg(m_primary.port))) << out.output.toStdString();
    // One row is expected, for the one standby. Joined with ||, the boolean ssl reads "true" and
    // not psql's "t". "sync" matters for the end of the test: a commit is reported to the client
    // after the standby has confirmed it, so a saved order survives the loss of the primary.
    EXPECT_EQ(onCluster(m_primary.port, QStringLiteral("postgres"),
                        QStringLiteral("select sync_state || '/' || ssl from pg_stat_replication r "
                                       "join pg_stat_ssl s using (pid)")),
              "sync/true");
    // The user was created on the primary alone, so finding it here shows that the data came over
    // and that the standby answers reads.
    EXPECT_EQ(onCluster(m_standby.port, kDatabase, QStringLiteral("select count(*) from zquser where usercode = 'amy'")), "1");

    // the clerk saves orders on the primary
    connectClerk();
    // The client has to start on the primary, or stopping that server would not touch its
    // connection. server() writes the port after a comma, the connection string after a colon.
    ASSERT_EQ(module.SysConnect.server(), QStringLiteral("localhost,%1").arg(m_primary.port));
    QStringList saved;
    for (int i = 1; i <= 4; ++i) {
        const QString number = QStringLiteral("PO-SB%1").arg(i);
        Tf_moduleinsert* window = newOrder(number);
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(save(window)) << prompts.lastText().toStdString();
        // A number is listed after its save was reported as taken, so saved is exactly what the
        // clerk was promised.
        saved << number;
    }
    // and has the next one in hand when the primary is lost
    Tf_moduleinsert* pending = newOrder(QStringLiteral("PO-SB5"));
    ASSERT_NE(pending, nullptr);
    // An immediate stop skips the orderly shutdown and breaks the open connections, as a crash
    // would. The pending order is still in its window and has not been sent.
    out = cluster(m_primary, QStringLiteral("stop"), {QStringLiteral("-m"), QStringLiteral("immediate")});
    ASSERT_EQ(out.exitCode, 0) << out.output.toStdString();
    // Until it is promoted, the standby refuses writes, and the pending save could not succeed on
    // it.
    out = cluster(m_standby, QStringLiteral("promote"));
    ASSERT_EQ(out.exitCode, 0) << out.output.toStdString();

    // the save goes through on the new primary; the clerk is told where the client works now
    ASSERT_TRUE(save(pending)) << prompts.lastText().toStdString();
    // Joined with ":2,", the five numbers give the text expected from the query below:
    // PO-SB1:2,PO-SB2:2 and so on up to PO-SB5:2, each order with its two lines.
    saved << QStringLiteral("PO-SB5");
    EXPECT_EQ(module.SysConnect.server(), QStringLiteral("localhost,%1").arg(m_standby.port));
    // Lets anything still queued in the event loop run, so that a message posted for later is in
    // prompts before the comparison.
    QCoreApplication::processEvents();
    // Compares the whole list: the clerk gets this one message and no other. It names the lost
    // server first, then the new one, and says that unsaved changes are kept.
    EXPECT_EQ(prompts.texts(), QStringList{QStringLiteral("與服務器 localhost,%1 的連接已經中斷,現已連接到服務器 localhost,%2,"
                                                          "未保存的修改仍然保留......")
                                               .arg(m_primary.port)
                                               .arg(m_standby.port)});

    // every order reported saved is on the new primary, with its lines; and it takes the next
    EXPECT_EQ(onCluster(m_standby.port, kDatabase,
                        QStringLiteral("select string_agg(trim(po_no) || ':' || (select count(*) from poline l "
                                       "where l.po_no = p.po_no), ',' order by po_no) from po p where po_no like 'PO-SB%'")),
              saved.join(QStringLiteral(":2,")) + QStringLiteral(":2"));
    // Uses the list window that was opened while the old primary was still running, so it also has
    // to work over the new connection.
    Tf_moduleinsert* next = newOrder(QStringLiteral("PO-SB6"));
    ASSERT_NE(next, nullptr);
    // The old primary is down, so this commit has no standby behind it; the new primary must not
    // wait for one.
    EXPECT_TRUE(save(next)) << prompts.lastText().toStdString();
    EXPECT_EQ(onCluster(m_standby.port, kDatabase, QStringLiteral("select count(*) from po where po_no = 'PO-SB6'")), "1");
}

} // namespace
