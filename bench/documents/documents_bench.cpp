#include "documentwindows.h"
#include "tf_insert.h"

#include "tvqadoquery.h"
#include "tvqdbgrid.h"

#include "benchsetup.h"

#include "tempdirs.h"
#include "testdatabase.h"

#include "formdispatcher.h"
#include "repository.h"
#include "sqltext.h"
#include "sysdatamodule.h"

#include "connection.h"

#include <QApplication>
#include <QElapsedTimer>

#include <benchmark/benchmark.h>

#include <libpq-fe.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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

// The query component as the list sets it up, opened and closed.
void openQueryComponent()
{
    TVqADOQuery query(nullptr, &setup->module.SysConnect);
    query.setObjectName(QStringLiteral("q_brow"));
    query.SetTableName(QStringLiteral("Q_brow"));
    query.SetFontName(QStringLiteral("fItems"));
    query.SetUserName(QStringLiteral("admin"));
    query.SetCurUser(QStringLiteral("admin"));
    query.SetSqlId(QStringLiteral("9"));
    query.SetCommandText(SqlBeforePrim(setup->listSql));
    query.open();
    benchmark::DoNotOptimize(query.recordCount());
    query.close();
}

void BM_QueryComponentOpen(benchmark::State& state)
{
    for (auto _ : state)
        openQueryComponent();
}
BENCHMARK(BM_QueryComponentOpen)->Unit(benchmark::kMillisecond)->MinTime(1.0)->Repetitions(5);

void BM_ItemListFromMenu(benchmark::State& state)
{
    for (auto _ : state)
        openItemList();
}
BENCHMARK(BM_ItemListFromMenu)->Unit(benchmark::kMillisecond)->MinTime(1.0)->Repetitions(5);

// The requests the client sends for one open of the list: every simple query and every sync of
// the extended protocol (a pipeline of statements ends in one sync) is one round trip.
// The two opens one after the other, many times: the machine is shared, so each pair meets the
// same load and the ratio of the medians compares like with like.
double interleavedRatio(int pairs)
{
    std::vector<double> list, query;
    for (int i = 0; i < pairs; ++i) {
        QElapsedTimer timer;
        timer.start();
        openQueryComponent();
        query.push_back(double(timer.nsecsElapsed()));
        timer.restart();
        openItemList();
        list.push_back(double(timer.nsecsElapsed()));
    }
    const auto median = [](std::vector<double>& v) {
        std::nth_element(v.begin(), v.begin() + long(v.size() / 2), v.end());
        return v[v.size() / 2];
    };
    return median(list) / median(query);
}

int roundTripsOfOneOpen()
{
    PGconn* conn = setup->module.SysConnect.rawHandle();
    char* buffer = nullptr;
    size_t size = 0;
    FILE* trace = open_memstream(&buffer, &size);
    PQtrace(conn, trace);
    openItemList();
    PQuntrace(conn);
    std::fclose(trace);
    int trips = 0;
    for (char* line = std::strtok(buffer, "\n"); line; line = std::strtok(nullptr, "\n")) {
        if (std::strstr(line, "\tF\t") && (std::strstr(line, "\tSync") || std::strstr(line, "\tQuery\t")))
            ++trips;
    }
    std::free(buffer);
    return trips;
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
    const int large = roundTripsOfOneOpen();
    const std::string count = shared.database.scalar("select count(*) from item");
    shared.database.exec("delete from item where item_code like 'B%'");
    const int small = roundTripsOfOneOpen();
    const std::string fewCount = shared.database.scalar("select count(*) from item");
    std::printf("\nitem list opened from its menu item, to the first painted grid / query component's open"
                " (%d more rows, medians of 5 runs): %.3f (target <= 1.3, %s)\n",
                kRows, ratio, bench::verdict(ratio > 0 && ratio <= 1.3));
    std::printf("the same, medians of 21 interleaved pairs: %.3f (target <= 1.3, %s)\n", pairedRatio,
                bench::verdict(pairedRatio > 0 && pairedRatio <= 1.3));
    std::printf("server round trips of one open: %d with %s items, %d with %s items (%s)\n", large, count.c_str(), small,
                fewCount.c_str(), large == small ? "constant" : "NOT constant");
    benchmark::Shutdown();
    setup = nullptr;
    return 0;
}
