// Approving a goods receipt of 1,000 lines (each on an item of its own, so every line moves a
// balance row of its own) writes its movements and balances in the approving statement. The
// approval is measured against the plain save of the same receipt as the entry window saves it
// (the lines in one batch, then the header, in one transaction); both run in transactions that
// are rolled back, so every iteration finds the same data. Target: approval <= 1.5 x save.

#include "benchsetup.h"

#include "tempdirs.h"
#include "testdatabase.h"

#include "connection.h"
#include "field.h"
#include "query.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kLines = 1000;

struct Setup {
    support::TempDirs dirs;
    support::TestDatabase database;
    db::Connection connection;

    Setup()
    {
        database.exec("insert into item (item_code, item_name, unit_code)"
                      " select 'LB-' || lpad(i::text, 5, '0'), 'ledger item ' || i, 'PCS' from generate_series(1, "
                      + std::to_string(kLines) + ") i; analyze");
        connection.setConnectionString(QString::fromStdString(database.adoConnectionString()));
        connection.open();
        connection.execute(QStringLiteral("set jit = off"));
    }
};
Setup* setup = nullptr;

// the receipt's lines, then its header, through the client's batch writes
void saveReceipt(db::Connection& c)
{
    db::Query lines(&c);
    lines.setSql(QStringLiteral("select * from grnline where grn_no = :no"));
    lines.paramByName(QStringLiteral("no")).setValue(QStringLiteral("LB-GRN"));
    lines.open();
    for (int i = 1; i <= kLines; ++i) {
        lines.append();
        lines.fieldByName(QStringLiteral("grn_no"))->setAsString(QStringLiteral("LB-GRN"));
        lines.fieldByName(QStringLiteral("line_no"))->setAsInteger(i);
        lines.fieldByName(QStringLiteral("item_code"))->setAsString(QStringLiteral("LB-%1").arg(i, 5, 10, QLatin1Char('0')));
        lines.fieldByName(QStringLiteral("qty"))->setAsInteger(i % 17 + 1);
        lines.fieldByName(QStringLiteral("price"))->setAsFloat(2.5);
        lines.post();
    }
    lines.updateBatch();
    db::Query head(&c);
    head.setSql(QStringLiteral("select * from grn where grn_no = :no"));
    head.paramByName(QStringLiteral("no")).setValue(QStringLiteral("LB-GRN"));
    head.open();
    head.append();
    head.fieldByName(QStringLiteral("grn_no"))->setAsString(QStringLiteral("LB-GRN"));
    head.fieldByName(QStringLiteral("supp_code"))->setAsString(QStringLiteral("S001"));
    head.fieldByName(QStringLiteral("loca_code"))->setAsString(QStringLiteral("W02"));
    head.fieldByName(QStringLiteral("operator"))->setAsString(QStringLiteral("amy"));
    head.post();
    head.updateBatch();
}

// as the status action writes it
void approveReceipt(db::Connection& c)
{
    db::Query head(&c);
    head.setSql(QStringLiteral("select * from grn where grn_no = :no"));
    head.paramByName(QStringLiteral("no")).setValue(QStringLiteral("LB-GRN"));
    head.open();
    head.edit();
    head.fieldByName(QStringLiteral("status"))->setAsString(QStringLiteral("OP"));
    head.post();
    head.updateBatch();
}

void BM_SaveReceipt(benchmark::State& state)
{
    db::Connection& c = setup->connection;
    for (auto _ : state) {
        state.PauseTiming();
        c.beginTrans();
        state.ResumeTiming();
        saveReceipt(c);
        state.PauseTiming();
        c.rollbackTrans();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SaveReceipt)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(3)->ReportAggregatesOnly(true);

void BM_ApproveReceipt(benchmark::State& state)
{
    db::Connection& c = setup->connection;
    for (auto _ : state) {
        state.PauseTiming();
        c.beginTrans();
        saveReceipt(c);
        state.ResumeTiming();
        approveReceipt(c);
        state.PauseTiming();
        c.rollbackTrans();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ApproveReceipt)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(3)->ReportAggregatesOnly(true);

// the approval does the work: every line moved, every balance written, checked once
bool checkWork()
{
    db::Connection& c = setup->connection;
    c.beginTrans();
    saveReceipt(c);
    approveReceipt(c);
    db::Query q(&c);
    q.setSql(QStringLiteral("select (select count(*) from stockmove where doc_no = 'LB-GRN') || ',' ||"
                            " (select count(*) from stock where item_code like 'LB-%' and qty > 0) as counts"));
    q.open();
    const QString counts = q.fieldByName(QStringLiteral("counts"))->asString();
    c.rollbackTrans();
    const QString expected = QStringLiteral("%1,%1").arg(kLines);
    if (counts != expected) {
        std::fprintf(stderr, "the approval moved %s, not %s\n", qPrintable(counts), qPrintable(expected));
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
    if (!checkWork())
        return 1;
    bench::Collector reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double ratio = reporter.ratio("BM_ApproveReceipt", "BM_SaveReceipt");
    std::printf("\nreceipt of %d lines: approval with its movements %.1f ms, plain save %.1f ms, ratio %.3f"
                " (target <= 1.5: %s)\n",
                kLines, reporter.time("BM_ApproveReceipt"), reporter.time("BM_SaveReceipt"), ratio,
                bench::verdict(ratio > 0 && ratio <= 1.5));
    return 0;
}
