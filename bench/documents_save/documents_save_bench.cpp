// The master-detail entry window with a purchase order of 1,000 lines, in one run:
//  - save of a new order (lines and header) against one multi-row insert of the same rows
//    through libpq in one transaction; the messages the client waits for (Query and Sync
//    messages in libpq's trace) are counted at 10, 100 and 1,000 lines;
//  - opening the order in an entry window already shown over the list, as a clerk goes from one
//    order to the next: the list row moved to it, the header and all its lines read again and the
//    record panel and the line grid updated, against opening the header and the line
//    statements by themselves through the data layer. The share of the query component's own
//    reads (captions, read-only flags, the table list) is shown beside it; the first paint
//    after the open (one screenful, at 10 and at 1,000 lines) and the opening of the window
//    itself are separate figures, and so are the server round trips of the open.
// Prints each ratio with its target. Medians of several runs.

#include "documentwindows.h"
#include "tf_insert.h"
#include "tf_moduleinsert.h"

#include "roundtrips.h"
#include "scriptedprompts.h"
#include "tempdirs.h"
#include "testdatabase.h"

#include "formdispatcher.h"
#include "sysdatamodule.h"

#include "tvqadoquery.h"

#include "connection.h"
#include "field.h"
#include "query.h"
#include "readpipeline.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <libpq-fe.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kLines = 1000;
constexpr int kRuns = 7;

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

struct Bench {
    support::TempDirs dirs;
    support::TestDatabase database;
    support::ScriptedPrompts prompts;
    TSysDataModule module;
    TF_insert* list = nullptr;
    int serial = 0;

    Bench()
    {
        module.SysConnect.setConnectionString(QString::fromStdString(database.adoConnectionString()));
        module.SysConnect.open();
        RegisterDocumentWindows();
        module.Q_UserLib.close();
        module.Q_UserLib.paramByName(QStringLiteral("usercode")).setValue(QStringLiteral("admin"));
        module.Q_UserLib.open();
        list = qobject_cast<TF_insert*>(OpenFormWindow(QStringLiteral("fPurchaseOrders"), QStringLiteral("moduleinsert"),
                                                       QStringLiteral("po"), QString()));
    }

    // a new order of n lines in the entry window, not saved
    Tf_moduleinsert* newOrder(int lines, QString& number)
    {
        number = QStringLiteral("PB%1").arg(++serial, 6, 10, QLatin1Char('0'));
        list->TbinsertClick();
        auto* window = qobject_cast<Tf_moduleinsert*>(CurrentEntryWindow());
        window->q_m->fieldByName(QStringLiteral("po_no"))->setAsString(number);
        window->q_m->fieldByName(QStringLiteral("supp_code"))->setAsString(QStringLiteral("S001"));
        window->EnterLines();
        window->Q_d->disableControls();
        for (int i = 0; i < lines; ++i) {
            window->Q_d->append();
            window->Q_d->fieldByName(QStringLiteral("item_code"))->setAsString(QStringLiteral("PT-CK13"));
            window->Q_d->fieldByName(QStringLiteral("qty"))->setAsInteger(i + 1);
            window->Q_d->fieldByName(QStringLiteral("price"))->setAsString(QStringLiteral("2.5"));
            window->Q_d->post();
        }
        window->Q_d->enableControls();
        return window;
    }

    // the client's waits for the server while saving: Query and Sync messages sent
    int roundTrips(int lines)
    {
        QString number;
        Tf_moduleinsert* window = newOrder(lines, number);
        QTemporaryDir dir;
        const QByteArray path = (dir.path() + QStringLiteral("/trace")).toLocal8Bit();
        FILE* trace = std::fopen(path.constData(), "w");
        PGconn* conn = module.SysConnect.handle();
        PQtrace(conn, trace);
        window->ebpostClick();
        PQuntrace(conn);
        std::fclose(trace);
        if (!window->LastWriteSucceeded())
            std::fprintf(stderr, "save failed\n");
        QFile file(QString::fromLocal8Bit(path));
        file.open(QIODevice::ReadOnly);
        int waits = 0;
        for (const QByteArray& line : file.readAll().split('\n')) {
            const QList<QByteArray> parts = line.split('\t');
            if (parts.size() > 3 && parts[1] == "F" && (parts[3].startsWith("Sync") || parts[3].startsWith("Query")))
                ++waits;
        }
        return waits;
    }
};

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("ERP_PWHASH_COST"))
        qputenv("ERP_PWHASH_COST", "min");
    QApplication app(argc, argv);
    Bench bench;
    if (!bench.list) {
        std::fprintf(stderr, "the purchase orders do not open\n");
        return 1;
    }

    // the session's first save also reads the descriptions of the two tables (kept for the session)
    const int first = bench.roundTrips(10);
    const int ten = bench.roundTrips(10);
    const int hundred = bench.roundTrips(100);
    const int thousand = bench.roundTrips(kLines);
    std::printf("round trips of a save: %d at 10 lines, %d at 100, %d at 1,000 (target: constant); the session's first save %d\n",
                ten, hundred, thousand, first);

    // --- save
    PGconn* raw = PQconnectdb(bench.database.conninfo().c_str());
    std::vector<double> window, baseline;
    for (int run = 0; run < kRuns; ++run) {
        QString number;
        Tf_moduleinsert* entry = bench.newOrder(kLines, number);
        QElapsedTimer timer;
        timer.start();
        entry->ebpostClick();
        window.push_back(timer.nsecsElapsed() / 1e6);
        if (!entry->LastWriteSucceeded())
            std::fprintf(stderr, "save failed\n");

        const std::string po = "PR" + std::to_string(run);
        std::string sql = "begin; insert into po (po_no, supp_code, loca_code, status, operator) values ('" + po
                          + "', 'S001', 'W02', 'NA', 'admin'); insert into poline (po_no, line_no, item_code, qty, price) values ";
        for (int i = 0; i < kLines; ++i)
            sql += (i ? ",('" : "('") + po + "'," + std::to_string(i + 1) + ",'PT-CK13'," + std::to_string(i + 1) + ",2.5)";
        sql += "; commit";
        timer.restart();
        PGresult* result = PQexec(raw, sql.c_str());
        baseline.push_back(timer.nsecsElapsed() / 1e6);
        if (PQresultStatus(result) != PGRES_COMMAND_OK)
            std::fprintf(stderr, "%s\n", PQerrorMessage(raw));
        PQclear(result);
    }
    const double save = median(window), insert = median(baseline);
    std::printf("save of %d lines: %.1f ms, one multi-row insert: %.1f ms, ratio %.2f (target <= 1.5)\n", kLines, save, insert,
                save / insert);

    // --- open: the browse row moved to the order, header and lines read again
    bench.list->TbrefreshClick();
    const QString target = QStringLiteral("PB%1").arg(bench.serial, 6, 10, QLatin1Char('0'));
    const QString small = QStringLiteral("PB%1").arg(1, 6, 10, QLatin1Char('0')); // the 10-line order
    bench.list->q_brow->locate(QStringLiteral("po_no"), target);
    bench.list->DetailClick();
    auto* entry = qobject_cast<Tf_moduleinsert*>(CurrentEntryWindow());
    entry->show();
    app.processEvents();
    // moves the list from another order (of the demo data) to the order: the open, then the
    // paint that follows it
    auto moveTo = [&](const QString& order, int lines, double& open, double& paint) {
        bench.list->q_brow->locate(QStringLiteral("po_no"), QStringLiteral("PO2025001"));
        app.processEvents();
        QElapsedTimer timer;
        timer.start();
        bench.list->q_brow->locate(QStringLiteral("po_no"), order);
        // the open ends with every line in (a no-op when the window fetched them whole)
        entry->Q_d->fetchAll();
        open = timer.nsecsElapsed() / 1e6;
        if (entry->Q_d->fetchedRowCount() != lines)
            std::fprintf(stderr, "the window holds %d lines\n", entry->Q_d->fetchedRowCount());
        timer.restart();
        app.processEvents();
        paint = timer.nsecsElapsed() / 1e6;
        if (entry->Q_d->recordCount() != lines)
            std::fprintf(stderr, "the window shows %d lines\n", entry->Q_d->recordCount());
    };
    constexpr int kOpenRuns = 21;
    std::vector<double> opens, paints, smallPaints, queries, ownReads;
    for (int run = 0; run < kOpenRuns; ++run) {
        double open = 0, paint = 0;
        moveTo(target, kLines, open, paint);
        opens.push_back(open);
        paints.push_back(paint);
        moveTo(small, 10, open, paint);
        smallPaints.push_back(paint);

        db::Query header(&bench.module.SysConnect), lines(&bench.module.SysConnect);
        header.setSql(QStringLiteral("select * from po where po_no=:po_no"));
        lines.setSql(QStringLiteral("select * from poline where po_no=:po_no order by line_no"));
        header.paramByName(QStringLiteral("po_no")).setValue(target);
        lines.paramByName(QStringLiteral("po_no")).setValue(target);
        QElapsedTimer timer;
        timer.start();
        header.open();
        lines.open();
        const double both = timer.nsecsElapsed() / 1e6;
        queries.push_back(both);

        // the same statements through the query component with the window's settings, no control
        // attached, every line fetched, read as the window reads them (the repository reads of
        // both and the two statements ahead in one round trip, the lines opened within the
        // header's open): what the component itself adds to each open
        TVqADOQuery componentHeader(nullptr, &bench.module.SysConnect), componentLines(nullptr, &bench.module.SysConnect);
        const std::pair<TVqADOQuery*, TVqADOQuery*> pairs[] = {{&componentHeader, entry->q_m}, {&componentLines, entry->Q_d}};
        for (const auto& [component, window] : pairs) {
            component->SetFontName(window->FontName());
            component->SetTableName(window->TableName());
            component->SetUserName(window->UserName());
            component->SetSqlId(window->SqlId());
            component->SetIsNotDef(window->IsNotDef());
            component->SetBeWhere(window->BeWhere());
            component->SetFollowsMaster(window->FollowsMaster());
        }
        componentHeader.AddCompanion(&componentLines);
        componentHeader.afterOpen = [&componentLines](db::DataSet&) {
            componentLines.open();
            componentLines.fetchAll();
        };
        componentHeader.setSql(header.sql());
        componentLines.setSql(lines.sql());
        componentHeader.paramByName(QStringLiteral("po_no")).setValue(target);
        componentLines.paramByName(QStringLiteral("po_no")).setValue(target);
        timer.restart();
        {
            db::ReadAhead ahead(bench.module.SysConnect);
            componentHeader.ReadOpenAhead(ahead);
            ahead.add(componentHeader.sql(), componentHeader.parameters());
            componentLines.ReadOpenAhead(ahead);
            ahead.add(componentLines.sql(), componentLines.parameters());
            ahead.run();
            componentHeader.open();
        }
        ownReads.push_back(timer.nsecsElapsed() / 1e6 - both);
    }
    int openTrips = 0;
    {
        bench.list->q_brow->locate(QStringLiteral("po_no"), QStringLiteral("PO2025001"));
        app.processEvents();
        support::RoundTrips trips(bench.module.SysConnect.rawHandle());
        bench.list->q_brow->locate(QStringLiteral("po_no"), target);
        entry->Q_d->fetchAll();
        openTrips = trips.count();
        app.processEvents();
    }
    const double open = median(opens), both = median(queries), own = median(ownReads);
    std::printf("open of a %d-line order in the shown entry window: %.1f ms, the two queries: %.1f ms, ratio %.2f (target <= 1.3)\n",
                kLines, open, both, open / both);
    std::printf("  of which the query component's own work (its reads of captions, read-only flags and the table list, the lines "
                "fetched as the window fetches them): %.1f ms; without it ratio %.2f\n",
                own, (open - own) / both);
    std::printf("  server round trips of the open: %d (the two queries: 2)\n", openTrips);
    std::printf("first paint after the open: %.1f ms at %d lines, %.1f ms at 10 lines; open and first paint together ratio %.2f\n",
                median(paints), kLines, median(smallPaints), (open + median(paints)) / both);

    // --- the entry window itself: created, read, shown and painted from the list
    std::vector<double> windows;
    bench.list->q_brow->locate(QStringLiteral("po_no"), target);
    for (int run = 0; run < kRuns; ++run) {
        QElapsedTimer timer;
        timer.start();
        bench.list->DetailClick();
        CurrentEntryWindow()->show();
        app.processEvents();
        windows.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::printf("opening the entry window on a %d-line order (created, read, shown, painted): %.1f ms\n", kLines,
                median(windows));
    PQfinish(raw);
    delete CurrentEntryWindow();
    delete bench.list;
    return 0;
}
