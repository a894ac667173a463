#include "dbfixture.h"

#include "field.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <algorithm>
#include <optional>

using namespace db;

namespace {

// people (id, name, grp, born): Chinese names with many repeats (ties), some Latin names in
// mixed case, and nulls in every column but the key
const char* const kPeople =
    "create domain vc20 as citext check (length(value) <= 20);"
    "create table people (id int primary key, name vc20, grp int, born date);"
    "insert into people select i,"
    " case when i % 97 = 0 then null"
    "  when i % 41 = 0 then (array['Chan Tai Man', 'chan tai man', 'ÄPFEL', 'äpfel', 'Lee'])[1 + i % 5]"
    "  else (regexp_split_to_array('王李張劉陳楊黃趙吳周', ''))[1 + (i * 7) % 10]"
    "   || (regexp_split_to_array('偉芳娜秀英敏靜麗強磊', ''))[1 + (i * 13) % 10]"
    "   || case when i % 3 = 0 then '' else (regexp_split_to_array('明超霞平剛桂華', ''))[1 + (i * 17) % 7] end"
    "   || case when i % 29 = 0 then '東方' else '' end end,"
    " case when i % 11 = 0 then null else i % 4 end,"
    " case when i % 13 = 0 then null else date '1960-01-01' + (i * 37) % 15000 end"
    " from generate_series(1, %ROWS%) i";

std::string people(int rows)
{
    std::string sql = kPeople;
    sql.replace(sql.find("%ROWS%"), 6, std::to_string(rows));
    return sql;
}

// waits for the sort to be applied; false when it has not been within ten seconds
bool waitForSort(DataSet& ds)
{
    QElapsedTimer clock;
    clock.start();
    while (ds.isSorting() && clock.elapsed() < 10000) {
        QCoreApplication::processEvents();
        QThread::msleep(1);
    }
    return !ds.isSorting();
}

void processEventsFor(int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) {
        QCoreApplication::processEvents();
        QThread::msleep(1);
    }
}

} // namespace

class DbBackgroundSort : public DbFixture {
protected:
    void SetUp() override
    {
        exec(people(3000));
        q = query(QStringLiteral("select * from people order by id"));
        q->open();
        q->setBackgroundSortRows(0); // every sort of this data set runs on the worker
    }

    QStringList ids() { return column(*q, QStringLiteral("id")); }

    // The order a stable sort of the rows in the server's order gives: texts by their
    // lower-cased UTF-8 bytes, numbers and dates by value, nulls first ascending and last
    // descending. keys: column name and descending.
    QStringList expected(DataSet& ds, const std::vector<std::pair<QString, bool>>& keys)
    {
        struct Row {
            QString id;
            std::vector<std::optional<QByteArray>> text;
            std::vector<std::optional<qint64>> number;
        };
        std::vector<Row> rows;
        for (int r = 0; r < ds.rowCount(); ++r) {
            Row row;
            row.id = ds.value(r, 0).toString();
            for (const auto& key : keys) {
                const Field* f = ds.fieldByName(key.first);
                const bool null = ds.isNull(r, f->index());
                const QVariant v = ds.value(r, f->index());
                if (f->dataType() == FieldType::Date) {
                    row.text.emplace_back();
                    row.number.push_back(null ? std::nullopt : std::optional<qint64>(v.toDate().toJulianDay()));
                } else if (f->dataType() == FieldType::Integer) {
                    row.text.emplace_back();
                    row.number.push_back(null ? std::nullopt : std::optional<qint64>(v.toLongLong()));
                } else {
                    row.text.push_back(null ? std::nullopt : std::optional<QByteArray>(v.toString().toLower().toUtf8()));
                    row.number.emplace_back();
                }
            }
            rows.push_back(row);
        }
        std::sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.id.toInt() < b.id.toInt(); });
        auto compare = [](const auto& x, const auto& y) {
            if (!x || !y)
                return int(bool(x)) - int(bool(y));
            return *x < *y ? -1 : (*y < *x ? 1 : 0);
        };
        std::stable_sort(rows.begin(), rows.end(), [&](const Row& a, const Row& b) {
            for (size_t k = 0; k < keys.size(); ++k) {
                int c = compare(a.text[k], b.text[k]);
                if (c == 0)
                    c = compare(a.number[k], b.number[k]);
                if (c != 0)
                    return keys[k].second ? c > 0 : c < 0;
            }
            return false;
        });
        QStringList result;
        for (const Row& row : rows)
            result << row.id;
        return result;
    }

    std::unique_ptr<Query> q;
};

TEST_F(DbBackgroundSort, OrdersAsTheSynchronousSortAndAStableSortOfTheFoldedValues)
{
    const struct {
        const char* sort;
        std::vector<std::pair<QString, bool>> keys;
    } cases[] = {
        {"name", {{"name", false}}},
        {"name DESC", {{"name", true}}},
        {"grp, name", {{"grp", false}, {"name", false}}},
        {"grp desc, name desc", {{"grp", true}, {"name", true}}},
        {"born, id desc", {{"born", false}, {"id", true}}},
        {"name, born desc", {{"name", false}, {"born", true}}},
    };
    auto check = [&](const char* what) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(what) + ": " + c.sort);
            const QStringList want = expected(*q, c.keys);
            q->setSort(QString());
            q->setSort(QString::fromLatin1(c.sort));
            EXPECT_EQ(ids(), want) << "synchronous";

            q->setSort(QString());
            const QStringList before = ids();
            int applied = 0;
            q->sortInBackground(QString::fromLatin1(c.sort), [&](bool ok) { applied += ok ? 1 : 100; });
            // the rows stay as they are until the event loop applies the new order
            EXPECT_TRUE(q->isSorting());
            EXPECT_EQ(q->sort(), QString::fromLatin1(c.sort));
            EXPECT_EQ(ids(), before);
            ASSERT_TRUE(waitForSort(*q));
            EXPECT_EQ(applied, 1);
            EXPECT_EQ(ids(), want) << "in the background";
        }
    };
    check("as read");

    // a filter, an edited text, a new row and a deleted one: the rows a rebuild would show
    q->setSort(QString());
    q->setFilter(QStringLiteral("grp <> 2"));
    q->setFiltered(true);
    q->first();
    q->edit();
    q->fieldByName(QStringLiteral("name"))->setValue(QStringLiteral("AAA"));
    q->post();
    q->append();
    q->fieldByName(QStringLiteral("id"))->setValue(9999);
    q->fieldByName(QStringLiteral("name"))->setValue(QStringLiteral("張偉"));
    q->fieldByName(QStringLiteral("grp"))->setValue(1);
    q->post();
    q->setRecNo(5);
    q->deleteRecord();
    check("changed in the client");

    // below the data set's threshold the sort is done at once
    q->setBackgroundSortRows(50000);
    bool done = false;
    q->sortInBackground(QStringLiteral("name desc"), [&](bool ok) { done = ok; });
    EXPECT_FALSE(q->isSorting());
    EXPECT_TRUE(done);
    EXPECT_EQ(ids(), expected(*q, {{"name", true}}));
}

TEST_F(DbBackgroundSort, ASecondSortARebuildOrAFilterCancelsTheOneRunning)
{
    std::vector<std::pair<char, bool>> calls;
    auto done = [&](char which) { return [&calls, which](bool applied) { calls.push_back({which, applied}); }; };

    q->sortInBackground(QStringLiteral("name"), done('a'));
    q->sortInBackground(QStringLiteral("name desc"), done('b'));
    EXPECT_EQ(calls, (std::vector<std::pair<char, bool>>{{'a', false}}));
    ASSERT_TRUE(waitForSort(*q));
    EXPECT_EQ(calls, (std::vector<std::pair<char, bool>>{{'a', false}, {'b', true}}));
    EXPECT_EQ(ids(), expected(*q, {{"name", true}}));

    // a synchronous sort, or a filter, rebuilds the rows by the newest sort text at once
    calls.clear();
    q->sortInBackground(QStringLiteral("grp"), done('c'));
    q->setSort(QStringLiteral("born desc"));
    EXPECT_FALSE(q->isSorting());
    EXPECT_EQ(calls, (std::vector<std::pair<char, bool>>{{'c', false}}));
    q->sortInBackground(QStringLiteral("grp, id desc"), done('d'));
    q->setFilter(QStringLiteral("grp = 1"));
    q->setFiltered(true);
    EXPECT_FALSE(q->isSorting());
    processEventsFor(100);
    EXPECT_EQ(calls, (std::vector<std::pair<char, bool>>{{'c', false}, {'d', false}}));
    EXPECT_EQ(ids(), expected(*q, {{"grp", false}, {"id", true}}));
}

TEST_F(DbBackgroundSort, KeepsTheRecordCurrentWhenTheOrderArrivesAndBookmarksStayValid)
{
    ASSERT_TRUE(q->locate(QStringLiteral("id"), 1234));
    const Bookmark marked = q->bookmark();
    q->sortInBackground(QStringLiteral("name desc"));
    ASSERT_TRUE(waitForSort(*q));
    EXPECT_EQ(q->fieldByName(QStringLiteral("id"))->asInteger(), 1234);
    EXPECT_EQ(q->recNo(), int(expected(*q, {{"name", true}}).indexOf(QStringLiteral("1234"))) + 1);

    // the clerk moves on while the sort runs: the record reached stays current
    q->sortInBackground(QStringLiteral("born"));
    q->first();
    q->moveBy(10);
    const int reached = q->fieldByName(QStringLiteral("id"))->asInteger();
    ASSERT_TRUE(waitForSort(*q));
    EXPECT_EQ(q->fieldByName(QStringLiteral("id"))->asInteger(), reached);
    EXPECT_TRUE(q->bookmarkValid(marked));
    ASSERT_TRUE(q->gotoBookmark(marked));
    EXPECT_EQ(q->fieldByName(QStringLiteral("id"))->asInteger(), 1234);
    EXPECT_EQ(q->rowOf(marked), int(ids().indexOf(QStringLiteral("1234"))));
}

TEST_F(DbBackgroundSort, RowsChangedWhileSortingAreSortedAgainAndAnEditIsWaitedFor)
{
    // a record deleted before the order arrives: the order is worked out again without it
    q->sortInBackground(QStringLiteral("name"));
    ASSERT_TRUE(q->locate(QStringLiteral("id"), 42));
    q->deleteRecord();
    ASSERT_TRUE(waitForSort(*q));
    EXPECT_FALSE(ids().contains(QStringLiteral("42")));
    EXPECT_EQ(ids(), expected(*q, {{"name", false}}));

    // a record being edited holds the new order back until it is posted
    const QStringList before = ids();
    q->sortInBackground(QStringLiteral("grp desc, name"));
    q->edit();
    q->fieldByName(QStringLiteral("born"))->setValue(QDate(2001, 2, 3));
    processEventsFor(300);
    EXPECT_TRUE(q->isSorting());
    EXPECT_EQ(ids(), before);
    q->post();
    ASSERT_TRUE(waitForSort(*q));
    EXPECT_EQ(ids(), expected(*q, {{"grp", true}, {"name", false}}));
}

TEST_F(DbBackgroundSort, CloseOrDestructionWhileSortingCancelsAndNothingArrivesLater)
{
    exec("create table many as select * from people;"
         "insert into many select id + i, name, grp, born from people, generate_series(3000, 200000, 3000) i");
    auto big = query(QStringLiteral("select * from many order by id"));
    big->open();
    big->setBackgroundSortRows(0);
    int cancelled = 0;
    int applied = 0;
    auto done = [&](bool ok) { ++(ok ? applied : cancelled); };

    big->sortInBackground(QStringLiteral("name desc, born"), done);
    ASSERT_TRUE(big->isSorting());
    big->close();
    EXPECT_FALSE(big->isSorting());
    EXPECT_EQ(cancelled, 1);
    processEventsFor(300);
    EXPECT_EQ(applied, 0);
    EXPECT_FALSE(big->isActive());

    // opened again, the kept sort text applies as usual and a new sort works
    big->open();
    EXPECT_EQ(big->sort(), QStringLiteral("name desc, born"));
    big->sortInBackground(QStringLiteral("name"), done);
    ASSERT_TRUE(waitForSort(*big));
    EXPECT_EQ(applied, 1);

    // a requery reads the rows again: the sort running goes
    big->sortInBackground(QStringLiteral("born"), done);
    big->requery();
    EXPECT_FALSE(big->isSorting());
    EXPECT_EQ(cancelled, 2);

    big->sortInBackground(QStringLiteral("grp"), done);
    big.reset();
    EXPECT_EQ(cancelled, 3);
    processEventsFor(200);
    EXPECT_EQ(applied, 1);
}
