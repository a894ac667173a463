// erpsetup passwords: stores the password hashes of users and of the administrator check in
// the system's database. See kUsage.
#include "passwordsetup.h"

#include "passwordhash.h"
#include "saslprep.h"

#include <QList>
#include <QString>
#include <QStringDecoder>

#include <libpq-fe.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// The order of passwords promised here (pre-login role, USERs, --missing users, administrator) is
// the order in which setPasswords fills its targets; change both together, or piped input goes to
// the wrong names.
const char* const kUsage =
    "usage: erpsetup passwords [--login] [--admin] [--missing] DATABASE [USER...]\n"
    "       scripts/setpasswords [--login] [--admin] [--missing] DATABASE [USER...]\n"
    "\n"
    "Stores the passwords of users (zquser.usermask) and of the administrator check\n"
    "(SysInf.admin) as salted hashes. A user without a stored password cannot log in.\n"
    "In a database converted to a login per user (erp_rights_install) the passwords\n"
    "are those of the users' logins and of the check's login instead: only their\n"
    "SCRAM verifiers, computed here, reach the server.\n"
    "\n"
    "  DATABASE   the database's name, or a libpq connection string or URI, e.g.\n"
    "             'host=db1 port=5432 dbname=erp user=setup' or postgresql://setup@db1/erp;\n"
    "             the PG* environment and ~/.pgpass apply as usual\n"
    "  USER       user codes of zquser whose password is set, in the order given\n"
    "  --missing  also every user whose stored value is not a hash (none, or a plain\n"
    "             value of an earlier installation), in the order of their codes; in a\n"
    "             converted database every user whose login has no password yet\n"
    "  --admin    also the administrator password, last; the check turns what is typed\n"
    "             into capitals, so it is stored upper-cased\n"
    "  --login    (converted database only) first the password of the pre-login role,\n"
    "             the one credential the clerks' machines store\n"
    "\n"
    "On a terminal each password is asked twice, without echo. Otherwise the standard\n"
    "input gives one password per line, in the order above (the pre-login role, USERs,\n"
    "--missing users, the administrator). An empty password, one that begins or ends\n"
    "with a blank, one holding an invisible character (a soft hyphen, a zero-width\n"
    "space ...) and one that the server's SCRAM normalisation (SASLprep) refuses\n"
    "(control characters, mixed right-to-left text ...) are refused; a converted\n"
    "database stores the password as that normalisation gives it. Nothing is\n"
    "written unless every password was given and taken; all are written in one\n"
    "transaction. Each name set is printed on the standard output, the administrator\n"
    "as \"(administrator)\".\n"
    "\n"
    "erpsetup checkpassword reads passwords one per line and applies the same rules\n"
    "without storing anything (exit status 1 and the reason for the first refused).\n"
    "\n"
    "Exit status: 0 done (also when --missing finds nobody), 1 failure, 2 usage.\n";

// Carries a copy of the message, so a libpq error text outlives the connection it came from; the
// catch blocks at the end of the commands print it.
struct Failure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

using Conn = std::unique_ptr<PGconn, decltype(&PQfinish)>;
using Result = std::unique_ptr<PGresult, decltype(&PQclear)>;

// Runs one statement with its values sent apart from the SQL text, so they need no quoting.
// Anything but a finished command or a row set is thrown as Failure, so callers use the result
// without testing its status.
Result run(PGconn* conn, const char* sql, const std::vector<std::string>& params = {})
{
    // These pointers borrow from params, which must stay unchanged until PQexecParams returns.
    std::vector<const char*> values;
    for (const std::string& p : params)
        values.push_back(p.c_str());
    // The result is owned before its status is looked at, so a throw below still clears it. The
    // final 0 asks for values as text, which PQgetvalue's callers rely on.
    Result r(PQexecParams(conn, sql, int(values.size()), nullptr, values.data(), nullptr, nullptr, 0), &PQclear);
    const auto status = PQresultStatus(r.get());
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        throw Failure(PQerrorMessage(conn));
    return r;
}

// The terminal's echo, switched off while a password is typed and restored on every way out.
termios g_saved;
// True only while g_saved holds settings that still have to be put back, so restoreEcho can be
// called at any time, also twice.
bool g_echoOff = false;

void restoreEcho()
{
    if (g_echoOff) {
        // TCSAFLUSH also discards what was typed but not yet read by the program.
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &g_saved);
        g_echoOff = false;
    }
}

// Without this, Ctrl+C at a prompt would leave the user's shell without echo.
extern "C" void interrupted(int signal)
{
    restoreEcho();
    // The default action has to be back before the signal is raised again, or this handler would
    // be entered once more; the process then ends by the signal, as its parent expects.
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

// Gives nullopt only when the input ends with nothing read. An empty line is an empty string,
// which refusal() then rejects, and a last line without a newline still counts.
std::optional<std::string> readLine()
{
    std::string line;
    if (!std::getline(std::cin, line))
        return std::nullopt;
    // Input with Windows line ends: "abc\r" becomes "abc". Only one carriage return is dropped.
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return line;
}

// The echo goes off before the prompt shows, so nothing typed after the prompt is ever shown.
std::string askHidden(const std::string& prompt)
{
    termios quiet;
    // When standard input has no terminal settings to read, the echo is left alone and g_echoOff
    // stays false.
    if (tcgetattr(STDIN_FILENO, &g_saved) == 0) {
        quiet = g_saved;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        // The Enter key still shows as a line break, so the next prompt or message starts on its
        // own line.
        quiet.c_lflag |= ECHONL;
        g_echoOff = tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet) == 0;
    }
    std::fputs(prompt.c_str(), stderr);
    std::fflush(stderr);
    const std::optional<std::string> line = readLine();
    // Comes before the test for ended input, so the throw below leaves the terminal as it was.
    restoreEcho();
    if (!line)
        throw Failure("the input ended");
    return *line;
}

// Why a password cannot be stored, or an empty text. The login drops blanks around what is
// typed, so a password with them could never be typed. In a converted database the server
// checks the password by SCRAM, which normalises it first (SASLprep): a password that this
// normalisation refuses, or that holds a character it drops or reads as a blank where nothing
// shows, would not be the password its owner types, and is refused here.
// the text of a password's bytes, a byte order mark at the start kept as a character
QString passwordText(const std::string& password)
{
    // The same flags as in saslPrep, so the checks here see the same characters as it does.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    return decoder(QByteArray::fromStdString(password));
}

// The checks go from the plainest reason to the most technical, so the user reads the most helpful
// one. The upper flag must be the one later used for storing, since the text in capitals is what
// gets normalised.
std::string refusal(const std::string& password, bool upper = false)
{
    if (password.empty())
        return "A password may not be empty.";
    // Only the encoding is judged by this first call; its other outcomes are passed over. A
    // password of a lone soft hyphen is Empty here, but is reported below as holding the invisible
    // U+00AD.
    if (core::saslPrep(QByteArray::fromStdString(password)).outcome == core::SaslPrepared::InvalidUtf8)
        return "A password must be UTF-8 text.";
    const QString text = passwordText(password);
    if (text != text.trimmed())
        return "A password may not begin or end with a blank.";
    for (char32_t c : text.toUcs4())
        if (core::isInvisibleInPassword(c))
            return "A password may not hold an invisible character (" + core::codePointName(c).toStdString()
                + "): the server's password check drops it or reads it as a blank, so the password is not what"
                  " it shows.";
    // Capitals first, then SASLprep, in the same order as scramText, so the text judged is the
    // text stored.
    const core::SaslPrepared prepared = core::saslPrep((upper ? text.toUpper() : text).toUtf8());
    switch (prepared.outcome) {
    case core::SaslPrepared::Prepared:
        break;
    // Both cases are caught further up: bad bytes by the first call, and characters that map to
    // nothing by the invisible character loop. They are listed to complete the switch.
    case core::SaslPrepared::InvalidUtf8:
    case core::SaslPrepared::Empty:
        return "A password may not be empty.";
    case core::SaslPrepared::Prohibited:
        return "A password may not hold the character " + core::codePointName(prepared.character).toStdString()
            + ", which the server's password check (SASLprep) refuses.";
    case core::SaslPrepared::MixedBidi:
        return "A password may not mix right-to-left letters with left-to-right ones, nor begin or end"
               " right-to-left text with another character: the server's password check (SASLprep) refuses it.";
    }
    // Normalisation can bring in a blank that the typed text did not have: a leading U+00A8
    // (diaeresis) becomes a space followed by U+0308, which passes the first trim test and is
    // stopped here.
    if (prepared.text != prepared.text.trimmed())
        return "A password may not begin or end with a blank.";
    return {};
}

// The text whose SCRAM verifier is stored: the password as the server's SASLprep has it (what
// libpq would compute from the password as typed, too).
std::string scramText(const std::string& password, bool upper)
{
    // Expects a password that refusal() accepted with the same upper flag; for any other outcome
    // than Prepared, saslPrep leaves text empty.
    const QString text = passwordText(password);
    return core::saslPrep((upper ? text.toUpper() : text).toUtf8()).text.toStdString();
}

// Returns the password as typed; capitals and normalisation are applied when it is stored. A
// refused password and a mismatch each use up one of the three attempts, and after the third the
// whole command fails.
std::string askPassword(const std::string& whose, bool upper)
{
    for (int attempt = 0; attempt < 3; ++attempt) {
        const std::string first = askHidden("Password of " + whose + ": ");
        if (const std::string wrong = refusal(first, upper); !wrong.empty()) {
            std::fprintf(stderr, "%s\n", wrong.c_str());
            continue;
        }
        if (askHidden("The same again: ") == first)
            return first;
        std::fputs("The two entries differ.\n", stderr);
    }
    throw Failure("no password was given for " + whose);
}

// One password to set, of one of three kinds: a user (user filled), the pre-login role (user
// empty, preLogin true) or the administrator check (user empty, preLogin false). Since two kinds
// have an empty user, preLogin has to be tested first.
struct Target {
    std::string user; // empty for the administrator
    std::string label;
    std::string password;
    bool preLogin = false; // the pre-login role of a converted database
    // the administrator check compares what is typed in capitals
    bool upper() const { return user.empty() && !preLogin; }
};

// users of a converted database whose login has had no password set
const char* const kUsersWithoutLoginPassword =
    "select u.usercode::text, '' from zquser u "
    "where not exists (select 1 from SysPasswordSet p where p.usercode = u.usercode) order by u.usercode";

// the SCRAM verifier of a password, so the password itself never reaches the server
std::string scramVerifier(PGconn* conn, const std::string& password, const std::string& role)
{
    // Computed by libpq on this side with a random salt, so the same password gives a different
    // verifier each time. The algorithm is named here rather than left to the server's setting.
    char* text = PQencryptPasswordConn(conn, password.c_str(), role.c_str(), "scram-sha-256");
    if (!text)
        throw Failure(PQerrorMessage(conn));
    std::string result(text);
    PQfreemem(text);
    return result;
}

} // namespace

// Works in three stages: choose the targets, collect and check all their passwords, then write
// them in one transaction. An error in the first two stages therefore leaves the database
// untouched.
int setPasswords(const std::vector<std::string>& args)
{
    bool admin = false;
    bool missing = false;
    bool preLogin = false;
    std::vector<std::string> positional;
    // Options may stand anywhere among the arguments; what is left over is the database, then the
    // user codes.
    for (const std::string& a : args) {
        if (a == "--help" || a == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (a == "--admin")
            admin = true;
        else if (a == "--login")
            preLogin = true;
        else if (a == "--missing")
            missing = true;
        else if (a.size() > 1 && a[0] == '-') {
            std::fprintf(stderr, "erpsetup passwords: unknown option %s\n\n%s", a.c_str(), kUsage);
            return 2;
        } else
            positional.push_back(a);
    }
    // A database alone names nobody: "erp" is a usage error, while "erp --missing" goes on.
    if (positional.empty() || (positional.size() == 1 && !admin && !missing && !preLogin)) {
        std::fputs(kUsage, stderr);
        return 2;
    }

    try {
        // a plain name is a database name; a connection string or URI is taken as it stands
        const char* keywords[] = {"dbname", "fallback_application_name", nullptr};
        const char* values[] = {positional[0].c_str(), "erpsetup", nullptr};
        // The final 1 (expand_dbname) lets dbname hold a connection string or URI. A failed
        // attempt also returns an object, from which the error is read and which must still be
        // finished.
        Conn conn(PQconnectdbParams(keywords, values, 1), &PQfinish);
        if (PQstatus(conn.get()) != CONNECTION_OK)
            throw Failure(PQerrorMessage(conn.get()));
        // Server notices would otherwise be printed on stderr among the prompts.
        PQsetNoticeProcessor(conn.get(), [](void*, const char*) {}, nullptr);

        // a database converted to a login per user keeps no hashes: the server checks passwords
        const bool rolesScoped =
            std::string(PQgetvalue(run(conn.get(), "select count(*) from pg_tables where schemaname = 'public' "
                                                   "and tablename = 'sysrole'").get(), 0, 0)) != "0"
            && std::string(PQgetvalue(run(conn.get(), "select count(*) from SysRole").get(), 0, 0)) != "0";

        std::vector<Target> targets;
        // Keeps a user from being asked for twice: codes "A B A" give A and B, and --missing then
        // skips both.
        std::set<std::string> chosen;
        if (preLogin) {
            if (!rolesScoped)
                throw Failure("--login: the database has no login per user (erp_rights_install)");
            targets.push_back({{}, "the pre-login role", {}, true});
        }
        for (size_t i = 1; i < positional.size(); ++i) {
            Result found = run(conn.get(), "select usercode::text from zquser where usercode = $1", {positional[i]});
            if (PQntuples(found.get()) != 1)
                throw Failure("there is no user " + positional[i] + " in zquser");
            // The code as the server returns it, not as it was typed, is used for duplicates,
            // labels and the later update.
            const std::string code = PQgetvalue(found.get(), 0, 0);
            if (chosen.insert(code).second)
                targets.push_back({code, "user " + code, {}});
        }
        if (missing) {
            Result users = run(conn.get(), rolesScoped ? kUsersWithoutLoginPassword
                                                      : "select usercode::text, isnull(usermask::text, '') from zquser order by usercode");
            // Both queries return a code and a stored value, so one loop serves them; the one for
            // converted databases always gives an empty value.
            for (int row = 0; row < PQntuples(users.get()); ++row) {
                const std::string code = PQgetvalue(users.get(), row, 0);
                const QString stored = QString::fromUtf8(PQgetvalue(users.get(), row, 1)).trimmed();
                if (!core::isPasswordHash(stored) && chosen.insert(code).second)
                    targets.push_back({code, "user " + code, {}});
            }
        }
        if (admin) {
            // The update of SysInf further down has no where clause, so exactly one row is
            // required here.
            Result rows = run(conn.get(), "select count(*) from SysInf");
            if (std::string(PQgetvalue(rows.get(), 0, 0)) != "1")
                throw Failure("SysInf has no row: load database/ first");
            targets.push_back({{}, "the administrator check", {}});
        }

        const bool terminal = isatty(STDIN_FILENO);
        if (terminal) {
            std::signal(SIGINT, interrupted);
            std::signal(SIGTERM, interrupted);
        }
        // No transaction is open yet, so a slow typist holds no locks in the database.
        for (Target& t : targets) {
            if (terminal) {
                t.password = askPassword(t.label, t.upper());
            } else {
                // Piped input gets no second try: the next line belongs to the next target, so a
                // refused line ends the run.
                const std::optional<std::string> line = readLine();
                if (!line)
                    throw Failure("the input ended before the password of " + t.label);
                if (const std::string wrong = refusal(*line, t.upper()); !wrong.empty())
                    throw Failure("the password of " + t.label + ": " + wrong);
                t.password = *line;
            }
        }

        // From here a failure throws out of this block, which closes the connection, and the
        // server rolls the open transaction back.
        run(conn.get(), "begin");
        for (const Target& t : targets) {
            if (rolesScoped) {
                const std::string plain = scramText(t.password, t.upper());
                // The server's own functions name the role of each target, and the verifier is
                // made for that name.
                Result role = t.preLogin       ? run(conn.get(), "select erp_group_role('login')")
                              : t.user.empty() ? run(conn.get(), "select erp_group_role('sysadmin')")
                                               : run(conn.get(), "select erp_user_role($1)", {t.user});
                const std::string verifier = scramVerifier(conn.get(), plain,
                                                           PQgetvalue(role.get(), 0, 0));
                if (t.preLogin)
                    run(conn.get(), "select erp_set_login_password($1)", {verifier});
                else if (t.user.empty())
                    run(conn.get(), "select erp_set_admin_password($1)", {verifier});
                else
                    run(conn.get(), "select erp_set_password($1, $2)", {t.user, verifier});
                continue;
            }
            if (t.user.empty()) {
                // Hashed in capitals to match the administrator check: "Secret1" is stored as the
                // hash of "SECRET1".
                const QString upper = QString::fromUtf8(t.password.c_str()).toUpper();
                run(conn.get(), "update SysInf set admin = $1", {core::hashPassword(upper).toStdString()});
            } else {
                const QString plain = QString::fromUtf8(t.password.c_str());
                run(conn.get(), "update zquser set usermask = $1 where usercode::text = $2",
                    {core::hashPassword(plain).toStdString(), t.user});
            }
        }
        run(conn.get(), "commit");
        // Printed only after the commit succeeded, so a name on the standard output means a stored
        // password.
        for (const Target& t : targets)
            std::printf("%s\n", t.preLogin ? "(pre-login)" : t.user.empty() ? "(administrator)" : t.user.c_str());
        return 0;
    } catch (const std::exception& e) {
        restoreEcho();
        std::string message = e.what();
        // libpq ends its messages with a newline, which would split the line printed below.
        while (!message.empty() && message.back() == '\n')
            message.pop_back();
        std::fprintf(stderr, "erpsetup passwords: %s; nothing was stored\n", message.c_str());
        return 1;
    }
}

// Judges each line as a user's password, without the administrator's capitals. Stops at the first
// refusal; an empty input counts as success, but an empty line is refused.
int checkPasswords()
{
    int number = 0;
    while (const std::optional<std::string> line = readLine()) {
        ++number;
        if (const std::string wrong = refusal(*line); !wrong.empty()) {
            std::fprintf(stderr, "erpsetup checkpassword: the password on line %d: %s\n", number, wrong.c_str());
            return 1;
        }
    }
    return 0;
}

// The password is read and checked before the connection is opened, so bad input never reaches the
// server.
int setRolePassword(const std::vector<std::string>& args)
{
    if (args.size() != 2) {
        std::fputs("usage: erpsetup rolepassword DATABASE ROLE\n", stderr);
        return 2;
    }
    try {
        const std::string& role = args[1];
        std::string password;
        if (isatty(STDIN_FILENO)) {
            std::signal(SIGINT, interrupted);
            std::signal(SIGTERM, interrupted);
            password = askPassword("the login " + role, false);
        } else {
            const std::optional<std::string> line = readLine();
            if (!line)
                throw Failure("the input ended before the password of the login " + role);
            if (const std::string wrong = refusal(*line); !wrong.empty())
                throw Failure("the password of the login " + role + ": " + wrong);
            password = *line;
        }
        const char* keywords[] = {"dbname", "fallback_application_name", nullptr};
        const char* values[] = {args[0].c_str(), "erpsetup", nullptr};
        Conn conn(PQconnectdbParams(keywords, values, 1), &PQfinish);
        if (PQstatus(conn.get()) != CONNECTION_OK)
            throw Failure(PQerrorMessage(conn.get()));
        const std::string verifier = scramVerifier(conn.get(), scramText(password, false), role);
        // ALTER ROLE takes no parameters, so the role and the verifier are quoted into the
        // statement itself, one as an identifier, the other as a literal.
        char* name = PQescapeIdentifier(conn.get(), role.c_str(), role.size());
        char* literal = PQescapeLiteral(conn.get(), verifier.c_str(), verifier.size());
        // A null from either quoting call leaves the statement empty, which is reported after both
        // buffers are freed.
        const std::string sql = name && literal ? "alter role " + std::string(name) + " password " + literal : std::string();
        PQfreemem(name);
        PQfreemem(literal);
        if (sql.empty())
            throw Failure(PQerrorMessage(conn.get()));
        // A single statement commits by itself, so no begin or commit is needed.
        run(conn.get(), sql.c_str());
        return 0;
    } catch (const std::exception& e) {
        restoreEcho();
        std::string message = e.what();
        while (!message.empty() && message.back() == '\n')
            message.pop_back();
        std::fprintf(stderr, "erpsetup rolepassword: %s; nothing was stored\n", message.c_str());
        return 1;
    }
}
