// scripts/setpasswords (erpsetup passwords) against a database loaded from database/, which
// stores no password: the way a central server gets its users' and administrator's passwords.
#include "passwordhash.h"
#include "testdatabase.h"

#include <QProcess>
#include <QStringList>

#include <gtest/gtest.h>

#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>

namespace {

// What one run of the script left behind; exitCode is -1 if the script did not end by itself.
struct Outcome {
    int exitCode;
    QString out;
    QString err;
};

// Runs the script with its input on a pipe instead of a terminal. ERP_BUILD_DIR is added to a copy
// of the environment, so the test process keeps its own.
Outcome setPasswords(const QStringList& args, const QByteArray& input)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ERP_BUILD_DIR"), QStringLiteral(ERP_TEST_BUILD_DIR));
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(ERP_TEST_SOURCE_DIR "/scripts/setpasswords"), args);
    EXPECT_TRUE(process.waitForStarted());
    process.write(input);
    // Closing the channel gives the script an end of input, so a run with too few lines fails
    // instead of waiting for more.
    process.closeWriteChannel();
    // The limit is in milliseconds, one minute for a run.
    EXPECT_TRUE(process.waitForFinished(60000));
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()), QString::fromUtf8(process.readAllStandardError())};
}

QString stored(const support::TestDatabase& db, const std::string& sql)
{
    return QString::fromStdString(db.scalar(sql));
}

// Reads the table directly, so the tests judge what was stored and not what the script reported.
QString mask(const support::TestDatabase& db, const char* user)
{
    return stored(db, std::string("select usermask from zquser where usercode = '") + user + "'");
}

TEST(SetPasswords, StoresTheHashesOfThePasswordsReadOnePerLine)
{
    support::TestDatabase db;
    const QString database = QString::fromStdString(db.conninfo());
    // No user has a password yet, so --missing picks all three, and the lines go to admin, amy,
    // ben and then the administrator check. The third line ends in CR LF, and the CR must not
    // become part of the password.
    Outcome run = setPasswords({QStringLiteral("--missing"), QStringLiteral("--admin"), database},
                           QByteArray("Adm1n\nAmy pw\nb\xc3\xa9n\r\nBoss\n"));
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, QStringLiteral("admin\namy\nben\n(administrator)\n"));
    EXPECT_TRUE(core::passwordMatches(QStringLiteral("Adm1n"), mask(db, "admin")));
    EXPECT_TRUE(core::passwordMatches(QStringLiteral("Amy pw"), mask(db, "amy")));
    EXPECT_TRUE(core::passwordMatches(QStringLiteral("bén"), mask(db, "ben")));
    // the administrator check compares what is typed in capitals
    const QString admin = stored(db, "select admin from SysInf");
    EXPECT_TRUE(core::passwordMatches(QStringLiteral("BOSS"), admin));
    EXPECT_FALSE(core::passwordMatches(QStringLiteral("Boss"), admin));

    // nothing missing: nothing asked, nothing changed
    const QString amy = mask(db, "amy");
    // The input is empty, so a run that asked for anything would fail here.
    run = setPasswords({QStringLiteral("--missing"), database}, QByteArray());
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, QString());
    // Hashes are salted, so an equal text proves that the password was not hashed again.
    EXPECT_EQ(mask(db, "amy"), amy);

    // a plain value of an earlier installation counts as missing; named users come first
    db.exec("update zquser set usermask = 'plain' where usercode = 'ben'");
    // AMY finds the user amy, who gets a new password although she has one, because she is named.
    // She takes the first line and ben, picked by --missing, the second.
    run = setPasswords({QStringLiteral("--missing"), database, QStringLiteral("AMY")}, QByteArray("new amy\nnew ben\n"));
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, QStringLiteral("amy\nben\n"));
    EXPECT_TRUE(core::passwordMatches(QStringLiteral("new amy"), mask(db, "amy")));
    EXPECT_TRUE(core::passwordMatches(QStringLiteral("new ben"), mask(db, "ben")));
    // Without --admin the administrator's hash stays as the first run stored it.
    EXPECT_TRUE(core::passwordMatches(QStringLiteral("BOSS"), stored(db, "select admin from SysInf")));
}

TEST(SetPasswords, StoresNothingUnlessEveryPasswordIsGiven)
{
    support::TestDatabase db;
    const QString database = QString::fromStdString(db.conninfo());
    // Exit code 1 stands for a run that could not be carried out, such as too few lines, an
    // unknown user, an empty or unsuitable password or a database that cannot be reached. Code 2
    // stands for wrong arguments, such as no user named or an unknown option. Several cases give a
    // good password first and a bad one second, so a script that stored each one as it came would
    // be caught.
    const struct {
        QStringList args;
        QByteArray input;
        int exitCode;
    } cases[] = {
        {{database, QStringLiteral("amy"), QStringLiteral("ben")}, "one\n", 1},
        {{QStringLiteral("--admin"), database, QStringLiteral("amy")}, "one\n", 1},
        {{database, QStringLiteral("amy"), QStringLiteral("nosuch")}, "one\ntwo\n", 1},
        {{database, QStringLiteral("amy"), QStringLiteral("ben")}, "one\n\n", 1},
        {{database, QStringLiteral("amy")}, " one\n", 1},
        {{database, QStringLiteral("amy")}, "one \n", 1},
        // what the server's SCRAM check would drop, read as a blank, or refuse
        {{database, QStringLiteral("amy")}, "soft\xC2\xADhyphen\n", 1},
        {{database, QStringLiteral("amy"), QStringLiteral("ben")}, "good one\nzero\xE2\x80\x8Bwidth\n", 1},
        {{database, QStringLiteral("amy")}, "zero\xE2\x80\x8Bwidth\n", 1},
        {{database, QStringLiteral("amy")}, "\xEF\xBB\xBFmarked\n", 1},
        {{database, QStringLiteral("amy")}, "bell\x07\n", 1},
        {{database, QStringLiteral("amy")}, "\xD7\x90mixed\xD7\x91\n", 1},
        {{database, QStringLiteral("amy")}, "bad\xFFbyte\n", 1},
        {{database, QStringLiteral("amy")}, "ends\xE3\x80\x80\n", 1}, // an ideographic space
        {{QStringLiteral("dbname=erp_no_such_database"), QStringLiteral("amy")}, "one\n", 1},
        {{database}, "one\n", 2},
        {{QStringLiteral("--everyone"), database, QStringLiteral("amy")}, "one\n", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.join(QLatin1Char(' ')).toStdString() + " < " + c.input.toStdString());
        const Outcome run = setPasswords(c.args, c.input);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err.toStdString();
        EXPECT_EQ(run.out, QString());
        EXPECT_FALSE(run.err.isEmpty());
        // All cases share one database that starts without passwords, so both counts must still be
        // zero after each of them.
        EXPECT_EQ(db.scalar("select count(*) from zquser where usermask is not null"), "0");
        EXPECT_EQ(db.scalar("select count(*) from SysInf where admin is not null"), "0");
    }
}

// The script on a terminal of its own: answers each prompt in turn once it shows (after the
// answer before) and returns all the terminal showed, and the exit status.
std::pair<std::string, int> onTerminal(const std::vector<std::string>& args,
                                       const std::vector<std::pair<std::string, std::string>>& dialogue)
{
    const std::string script = ERP_TEST_SOURCE_DIR "/scripts/setpasswords";
    // execv takes pointers to non-const characters and needs a null pointer at the end. The
    // strings belong to script and args, which outlive the call.
    std::vector<char*> argv{const_cast<char*>(script.c_str())};
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    // Set before the fork, so the child inherits it; unlike in setPasswords, it also stays set in
    // the test process.
    qputenv("ERP_BUILD_DIR", ERP_TEST_BUILD_DIR);
    int terminal = -1;
    // The child gets a new terminal as its input, output and error, and the parent holds the other
    // end in terminal. Through it the script sees a real terminal and can turn the echo off.
    const pid_t child = forkpty(&terminal, nullptr, nullptr, nullptr);
    if (child == 0) {
        execv(script.c_str(), argv.data());
        // Reached only if execv fails; the copy of the test program must end here and not run on.
        _exit(127);
    }
    EXPECT_GT(child, 0);
    std::string shown;
    size_t next = 0;
    // The search starts behind the last prompt answered. Without it the second "The same again: "
    // would be found at the place of the first and answered too early.
    size_t from = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < deadline) {
        // Once the dialogue is used up nothing is searched for, and the loop only collects output
        // until the script ends.
        const size_t prompt = next < dialogue.size() ? shown.find(dialogue[next].first, from) : std::string::npos;
        if (prompt != std::string::npos) {
            from = prompt + dialogue[next].first.size();
            // The line feed stands for the Enter key, and an empty answer sends nothing else.
            const std::string answer = dialogue[next++].second + "\n";
            EXPECT_EQ(write(terminal, answer.data(), answer.size()), ssize_t(answer.size()));
        }
        pollfd p{terminal, POLLIN, 0};
        // Waits at most 100 milliseconds, so the deadline is looked at again even when the script
        // is silent.
        if (poll(&p, 1, 100) <= 0)
            continue;
        char buffer[512];
        const ssize_t n = read(terminal, buffer, sizeof buffer);
        // On Linux, reading this end fails once the other side has been closed, so an error here
        // is the normal end and not a failure.
        if (n <= 0)
            break; // the script has ended
        shown.append(buffer, size_t(n));
    }
    // Closing this end hangs up the script's terminal before the wait, which matters if the
    // deadline passed while it was still asking.
    close(terminal);
    int status = 0;
    waitpid(child, &status, 0);
    return {shown, WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

TEST(SetPasswords, OnATerminalAsksEachPasswordTwiceWithoutEcho)
{
    support::TestDatabase db;
    // Two entries that differ lead back to the first prompt, and an empty one is refused at once
    // without asking for it again. That makes four questions before the accepted pair for amy is
    // complete, counting its first entry, and two more for the administrator after it.
    const auto [shown, exitCode] = onTerminal({db.conninfo(), "amy", "--admin"},
                                              {{"Password of user amy: ", "first-try"},
                                               {"The same again: ", "other"},
                                               {"Password of user amy: ", ""},
                                               {"Password of user amy: ", "s3cret"},
                                               {"The same again: ", "s3cret"},
                                               {"Password of the administrator check: ", "b0ss"},
                                               {"The same again: ", "b0ss"}});
    EXPECT_EQ(exitCode, 0) << shown;
    EXPECT_NE(shown.find("The two entries differ."), std::string::npos) << shown;
    EXPECT_NE(shown.find("A password may not be empty."), std::string::npos) << shown;
    // A terminal with its echo on would return each answer among the output, so none of the typed
    // words may appear there.
    for (const char* typed : {"first-try", "other", "s3cret", "b0ss"})
        EXPECT_EQ(shown.find(typed), std::string::npos) << typed << " was shown: " << shown;
    EXPECT_TRUE(core::passwordMatches(QStringLiteral("s3cret"), mask(db, "amy")));
    // The administrator's entry b0ss is stored as the hash of its capitals, the same as when it is
    // read from a pipe.
    EXPECT_TRUE(core::passwordMatches(QStringLiteral("B0SS"), stored(db, "select admin from SysInf")));
}

} // namespace
