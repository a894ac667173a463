// The title-click sort of a list of 1,000,000 Chinese personal names (two to four Han
// characters drawn from a few hundred common ones), measured from the click until the new order
// is in the grid, against std::stable_sort of the same names as std::string values in the same
// run: the names are the server's UTF-8 text, which lower-casing leaves as it is, and
// std::string's operator< compares them bytewise, as the data set orders texts. While the sort
// runs a 10 ms timer on the GUI thread records the longest time it was kept waiting.

#include "tvqadoquery.h"
#include "tvqdbgrid.h"

#include "collector.h"
#include "tempdirs.h"
#include "testdatabase.h"

#include "connection.h"
#include "tcolumn.h"
#include "tdatasource.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QtGlobal>
#include <QTimer>

#include <benchmark/benchmark.h>
#include <libpq-fe.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int kRows = 1000000;

const char* const kSurnames =
    "王李張劉陳楊黃趙吳周徐孫馬朱胡郭何高林羅鄭梁謝宋唐許韓馮鄧曹彭曾蕭田董袁潘于蔣蔡余杜葉程蘇魏呂丁任沈姚盧"
    "姜崔鍾譚陸汪范金石廖賈夏韋付方白鄒孟熊秦邱江尹薛閻段雷侯龍史陶黎賀顧毛郝龔邵萬錢嚴覃武戴莫孔向湯";
const char* const kCompoundSurnames = "'歐陽','司馬','諸葛','上官','東方','令狐','皇甫','尉遲'";
const char* const kGiven =
    "偉芳娜秀英敏靜麗強磊軍洋勇艷杰娟濤明超霞平剛桂華玉蘭萍紅建國文輝力永健世廣志義興良海山仁波寧貴福生龍元全勝"
    "學祥才發武新利清飛彬富順信子傑昌成康星光天達安巖中茂進林有堅和彪博誠先敬震振壯會思群豪心邦承樂紹功松善厚慶"
    "民友裕河哲江浩亮政謙亨奇固之翰朗伯宏言若鳴朋斌梁棟維啟克倫翔旭鵬澤晨辰士以家致樹炎德行時泰盛雄琛鈞冠策騰楠"
    "榕風航弘慧巧美淑惠珠翠雅芝娥玲芬燕彩春菊鳳潔梅琳素雲蓮真環雪榮愛妹香月鶯媛瑞凡佳嘉瓊勤珍貞莉娣葉璧璐婭琦晶"
    "妍茜秋珊莎錦黛青倩婷姣婉嫻瑾穎露瑤怡嬋雁蓓儀荷丹蓉眉君琴蕊薇菁夢嵐苑婕馨瑗琰韻融園藝詠卿聰瀾純毓悅昭冰爽琬"
    "茗羽希欣飄育瀅馥筠柔竹靄凝曉歡霄楓芸菲寒伊亞宜可姬舒影荔枝";

// people (id, name): a surname (one in fifty compound) and one or two given characters
void createPeople(support::TestDatabase& database)
{
    database.exec(std::string(
                      "do $$ begin"
                      " if not exists (select 1 from pg_type where typname = 'vc20') then"
                      "  create domain vc20 as citext check (length(value) <= 20); end if;"
                      " end $$;"
                      "create table people (id int primary key, name vc20);"
                      "insert into people select i,"
                      " case when h1 % 50 = 0 then (array[")
                  + kCompoundSurnames + "])[1 + h2 % 8] else s[1 + h2 % cardinality(s)] end"
                  " || g[1 + h3 % cardinality(g)] || case when h1 % 6 = 1 then '' else g[1 + h4 % cardinality(g)] end"
                  " from (select i, regexp_split_to_array('" + kSurnames + "', '') s,"
                  "  regexp_split_to_array('" + kGiven + "', '') g,"
                  "  hashint4(i) & 2147483647 h1, hashint4(i + 7000001) & 2147483647 h2,"
                  "  hashint4(i + 14000003) & 2147483647 h3, hashint4(i + 21000007) & 2147483647 h4"
                  "  from generate_series(1, " + std::to_string(kRows) + ") i) x;"
                  "analyze people");
}

struct Setup {
    support::TempDirs dirs;
    support::TestDatabase database;
    db::Connection connection;
    std::unique_ptr<TVqADOQuery> query;
    std::unique_ptr<TDataSource> source;
    std::unique_ptr<TVqdbgrid> grid;
    std::vector<std::string> names; // in the server's order

    Setup()
    {
        createPeople(database);
        connection.setConnectionString(QString::fromStdString(database.adoConnectionString()));
        connection.open();
        query = std::make_unique<TVqADOQuery>(nullptr, &connection);
        query->setObjectName(QStringLiteral("Q_brow"));
        query->SetCommandText(QStringLiteral("select id, name from people order by id"));
        query->open();
        query->fetchAll(); // a list fetches in chunks: what is measured is the sort of every row
        source = std::make_unique<TDataSource>();
        source->setDataSet(query.get());
        grid = std::make_unique<TVqdbgrid>();
        grid->setDataSource(source.get());
        grid->resize(800, 600);
        grid->show();
        const int rows = query->rowCount();
        names.reserve(size_t(rows));
        for (int i = 0; i < rows; ++i)
            names.emplace_back(query->rawText(i, 1));
    }
};

Setup* setup = nullptr;
double g_longestStallMs = 0;  // the GUI thread's longest wait beyond its timer's 10 ms
double g_longestClickMs = 0;  // the longest title click (its part on the GUI thread)

bool sortedByName(bool descending)
{
    std::string previous;
    for (int row = 0; row < setup->query->rowCount(); ++row) {
        const std::string name = setup->query->value(row, 1).toString().toStdString();
        if (row > 0 && (descending ? name > previous : name < previous))
            return false;
        previous = name;
    }
    return true;
}

void BM_StableSortOfTheNames(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<std::string> values = setup->names;
        state.ResumeTiming();
        std::stable_sort(values.begin(), values.end());
        benchmark::DoNotOptimize(values.data());
    }
}

// A floor rather than the target's baseline: the same comparison as the grid's on keys read
// beforehand (the first sixteen bytes of each name, big-endian, and its row; no name here is
// longer), so what the grid adds to the bare sort shows: reading the keys, the worker, the apply.
void BM_StableSortOfPreparedKeys(benchmark::State& state)
{
    struct Key {
        quint64 k0;
        quint64 k1;
        int row;
    };
    auto load = [](const std::string& s, size_t from) {
        quint64 v = 0;
        for (size_t i = from; i < from + 8; ++i)
            v = (v << 8) | (i < s.size() ? quint64(static_cast<unsigned char>(s[i])) : 0);
        return v;
    };
    std::vector<Key> prepared;
    prepared.reserve(setup->names.size());
    for (size_t i = 0; i < setup->names.size(); ++i)
        prepared.push_back({load(setup->names[i], 0), load(setup->names[i], 8), int(i)});
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<Key> keys = prepared;
        state.ResumeTiming();
        std::stable_sort(keys.begin(), keys.end(),
                         [](const Key& a, const Key& b) { return a.k0 != b.k0 ? a.k0 < b.k0 : a.k1 < b.k1; });
        benchmark::DoNotOptimize(keys.data());
    }
}

void BM_GridTitleClickSort(benchmark::State& state)
{
    TColumn* column = setup->grid->columnByField(QStringLiteral("name"));
    TVqADOQuery& query = *setup->query;
    for (auto _ : state) {
        QElapsedTimer clock;
        qint64 lastTick = 0;
        qint64 longestGap = 0;
        QTimer tick;
        tick.setTimerType(Qt::PreciseTimer);
        tick.setInterval(10);
        QObject::connect(&tick, &QTimer::timeout, [&] {
            const qint64 now = clock.nsecsElapsed();
            longestGap = std::max(longestGap, now - lastTick);
            lastTick = now;
        });
        clock.start();
        tick.start();
        setup->grid->titleClick(column);
        const qint64 click = clock.nsecsElapsed();
        while (query.isSorting())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        longestGap = std::max(longestGap, clock.nsecsElapsed() - lastTick);
        g_longestClickMs = std::max(g_longestClickMs, double(click) / 1e6);
        g_longestStallMs = std::max(g_longestStallMs, double(longestGap) / 1e6 - 10.0);
    }
    const bool descending = query.sort().endsWith(QStringLiteral("DESC"));
    if (!query.sort().startsWith(QStringLiteral("name ")) || !sortedByName(descending))
        state.SkipWithError("the title click did not sort the names");
}

// the same sort on the GUI thread alone, as before it moved to a worker
void BM_SynchronousSort(benchmark::State& state)
{
    TVqADOQuery& query = *setup->query;
    bool ascending = true;
    for (auto _ : state) {
        query.setSort(ascending ? QStringLiteral("name ASC") : QStringLiteral("name DESC"));
        ascending = !ascending;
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
    for (auto* b : {benchmark::RegisterBenchmark("StableSortOfTheNames", BM_StableSortOfTheNames),
                    benchmark::RegisterBenchmark("StableSortOfPreparedKeys", BM_StableSortOfPreparedKeys),
                    benchmark::RegisterBenchmark("GridTitleClickSort", BM_GridTitleClickSort),
                    benchmark::RegisterBenchmark("SynchronousSort", BM_SynchronousSort)})
        b->Unit(benchmark::kMillisecond)->Iterations(4)->Repetitions(3)->ReportAggregatesOnly(true);
    bench::Collector reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double ratio = reporter.ratio("GridTitleClickSort", "StableSortOfTheNames");
    const double sync = reporter.ratio("SynchronousSort", "StableSortOfTheNames");
    std::printf("\ntitle-click sort of %d Chinese names, click to new order in the grid / std::stable_sort of the "
                "same std::string values: %.3f (target <= 1.5, %s)\n",
                kRows, ratio, ratio > 0 && ratio <= 1.5 ? "meets" : "MISSES");
    std::printf("the same sort on the GUI thread alone (setSort) / std::stable_sort: %.3f\n", sync);
    std::printf("title-click sort / std::stable_sort of the same comparison on keys read beforehand: %.3f "
                "(what reading the keys, the worker and the apply add; no target)\n",
                reporter.ratio("GridTitleClickSort", "StableSortOfPreparedKeys"));
    std::printf("GUI thread while sorting: longest title click %.1f ms, longest wait of its 10 ms timer beyond "
                "the 10 ms %.1f ms (target <= 50 ms, %s)\n",
                g_longestClickMs, g_longestStallMs,
                std::max(g_longestClickMs, g_longestStallMs) <= 50 ? "meets" : "MISSES");
    benchmark::Shutdown();
    setup->grid.reset();
    setup = nullptr;
    return 0;
}
