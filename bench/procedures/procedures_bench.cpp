/*
 * Times a report window that runs a stored function against the same function called directly
 * through libpq, in one process on one test database. The setup creates the rows, the function and
 * the form record that names it, then opens the window by that form's name. Direct and window runs
 * alternate, so a drift in machine load touches both sides alike, and the medians are compared.
 * The exit code is 1 when the window, its edit or a run fails, while a missed target only changes
 * the printed verdict.
 */
#include "documentwindows.h"
#include "tf_sp.h"
#include "tpanelstore.h"

#include "tvqadoquery.h"
#include "tvqdbgrid.h"
#include "tvqparmedit.h"

#include "benchsetup.h"

#include "tempdirs.h"
#include "testdatabase.h"

#include "formdispatcher.h"
#include "sysdatamodule.h"

#include "connection.h"

#include <QApplication>
#include <QElapsedTimer>

#include <libpq-fe.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr int kRows = 100000;
constexpr int kPairs = 11;

// Takes a copy because nth_element reorders its input. The vector must not be empty; with 11
// values, index 5 is the sixth smallest.
double median(std::vector<double> v)
{
    std::nth_element(v.begin(), v.begin() + long(v.size() / 2), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    support::TempDirs dirs;
    support::TestDatabase database;
    database.exec("create table zq_bench_rows as select i as id, 'row ' || md5(i::text) as name, (i % 977) / 7.0 as amount,"
                  " date '2025-01-01' + (i % 365) as day from generate_series(1, " + std::to_string(kRows) + ") i;"
                  "analyze zq_bench_rows;"
                  "create function zq_bench(n integer) returns table (id integer, name text, amount numeric, day date)"
                  " language plpgsql stable as $$ begin return query select r.id, r.name, r.amount, r.day"
                  " from zq_bench_rows r where r.id <= n order by r.id; end $$;"
                  "insert into form (name, type, control, conid, sqlid) values ('fBench', 'formsp', 'q_sp', 'zq_bench', 0)");
    TSysDataModule module;
    module.SysConnect.setConnectionString(QString::fromStdString(database.adoConnectionString()));
    module.SysConnect.open();
    module.Q_UserLib.paramByName(QStringLiteral("usercode")).setValue(QStringLiteral("admin"));
    module.Q_UserLib.open();
    RegisterDocumentWindows();

    // The cast gives null both for no window and for one of another class, so a single check
    // covers both.
    auto* window = qobject_cast<TF_sp*>(OpenFormWindow(QStringLiteral("fBench"), QStringLiteral("formsp"),
                                                        QStringLiteral("bench"), QString()));
    if (!window) {
        std::printf("the report window did not open\n");
        return 1;
    }
    auto* count = window->panelStore->findChild<TVqParmEdit*>(QStringLiteral("men"));
    if (!count) {
        std::printf("the panel has no edit for the parameter\n");
        return 1;
    }
    // The function keeps ids up to this number, so the full row count must come back on both
    // sides.
    count->setText(QString::number(kRows));

    PGconn* own = PQconnectdb(database.conninfo().c_str());
    const std::string n = std::to_string(kRows);
    const char* values[] = {n.c_str()};
    auto direct = [&] {
        // The call returns only once the whole result is in memory, so the timing covers all
        // 100000 rows.
        PGresult* r = PQexecParams(own, "select * from zq_bench($1::integer)", 1, nullptr, values, nullptr, nullptr, 0);
        const bool ok = PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) == kRows;
        PQclear(r);
        return ok;
    };
    auto report = [&] {
        const bool ok = window->ebexecClick() && window->Q_m->recordCount() == kRows;
        // repaint() paints before it returns, where update() would only queue the paint and leave
        // it outside the timed span.
        window->Dbgm->viewport()->repaint();
        return ok;
    };
    // warm both: the catalog, the plan and the window's first reading
    bool ok = direct() && report();
    std::vector<double> procedure, shown;
    for (int i = 0; i < kPairs && ok; ++i) {
        QElapsedTimer timer;
        timer.start();
        ok = direct();
        procedure.push_back(double(timer.nsecsElapsed()));
        timer.restart();
        // After a failed direct run the window is not run; the tiny time then stored is never
        // used, since a failure returns before the medians.
        ok = ok && report();
        shown.push_back(double(timer.nsecsElapsed()));
    }
    PQfinish(own);
    delete window;
    if (!ok) {
        std::printf("a run failed\n");
        return 1;
    }
    // Both medians are in nanoseconds, so the ratio has no unit: 130 ms against 100 ms gives 1.3,
    // which still meets the target.
    const double ratio = median(shown) / median(procedure);
    std::printf("formsp report of %d rows, \" 制  表 \" to the first painted page / the function through libpq"
                " (medians of %d interleaved pairs: %.1f ms / %.1f ms): %.3f (target <= 1.3, %s)\n",
                kRows, kPairs, median(shown) / 1e6, median(procedure) / 1e6, ratio,
                bench::verdict(ratio > 0 && ratio <= 1.3));
    return 0;
}
