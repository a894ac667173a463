// The item list as a clerk opens it: from its menu item in the main window, on the installation's
// database with 1,000,000 generated items. Measured in one run, each figure against its baseline
// of the same run:
// - the rows streaming into the window to the last row, against the same statement into a plain
//   data set fetched in chunks under the same event loop (medians of interleaved pairs);
// - the window's first painted grid after libpq handed over the list's first row, both read on
//   the window's own connection (the protocol trace's time of the first data row);
// - the paint events of the grid and of its scroll bar per open;
// - the server round trips of an open at two item counts, and a one-row list over the local
//   socket and through the delaying proxy.
// With ERP_BENCH_ITEMS=n the list holds n generated items instead (10000000: the scale run).

#include "documentwindows.h"
#include "tf_insert.h"

#include "tvqadoquery.h"
#include "tvqdbgrid.h"

#include "benchsetup.h"
#include "delayproxy.h"
#include "peakmemory.h"

#include "roundtrips.h"
#include "tempdirs.h"
#include "testdatabase.h"

#include "formdispatcher.h"
#include "language.h"
#include "repository.h"
#include "sqltext.h"
#include "sysdatamodule.h"
#include "tmain.h"
#include "tmainmenu.h"
#include "tmenuitem.h"

#include "connection.h"
#include "query.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMdiArea>
#include <QPointer>
#include <QScrollBar>

#include <libpq-fe.h>

#include <sys/time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

namespace {

int itemCount()
{
    const char* n = std::getenv("ERP_BENCH_ITEMS");
    return n && std::atoi(n) > 0 ? std::atoi(n) : 1000000;
}

// wall-clock seconds since local midnight, the clock of libpq's protocol trace
double secondsOfDay()
{
    struct timeval now;
    gettimeofday(&now, nullptr);
    struct tm local;
    localtime_r(&now.tv_sec, &local);
    return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + now.tv_usec / 1e6;
}

// Watches the paint events of the item list's grid: the first after a start, and how many of the
// grid's rows area and of its vertical scroll bar.
class PaintWatch : public QObject {
public:
    void start()
    {
        firstPaint = 0;
        rowsAtFirstPaint = 0;
        gridPaints = 0;
        scrollBarPaints = 0;
    }
    double firstPaint = 0; // secondsOfDay()
    int rowsAtFirstPaint = 0; // rows the grid's data set had fetched then
    int gridPaints = 0;
    int scrollBarPaints = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Paint)
            return false;
        QObject* parent = watched->parent();
        if (auto* grid = qobject_cast<TVqdbgrid*>(parent); grid && watched == grid->viewport()) {
            if (gridPaints++ == 0) {
                firstPaint = secondsOfDay();
                rowsAtFirstPaint = grid->dataSet() ? grid->dataSet()->fetchedRowCount() : 0;
            }
        } else if (parent && qobject_cast<TVqdbgrid*>(parent->parent())
                   && watched == static_cast<TVqdbgrid*>(parent->parent())->verticalScrollBar()) {
            ++scrollBarPaints;
        }
        return false;
    }
};

// The installation's database with the generated items, the main window with the menus of the
// inventory group, logged in as the administrator.
struct Setup {
    support::TempDirs dirs;
    support::TestDatabase database;
    std::unique_ptr<TSysDataModule> module;
    QPointer<Tmain> main;
    TMenuItem* itemsMenu = nullptr;
    QString listSql;
    PaintWatch paints;

    Setup()
    {
        database.exec("select erp_generate_items(" + std::to_string(itemCount()) + "); analyze item");
        WriteLanguage(QStringLiteral("lgmudle"));
        module = std::make_unique<TSysDataModule>();
        module->SysConnect.setConnectionString(QString::fromStdString(database.adoConnectionString()));
        module->SysConnect.open();
        module->OpenSysQueries();
        module->q_form.open();
        module->Q_UserLib.close();
        module->Q_UserLib.paramByName(QStringLiteral("usercode")).setValue(QStringLiteral("admin"));
        module->Q_UserLib.open();
        RegisterDocumentWindows();
        main = createForm<Tmain>();
        main->resize(1400, 900);
        main->show();
        module->SetMenuSql();
        module->Q_menu.close();
        module->Q_menu.paramByName(QStringLiteral("mode")).setValue(QStringLiteral("Inventory"));
        module->Q_menu.open();
        main->setCurrentGroupMode(QStringLiteral("Inventory"));
        main->BuildMenus();
        for (TMenuItem* candidate : main->findChildren<TMenuItem*>(QStringLiteral("Items")))
            if (candidate->parent() != main)
                itemsMenu = candidate;
        if (!itemsMenu) {
            std::fprintf(stderr, "the menu item Items is missing\n");
            std::exit(1);
        }
        listSql = QString::fromStdString(database.scalar("select s.sql from form f join sql s on s.id=f.sqlid"
                                                         " where f.name='fItems' and f.control='q_brow'"));
        qApp->installEventFilter(&paints);
    }
};

Setup* setup = nullptr;

// What the event loop does between two of the user's commands: what a window's closing posted
// (deferred deletions) is handled, untimed.
void settle()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

TF_insert* clickItems()
{
    setup->main->MenuItemClick(setup->itemsMenu);
    auto* list = qobject_cast<TF_insert*>(setup->main->activeMdiChild());
    if (!list) {
        std::fprintf(stderr, "the item list did not open\n");
        std::exit(1);
    }
    return list;
}

void closeList(TF_insert* list)
{
    delete list;
    settle();
}

struct ListOpen {
    double lastRowMs = 0; // menu action to the last row in the window's grid
    double firstPaintMs = 0; // menu action to the grid's first paint
    int rows = 0;
    int gridPaints = 0;
    int scrollBarPaints = 0;
    QString statement;
};

// The item list from its menu item until its grid holds the last row.
ListOpen openListToLastRow()
{
    ListOpen open;
    setup->paints.start();
    const double start = secondsOfDay();
    QElapsedTimer timer;
    timer.start();
    TF_insert* list = clickItems();
    db::DataSet* rows = list->q_brow;
    while (rows->isFetching() || list->Db->model()->rowCount() < rows->fetchedRowCount()
           || setup->paints.gridPaints == 0)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    open.lastRowMs = double(timer.nsecsElapsed()) / 1e6;
    open.firstPaintMs = (setup->paints.firstPaint - start) * 1e3;
    open.rows = list->Db->model()->rowCount();
    open.gridPaints = setup->paints.gridPaints;
    open.scrollBarPaints = setup->paints.scrollBarPaints;
    open.statement = list->q_brow->CommandText();
    closeList(list);
    return open;
}

// the same statement into a plain data set fetched in chunks, to its last row
double plainToLastRow(const QString& statement, int* rowsOut = nullptr)
{
    db::Query query(&setup->module->SysConnect);
    query.setSql(statement);
    query.setAsyncFetch(true);
    QElapsedTimer timer;
    timer.start();
    query.open();
    while (query.isFetching())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    if (rowsOut)
        *rowsOut = query.recordCount();
    query.close();
    return ms;
}

// seconds of day of the first data row after the list's statement in a protocol trace
double firstDataRow(const std::string& trace)
{
    size_t at = trace.find("from item");
    if (at == std::string::npos)
        return 0;
    at = trace.find("\tDataRow", at);
    if (at == std::string::npos)
        return 0;
    const size_t lineStart = trace.rfind('\n', at) == std::string::npos ? 0 : trace.rfind('\n', at) + 1;
    // "YYYY-MM-DD HH:MM:SS.uuuuuu\tB\t..."
    const std::string stamp = trace.substr(lineStart, 26);
    int hour = 0, minute = 0;
    double second = 0;
    if (std::sscanf(stamp.c_str() + 11, "%d:%d:%lf", &hour, &minute, &second) != 3)
        return 0;
    return hour * 3600.0 + minute * 60.0 + second;
}

// The item list from its menu item until its first paint, its connection traced: the paint's
// distance from the first row libpq read (ms).
double firstPaintAfterFirstRow()
{
    PGconn* conn = setup->module->SysConnect.rawHandle();
    char* buffer = nullptr;
    size_t size = 0;
    FILE* trace = open_memstream(&buffer, &size);
    PQtrace(conn, trace);
    setup->paints.start();
    TF_insert* list = clickItems();
    while (setup->paints.gridPaints == 0)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    PQuntrace(conn);
    std::fclose(trace);
    const std::string text(buffer, size);
    std::free(buffer);
    const double painted = setup->paints.firstPaint;
    closeList(list);
    const double row = firstDataRow(text);
    return row > 0 ? (painted - row) * 1e3 : -1;
}

double median(std::vector<double> v)
{
    std::nth_element(v.begin(), v.begin() + long(v.size() / 2), v.end());
    return v[v.size() / 2];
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
    return median(times);
}

// the list from its menu item until open() returned and the window is there
void openListFirstRows()
{
    closeList(clickItems());
}

// The query component as the list sets it up, opened and closed, on the given connection.
void openQueryComponent(db::Connection& connection, const QString& statement)
{
    TVqADOQuery query(nullptr, &connection);
    query.setObjectName(QStringLiteral("q_brow"));
    query.SetTableName(QStringLiteral("Q_brow"));
    query.SetFontName(QStringLiteral("fItems"));
    query.SetUserName(QStringLiteral("admin"));
    query.SetCurUser(QStringLiteral("admin"));
    query.SetSqlId(QStringLiteral("9"));
    query.SetCommandText(statement);
    query.open();
    query.close();
}

void openStatement(db::Connection& connection, const QString& statement)
{
    db::Query query(&connection);
    query.setSql(statement);
    query.open();
    query.close();
}

// The one-row list's statement alone and in the query component over a link of the given delay
// each way (0: the local socket): medians of the opens and the round trips of each.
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
    db::Connection connection(connectionString);
    connection.open();
    openQueryComponent(connection, oneRow); // the tables' metadata is read once per connection
    const int runs = delayMs >= 10 ? 9 : 21;
    const double statementMs = medianMs(runs, [&] { openStatement(connection, oneRow); });
    const double componentMs = medianMs(runs, [&] { openQueryComponent(connection, oneRow); });
    const int statementTrips = roundTripsOf(connection, [&] { openStatement(connection, oneRow); });
    const int componentTrips = roundTripsOf(connection, [&] { openQueryComponent(connection, oneRow); });
    const std::string link = delayMs > 0 ? "through the proxy at " + std::to_string(delayMs) + " ms each way"
                                         : std::string("over the local socket");
    std::printf("  %s: one-row statement alone %.1f ms (%d round trip%s); the query component's open of it %.1f ms"
                " (%d round trips, target <= 2, %s)\n",
                link.c_str(), statementMs, statementTrips, statementTrips == 1 ? "" : "s", componentMs, componentTrips,
                bench::verdict(componentTrips <= 2));
}

} // namespace

int main(int argc, char** argv)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    Setup shared;
    setup = &shared;
    using bench::verdict;

    // the tables' metadata, read once per connection, and the statement the window runs
    const ListOpen warm = openListToLastRow();
    const QString statement = warm.statement;
    int plainRows = 0;
    plainToLastRow(statement, &plainRows);
    const std::string count = shared.database.scalar("select count(*) from item");

    const int pairs = itemCount() > 2000000 ? 3 : 9;
    std::vector<double> ratios, windowMs, plainMs, gridPaints, scrollBarPaints;
    int rows = 0;
    for (int i = 0; i < pairs; ++i) {
        const double plain = plainToLastRow(statement);
        settle();
        const ListOpen open = openListToLastRow();
        rows = open.rows;
        ratios.push_back(open.lastRowMs / plain);
        windowMs.push_back(open.lastRowMs);
        plainMs.push_back(plain);
        gridPaints.push_back(open.gridPaints);
        scrollBarPaints.push_back(open.scrollBarPaints);
    }
    std::vector<double> afterRow, fromMenu, rowsAtPaint;
    for (int i = 0; i < std::max(pairs, 9); ++i) {
        afterRow.push_back(firstPaintAfterFirstRow());
        rowsAtPaint.push_back(setup->paints.rowsAtFirstPaint);
        const ListOpen open = openListToLastRow();
        fromMenu.push_back(open.firstPaintMs);
    }
    const double streaming = median(ratios);
    const double paint = median(afterRow);
    std::printf("\nthe item list window opened from its menu item in the main window (%s items, %d rows in the grid,"
                " %d in the plain data set)\n",
                count.c_str(), rows, plainRows);
    std::printf("  streaming to the last row in the window / the same statement into a plain data set: %.3f"
                " (median of %d interleaved pairs, %.0f ms / %.0f ms; target <= 1.1, %s)\n",
                streaming, pairs, median(windowMs), median(plainMs), verdict(streaming <= 1.1));
    std::printf("  the grid's first paint after the list's first row in libpq: %.2f ms (median of %d opens;"
                " target <= 5 ms, %s); %.1f ms after the menu action, %.0f rows fetched then\n",
                paint, int(afterRow.size()), verdict(paint >= 0 && paint <= 5.0), median(fromMenu), median(rowsAtPaint));
    std::printf("  paint events per open while the rows arrive: the grid %.0f, its scroll bar %.0f (medians)\n",
                median(gridPaints), median(scrollBarPaints));

    if (itemCount() > 2000000) {
        // the scale run: the window's memory for the rows against the libpq result of the statement
        long peakKb = 0;
        {
            bench::PeakMemory peak;
            TF_insert* list = clickItems();
            list->q_brow->fetchAll();
            QCoreApplication::processEvents();
            peakKb = peak.aboveStart();
            const size_t result = PQresultMemorySize(list->q_brow->result());
            std::printf("  memory of the window's rows (peak above the start) / the rows' libpq result: %.3f"
                        " (%.0f MB / %.0f MB; target <= 0.65, %s)\n",
                        double(peakKb) * 1024.0 / double(result), double(peakKb) / 1024.0, double(result) / 1e6,
                        verdict(peakKb > 0 && double(peakKb) * 1024.0 / double(result) <= 0.65));
            closeList(list);
        }
        benchmark::DoNotOptimize(peakKb);
    } else {
        const int large = roundTripsOf(shared.module->SysConnect, openListFirstRows);
        shared.database.exec("delete from item where item_code like 'G%'");
        const int small = roundTripsOf(shared.module->SysConnect, openListFirstRows);
        const std::string fewCount = shared.database.scalar("select count(*) from item");
        std::printf("  server round trips of one open of the item list window: %d with %s items, %d with %s items"
                    " (target: constant, %s)\n",
                    large, count.c_str(), small, fewCount.c_str(), verdict(large == small));
        const std::string firstCode = shared.database.scalar("select min(item_code) from item");
        QString oneRow = statement;
        oneRow.replace(QStringLiteral(" from item "), QStringLiteral(" from item where item_code='%1' ").arg(QString::fromStdString(firstCode)));
        for (const int delay : {0, 1, 10})
            reportLink(delay, oneRow);
    }
    delete shared.main.data();
    settle();
    setup = nullptr;
    return 0;
}
