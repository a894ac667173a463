// Load check of one server: simulated clerks, each on a connection of its own, open the
// purchase-order list and save purchase orders of 50 lines (lines first, then the header, and
// the booking row the order counts on, in one transaction, as the entry window saves) for a while.
// Reports the throughput, the 95th-percentile save time and the ratios of 20 clerks against one
// clerk alone, and checks at the end that no update was lost: every order saved is there with
// its 50 lines and their sum, and the booking rows moved by exactly what the clerks booked
// (their updates meet on five rows, so the optimistic check of the batch update is exercised).
// A third phase runs the same clerks on a login of their own with the rights held by the server
// (erp_rights_install: grants from the rights, the status and closing triggers), against the
// second phase on the database owner's login as a shared login, and prints that ratio too.
//
//   load_bench [seconds per phase, default 20] [clerks, default 20]

#include "connection.h"
#include "error.h"
#include "field.h"
#include "query.h"
#include "testdatabase.h"

#include <QString>
#include <QStringList>

#include <libpq-fe.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kLines = 50;
const char* const kStockItems[] = {"PT-BR6201", "PT-BR6203", "PT-BR6205", "PT-BT0620", "PT-BT0825"};

struct ClerkResult {
    std::vector<double> saveMs;
    std::vector<double> listMs;
    int conflicts = 0;
    long long linesQty = 0;       // sum of the qty of all lines saved
    long long stockBooked[5] = {}; // what this clerk added to each stock row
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

// one purchase order of kLines lines; throws db::ConflictError when the stock row moved meanwhile
void saveOrder(db::Connection& c, const QString& no, const QStringList& items, int stockRow, int qtyBase,
               long long& linesQty)
{
    c.beginTrans();
    try {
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

        db::Query stock(&c);
        stock.setSql(QStringLiteral("select item_code, loca_code, qty from booking where item_code = :item and loca_code = 'W02'"));
        stock.paramByName(QStringLiteral("item")).setValue(QString::fromLatin1(kStockItems[stockRow]));
        stock.open();
        stock.edit();
        stock.fieldByName(QStringLiteral("qty"))->setAsFloat(stock.fieldByName(QStringLiteral("qty"))->asFloat() + 1);
        stock.post();
        stock.updateBatch();
        c.commitTrans();
        linesQty += qty;
    } catch (...) {
        if (c.inTransaction())
            c.rollbackTrans();
        throw;
    }
}

void clerk(const QString& connection, int id, Clock::time_point until, const QStringList& items, ClerkResult& out)
{
    try {
        db::Connection c(connection);
        c.open();
        for (int seq = 1; Clock::now() < until; ++seq) {
            const auto listStart = Clock::now();
            db::Query list(&c);
            list.setSql(QStringLiteral("select h.po_no, h.po_date, h.supp_code, s.supp_name, h.status, h.remark "
                                       "from po h join supplier s on s.supp_code = h.supp_code "
                                       "order by h.po_no desc limit 300"));
            list.open();
            list.close();
            out.listMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - listStart).count());

            const QString no = QStringLiteral("LD%1-%2").arg(id, 2, 10, QLatin1Char('0')).arg(seq, 6, 10, QLatin1Char('0'));
            const int stockRow = (id + seq) % 5;
            const auto saveStart = Clock::now();
            for (;;) {
                try {
                    saveOrder(c, no, items, stockRow, id * 31 + seq, out.linesQty);
                    break;
                } catch (const db::ConflictError&) {
                    ++out.conflicts; // someone booked the same stock row first: read again and save again
                }
            }
            out.saveMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - saveStart).count());
            ++out.stockBooked[stockRow];
        }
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

struct Phase {
    int clerks = 0;
    double seconds = 0;
    int saves = 0;
    int lists = 0;
    int conflicts = 0;
    double p95 = 0;
    double median = 0;
    double listP95 = 0;
    long long linesQty = 0;
    long long stockBooked[5] = {};
    bool failed = false;
};

Phase run(const QString& connection, int clerks, int seconds, const QStringList& items, int offset)
{
    std::vector<ClerkResult> results(static_cast<size_t>(clerks));
    std::vector<std::thread> threads;
    const auto start = Clock::now();
    const auto until = start + std::chrono::seconds(seconds);
    for (int i = 0; i < clerks; ++i)
        threads.emplace_back(clerk, connection, offset + i, until, std::cref(items), std::ref(results[size_t(i)]));
    for (auto& t : threads)
        t.join();
    Phase phase;
    phase.clerks = clerks;
    phase.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    std::vector<double> saves, lists;
    for (const ClerkResult& r : results) {
        if (!r.error.empty()) {
            std::fprintf(stderr, "a clerk stopped: %s\n", r.error.c_str());
            phase.failed = true;
        }
        saves.insert(saves.end(), r.saveMs.begin(), r.saveMs.end());
        lists.insert(lists.end(), r.listMs.begin(), r.listMs.end());
        phase.conflicts += r.conflicts;
        phase.linesQty += r.linesQty;
        for (int k = 0; k < 5; ++k)
            phase.stockBooked[k] += r.stockBooked[k];
    }
    phase.saves = int(saves.size());
    phase.lists = int(lists.size());
    phase.p95 = percentile(saves, 0.95);
    phase.median = percentile(saves, 0.5);
    phase.listP95 = percentile(lists, 0.95);
    return phase;
}

long long stockQty(support::TestDatabase& db, int row)
{
    return std::llround(std::atof(db.scalar(std::string("select qty from booking where loca_code = 'W02' and item_code = '")
                                            + kStockItems[row] + "'").c_str()));
}

void print(const Phase& p)
{
    std::printf("%2d clerk(s), %.1f s: %d orders saved (%.1f/s, %d lines/s), %d lists opened (%.1f/s); "
                "save median %.1f ms, p95 %.1f ms; list p95 %.1f ms; %d save(s) retried after a conflict\n",
                p.clerks, p.seconds, p.saves, p.saves / p.seconds, int(p.saves * kLines / p.seconds), p.lists,
                p.lists / p.seconds, p.median, p.p95, p.listP95, p.conflicts);
}

// a clerk's own login: amy's, over TCP with a password only its verifier reached the server for
QString ownLogin(support::TestDatabase& db, db::Connection& owner)
{
    const std::string role = db.name() + "_amy";
    db.exec("select erp_rights_install('" + db.name() + "')");
    // the bench books on rows of its own, which no form of the repository writes
    db.exec("grant update on booking to \"" + role + "\"");
    char* verifier = PQencryptPasswordConn(owner.handle(), "bench-pw", role.c_str(), "scram-sha-256");
    if (!verifier)
        throw std::runtime_error(PQerrorMessage(owner.handle()));
    db.exec("alter role \"" + role + "\" password '" + verifier + "'");
    PQfreemem(verifier);
    const char* host = std::getenv("PGHOST");
    return QStringLiteral("Provider=PostgreSQL;Data Source=%1;Initial Catalog=%2;User ID=%3;Password=bench-pw")
        .arg(host && *host && *host != '/' ? QString::fromLocal8Bit(host) : QStringLiteral("127.0.0.1"),
             QString::fromStdString(db.name()), QString::fromStdString(role));
}

} // namespace

int main(int argc, char** argv)
{
    const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    const int clerks = argc > 2 ? std::max(1, std::atoi(argv[2])) : 20;
    try {
        support::TestDatabase db;
        const QString connection = QString::fromStdString(db.adoConnectionString());
        // stock itself is kept by the ledger only: the clerks book on rows of the benchmark's own
        db.exec("create table booking (item_code char20, loca_code char20, qty numeric(14,3) not null, "
                "primary key (item_code, loca_code))");
        for (int k = 0; k < 5; ++k)
            db.exec(std::string("insert into booking (item_code, loca_code, qty) values ('") + kStockItems[k]
                    + "', 'W02', 0)");
        long long stockBefore[5];
        for (int k = 0; k < 5; ++k)
            stockBefore[k] = stockQty(db, k);
        const long long ordersBefore = std::atoll(db.scalar("select count(*) from po").c_str());
        db::Connection probe(connection);
        probe.open();
        const QStringList items = itemCodes(probe);

        const Phase alone = run(connection, 1, seconds, items, 0);
        print(alone);
        const Phase many = run(connection, clerks, seconds, items, 1);
        print(many);
        const QString own = ownLogin(db, probe);
        probe.close();
        const Phase rights = run(own, clerks, seconds, items, 1 + clerks);
        std::printf("with the rights on the server, each clerk on their own login:\n");
        print(rights);
        db.exec("select erp_rights_uninstall()");

        // nothing lost: orders, lines, their quantities, and the stock rows both phases moved
        bool ok = !alone.failed && !many.failed && !rights.failed;
        const long long orders = std::atoll(db.scalar("select count(*) from po").c_str()) - ordersBefore;
        const long long lines = std::atoll(db.scalar("select count(*) from poline where po_no like 'LD%'").c_str());
        const long long qty = std::llround(std::atof(db.scalar("select coalesce(sum(qty), 0) from poline where po_no like 'LD%'").c_str()));
        const long long incomplete = std::atoll(
            db.scalar("select count(*) from po h where po_no like 'LD%' and (select count(*) from poline d where d.po_no = h.po_no) <> 50").c_str());
        const int saves = alone.saves + many.saves + rights.saves;
        std::printf("check: %lld orders (%d saved), %lld lines (%d), line qty %lld (%lld), %lld orders without their 50 lines\n",
                    orders, saves, lines, saves * kLines, qty, alone.linesQty + many.linesQty + rights.linesQty, incomplete);
        ok = ok && orders == saves && lines == (long long)saves * kLines && qty == alone.linesQty + many.linesQty + rights.linesQty
            && incomplete == 0;
        for (int k = 0; k < 5; ++k) {
            const long long moved = stockQty(db, k) - stockBefore[k];
            const long long booked = alone.stockBooked[k] + many.stockBooked[k] + rights.stockBooked[k];
            std::printf("check: stock %s moved by %lld, booked %lld\n", kStockItems[k], moved, booked);
            ok = ok && moved == booked;
        }
        std::printf("ratio: throughput of %d clerks / 1 clerk = %.2f (orders per second)\n", clerks,
                    alone.saves ? (many.saves / many.seconds) / (alone.saves / alone.seconds) : 0.0);
        std::printf("ratio: p95 save time of %d clerks / 1 clerk = %.2f\n", clerks, alone.p95 > 0 ? many.p95 / alone.p95 : 0.0);
        std::printf("ratio: throughput of %d clerks with the rights on the server / on a shared login = %.2f\n", clerks,
                    many.saves ? (rights.saves / rights.seconds) / (many.saves / many.seconds) : 0.0);
        std::printf("%s\n", ok ? "no update was lost" : "UPDATES WERE LOST OR A CLERK FAILED");
        return ok ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "load_bench: %s\n", e.what());
        return 1;
    }
}
