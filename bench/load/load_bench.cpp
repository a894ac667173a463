// Load check of one server: simulated clerks, each on a connection of its own, keep the
// purchase-order list open and save purchase orders of 50 lines (lines first, then the header, and
// the booking row the order counts on, in one transaction, as the entry window saves) for a while.
// The list is live, as in the client: every clerk holds a listening session of its own on the
// channels of the tables the list shows (erp_live_po, erp_live_supplier) and, before each save,
// reads the keys the server notified again through the list's own statement.
// With the history triggers and the stock ledger of the installation in place (checked at the
// start), the bench runs one clerk alone and the first clerk count on the database owner's login
// as a shared login, then installs the rights on the server (erp_rights_install: grants from the
// rights, the status and closing triggers) and runs each clerk count on a login of its own.
// Per phase it reports orders per second, the median and 95th-percentile save, the live re-reads,
// the conflict retries by the row they met on and why, and what the server's sessions waited on
// (pg_stat_activity sampled during the phase; lock waits with the statement that waited).
// At the end it checks that no update was lost: every order saved is there with its 50 lines and
// their sum, and the booking rows moved by exactly what the clerks booked (their updates meet on
// five rows, so the optimistic check of the batch update is exercised).
//
//   load_bench [seconds per phase, default 10] [clerk counts, default 20,50,100]

#include "connection.h"
#include "error.h"
#include "field.h"
#include "query.h"
#include "testdatabase.h"

#include <QString>
#include <QStringList>

#include <libpq-fe.h>

#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kLines = 50;
const char* const kStockItems[] = {"PT-BR6201", "PT-BR6203", "PT-BR6205", "PT-BT0620", "PT-BT0825"};

const char* const kListSql = "select h.po_no, h.po_date, h.supp_code, s.supp_name, h.status, h.remark "
                             "from po h join supplier s on s.supp_code = h.supp_code ";
// the tables the list shows: their channels
const char* const kListChannels[] = {"erp_live_po", "erp_live_supplier"};

double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// how a clerk logs in: the connection string of the application and libpq's for the listening session
struct Login {
    QString connection;
    std::string conninfo;
};

using PgConn = std::unique_ptr<PGconn, decltype(&PQfinish)>;

PgConn connectRaw(const std::string& conninfo)
{
    PgConn conn(PQconnectdb(conninfo.c_str()), &PQfinish);
    if (PQstatus(conn.get()) != CONNECTION_OK)
        throw std::runtime_error("cannot connect: " + std::string(PQerrorMessage(conn.get())));
    return conn;
}

void execRaw(PGconn* conn, const std::string& sql)
{
    std::unique_ptr<PGresult, decltype(&PQclear)> r(PQexec(conn, sql.c_str()), &PQclear);
    const ExecStatusType st = PQresultStatus(r.get());
    if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK)
        throw std::runtime_error(sql + ": " + PQerrorMessage(conn));
}

struct ClerkResult {
    std::vector<double> saveMs;
    std::vector<double> refreshMs; // re-reading the notified keys through the list's statement
    double openMs = 0;
    int conflicts = 0;
    std::map<std::string, int> conflictCauses;
    long long notifications = 0;
    long long keysNotified = 0;
    long long rowsReread = 0;
    long long ownSeen = 0;          // own orders the feed reported back
    long long linesQty = 0;         // sum of the qty of all lines saved
    long long stockBooked[5] = {};  // what this clerk added to each stock row
    std::string error;
};

QStringList itemCodes(db::Connection& c)
{
    db::Query q(&c);
    q.setSql(QStringLiteral("select item_code from item order by item_code"));
    q.open();
    QStringList out;
    for (; !q.eof(); q.next())
        out << q.fieldByName(QStringLiteral("item_code"))->asString().trimmed();
    return out;
}

// one purchase order of kLines lines; throws db::ConflictError when the stock row moved meanwhile.
// stage names what was being written, for the conflict count.
void saveOrder(db::Connection& c, const QString& no, const QStringList& items, int stockRow, int qtyBase,
               long long& linesQty, std::string& stage)
{
    c.beginTrans();
    try {
        stage = "poline insert";
        db::Query lines(&c);
        lines.setSql(QStringLiteral("select * from poline where po_no = :no"));
        lines.paramByName(QStringLiteral("no")).setValue(no);
        lines.open();
        long long qty = 0;
        for (int i = 0; i < kLines; ++i) {
            lines.append();
            lines.fieldByName(QStringLiteral("po_no"))->setAsString(no);
            lines.fieldByName(QStringLiteral("line_no"))->setAsInteger(i + 1);
            lines.fieldByName(QStringLiteral("item_code"))->setAsString(items.at((i + qtyBase) % items.size()));
            lines.fieldByName(QStringLiteral("qty"))->setAsInteger(qtyBase % 7 + i % 5 + 1);
            lines.fieldByName(QStringLiteral("price"))->setAsFloat(12.5);
            lines.post();
            qty += qtyBase % 7 + i % 5 + 1;
        }
        lines.updateBatch();

        stage = "po insert";
        db::Query head(&c);
        head.setSql(QStringLiteral("select * from po where po_no = :no"));
        head.paramByName(QStringLiteral("no")).setValue(no);
        head.open();
        head.append();
        head.fieldByName(QStringLiteral("po_no"))->setAsString(no);
        head.fieldByName(QStringLiteral("supp_code"))->setAsString(QStringLiteral("S001"));
        head.fieldByName(QStringLiteral("loca_code"))->setAsString(QStringLiteral("W02"));
        head.fieldByName(QStringLiteral("operator"))->setAsString(QStringLiteral("amy"));
        head.post();
        head.updateBatch();

        stage = std::string("booking row ") + kStockItems[stockRow] + "/W02 update";
        db::Query stock(&c);
        stock.setSql(QStringLiteral("select item_code, loca_code, qty from booking where item_code = :item and loca_code = 'W02'"));
        stock.paramByName(QStringLiteral("item")).setValue(QString::fromLatin1(kStockItems[stockRow]));
        stock.open();
        stock.edit();
        stock.fieldByName(QStringLiteral("qty"))->setAsFloat(stock.fieldByName(QStringLiteral("qty"))->asFloat() + 1);
        stock.post();
        stock.updateBatch();
        stage = "commit";
        c.commitTrans();
        linesQty += qty;
    } catch (...) {
        if (c.inTransaction())
            c.rollbackTrans();
        throw;
    }
}

// Reads what the listening session has received (without waiting) and, when keys of orders came,
// reads those rows again through the list's statement, as a live list does.
void followList(PGconn* listen, db::Connection& c, const QString& ownPrefix, ClerkResult& out)
{
    if (!PQconsumeInput(listen))
        throw std::runtime_error("the listening session broke: " + std::string(PQerrorMessage(listen)));
    std::string keys; // the notified keys of po, one JSON array
    bool everything = false;
    while (PGnotify* n = PQnotifies(listen)) {
        ++out.notifications;
        const std::string channel = n->relname;
        const std::string payload = n->extra;
        PQfreemem(n);
        if (payload == "*") {
            everything = true;
            continue;
        }
        if (channel == "erp_live_supplier") {
            everything = true; // a supplier's name shows on many rows: the list reads itself again
            continue;
        }
        if (payload.size() < 2)
            continue;
        const std::string inner = payload.substr(1, payload.size() - 2);
        out.keysNotified += std::count(inner.begin(), inner.end(), '[');
        if (!keys.empty())
            keys += ',';
        keys += inner;
    }
    if (keys.empty() && !everything)
        return;
    const auto start = Clock::now();
    db::Query q(&c);
    if (everything) {
        q.setSql(QString::fromLatin1(kListSql) + QStringLiteral("order by h.po_no desc limit 300"));
    } else {
        q.setSql(QString::fromLatin1(kListSql)
                 + QStringLiteral("where h.po_no in (select k->>0 from json_array_elements(cast(:keys as json)) k)"));
        q.paramByName(QStringLiteral("keys")).setValue(QString::fromStdString("[" + keys + "]"));
    }
    q.open();
    for (; !q.eof(); q.next()) {
        ++out.rowsReread;
        if (q.fieldByName(QStringLiteral("po_no"))->asString().startsWith(ownPrefix))
            ++out.ownSeen;
    }
    q.close();
    out.refreshMs.push_back(msSince(start));
}

void clerk(const Login& login, int id, Clock::time_point until, const QStringList& items, ClerkResult& out)
{
    try {
        db::Connection c(login.connection);
        c.open();
        PgConn listen = connectRaw(login.conninfo + " application_name='load_bench listen'");
        for (const char* channel : kListChannels)
            execRaw(listen.get(), std::string("listen ") + channel);

        const auto openStart = Clock::now();
        {
            db::Query list(&c);
            list.setSql(QString::fromLatin1(kListSql) + QStringLiteral("order by h.po_no desc limit 300"));
            list.open();
            list.close();
        }
        out.openMs = msSince(openStart);

        const QString prefix = QStringLiteral("LD%1-").arg(id, 3, 10, QLatin1Char('0'));
        for (int seq = 1; Clock::now() < until; ++seq) {
            followList(listen.get(), c, prefix, out);

            const QString no = prefix + QStringLiteral("%1").arg(seq, 6, 10, QLatin1Char('0'));
            const int stockRow = (id + seq) % 5;
            const auto saveStart = Clock::now();
            for (;;) {
                std::string stage;
                try {
                    saveOrder(c, no, items, stockRow, id * 31 + seq, out.linesQty, stage);
                    break;
                } catch (const db::ConflictError& e) {
                    // someone booked the same stock row first: read again and save again
                    ++out.conflicts;
                    const QString state = e.sqlState();
                    const char* why = state.isEmpty() ? "changed since it was read"
                        : state == QLatin1String("40P01")  ? "deadlock"
                        : state == QLatin1String("40001")  ? "serialization failure"
                                                           : "other";
                    ++out.conflictCauses[stage + ": " + why];
                }
            }
            out.saveMs.push_back(msSince(saveStart));
            ++out.stockBooked[stockRow];
        }
        followList(listen.get(), c, prefix, out);
    } catch (const std::exception& e) {
        out.error = e.what();
    }
}

double percentile(std::vector<double> v, double p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[size_t(std::min<double>(double(v.size() - 1), p * double(v.size() - 1) + 0.5))];
}

// What the bench database's sessions wait on, sampled every 20 ms while a phase runs.
class WaitSampler {
public:
    explicit WaitSampler(const std::string& conninfo)
        : m_conn(connectRaw(conninfo))
    {
        m_thread = std::thread([this] { loop(); });
    }
    ~WaitSampler() { stop(); }
    void stop()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
    }
    int samples() const { return m_samples; }
    // kind of wait (with the statement, for lock waits) -> session-samples
    const std::map<std::string, long long>& counts() const { return m_counts; }
    const std::map<std::string, long long>& lockedRows() const { return m_rows; }
    std::string error() const { return m_error; }

private:
    void loop()
    {
        const char* activity =
            "select case when state <> 'active' then 'not in a statement: ' || state else "
            "       coalesce(wait_event_type, 'CPU') || ':' || coalesce(wait_event, 'running')"
            "       || case when wait_event_type is distinct from 'Client' then ' in \"' || coalesce(substring(query from "
            "          '^\\s*((?:insert\\s+into|update|delete\\s+from|select)\\s+\\S+|commit)'), left(query, 30)) || '\"'"
            "          else '' end end, count(*) "
            "from pg_stat_activity where datname = current_database() and pid <> pg_backend_pid() "
            "and state is not null and backend_type = 'client backend' "
            "and application_name <> 'load_bench listen' group by 1";
        // (with the statement that waits, the wait of a trigger's statement shows under the statement
        // that fired it)
        // the rows waited on: a tuple lock names its row, a transaction lock the table the waiter writes
        const char* rows =
            "select l.locktype || ' ' || coalesce(c.relname, '') || coalesce(' (' || l.page || ',' || l.tuple || ')', '')"
            "       || ' ' || l.mode, count(*) "
            "from pg_locks l left join pg_class c on c.oid = l.relation "
            "where not l.granted and (l.database is null or l.database = (select oid from pg_database where datname = current_database())) "
            "group by 1";
        try {
            while (!m_stop) {
                sample(activity, m_counts);
                sample(rows, m_rows);
                ++m_samples;
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        } catch (const std::exception& e) {
            m_error = e.what();
        }
    }
    void sample(const char* sql, std::map<std::string, long long>& into)
    {
        std::unique_ptr<PGresult, decltype(&PQclear)> r(PQexec(m_conn.get(), sql), &PQclear);
        if (PQresultStatus(r.get()) != PGRES_TUPLES_OK)
            throw std::runtime_error(PQerrorMessage(m_conn.get()));
        for (int i = 0; i < PQntuples(r.get()); ++i)
            into[PQgetvalue(r.get(), i, 0)] += std::atoll(PQgetvalue(r.get(), i, 1));
    }

    PgConn m_conn;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    int m_samples = 0;
    std::map<std::string, long long> m_counts;
    std::map<std::string, long long> m_rows;
    std::string m_error;
};

struct Phase {
    std::string label;
    int clerks = 0;
    double seconds = 0;
    int saves = 0;
    int conflicts = 0;
    std::map<std::string, int> conflictCauses;
    double p95 = 0;
    double median = 0;
    double openP95 = 0;
    double refreshP95 = 0;
    int refreshes = 0;
    long long notifications = 0, keysNotified = 0, rowsReread = 0, ownSeen = 0;
    long long linesQty = 0;
    long long stockBooked[5] = {};
    int samples = 0;
    std::map<std::string, long long> waits, lockedRows;
    double clientCores = 0; // CPU time of the bench's own process per second of the phase
    double loadAverage = 0; // of the machine, at the phase's end
    bool failed = false;
    bool skipped = false;
};

double processCpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// connections a phase may open: the server's limit less the reserved slots and what is in use now
int freeConnections(support::TestDatabase& db, int& maxConnections)
{
    maxConnections = std::atoi(db.scalar("select setting from pg_settings where name = 'max_connections'").c_str());
    const int reserved = std::atoi(db.scalar("select coalesce(sum(setting::int), 0) from pg_settings "
                                             "where name in ('superuser_reserved_connections', 'reserved_connections')").c_str());
    const int used = std::atoi(db.scalar("select count(*) from pg_stat_activity where backend_type = 'client backend'").c_str());
    return maxConnections - reserved - used;
}

Phase run(support::TestDatabase& db, const std::string& label, const Login& login, int clerks, int seconds,
          const QStringList& items, int offset)
{
    Phase phase;
    phase.label = label;
    phase.clerks = clerks;
    // each clerk: its connection and its listening session; and the sampler's one
    const int needed = 2 * clerks + 1;
    int maxConnections = 0;
    const int available = freeConnections(db, maxConnections);
    if (available < needed) {
        std::printf("%s, %d clerk(s): NOT RUN: max_connections does not suffice: %d clerks need %d connections "
                    "(a session and a listening session each, and the sampler's), the server has %d free "
                    "(max_connections = %d)\n",
                    label.c_str(), clerks, clerks, needed, available, maxConnections);
        phase.skipped = phase.failed = true;
        return phase;
    }
    std::vector<ClerkResult> results(static_cast<size_t>(clerks));
    std::vector<std::thread> threads;
    // on the clerks' login: pg_stat_activity shows a session's wait and statement to its own role
    WaitSampler sampler(login.conninfo);
    const double cpuBefore = processCpuSeconds();
    const auto start = Clock::now();
    const auto until = start + std::chrono::seconds(seconds);
    for (int i = 0; i < clerks; ++i)
        threads.emplace_back(clerk, std::cref(login), offset + i, until, std::cref(items), std::ref(results[size_t(i)]));
    for (auto& t : threads)
        t.join();
    phase.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    phase.clientCores = (processCpuSeconds() - cpuBefore) / phase.seconds;
    if (FILE* f = std::fopen("/proc/loadavg", "r")) {
        if (std::fscanf(f, "%lf", &phase.loadAverage) != 1)
            phase.loadAverage = 0;
        std::fclose(f);
    }
    sampler.stop();
    if (!sampler.error().empty())
        std::fprintf(stderr, "the wait sampler stopped: %s\n", sampler.error().c_str());
    phase.samples = sampler.samples();
    phase.waits = sampler.counts();
    phase.lockedRows = sampler.lockedRows();
    std::vector<double> saves, refreshes, opens;
    for (const ClerkResult& r : results) {
        if (!r.error.empty()) {
            std::fprintf(stderr, "a clerk stopped: %s\n", r.error.c_str());
            phase.failed = true;
        }
        saves.insert(saves.end(), r.saveMs.begin(), r.saveMs.end());
        refreshes.insert(refreshes.end(), r.refreshMs.begin(), r.refreshMs.end());
        opens.push_back(r.openMs);
        phase.conflicts += r.conflicts;
        for (const auto& [cause, n] : r.conflictCauses)
            phase.conflictCauses[cause] += n;
        phase.notifications += r.notifications;
        phase.keysNotified += r.keysNotified;
        phase.rowsReread += r.rowsReread;
        phase.ownSeen += r.ownSeen;
        phase.linesQty += r.linesQty;
        for (int k = 0; k < 5; ++k)
            phase.stockBooked[k] += r.stockBooked[k];
    }
    phase.saves = int(saves.size());
    phase.refreshes = int(refreshes.size());
    phase.p95 = percentile(saves, 0.95);
    phase.median = percentile(saves, 0.5);
    phase.openP95 = percentile(opens, 0.95);
    phase.refreshP95 = percentile(refreshes, 0.95);
    return phase;
}

long long stockQty(support::TestDatabase& db, int row)
{
    return std::llround(std::atof(db.scalar(std::string("select qty from booking where loca_code = 'W02' and item_code = '")
                                            + kStockItems[row] + "'").c_str()));
}

template <typename Map>
void printTop(const char* title, const Map& counts, double per, const char* unit, size_t top)
{
    std::vector<std::pair<std::string, double>> v;
    for (const auto& [k, n] : counts)
        v.emplace_back(k, double(n));
    std::sort(v.begin(), v.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    std::printf("  %s:", title);
    if (v.empty())
        std::printf(" none");
    std::printf("\n");
    for (size_t i = 0; i < v.size() && i < top; ++i)
        std::printf("    %8.1f %s  %s\n", v[i].second / per, unit, v[i].first.c_str());
}

void print(const Phase& p)
{
    if (p.skipped)
        return;
    std::printf("%s, %3d clerk(s), %.1f s: %d orders saved (%.1f/s, %d lines/s); save median %.1f ms, p95 %.1f ms%s\n",
                p.label.c_str(), p.clerks, p.seconds, p.saves, p.saves / p.seconds, int(p.saves * kLines / p.seconds),
                p.median, p.p95, p.clerks >= 100 ? (p.p95 <= 100 ? " (target <= 100 ms: met)" : " (target <= 100 ms: MISSED)") : "");
    std::printf("  live lists: opened in p95 %.1f ms; %lld notifications carrying %lld keys, %d re-reads "
                "(p95 %.1f ms) of %lld rows; %lld of %d own orders seen back through the feed\n",
                p.openP95, p.notifications, p.keysNotified, p.refreshes, p.refreshP95, p.rowsReread, p.ownSeen, p.saves);
    std::printf("  %d save(s) retried after a conflict (%.2f per order)\n", p.conflicts,
                p.saves ? double(p.conflicts) / p.saves : 0.0);
    for (const auto& [cause, n] : p.conflictCauses)
        std::printf("    %6d  %s\n", n, cause.c_str());
    if (p.samples > 0) {
        std::printf("  the bench's own process (the clerks' client side) used %.1f cores; machine load average %.1f on %u cores\n",
                    p.clientCores, p.loadAverage, std::thread::hardware_concurrency());
        std::printf("  server sessions of the bench, sampled %d times (average sessions per sample):\n", p.samples);
        printTop("clerks' sessions (not the listening ones), by state and wait event", p.waits, p.samples, "", 10);
        printTop("locks waited for", p.lockedRows, p.samples, "", 10);
    }
}

// a clerk's own login: amy's, over TCP with a password only its verifier reached the server for
Login ownLogin(support::TestDatabase& db, PGconn* owner)
{
    const std::string role = db.name() + "_amy";
    db.exec("select erp_rights_install('" + db.name() + "')");
    // the bench books on rows of its own, which no form of the repository writes
    db.exec("grant update on booking to \"" + role + "\"");
    char* verifier = PQencryptPasswordConn(owner, "bench-pw", role.c_str(), "scram-sha-256");
    if (!verifier)
        throw std::runtime_error(PQerrorMessage(owner));
    db.exec("alter role \"" + role + "\" password '" + verifier + "'");
    PQfreemem(verifier);
    const char* hostEnv = std::getenv("PGHOST");
    const std::string host = hostEnv && *hostEnv && *hostEnv != '/' ? hostEnv : "127.0.0.1";
    const char* portEnv = std::getenv("PGPORT");
    Login login;
    login.connection = QStringLiteral("Provider=PostgreSQL;Data Source=%1;Initial Catalog=%2;User ID=%3;Password=bench-pw")
                           .arg(QString::fromStdString(host), QString::fromStdString(db.name()), QString::fromStdString(role));
    login.conninfo = "host='" + host + "' dbname='" + db.name() + "' user='" + role + "' password='bench-pw' connect_timeout=10";
    if (portEnv && *portEnv)
        login.conninfo += " port='" + std::string(portEnv) + "'";
    return login;
}

// the triggers the load is meant to meet; prints what is there and says whether all are
bool triggersInPlace(support::TestDatabase& db)
{
    struct Want {
        const char* table;
        const char* trigger;
        const char* what;
    };
    const Want wants[] = {
        {"po", "erp_history_i", "history"},         {"poline", "erp_history_i", "history"},
        {"booking", "erp_history_u", "history"},    {"po", "zz_live_list_ins", "live lists"},
        {"poline", "zz_live_list_ins", "live lists"}, {"supplier", "zz_live_list_upd", "live lists"},
        {"stockmove", "stockmove_in", "stock ledger"}, {"stock", "stock_guard", "stock ledger"},
    };
    bool all = true;
    std::printf("triggers in place:");
    for (const Want& w : wants) {
        const bool there = db.scalar(std::string("select count(*) from pg_trigger where tgrelid = to_regclass('") + w.table
                                     + "') and tgname = '" + w.trigger + "'") != "0";
        std::printf(" %s on %s %s;", w.what, w.table, there ? "yes" : "MISSING");
        all = all && there;
    }
    std::printf("\n");
    return all;
}

std::vector<int> clerkCounts(const char* arg)
{
    std::vector<int> out;
    std::stringstream in(arg);
    std::string part;
    while (std::getline(in, part, ','))
        if (const int n = std::atoi(part.c_str()); n > 0)
            out.push_back(n);
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0); // each phase's lines as it ends, also into a file
    const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    std::vector<int> counts = clerkCounts(argc > 2 ? argv[2] : "20,50,100");
    if (counts.empty())
        counts = {20};
    try {
        support::TestDatabase db;
        Login owner{QString::fromStdString(db.adoConnectionString()), db.conninfo()};
        // stock itself is kept by the ledger only: the clerks book on rows of the benchmark's own,
        // which keep a history like every table of the firm's data
        db.exec("create table booking (item_code char20, loca_code char20, qty numeric(14,3) not null, "
                "primary key (item_code, loca_code))");
        db.exec("select erp_history_attach()");
        for (int k = 0; k < 5; ++k)
            db.exec(std::string("insert into booking (item_code, loca_code, qty) values ('") + kStockItems[k]
                    + "', 'W02', 0)");
        bool ok = triggersInPlace(db);
        long long stockBefore[5];
        for (int k = 0; k < 5; ++k)
            stockBefore[k] = stockQty(db, k);
        const long long ordersBefore = std::atoll(db.scalar("select count(*) from po").c_str());
        const long long historyBefore = std::atoll(db.scalar("select count(*) from syshistory").c_str());
        QStringList items;
        {
            db::Connection probe(owner.connection);
            probe.open();
            items = itemCodes(probe);
        }

        std::vector<Phase> phases;
        phases.reserve(counts.size() + 8); // references to earlier phases stay valid while more are added
        int offset = 0;
        phases.push_back(run(db, "shared login", owner, 1, seconds, items, offset));
        offset += 1;
        print(phases.back());
        const Phase& alone = phases.back();
        phases.push_back(run(db, "shared login", owner, counts.front(), seconds, items, offset));
        offset += counts.front();
        print(phases.back());
        const size_t sharedMany = phases.size() - 1;
        PgConn ownerRaw = connectRaw(db.conninfo());
        const Login own = ownLogin(db, ownerRaw.get());
        ownerRaw.reset();
        std::printf("with the rights on the server, each clerk on their own login:\n");
        std::vector<size_t> rightsPhases;
        for (int n : counts) {
            phases.push_back(run(db, "own logins", own, n, seconds, items, offset));
            offset += n;
            rightsPhases.push_back(phases.size() - 1);
            print(phases.back());
        }
        // When the largest count misses its target, the same load once more without the check of
        // the lines' item against the item table: each line's check locks its item row (for key
        // share), so every save rewrites the lock word of rows that all clerks share on a page or
        // two, and the sessions queue on that page's content lock (LWLock:BufferContent above);
        // then also without the lines' history. The phases show how much of the wait and the time
        // each accounts for; both are put back afterwards.
        const Phase& largest = phases[rightsPhases.back()];
        if (!largest.skipped && largest.p95 > 100) {
            const std::string keyDef = db.scalar("select pg_get_constraintdef(oid) from pg_constraint "
                                                 "where conrelid = 'poline'::regclass and conname = 'poline_item_code_fkey'");
            auto bufferWaits = [](const Phase& p) {
                long long n = 0;
                for (const auto& [k, c] : p.waits)
                    if (k.rfind("LWLock:BufferContent", 0) == 0)
                        n += c;
                return p.samples ? double(n) / p.samples : 0.0;
            };
            // then also without the history of the lines (their statement trigger writes a history
            // row per line into SysHistory and its indexes)
            const struct {
                const char* what;
                const char* sql;
            } steps[] = {
                {"without the foreign key of poline to item", "alter table poline drop constraint poline_item_code_fkey"},
                {"and without the history trigger of poline's inserts", "alter table poline disable trigger erp_history_i"},
            };
            const Phase* before = &largest;
            for (const auto& step : steps) {
                db.exec(step.sql);
                std::printf("diagnosis: the same %d clerks %s:\n", largest.clerks, step.what);
                phases.push_back(run(db, std::string("own logins, ") + step.what, own, largest.clerks, seconds, items, offset));
                offset += largest.clerks;
                print(phases.back());
                const Phase& bare = phases.back();
                if (!bare.skipped)
                    std::printf("diagnosis: %d clerks %s: sessions waiting on a page's content lock %.1f -> %.1f, "
                                "save p95 %.1f -> %.1f ms, %.1f -> %.1f orders/s\n",
                                largest.clerks, step.what, bufferWaits(*before), bufferWaits(bare), before->p95, bare.p95,
                                before->saves / before->seconds, bare.saves / bare.seconds);
                before = &phases.back();
            }
            db.exec("alter table poline enable trigger erp_history_i");
            db.exec("alter table poline add constraint poline_item_code_fkey " + keyDef);
        }
        db.exec("select erp_rights_uninstall()");

        // nothing lost: orders, lines, their quantities, and the stock rows all phases moved
        int saves = 0;
        long long linesQty = 0;
        for (const Phase& p : phases) {
            ok = ok && !p.failed;
            saves += p.saves;
            linesQty += p.linesQty;
        }
        const long long orders = std::atoll(db.scalar("select count(*) from po").c_str()) - ordersBefore;
        const long long lines = std::atoll(db.scalar("select count(*) from poline where po_no like 'LD%'").c_str());
        const long long qty = std::llround(std::atof(db.scalar("select coalesce(sum(qty), 0) from poline where po_no like 'LD%'").c_str()));
        const long long incomplete = std::atoll(
            db.scalar("select count(*) from po h where po_no like 'LD%' and (select count(*) from poline d where d.po_no = h.po_no) <> 50").c_str());
        const long long history = std::atoll(db.scalar("select count(*) from syshistory").c_str()) - historyBefore;
        std::printf("check: %lld orders (%d saved), %lld lines (%d), line qty %lld (%lld), %lld orders without their 50 lines; "
                    "%lld history rows written\n",
                    orders, saves, lines, saves * kLines, qty, linesQty, incomplete, history);
        ok = ok && orders == saves && lines == (long long)saves * kLines && qty == linesQty && incomplete == 0 && history > 0;
        for (int k = 0; k < 5; ++k) {
            const long long moved = stockQty(db, k) - stockBefore[k];
            long long booked = 0;
            for (const Phase& p : phases)
                booked += p.stockBooked[k];
            std::printf("check: stock %s moved by %lld, booked %lld\n", kStockItems[k], moved, booked);
            ok = ok && moved == booked;
        }
        const Phase& many = phases[sharedMany];
        if (!many.skipped) {
            std::printf("ratio: throughput of %d clerks / 1 clerk = %.2f (orders per second)\n", many.clerks,
                        alone.saves ? (many.saves / many.seconds) / (alone.saves / alone.seconds) : 0.0);
            std::printf("ratio: p95 save time of %d clerks / 1 clerk = %.2f\n", many.clerks, alone.p95 > 0 ? many.p95 / alone.p95 : 0.0);
        }
        const Phase& rights = phases[rightsPhases.front()];
        if (!many.skipped && !rights.skipped && many.saves)
            std::printf("ratio: throughput of %d clerks with the rights on the server / on a shared login = %.2f\n", many.clerks,
                        (rights.saves / rights.seconds) / (many.saves / many.seconds));
        std::printf("summary (own logins, rights, history, ledger and live lists in place):\n");
        for (size_t i : rightsPhases) {
            const Phase& p = phases[i];
            if (p.skipped)
                std::printf("  %3d clerks: not run (max_connections)\n", p.clerks);
            else
                std::printf("  %3d clerks: %.1f orders/s, save p95 %.1f ms, %d conflict retries\n", p.clerks,
                            p.saves / p.seconds, p.p95, p.conflicts);
        }
        std::printf("%s\n", ok ? "no update was lost" : "UPDATES WERE LOST, A TRIGGER IS MISSING OR A CLERK FAILED");
        return ok ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "load_bench: %s\n", e.what());
        return 1;
    }
}
