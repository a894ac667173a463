#include "documentwindows.h"
#include "tf_insert.h"

#include "tvqadoquery.h"
#include "tvqdbgrid.h"

#include "benchsetup.h"
#include "delayproxy.h"

#include "roundtrips.h"
#include "tempdirs.h"
#include "testdatabase.h"

#include "formdispatcher.h"
#include "repository.h"
#include "sqltext.h"
#include "sysdatamodule.h"

#include "connection.h"
#include "query.h"

#include <QApplication>
#include <QElapsedTimer>

#include <benchmark/benchmark.h>

#include <libpq-fe.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int kRows = 200000;

// The installation's database with 200,000 more items, and the client's data module logged in as
// the administrator.
struct Setup {
    support::TempDirs dirs;
    support::TestDatabase database;
    TSysDataModule module;
    QString listSql;

    Setup()
    {
        database.exec("insert into item (item_code, item_name, specs, unit_code, item_type, price, cost, safe_qty, imageno)"
                      " select 'B' || lpad(i::text, 7, '0'), 'item ' || md5(i::text), 'size ' || (i % 97), 'PCS',"
                      " case when i % 2 = 0 then 'P' else 'M' end, (i % 977) / 7.0, (i % 593) / 9.0, i % 50, null"
                      " from generate_series(1, 200000) i;"
                      "analyze item");
        module.SysConnect.setConnectionString(QString::fromStdString(database.adoConnectionString()));
        module.SysConnect.open();
        module.Q_UserLib.paramByName(QStringLiteral("usercode")).setValue(QStringLiteral("admin"));
        module.Q_UserLib.open();
        RegisterDocumentWindows();
        listSql = QString::fromStdString(database.scalar("select s.sql from form f join sql s on s.id=f.sqlid"
                                                         " where f.name='fItems' and f.control='q_brow'"));
    }
};

Setup* setup = nullptr;

// What the event loop does between two of the user's commands: the events that a window's opening
// and closing posted (repaints, deferred deletions) are handled, untimed. Without it they pile up
// over the runs, and every later deletion of a widget searches the whole pile.
void settle()
{
    QCoreApplication::sendPostedEvents();
}

// The list as a menu item opens it, up to the first painting of its grid.
void openItemList()
{
    TForm* form = OpenFormWindow(QStringLiteral("fItems"), QStringLiteral("singinsert"), QStringLiteral("物料資料"), QString());
    auto* list = qobject_cast<TF_insert*>(form);
    if (!list)
        return;
    list->Db->viewport()->repaint();
    benchmark::DoNotOptimize(list->q_brow->recordCount());
    delete list;
}

// The query component as the list sets it up, opened and closed (on the data module's connection
// and the list's statement unless others are given).
void openQueryComponent(db::Connection* connection = nullptr, const QString& statement = QString())
{
    TVqADOQuery query(nullptr, connection ? connection : &setup->module.SysConnect);
    query.setObjectName(QStringLiteral("q_brow"));
    query.SetTableName(QStringLiteral("Q_brow"));
    query.SetFontName(QStringLiteral("fItems"));
    query.SetUserName(QStringLiteral("admin"));
    query.SetCurUser(QStringLiteral("admin"));
    query.SetSqlId(QStringLiteral("9"));
    query.SetCommandText(statement.isEmpty() ? SqlBeforePrim(setup->listSql) : statement);
    query.open();
    benchmark::DoNotOptimize(query.recordCount());
    query.close();
}

// the statement alone, in a plain data set
void openStatement(db::Connection& connection, const QString& statement)
{
    db::Query query(&connection);
    query.setSql(statement);
    query.open();
    benchmark::DoNotOptimize(query.recordCount());
    query.close();
}

void BM_QueryComponentOpen(benchmark::State& state)
{
    for (auto _ : state) {
        openQueryComponent();
        state.PauseTiming();
        settle();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_QueryComponentOpen)->Unit(benchmark::kMillisecond)->MinTime(1.0)->Repetitions(5);

void BM_ItemListFromMenu(benchmark::State& state)
{
    for (auto _ : state) {
        openItemList();
        state.PauseTiming();
        settle();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ItemListFromMenu)->Unit(benchmark::kMillisecond)->MinTime(1.0)->Repetitions(5);

double interleavedRatio(int pairs)
{
    std::vector<double> list, query;
    for (int i = 0; i < pairs; ++i) {
        QElapsedTimer timer;
        timer.start();
        openQueryComponent();
        query.push_back(double(timer.nsecsElapsed()));
        settle();
        timer.restart();
        openItemList();
        list.push_back(double(timer.nsecsElapsed()));
        settle();
    }
    const auto median = [](std::vector<double>& v) {
        std::nth_element(v.begin(), v.begin() + long(v.size() / 2), v.end());
        return v[v.size() / 2];
    };
    return median(list) / median(query);
}

// The server round trips of a piece of work on a connection: every run of requests the client sends
// before it waits for the answer is one round trip, however many statements (a pipeline) it holds.
int roundTripsOf(db::Connection& connection, const std::function<void()>& work)
{
    support::RoundTrips trips(connection.rawHandle());
    work();
    return trips.count();
}

double medianMs(int runs, const std::function<void()>& work)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        work();
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        settle();
    }
    std::nth_element(times.begin(), times.begin() + long(times.size() / 2), times.end());
    return times[times.size() / 2];
}

// The one-row list, the item list and the statement alone over a link of the given delay each way
// (0: the local socket): medians of the opens and the round trips of each.
void reportLink(int delayMs, const QString& oneRow)
{
    std::unique_ptr<bench::DelayProxy> proxy;
    QString source = QStringLiteral("/var/run/postgresql");
    if (delayMs > 0) {
        proxy = std::make_unique<bench::DelayProxy>(std::chrono::milliseconds(delayMs));
        source = QString::fromStdString(proxy->adoDataSource());
    }
    const QString connectionString = QStringLiteral("Provider=PostgreSQL;Integrated Security=SSPI;Persist Security Info=False;"
                                                    "Initial Catalog=%1;Data Source=%2")
                                         .arg(QString::fromStdString(setup->database.name()), source);
    // the client itself on that link: the data module's connection goes through the proxy
    db::Connection& connection = setup->module.SysConnect;
    const QString before = connection.connectionString();
    connection.setConnectionString(connectionString);
    connection.open();
    openItemList(); // the tables' metadata is read once per connection
    const int runs = delayMs >= 10 ? 9 : 21;
    const double statementMs = medianMs(runs, [&] { openStatement(connection, oneRow); });
    const double componentMs = medianMs(runs, [&] { openQueryComponent(&connection, oneRow); });
    const double listMs = medianMs(runs, [&] { openItemList(); });
    const int statementTrips = roundTripsOf(connection, [&] { openStatement(connection, oneRow); });
    const int componentTrips = roundTripsOf(connection, [&] { openQueryComponent(&connection, oneRow); });
    const int listTrips = roundTripsOf(connection, [&] { openItemList(); });
    db::Query probe(&connection);
    probe.setSql(oneRow);
    probe.open();
    const int oneRowCount = probe.recordCount();
    probe.close();
    const std::string link = delayMs > 0 ? "through the proxy at " + std::to_string(delayMs) + " ms each way"
                                         : std::string("over the local socket");
    std::printf("%s: one-row statement (%d row) alone %.1f ms (%d round trip%s); the query component's open of it %.1f ms"
                " (%d round trips, target <= 2, %s; %.2f x the statement); the item list window from its menu item"
                " (%s items) %.1f ms (%d round trips)\n",
                link.c_str(), oneRowCount, statementMs, statementTrips, statementTrips == 1 ? "" : "s", componentMs, componentTrips,
                bench::verdict(componentTrips <= 2), statementMs > 0 ? componentMs / statementMs : 0.0,
                setup->database.scalar("select count(*) from item").c_str(), listMs, listTrips);
    connection.setConnectionString(before);
    connection.open();
}

} // namespace

int main(int argc, char** argv)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    Setup shared;
    setup = &shared;
    openItemList(); // the tables' metadata is read once per connection
    bench::Collector reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double ratio = reporter.ratio("BM_ItemListFromMenu", "BM_QueryComponentOpen");
    const double pairedRatio = interleavedRatio(21);
    const int large = roundTripsOf(shared.module.SysConnect, openItemList);
    const int largeComponent = roundTripsOf(shared.module.SysConnect, [] { openQueryComponent(); });
    const std::string count = shared.database.scalar("select count(*) from item");
    shared.database.exec("delete from item where item_code like 'B%'");
    const int small = roundTripsOf(shared.module.SysConnect, openItemList);
    const int smallComponent = roundTripsOf(shared.module.SysConnect, [] { openQueryComponent(); });
    const std::string fewCount = shared.database.scalar("select count(*) from item");
    std::printf("\nitem list opened from its menu item, to the first painted grid / query component's open"
                " (%d more rows, medians of 5 runs): %.3f (target <= 1.3, %s)\n",
                kRows, ratio, bench::verdict(ratio > 0 && ratio <= 1.3));
    std::printf("the same, medians of 21 interleaved pairs: %.3f (target <= 1.3, %s)\n", pairedRatio,
                bench::verdict(pairedRatio > 0 && pairedRatio <= 1.3));
    std::printf("server round trips of one open of the item list window: %d with %s items, %d with %s items (%s);"
                " of the query component's open in it: %d and %d (target <= 2, %s)\n",
                large, count.c_str(), small, fewCount.c_str(), large == small ? "constant" : "NOT constant",
                largeComponent, smallComponent, bench::verdict(largeComponent <= 2 && smallComponent <= 2));
    const std::string firstCode = shared.database.scalar("select min(item_code) from item");
    QString oneRow = SqlBeforePrim(shared.listSql);
    oneRow.replace(QStringLiteral(" from item "), QStringLiteral(" from item where item_code='%1' ").arg(QString::fromStdString(firstCode)));
    for (const int delay : {0, 1, 10})
        reportLink(delay, oneRow);
    benchmark::Shutdown();
    setup = nullptr;
    return 0;
}
