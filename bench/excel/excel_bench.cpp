#include "excelexport.h"

#include "benchsetup.h"
#include "peakmemory.h"

#include "field.h"
#include "tempdirs.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <xlsxwriter.h>

#include <cstdio>

namespace {

constexpr const char* kSql = "select id,code,name,qty,price,made,flag,note from bench order by id";

struct Setup {
    support::TempDirs dirs;
    support::TestDatabase database;
    db::Connection connection;
    db::Query query{nullptr};
    QTemporaryDir out;
    Setup()
    {
        bench::createBenchTable(database);
        connection.setConnectionString(QString::fromStdString(database.adoConnectionString()));
        connection.open();
        query.setConnection(&connection);
        query.setSql(QString::fromLatin1(kSql));
        query.open();
    }
};
Setup* setup = nullptr;

void BM_ExportOfTheList(benchmark::State& state)
{
    const QString path = setup->out.filePath(QStringLiteral("export.xlsx"));
    for (auto _ : state)
        benchmark::DoNotOptimize(ExcelExport().write(setup->query, path));
}
BENCHMARK(BM_ExportOfTheList)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// The same cells written straight with libxlsxwriter in constant-memory mode.
void BM_LibxlsxwriterSameCells(benchmark::State& state)
{
    const QByteArray path = QFile::encodeName(setup->out.filePath(QStringLiteral("plain.xlsx")));
    const db::Query& q = setup->query;
    for (auto _ : state) {
        lxw_workbook_options options{};
        options.constant_memory = LXW_TRUE;
        lxw_workbook* book = workbook_new_opt(path.constData(), &options);
        lxw_worksheet* sheet = workbook_add_worksheet(book, "SheetName");
        lxw_format* date = workbook_add_format(book);
        format_set_num_format(date, "yyyy-mm-dd");
        for (int c = 0; c < q.fieldCount(); ++c)
            worksheet_write_string(sheet, 0, lxw_col_t(c), q.field(c)->fieldName().toUtf8().constData(), nullptr);
        for (int row = 0; row < q.rowCount(); ++row) {
            const lxw_row_t r = lxw_row_t(row + 1);
            worksheet_write_number(sheet, r, 0, q.value(row, 0).toDouble(), nullptr);
            worksheet_write_string(sheet, r, 1, q.rawText(row, 1), nullptr);
            worksheet_write_string(sheet, r, 2, q.rawText(row, 2), nullptr);
            worksheet_write_number(sheet, r, 3, q.value(row, 3).toDouble(), nullptr);
            worksheet_write_number(sheet, r, 4, q.value(row, 4).toDouble(), nullptr);
            const QDate made = q.value(row, 5).toDate();
            lxw_datetime dt{made.year(), made.month(), made.day(), 0, 0, 0};
            worksheet_write_datetime(sheet, r, 5, &dt, date);
            worksheet_write_boolean(sheet, r, 6, q.value(row, 6).toBool(), nullptr);
            if (const char* note = q.rawText(row, 7))
                worksheet_write_string(sheet, r, 7, note, nullptr);
        }
        workbook_close(book);
    }
}
BENCHMARK(BM_LibxlsxwriterSameCells)->Unit(benchmark::kMillisecond)->MinTime(3.0);

void memoryAboveTheData()
{
    std::printf("\nmemory while exporting, above the data set already held:\n");
    for (int rows : {50000, 200000}) {
        db::Query q(&setup->connection);
        q.setSql(QStringLiteral("select id,code,name,qty,price,made,flag,note from bench where id <= %1 order by id").arg(rows));
        q.open();
        const bench::PeakMemory peak;
        ExcelExport().write(q, setup->out.filePath(QStringLiteral("memory.xlsx")));
        std::printf("  %6d rows: %+6ld kB\n", rows, peak.aboveStart());
    }
}

} // namespace

int main(int argc, char** argv)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    Setup shared;
    setup = &shared;
    bench::Collector reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nExcel export of %d rows x 8 columns / libxlsxwriter writing the same cells: %.2f (target <= 1.5)\n",
                shared.query.rowCount(), reporter.ratio("BM_ExportOfTheList", "BM_LibxlsxwriterSameCells"));
    memoryAboveTheData();
    benchmark::Shutdown();
    setup = nullptr;
    return 0;
}
