/*
 * Times ExcelExport writing a data set to an xlsx file against libxlsxwriter writing the same
 * cells directly. Setup creates tables of 100,000 and 1,000,000 rows and keeps two queries open on
 * each, one plain and one filtered and sorted. For each query main registers an export and a
 * direct run over the same open data set, so opening it is not part of the times. Once the runs
 * are done it prints the ratios, then the peak memory of exports at two sizes. The benchmark
 * functions find their output directory through a global pointer that main has to set first.
 */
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
#include <memory>
#include <string>
#include <vector>

namespace {

// the list's statement, with a computed column as a user's custom field adds one
constexpr const char* kSql = "select id,code,name,qty,price,made,flag,note,qty*price as amount from bench%1 order by id";

// What a grid shows of it: columns hidden and moved, a filter and a sort of the clerk's.
const QList<ExcelExport::Column> kGridColumns{{QStringLiteral("name"), QStringLiteral("名稱")},
                                              {QStringLiteral("code"), QStringLiteral("編號")},
                                              {QStringLiteral("amount"), QStringLiteral("金額")},
                                              {QStringLiteral("price"), QStringLiteral("單價")},
                                              {QStringLiteral("qty"), QStringLiteral("數量")},
                                              {QStringLiteral("made"), QStringLiteral("日期")}};
// Applied to the data set after it is open, not put into kSql, so the grid's query sends the same
// statement as the list's.
constexpr const char* kGridFilter = "qty >= 100";
constexpr const char* kGridSort = "name ASC";

struct Table {
    // The size the table was created with, also part of its name; the grid's filter does not
    // change it.
    int rows;
    db::Query list{nullptr}; // as the list opened it
    db::Query grid{nullptr}; // with what the grid shows applied
};

// Members are destroyed in reverse order: the queries in tables go before the connection they
// point to, and the connection before the database.
struct Setup {
    support::TempDirs dirs;
    support::TestDatabase database;
    db::Connection connection;
    QTemporaryDir out;
    // Held by pointer so that a Table keeps its address when the vector grows; the registered
    // benchmarks keep pointers to the queries inside.
    std::vector<std::unique_ptr<Table>> tables;
    Setup()
    {
        connection.setConnectionString(QString::fromStdString(database.adoConnectionString()));
        connection.open();
        for (int rows : {100000, 1000000}) {
            bench::createBenchTable(database, rows, "bench" + std::to_string(rows));
            auto table = std::make_unique<Table>();
            table->rows = rows;
            for (db::Query* q : {&table->list, &table->grid}) {
                q->setConnection(&connection);
                // The row count completes the table name: 100000 selects from bench100000, the
                // name createBenchTable was given above.
                q->setSql(QString::fromLatin1(kSql).arg(rows));
                q->open();
                q->rowCount();
            }
            table->grid.setFilter(QString::fromLatin1(kGridFilter));
            table->grid.setFiltered(true);
            table->grid.setSort(QString::fromLatin1(kGridSort));
            tables.push_back(std::move(table));
        }
    }
};
Setup* setup = nullptr;

void exportOf(benchmark::State& state, const db::Query* q, bool asGrid)
{
    // Each iteration writes to this one path, so the files do not pile up in the directory.
    const QString path = setup->out.filePath(QStringLiteral("export.xlsx"));
    ExcelExport excel;
    if (asGrid)
        excel.columns = kGridColumns;
    for (auto _ : state)
        benchmark::DoNotOptimize(excel.write(*q, path));
}

// The same cells written straight with libxlsxwriter in constant-memory mode: the list's
// fields in order, or the grid's columns, over the rows as the data set shows them.
void directOf(benchmark::State& state, const db::Query* q, bool asGrid)
{
    const QByteArray path = QFile::encodeName(setup->out.filePath(QStringLiteral("plain.xlsx")));
    // Position is the sheet column, value is the field index. With fields numbered in the order of
    // kSql, the grid's list is 2, 1, 8, 4, 3, 5.
    std::vector<int> columns;
    std::vector<QByteArray> titles;
    if (asGrid) {
        for (const ExcelExport::Column& c : kGridColumns) {
            columns.push_back(q->fieldByName(c.field)->index());
            titles.push_back(c.title.toUtf8());
        }
    } else {
        for (int c = 0; c < q->fieldCount(); ++c) {
            columns.push_back(c);
            titles.push_back(q->field(c)->fieldName().toUtf8());
        }
    }
    // Looked up once before the timed loop, so that choosing a cell's type costs only integer
    // comparisons.
    const int code = q->fieldByName(QStringLiteral("code"))->index();
    const int name = q->fieldByName(QStringLiteral("name"))->index();
    const int made = q->fieldByName(QStringLiteral("made"))->index();
    const int flag = q->fieldByName(QStringLiteral("flag"))->index();
    const int note = q->fieldByName(QStringLiteral("note"))->index();
    for (auto _ : state) {
        lxw_workbook_options options{};
        // In this mode libxlsxwriter holds just the current row and flushes it when a later one
        // starts, so the title row must be written first and the rows in ascending order.
        options.constant_memory = LXW_TRUE;
        lxw_workbook* book = workbook_new_opt(path.constData(), &options);
        lxw_worksheet* sheet = workbook_add_worksheet(book, "SheetName");
        lxw_format* bold = workbook_add_format(book);
        format_set_bold(bold);
        // Formats belong to the workbook and are freed with it, so they are made anew in each
        // iteration.
        lxw_format* date = workbook_add_format(book);
        format_set_num_format(date, "yyyy-mm-dd");
        for (size_t c = 0; c < columns.size(); ++c)
            worksheet_write_string(sheet, 0, lxw_col_t(c), titles[c].constData(), bold);
        const int rows = q->rowCount();
        for (int row = 0; row < rows; ++row) {
            // Sheet row 0 holds the titles, so data row 0 goes to sheet row 1 and the last of
            // 1,000,000 rows to 1,000,000, within the format's 1,048,576 rows.
            const lxw_row_t r = lxw_row_t(row + 1);
            for (size_t i = 0; i < columns.size(); ++i) {
                const int c = columns[i];
                // A null leaves its cell empty, which keeps it distinct from a zero or a false.
                if (q->isNull(row, c))
                    continue;
                const lxw_col_t col = lxw_col_t(i);
                if (c == code || c == name || c == note) {
                    worksheet_write_string(sheet, r, col, q->rawText(row, c), nullptr);
                } else if (c == made) {
                    const QDate day = q->value(row, c).toDate();
                    lxw_datetime dt{day.year(), day.month(), day.day(), 0, 0, 0};
                    // Excel stores a date as a serial number; without the date format the cell
                    // would show that number.
                    worksheet_write_datetime(sheet, r, col, &dt, date);
                } else if (c == flag) {
                    worksheet_write_boolean(sheet, r, col, q->value(row, c).toBool(), nullptr);
                } else {
                    // Takes what no case above names: id, qty, price and amount. A text column
                    // added to kSql needs its own case, or it would be written as a number.
                    worksheet_write_number(sheet, r, col, q->value(row, c).toDouble(), nullptr);
                }
            }
        }
        // Assembles and writes the file, then frees the workbook with its sheet and formats; it
        // belongs inside the loop as part of the cost of an export.
        workbook_close(book);
    }
}

// Used both to register a benchmark and to ask for its ratio, so the two spellings agree:
// "ExportOfTheGrid" and 100000 give "ExportOfTheGrid/100000".
std::string nameOf(const char* what, int rows)
{
    return std::string(what) + "/" + std::to_string(rows);
}

// Reads from bench1000000, so it depends on Setup creating that size and on setup still being set.
void memoryAboveTheData()
{
    std::printf("\nmemory while exporting, above the data set already held:\n");
    for (int rows : {50000, 200000}) {
        db::Query q(&setup->connection);
        q.setSql(QStringLiteral("select id,code,name,qty,price,made,flag,note from bench1000000 where id <= %1 order by id").arg(rows));
        q.open();
        // Starts after open(), so that the query's own rows count towards the baseline and not the
        // export's figure.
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
    // Declared after the application object, so it is destroyed before it.
    Setup shared;
    setup = &shared;
    for (const auto& table : shared.tables) {
        // The larger table gets 30 seconds per benchmark, since one pass over it takes longer;
        // 100000 itself is not above the limit and gets 5.
        const double minTime = table->rows > 100000 ? 30.0 : 5.0;
        for (bool asGrid : {false, true}) {
            const db::Query* q = asGrid ? &table->grid : &table->list;
            benchmark::RegisterBenchmark(nameOf(asGrid ? "ExportOfTheGrid" : "ExportOfTheList", table->rows).c_str(),
                                         [q, asGrid](benchmark::State& state) { exportOf(state, q, asGrid); })
                ->Unit(benchmark::kMillisecond)
                ->MinTime(minTime);
            benchmark::RegisterBenchmark(nameOf(asGrid ? "LibxlsxwriterGridCells" : "LibxlsxwriterListCells", table->rows).c_str(),
                                         [q, asGrid](benchmark::State& state) { directOf(state, q, asGrid); })
                ->Unit(benchmark::kMillisecond)
                ->MinTime(minTime);
        }
    }
    bench::Collector reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nExcel export / libxlsxwriter writing the same cells (target about 1.02, with the grid's view <= 1.1):\n");
    for (const auto& table : shared.tables) {
        std::printf("  %7d rows, the list's 9 columns:                 %.3f\n", table->rows,
                    reporter.ratio(nameOf("ExportOfTheList", table->rows), nameOf("LibxlsxwriterListCells", table->rows)));
        // The second count is what the filter leaves, the number of rows both grid benchmarks
        // write.
        std::printf("  %7d rows, the grid's 6 columns, filter and sort (%d rows): %.3f\n", table->rows,
                    table->grid.rowCount(),
                    reporter.ratio(nameOf("ExportOfTheGrid", table->rows), nameOf("LibxlsxwriterGridCells", table->rows)));
    }
    memoryAboveTheData();
    benchmark::Shutdown();
    // shared is destroyed when main returns; the pointer is cleared first so that it does not
    // outlive it.
    setup = nullptr;
    return 0;
}
