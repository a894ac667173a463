/*
 * Checks which rows a data set shows, and in what order, once a filter text, a filter event or a
 * sort text is set on an open query. The DbFilter fixture creates a five-row stock table and opens
 * q on it before each test, and the sort tests inherit both. Most results are read back as the ids
 * in the current order, so one short string such as "1,2,5" states selection and order together.
 * Tests that change the statement or the table open or requery the data set afterwards, since it
 * keeps showing the rows it fetched.
 */
#include "dbfixture.h"

#include "error.h"

using namespace db;

class DbFilter : public DbFixture {
protected:
    void SetUp() override
    {
        // The odd values serve single cases: a quote inside a code, a percent sign inside a name,
        // char(3) cells shorter than their width, and nulls in rows 3, 4 and 5. The citext domain
        // lets the cases cover a column whose type is a domain and not a base type.
        exec("create domain vc20 as citext check (length(value) <= 20);"
             "create table stock (id int primary key, code vc20, name text, qty int, price numeric(8,2),"
             " made date, stamp timestamp, ok boolean, c3 char(3));"
             "insert into stock values"
             " (1, 'A-100', 'Bolt M8',   10, 1.50, '2024-01-05', '2024-01-05 08:00', true,  'ab'),"
             " (2, 'a-200', 'bolt M10',  200, 2.25, '2024-02-10', '2024-02-10 17:30', false, 'cd'),"
             " (3, 'B-300', 'Nut',       5, 0.10, '2023-12-31', '2023-12-31 23:59', true,  null),"
             " (4, 'C''400', 'Washer %', 0, null, null, null, null, 'ab'),"
             " (5, null,    null,        75, 10.00, '2024-03-01', '2024-03-01 00:00', false, 'x')");
        // Ordered by id, so unsorted rows come out as 1,2,3,4,5 and the expected lists of the
        // filter cases can be written in ascending order.
        q = query(QStringLiteral("select * from stock order by id"));
        q->open();
    }

    // Gives an empty string when no row passes, which is what the case with no matches expects.
    QString ids()
    {
        return column(*q, QStringLiteral("id")).join(QLatin1Char(','));
    }

    // Being a member of the derived class, it is destroyed before the connection in DbFixture that
    // it was built on.
    std::unique_ptr<Query> q;
};

TEST_F(DbFilter, ExpressionsSelectRows)
{
    // Null cells do not follow SQL's three-valued logic. A null fails a plain comparison (row 4
    // has no price and is missing from price < 2) but passes the negated forms: row 5 has no code
    // and is in the result of code not like 'a*'. A LIKE without a wildcard has to match the whole
    // text, so 'bolt' finds nothing although two names begin with it.
    const struct {
        const char* filter;
        const char* ids;
    } cases[] = {
        {"qty > 5", "1,2,5"},
        {"qty > '5'", "1,2,5"}, // a quoted number compares as a number
        {"qty >= 5 AND qty <= 75", "1,3,5"},
        {"qty = 0 or qty = 200", "2,4"},
        {"qty <> 10", "2,3,4,5"},
        {"price < 2", "1,3"},
        {"price = '10'", "5"},
        {"code = 'a-100'", "1"}, // strings ignore case
        {"code = 'C''400'", "4"},
        {"code LIKE 'a*'", "1,2"},
        {"code like 'A%'", "1,2"},
        {"name like '*m1*'", "2"},
        {"name like '*BOLT*' and qty > 50", "2"},
        {"name like 'bolt'", ""},
        {"name like 'Washer %'", "4"},
        {"code not like 'a*'", "3,4,5"},
        {"code in ('A-100', 'b-300')", "1,3"},
        {"code not in ('A-100', 'b-300')", "2,4,5"},
        {"code in 'A-100,b-300'", "1,3"}, // as the filter builder writes it
        {"qty in (5, 10)", "1,3"},
        {"(qty > 100 or qty < 6) and ok = true", "3"},
        {"not (qty > 5)", "3,4"},
        {"made > '2024/01/31'", "2,5"},
        {"made >= #2024-01-05# and made < '2024-02-11'", "1,2"},
        {"stamp < '2024-01-05 09:00'", "1,3"},
        {"ok = 'True'", "1,3"},
        {"ok = false", "2,5"},
        {"name is null", "5"},
        {"name = null", "5"},
        {"code is not null", "1,2,3,4"},
        {"name <> 'nut'", "1,2,4,5"},
        {"c3 = 'ab'", "1,4"},
        {"c3 like 'a*'", "1,4"},
        {"[qty] > 100", "2"},
        {"\n( code like 'A*'\n )\n AND \n qty > 50\n", "2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.filter);
        q->setFilter(QString::fromUtf8(c.filter));
        q->setFiltered(true);
        EXPECT_EQ(ids(), QString::fromLatin1(c.ids));
        // Switched off so that the next text is set while no filter is applied. The count after
        // the loop shows that all five rows come back.
        q->setFiltered(false);
    }
    EXPECT_EQ(q->recordCount(), 5);
}

// A leading-text pattern reads the cell's first bytes only when they are plain ASCII; a text that
// begins otherwise is folded whole, as letters outside ASCII can fold to ASCII ones (the Kelvin
// sign to k).
TEST_F(DbFilter, LeadingTextPatternsFoldTextsThatBeginOutsideAscii)
{
    // Rows 5 and 7 are the edge cases for the two-letter pattern: 'k' is shorter than 'ke', and
    // 'ké' starts in ASCII but goes on outside it. Both match 'K*' and neither matches 'ke*'.
    auto names = query(QString::fromUtf8("select * from (values (1, '\u212aey'), (2, 'KEY'), (3, 'ke'), (4, '\u00c9key'),"
                                         " (5, 'k'), (6, null), (7, 'k\u00e9'), (8, 'xkey')) t(id, name) order by id"));
    names->open();
    const struct {
        const char* filter;
        const char* ids;
    } cases[] = {
        {"name like 'ke*'", "1,2,3"},
        {"name like 'K*'", "1,2,3,5,7"},
        {"name not like 'ke*'", "4,5,6,7,8"},
        {"name like '\u00e9*'", "4"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.filter);
        names->setFilter(QString::fromUtf8(c.filter));
        names->setFiltered(true);
        EXPECT_EQ(column(*names, QStringLiteral("id")).join(QLatin1Char(',')), QString::fromLatin1(c.ids));
        names->setFiltered(false);
    }
}

// Short digit strings are read on a quick path; signs and the longest values go the full way.
TEST_F(DbFilter, IntegerComparisonsCoverSignsAndTheWholeRange)
{
    // Rows 4 and 5 hold the largest and the smallest 64-bit integer. The case n <
    // -9223372036854775807 has to find row 5, which is lower by one; compared as doubles the two
    // numbers would be equal and the row would be lost.
    auto numbers = query(QStringLiteral("select * from (values (1, -5::bigint), (2, 0), (3, 123456789012345678),"
                                        " (4, 9223372036854775807), (5, -9223372036854775808), (6, null), (7, 7))"
                                        " t(id, n) order by id"));
    numbers->open();
    const struct {
        const char* filter;
        const char* ids;
    } cases[] = {
        {"n > -6", "1,2,3,4,7"},
        {"n < 0", "1,5"},
        {"n = -5", "1"},
        {"n >= 123456789012345678", "3,4"},
        {"n = 9223372036854775807", "4"},
        {"n < -9223372036854775807", "5"},
        {"n > 6.5", "3,4,7"},
        {"n <> 7", "1,2,3,4,5,6"},
        {"n in (0, 7)", "2,7"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.filter);
        numbers->setFilter(QString::fromUtf8(c.filter));
        numbers->setFiltered(true);
        EXPECT_EQ(column(*numbers, QStringLiteral("id")).join(QLatin1Char(',')), QString::fromLatin1(c.ids));
        numbers->setFiltered(false);
    }
}

TEST_F(DbFilter, MalformedExpressionsFailWhereTheyBreakAndChangeNothing)
{
    q->setFilter(QStringLiteral("qty > 5"));
    q->setFiltered(true);
    // Moves to id 5, the last of the filtered rows 1,2,5. A refused text that reset the cursor
    // would then show up, as the record would no longer be 5.
    q->last();
    const struct {
        const char* filter;
        // Where something is missing at the end, the position is the length of the text: "qty >"
        // gives 5. An unclosed string is reported at its opening quote instead, 7 for "code =
        // 'open".
        int position; // 0-based
        const char* says;
    } cases[] = {
        {"qty >", 5, "value is missing"},
        {"qty 5", 4, "operator"},
        {"nope = 1", 0, "unknown field 'nope'"},
        {"qty > 'abc'", 6, "not a valid number"},
        {"made = '2024/13/40'", 7, "not a valid date"},
        {"code = 'open", 7, "not closed"},
        {"(qty > 1", 8, "not closed"},
        {"qty > 1 and", 11, "condition is missing"},
        {"qty > 1)", 7, "unexpected ')'"},
        {"code in ('a', 'b'", 17, "IN list"},
        {"code not = 'a'", 9, "LIKE or IN"},
        {"qty > 1 ; drop", 8, "unexpected character"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.filter);
        try {
            q->setFilter(QString::fromUtf8(c.filter));
            // Records the failure without throwing, so the handler below does not swallow it.
            ADD_FAILURE() << "accepted";
        } catch (const FilterError& e) {
            EXPECT_EQ(e.position(), c.position);
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.says))) << e.message().toStdString();
            // The message counts from 1: for "qty 5" position() is 4 and the text says position 5.
            EXPECT_TRUE(e.message().contains(QStringLiteral("position %1").arg(c.position + 1)));
        }
        EXPECT_EQ(q->filter(), QStringLiteral("qty > 5"));
        EXPECT_EQ(ids(), QStringLiteral("1,2,5"));
        EXPECT_EQ(q->fieldByName(QStringLiteral("id"))->asInteger(), 5);
    }
}

TEST_F(DbFilter, NestingBeyondASaneDepthIsRefusedLongChainsAreNot)
{
    // Switched on while the filter text is still empty, so each setFilter() below takes effect at
    // once.
    q->setFiltered(true);
    const QString condition = QStringLiteral("qty > 5");
    // A depth of 2 with parentheses gives ((qty > 5)). For "not " the closing part is empty.
    auto nested = [&](const QString& open, int depth, const QString& close) {
        return open.repeated(depth) + condition + close.repeated(depth);
    };
    q->setFilter(nested(QStringLiteral("("), 100, QStringLiteral(")")));
    EXPECT_EQ(ids(), QStringLiteral("1,2,5"));
    // An even number of negations cancels out, so the rows are those of the bare condition.
    q->setFilter(nested(QStringLiteral("not "), 100, QString()));
    EXPECT_EQ(ids(), QStringLiteral("1,2,5"));
    // Goes past the limit with parentheses alone, with "not" alone and with the two mixed. The
    // first two are far beyond it, the mixed one has just 101 pairs.
    for (const QString& text : {nested(QStringLiteral("("), 17000, QStringLiteral(")")),
                                nested(QStringLiteral("not "), 17000, QString()),
                                nested(QStringLiteral("(not "), 101, QStringLiteral(")"))}) {
        try {
            q->setFilter(text);
            ADD_FAILURE() << "accepted";
        } catch (const FilterError& e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("deeper than 100 levels"))) << e.message().toStdString();
        }
        // The text accepted last, the one with 100 negations, stays in force after each refusal.
        EXPECT_EQ(ids(), QStringLiteral("1,2,5"));
    }
    // a long flat chain is no nesting
    QStringList terms(30000, QStringLiteral("qty <> 7"));
    // No qty is 7, so the 30000 terms hold for all rows and the last term alone decides: it drops
    // row 2 with its 200. The chain has to be evaluated to its end to give this result.
    q->setFilter(terms.join(QStringLiteral(" and ")) + QStringLiteral(" and qty < 100"));
    EXPECT_EQ(ids(), QStringLiteral("1,3,4,5"));
    // The reverse case: qty = 7 is false for all rows, and the last term brings in row 4.
    q->setFilter(terms.join(QStringLiteral(" or ")).replace(QStringLiteral("<>"), QStringLiteral("=")) + QStringLiteral(" or qty = 0"));
    EXPECT_EQ(ids(), QStringLiteral("4"));
}

TEST_F(DbFilter, AFilterThatNoLongerFitsAfterAReopenIsSwitchedOffAndReported)
{
    const QString text = QStringLiteral("qty > 5 and code like 'a*'");
    q->setFilter(text);
    q->setFiltered(true);
    ASSERT_EQ(ids(), QStringLiteral("1,2"));
    int afterOpen = 0;
    q->afterOpen = [&](DataSet&) { ++afterOpen; };

    // Leaves out qty but keeps code, so just one half of the filter still fits the new fields.
    q->setSql(QStringLiteral("select id, code, name from stock order by id"));
    try {
        q->open();
        ADD_FAILURE() << "opened as if filtered";
    } catch (const FilterError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("unknown field 'qty'"))) << e.message().toStdString();
    }
    // The exception comes after the open has completed: the rows are there and afterOpen has run
    // once.
    EXPECT_TRUE(q->isActive());
    EXPECT_EQ(afterOpen, 1);
    EXPECT_FALSE(q->isFiltered());
    // The text survives although the filter is off. Switching it on again is refused for as long
    // as the field is missing.
    EXPECT_EQ(q->filter(), text);
    EXPECT_EQ(ids(), QStringLiteral("1,2,3,4,5"));
    EXPECT_THROW(q->setFiltered(true), FilterError);
    EXPECT_FALSE(q->isFiltered());

    // a refresh after the column went from the table
    q->setSql(QStringLiteral("select * from stock order by id"));
    q->open();
    // Needed even though qty is back, because the failed open switched the filter off for good.
    q->setFiltered(true);
    ASSERT_EQ(ids(), QStringLiteral("1,2"));
    exec("alter table stock drop column qty");
    EXPECT_THROW(q->requery(), FilterError);
    EXPECT_TRUE(q->isActive());
    // A throw out of requery() must not leave the controls disabled, or listeners would go on
    // hearing nothing.
    EXPECT_FALSE(q->controlsDisabled());
    EXPECT_FALSE(q->isFiltered());
    EXPECT_EQ(ids(), QStringLiteral("1,2,3,4,5"));
}

TEST_F(DbFilter, FilterRecordEventAndEditedRows)
{
    // The query uses the fixture's default batch lock type, so post() keeps the 999 in the data
    // set and the table still holds 10.
    q->edit();
    q->fieldByName(QStringLiteral("qty"))->setValue(999);
    q->post();
    q->setFilter(QStringLiteral("qty > 500"));
    q->setFiltered(true);
    EXPECT_EQ(ids(), QStringLiteral("1")); // the changed value counts, not the server's
    q->setFilter(QString());
    // The data set passed in stands on the row being tested, so its fields give that row's values.
    // The filter text was emptied above, which leaves the decision to the event.
    q->onFilterRecord = [](DataSet& ds, bool& accept) {
        accept = ds.fieldByName(QStringLiteral("id"))->asInteger() % 2 == 0;
    };
    // Off and on again, so that the rows are selected anew now that the event is set.
    q->setFiltered(false);
    q->setFiltered(true);
    EXPECT_EQ(ids(), QStringLiteral("2,4"));
}

class DbSort : public DbFilter {};

TEST_F(DbSort, StableNullsFirstAndCaseInsensitive)
{
    // Adds partners that are equal once case is ignored: 'nut' to 'Nut', and the two spellings
    // each of 'z' and 'äpfel'. They show whether a sort is stable.
    exec("insert into stock (id, code, name, qty) values (6, 'b-301', 'nut', 5), (7, 'Z', 'ÄPFEL', 1), (8, 'z', 'äpfel', 1)");
    q->close();
    q->open();
    // Equal rows keep their fetched order in both directions: 3,6 and 7,8 stand that way round
    // under name and under name DESC. Nulls count as lowest, so row 5 comes first ascending and
    // last descending. An empty text restores the order of the statement.
    const struct {
        const char* sort;
        const char* ids;
    } cases[] = {
        {"name", "5,2,1,3,6,4,7,8"},
        {"name DESC", "7,8,4,3,6,1,2,5"},
        {"qty asc, id desc", "4,8,7,6,3,1,5,2"},
        {"code", "5,1,2,3,6,4,7,8"},
        {"price DESC, id", "5,2,1,3,4,6,7,8"},
        {"made", "4,6,7,8,3,1,2,5"},
        {"ok desc, id", "1,3,2,5,4,6,7,8"},
        {"", "1,2,3,4,5,6,7,8"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sort);
        q->setSort(QString::fromLatin1(c.sort));
        EXPECT_EQ(ids(), QString::fromLatin1(c.ids));
    }
    EXPECT_THROW(q->setSort(QStringLiteral("nope")), FilterError);
    EXPECT_THROW(q->setSort(QStringLiteral("qty, ")), FilterError);
    // The refused texts leave the last accepted one in place, which was the empty one.
    EXPECT_EQ(q->sort(), QString());
}

TEST_F(DbSort, MatchesTheServersOrderOfCitext)
{
    // Makes codes such as Ks10 for 10: a capital, a small letter, then the number itself.
    exec("insert into stock (id, code) select g, chr(65 + g % 26) || lower(chr(65 + (g * 7) % 26)) || g"
         " from generate_series(10, 400) g");
    // PostgreSQL puts nulls last in ascending order unless told otherwise, while the data set puts
    // them first. The id settles ties on the server; in the data set the stable sort does so, as
    // its rows arrive ordered by id.
    auto server = query(QStringLiteral("select id from stock order by code nulls first, id"));
    server->open();
    q->close();
    q->open();
    q->setSort(QStringLiteral("code"));
    EXPECT_EQ(column(*q, QStringLiteral("id")), column(*server, QStringLiteral("id")));
}

// ASCII is folded eight bytes at a time: the characters next to the capitals ('@', '[', '`', '{')
// stay as they are, in every place of a word and in the bytes after the last whole word
TEST_F(DbSort, CharactersBesideTheCapitalsKeepTheirPlaceInLongTexts)
{
    // For g = 1 the name is AA@@@. Lengths run from 3 to 17 characters, so there are texts below
    // eight bytes and texts with bytes left over after one or two full words. Folding by setting
    // one bit blindly would turn '@' into '`' and '[' into '{', and change the order.
    exec("create table marks (id int primary key, name text);"
         "insert into marks select g, repeat(substr('@A[Z`a{z', 1 + g % 8, 1), 1 + g % 5)"
         " || substr('@A[Z`a{z', 1 + (g / 8) % 8, 1) || repeat(substr('@A[Z`a{z', 1 + (g / 64) % 8, 1), 1 + g % 11)"
         " from generate_series(1, 700) g");
    auto marks = query(QStringLiteral("select * from marks order by id"));
    marks->open();
    std::vector<std::pair<QByteArray, QString>> rows;
    for (int r = 0; r < marks->rowCount(); ++r)
        rows.push_back({marks->value(r, 1).toString().toLower().toUtf8(), marks->value(r, 0).toString()});
    // Works out the expected order apart from the data set, from Qt's own lower-casing. It has to
    // be stable as well, since ties are expected to stay in id order.
    std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    QStringList expected;
    for (const auto& row : rows)
        expected << row.second;
    marks->setSort(QStringLiteral("name"));
    EXPECT_EQ(column(*marks, QStringLiteral("id")), expected);
}

TEST_F(DbSort, ASortThatNoLongerFitsAfterAReopenOpensUnsortedAndIsReported)
{
    const QString text = QStringLiteral("qty desc, id");
    q->setSort(text);
    ASSERT_EQ(ids(), QStringLiteral("2,5,1,3,4"));
    int afterOpen = 0;
    q->afterOpen = [&](DataSet&) { ++afterOpen; };

    // Descending on purpose: id still exists, so a sort that merely dropped its qty part would
    // give 1,2,3,4,5 and could be told from the server's 5,4,3,2,1.
    q->setSql(QStringLiteral("select id, code from stock order by id desc"));
    try {
        q->open();
        ADD_FAILURE() << "opened as if sorted";
    } catch (const Error& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("unknown field 'qty'"))) << e.message().toStdString();
    }
    EXPECT_TRUE(q->isActive());
    EXPECT_EQ(afterOpen, 1);
    // Unlike a filter, a sort has no switch that goes off. The text stays, and the next open tries
    // it again.
    EXPECT_EQ(q->sort(), text);
    EXPECT_EQ(ids(), QStringLiteral("5,4,3,2,1")); // the server's order, not a half-applied sort
    EXPECT_EQ(q->fieldByName(QStringLiteral("id"))->asInteger(), 5);

    // the same text fits again once the field is back
    q->setSql(QStringLiteral("select * from stock order by id"));
    // No setSort() is needed here; the kept text is applied by the open itself.
    q->open();
    EXPECT_EQ(ids(), QStringLiteral("2,5,1,3,4"));

    // a refresh after the column went from the table
    exec("alter table stock drop column qty");
    EXPECT_THROW(q->requery(), FilterError);
    EXPECT_TRUE(q->isActive());
    EXPECT_FALSE(q->controlsDisabled());
    EXPECT_EQ(q->sort(), text);
    EXPECT_EQ(ids(), QStringLiteral("1,2,3,4,5"));

    // a filter and a sort that both lost their field: the data set opens plain, both texts kept
    exec("alter table stock add column qty int");
    // Succeeds because the column exists again. All its values are null now, so the sort falls
    // through to id and the filter below passes all five rows.
    q->requery();
    q->setFilter(QStringLiteral("qty is null"));
    q->setFiltered(true);
    ASSERT_EQ(ids(), QStringLiteral("1,2,3,4,5"));
    exec("alter table stock drop column qty");
    // One exception is thrown although both texts fail, and afterwards the filter is off while the
    // sort text stays set.
    EXPECT_THROW(q->requery(), FilterError);
    EXPECT_FALSE(q->isFiltered());
    EXPECT_EQ(q->filter(), QStringLiteral("qty is null"));
    EXPECT_EQ(q->sort(), text);
    EXPECT_EQ(ids(), QStringLiteral("1,2,3,4,5"));
}

TEST_F(DbSort, LongSharedPrefixesChineseAndMixedCaseSortByTheirFoldedText)
{
    // Names 1, 2 and 12 are equal once folded, and 3 and 4 part from them only far into the text.
    // Rows 13 and 14 differ in the case of full-width letters, and the empty name of row 15 must
    // stay distinct from the null of row 9.
    exec("create table names (id int primary key, name text, grp int);"
         "insert into names values"
         " (1, 'HEX BOLT M0000012 ZN', 1), (2, 'hex bolt m0000012 zn', 2), (3, 'HEX BOLT M0000002 ZN', 1),"
         " (4, 'HEX BOLT M000001', 2), (5, 'Hex Bolt', 1), (6, '螺絲M8', 2), (7, '螺絲m10', 1), (8, '螺母 M8', 2),"
         " (9, null, 1), (10, 'ÄPFEL Grün', 2), (11, 'äpfel grün', 1), (12, 'HEX BOLT M0000012 ZN', 1),"
         " (13, 'ＡＢ', 2), (14, 'ａｂ', 1), (15, '', 2)");
    auto q2 = query(QStringLiteral("select * from names order by id"));
    q2->open();
    // the rows in the order of a stable sort by the lower-cased text, nulls first
    struct Row {
        int id;
        // Kept apart from the key, because a null cell and an empty name both give an empty key.
        bool null;
        QByteArray key;
        int grp;
    };
    std::vector<Row> rows;
    for (int r = 0; r < q2->rowCount(); ++r)
        rows.push_back({q2->value(r, 0).toInt(), q2->isNull(r, 1), q2->value(r, 1).toString().toLower().toUtf8(),
                        q2->value(r, 2).toInt()});
    // Reads rows anew on each call, so the changed key near the end of the test is taken into
    // account. The direction applies to the name; the group is ascending in either case.
    auto expected = [&](bool descending, bool byGroup) {
        std::vector<Row> sorted = rows;
        std::stable_sort(sorted.begin(), sorted.end(), [&](const Row& a, const Row& b) {
            if (byGroup && a.grp != b.grp)
                return a.grp < b.grp;
            // Ascending puts the null row in front, descending puts it behind.
            if (a.null != b.null)
                return descending ? b.null : a.null;
            return descending ? a.key > b.key : a.key < b.key;
        });
        QStringList ids;
        for (const Row& r : sorted)
            ids << QString::number(r.id);
        return ids;
    };
    q2->setSort(QStringLiteral("name"));
    EXPECT_EQ(column(*q2, QStringLiteral("id")), expected(false, false));
    q2->setSort(QStringLiteral("name desc"));
    EXPECT_EQ(column(*q2, QStringLiteral("id")), expected(true, false));
    q2->setSort(QStringLiteral("grp, name"));
    EXPECT_EQ(column(*q2, QStringLiteral("id")), expected(false, true));
    // every name sharing a long prefix, one of them nothing but the prefix
    auto shared = query(QStringLiteral("select * from names where id in (1, 2, 3, 4, 12) union all"
                                       " select 20, 'HEX BOLT M00000', 0 union all select 21, 'hex bolt m0000012 ZA', 0"));
    shared->open();
    shared->setSort(QStringLiteral("name, id"));
    // Row 20 is the bare prefix and comes first. M0000002 comes before M000001 because its sixth
    // digit is 0, not 1. ZA then precedes the three equal ZN names, which the id puts in order.
    EXPECT_EQ(column(*shared, QStringLiteral("id")), QStringList({"20", "3", "4", "21", "1", "2", "12"}));
    shared->setSort(QStringLiteral("name desc, id"));
    EXPECT_EQ(column(*shared, QStringLiteral("id")), QStringList({"1", "2", "12", "21", "4", "3", "20"}));

    // an edited name sorts by its new text
    q2->setSort(QString());
    // Without the sort, first() lands on id 1, the row that rows[0] describes. Under "grp, name"
    // it would have been id 9, the null name in group 1.
    q2->first();
    q2->edit();
    q2->fieldByName(QStringLiteral("name"))->setValue(QStringLiteral("AAA"));
    q2->post();
    // The key is the folded form of the new name, as the other keys are lower-cased too.
    rows[0].key = "aaa";
    q2->setSort(QStringLiteral("name"));
    EXPECT_EQ(column(*q2, QStringLiteral("id")), expected(false, false));
}
