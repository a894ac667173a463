#include "tvqadostoredproc.h"

#include "benchsetup.h"

#include "tempdirs.h"
#include "testdatabase.h"

#include "connection.h"
#include "field.h"
#include "parameter.h"
#include "query.h"

#include <QCoreApplication>
#include <QDateTime>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kBomLevels = 5;
constexpr int kComponents = 1000;

// One database for the whole run, on the installation's schema with its triggers:
//  - July 2025 holds 10,000 purchase orders and 5,000 sales orders with 100,000 lines between
//    them (5 and 10 lines each), all still open;
//  - item BOM-ROOT has a bill of 5 levels, each level with 1,000 components; the first
//    component of every level but the last is the sub-assembly of the next level, so the
//    explosion gives 5,000 rows with the quantities multiplied along the path.
// Each measured closing or explosion runs in a transaction that is rolled back, so every
// iteration finds the same data.
struct Setup {
    support::TempDirs dirs;
    support::TestDatabase database;
    db::Connection connection;

    Setup()
    {
        database.exec(
            "alter table po disable trigger user; alter table poline disable trigger user;"
            "alter table so disable trigger user; alter table soline disable trigger user;"
            );
        database.exec(
            "insert into po (po_no,po_date,supp_code,loca_code,status,operator)"
            " select 'BP'||lpad(i::text,8,'0'), timestamp '2025-07-01' + (i % 30) * interval '1 day', 'S001','W02','NA','admin'"
            " from generate_series(1,10000) i;"
            "insert into poline (po_no,line_no,item_code,qty,price)"
            " select 'BP'||lpad(i::text,8,'0'), l, 'RM-CU10', l*10, 420 from generate_series(1,10000) i, generate_series(1,5) l;"
            "insert into so (so_no,so_date,cust_code,loca_code,status,operator)"
            " select 'BS'||lpad(i::text,8,'0'), timestamp '2025-07-01' + (i % 30) * interval '1 day', 'C001','W01','NA','admin'"
            " from generate_series(1,5000) i;"
            "insert into soline (so_no,line_no,item_code,qty,price)"
            " select 'BS'||lpad(i::text,8,'0'), l, 'FG-DR100', l, 8600 from generate_series(1,5000) i, generate_series(1,10) l;"
            );
        database.exec(
            "alter table po enable trigger user; alter table poline enable trigger user;"
            "alter table so enable trigger user; alter table soline enable trigger user;"
            // the bill
            "insert into item (item_code,item_name,unit_code,item_type) values ('BOM-ROOT','BOM root','SET','M');"
            "insert into item (item_code,item_name,unit_code,item_type)"
            " select 'B'||v||'-'||lpad(n::text,4,'0'), 'component '||v||'/'||n, 'PCS', case when n=1 then 'M' else 'P' end"
            " from generate_series(1,5) v, generate_series(1,1000) n;"
            "insert into bom (cprn_code,bom_name) values ('BOM-ROOT','root');"
            "insert into bom (cprn_code,bom_name) select 'B'||v||'-0001', 'level '||v from generate_series(1,4) v;"
            "alter table bomline disable trigger bomline_no_loop;");
        database.exec(
            "insert into bomline (cprn_code,line_no,item_code,qty,scrap)"
            " select case when v=1 then 'BOM-ROOT' else 'B'||(v-1)||'-0001' end, n, 'B'||v||'-'||lpad(n::text,4,'0'),"
            "        1 + n % 3, (n % 5)::numeric"
            " from generate_series(1,5) v, generate_series(1,1000) n;");
        database.exec("alter table bomline enable trigger bomline_no_loop; analyze");
        connection.setConnectionString(QString::fromStdString(database.adoConnectionString()));
        connection.open();
        // what is compared is the work of the statements, not the server compiling a one-off
        // statement to machine code (PrGetChItem runs without it)
        connection.execute(QStringLiteral("set jit = off"));
    }
};

Setup* setup = nullptr;

// The same closing as prMonCalc('2025-07-31'), written by hand as one statement for the run %1:
// the documents of the period closed, the stock kept, the run's counts. The run's row itself is
// made before (one row of the 100,000 the closing touches): the document guards let only the
// closing close a document, by the run named in the transaction's setting erp.closing, and read
// the run's date from its row.
QString closingStatement(int code)
{
    return QStringLiteral(
               "with p as (update po set monend_code=%1 where monend_code is null and po_date < date '2025-08-01' returning 1),"
               " g as (update grn set monend_code=%1 where monend_code is null and grn_date < date '2025-08-01' returning 1),"
               " s as (update so set monend_code=%1 where monend_code is null and so_date < date '2025-08-01' returning 1),"
               " i as (update inistock set monend_code=%1 where monend_code is null and ini_date < date '2025-08-01' returning 1),"
               " m as (insert into monstock (end_code,item_code,loca_code,qty) select %1, item_code, loca_code, qty from stock returning 1)"
               " update mondendline set pocount=(select count(*) from p), grncount=(select count(*) from g),"
               "  socount=(select count(*) from s), inicount=(select count(*) from i)"
               " where end_code=%1 and (select count(*) from m) >= 0")
        .arg(code);
}

// Opens the transaction of a hand-written closing with its run's row; answers the run's code.
int beginHandWrittenClosing(db::Connection& c)
{
    c.beginTrans();
    c.execute(QStringLiteral("select set_config('erp.closing', 'run', true)"));
    db::Query q(&c);
    q.setSql(QStringLiteral("insert into mondendline (mondate, begdate) select timestamp '2025-07-31', max(mondate) from mondendline"
                            " returning end_code"));
    q.open();
    const int code = q.fieldByName(QStringLiteral("end_code"))->asInteger();
    c.execute(QStringLiteral("select set_config('erp.closing', '%1', true)").arg(code));
    return code;
}

// the same explosion as PrGetChItem('BOM-ROOT'), written by hand as one statement
const char* kExplosionStatement =
    "insert into bomexplode (spid,seq,lvl,cprn_code,parent_code,item_code,item_name,specs,unit_code,item_type,qty,total_qty)"
    " with recursive tree (lvl, parent_code, item_code, qty, total_qty, sortkey) as ("
    "  select 1, b.cprn_code, b.item_code, b.qty, (b.qty * (1 + isnull(b.scrap, 0) / 100))::numeric(18,4), array[b.line_no]"
    "    from bomline b where b.cprn_code = 'BOM-ROOT'"
    "  union all"
    "  select t.lvl + 1, b.cprn_code, b.item_code, b.qty, (t.total_qty * b.qty * (1 + isnull(b.scrap, 0) / 100))::numeric(18,4),"
    "         t.sortkey || b.line_no"
    "    from tree t join bomline b on b.cprn_code = t.item_code)"
    " select pg_backend_pid(), row_number() over (order by t.sortkey), t.lvl, 'BOM-ROOT', t.parent_code, t.item_code,"
    "        i.item_name, i.specs, i.unit_code, i.item_type, t.qty, t.total_qty"
    "   from tree t left join item i on i.item_code = t.item_code";

template <typename Work>
void inRolledBackTransaction(benchmark::State& state, Work work)
{
    for (auto _ : state) {
        state.PauseTiming();
        setup->connection.beginTrans();
        state.ResumeTiming();
        work();
        state.PauseTiming();
        setup->connection.rollbackTrans();
        state.ResumeTiming();
    }
}

void BM_MonthEndProcedure(benchmark::State& state)
{
    TVqAdoStoredProc proc(nullptr, &setup->connection);
    proc.setProcedureName(QStringLiteral("prMonCalc"));
    proc.refreshParameters();
    inRolledBackTransaction(state, [&] {
        proc.paramByName(QStringLiteral("@enddate")).setValue(QDateTime(QDate(2025, 7, 31), QTime(0, 0)));
        proc.execProc();
    });
}
BENCHMARK(BM_MonthEndProcedure)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(3)->ReportAggregatesOnly(true);

void BM_MonthEndHandWritten(benchmark::State& state)
{
    db::Connection& c = setup->connection;
    for (auto _ : state) {
        state.PauseTiming();
        const QString statement = closingStatement(beginHandWrittenClosing(c));
        state.ResumeTiming();
        c.execute(statement);
        state.PauseTiming();
        c.rollbackTrans();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_MonthEndHandWritten)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(3)->ReportAggregatesOnly(true);

void BM_BomExplosionProcedure(benchmark::State& state)
{
    TVqAdoStoredProc proc(nullptr, &setup->connection);
    proc.setProcedureName(QStringLiteral("PrGetChItem"));
    proc.refreshParameters();
    inRolledBackTransaction(state, [&] {
        proc.paramByName(QStringLiteral("@item_code")).setValue(QStringLiteral("BOM-ROOT"));
        proc.execProc();
    });
}
BENCHMARK(BM_BomExplosionProcedure)->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(3)->ReportAggregatesOnly(true);

void BM_BomExplosionHandWritten(benchmark::State& state)
{
    inRolledBackTransaction(state, [] { setup->connection.execute(QString::fromLatin1(kExplosionStatement)); });
}
BENCHMARK(BM_BomExplosionHandWritten)->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(3)->ReportAggregatesOnly(true);

// The counts of the latest run, read inside the caller's transaction.
QString latestRunCounts(db::Connection& c)
{
    db::Query q(&c);
    q.setSql(QStringLiteral("select pocount||','||socount||','||(select count(*) from monstock m where m.end_code=r.end_code) as counts"
                            " from mondendline r order by end_code desc limit 1"));
    q.open();
    return q.isEmpty() ? QString() : q.fieldByName(QStringLiteral("counts"))->asString();
}

// Both ways must do the same work: checked once, outside the measurement.
bool checkWork()
{
    db::Connection& c = setup->connection;
    c.execute(closingStatement(beginHandWrittenClosing(c)));
    const QString byHand = latestRunCounts(c);
    c.rollbackTrans();
    c.beginTrans();
    TVqAdoStoredProc close(nullptr, &c);
    close.setProcedureName(QStringLiteral("prMonCalc"));
    close.paramByName(QStringLiteral("@enddate")).setValue(QDateTime(QDate(2025, 7, 31), QTime(0, 0)));
    close.execProc();
    const QString byProcedure = latestRunCounts(c);
    c.rollbackTrans();
    if (byHand != byProcedure || byHand.isEmpty()) {
        std::fprintf(stderr, "the closings differ: %s against %s\n", qPrintable(byProcedure), qPrintable(byHand));
        return false;
    }

    c.beginTrans();
    TVqAdoStoredProc explode(nullptr, &c);
    explode.setProcedureName(QStringLiteral("PrGetChItem"));
    explode.paramByName(QStringLiteral("@item_code")).setValue(QStringLiteral("BOM-ROOT"));
    explode.execProc();
    const int rows = explode.paramByName(QStringLiteral("@RETURN_VALUE")).value().toInt();
    c.rollbackTrans();
    c.beginTrans();
    const int handRows = c.execute(QString::fromLatin1(kExplosionStatement));
    c.rollbackTrans();
    if (rows != kBomLevels * kComponents || handRows != rows) {
        std::fprintf(stderr, "the explosion gave %d rows (by hand %d), not %d\n", rows, handRows, kBomLevels * kComponents);
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    Setup shared;
    setup = &shared;
    const std::string lines = shared.database.scalar(
        "select (select count(*) from poline l join po h on h.po_no=l.po_no where h.po_date >= '2025-07-01')"
        " + (select count(*) from soline l join so h on h.so_no=l.so_no where h.so_date >= '2025-07-01')");
    if (!checkWork())
        return 1;
    bench::Collector reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double closing = reporter.ratio("BM_MonthEndProcedure", "BM_MonthEndHandWritten");
    const double explosion = reporter.ratio("BM_BomExplosionProcedure", "BM_BomExplosionHandWritten");
    std::printf("\nmonth-end closing over %s document lines: prMonCalc %.1f ms, hand-written statement %.1f ms,"
                " ratio %.3f (target <= 2: %s)\n",
                lines.c_str(), reporter.time("BM_MonthEndProcedure"), reporter.time("BM_MonthEndHandWritten"), closing,
                bench::verdict(closing > 0 && closing <= 2));
    std::printf("BOM explosion of %d levels x %d components: PrGetChItem %.1f ms, hand-written statement %.1f ms,"
                " ratio %.3f (target <= 2: %s)\n",
                kBomLevels, kComponents, reporter.time("BM_BomExplosionProcedure"), reporter.time("BM_BomExplosionHandWritten"),
                explosion, bench::verdict(explosion > 0 && explosion <= 2));
    benchmark::Shutdown();
    setup = nullptr;
    return 0;
}
