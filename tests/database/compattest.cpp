// The compatibility objects: isnull, ntext and case-insensitive text, on the statements the
// client sends (lower-cased repository SQL included).

#include "pgsession.h"
#include "testdatabase.h"

#include <gtest/gtest.h>

namespace {

TEST(DatabaseCompat, IsNullTakesTheFirstValueThatIsNotNull)
{
    support::TestDatabase db;
    PgSession pg(db.conninfo());
    struct Case {
        const char* expression;
        PgSession::Value value;
        const char* type;
    } const cases[] = {
        {"isnull(null::integer, 5)", "5", "integer"},
        {"isnull(3, 5)", "3", "integer"},
        {"isnull(null::integer, 1.5)", "1.5", "numeric"},
        {"isnull(null::numeric, 0) * 2", "0", "numeric"},
        {"isnull(null, 'x')", "x", "text"},
        {"isnull(null::text, null)", std::nullopt, "text"},
        {"isnull('ABC'::char10, '')", "ABC", "char10"},
        {"isnull(null::char10, '')", "", "char10"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expression);
        const auto row = pg.rows(std::string("select ") + c.expression + ", pg_typeof(" + c.expression + ")::text");
        ASSERT_EQ(row.size(), 1u);
        EXPECT_EQ(row[0][0], c.value);
        EXPECT_EQ(row[0][1], PgSession::Value(c.type));
    }
    // the menu editor's top-level query: empty and null parents alike
    pg.command("insert into sysmenu (name, prname, height) values ('tcompat1', null, 1), ('tcompat2', '', 2), "
               "('tcompat3', 'tcompat1', 3)");
    EXPECT_EQ(pg.value("select string_agg(name, ',' order by height) from sysmenu "
                       "where isnull(prname,'')='' and name like 'tcompat%'"),
              PgSession::Value("tcompat1,tcompat2"));
}

TEST(DatabaseCompat, TheQueryComponentCreatesSysDefSqlWithNtext)
{
    support::TestDatabase db;
    PgSession pg(db.conninfo());
    // the component's two lines, joined by a line break
    pg.command("CREATE TABLE SysDefSql(usercode char(10) NOT NULL,sqlid char(10) NOT NULL,defsql text NOT NULL ,\r\n"
               "deffielter ntext NULL )");
    pg.command("insert into sysdefsql values ('amy', '12', 'select * from item', '全部')");
    EXPECT_EQ(pg.value("select format_type(atttypid, atttypmod) from pg_attribute "
                       "where attrelid = 'sysdefsql'::regclass and attname = 'deffielter'"),
              PgSession::Value("ntext"));
    EXPECT_EQ(pg.value("select deffielter from SysDefSql where usercode='amy' and sqlid='12'"),
              PgSession::Value("全部"));
}

TEST(DatabaseCompat, TextComparesWithoutRegardToCase)
{
    support::TestDatabase db;
    PgSession pg(db.conninfo());
    pg.command("insert into unit (unit_code, unit_name) values ('Tx1', 'Test Unit'), ('tY2', 'other')");
    struct Case {
        const char* where;
        const char* expected; // the codes found, in order
    } const cases[] = {
        {"unit_code = 'TX1'", "Tx1"},
        {"unit_code = 'tx1'", "Tx1"},
        {"unit_name = 'TEST UNIT'", "Tx1"},
        {"unit_code like 't%'", "Tx1,tY2"},
        {"unit_code like 'TY_'", "tY2"},
        {"unit_name like '%UNIT'", "Tx1"},
        {"unit_code in ('TX1', 'ty2')", "Tx1,tY2"},
        {"unit_code not in ('TX1')", "tY2"},
        {"unit_code <> 'TX1'", "tY2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        EXPECT_EQ(pg.value(std::string("select string_agg(unit_code, ',' order by unit_code) from unit where "
                                       "unit_code like 't%' and ") + c.where),
                  PgSession::Value(c.expected));
    }
    // parameters sent untyped take the column's type and ignore case too
    EXPECT_EQ(pg.value("select unit_code from unit where unit_code = $1", {"TX1"}), PgSession::Value("Tx1"));
    // sorting ignores case: tY2 sorts after Tx1 although 'Y' < 'x' in byte order
    EXPECT_EQ(pg.value("select string_agg(unit_code, ',' order by unit_code) from unit where unit_code in ('tx1','ty2')"),
              PgSession::Value("Tx1,tY2"));
}

TEST(DatabaseCompat, KeysIgnoreCase)
{
    support::TestDatabase db;
    PgSession pg(db.conninfo());
    struct Case {
        const char* sql;
    } const cases[] = {
        {"insert into zquser (usercode) values ('ADMIN')"},
        {"insert into zquserline (usercode, formname) values ('Admin', 'FPURCHASEORDERS')"},
        {"insert into sysfont (formname, tablename, fieldname) values ('FMAIN', 'PANEL0', 'Panel0')"},
        {"insert into sysmenu (name) values ('PURCHASEORDERS')"},
        {"insert into unit (unit_code) values ('pcs')"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        EXPECT_EQ(pg.failure(c.sql).sqlstate, "23505");
    }
    // a foreign key finds its row in another case
    EXPECT_EQ(pg.command("insert into zquserline (usercode, formname) values ('AMY', 'fnew')"), 1);
}

TEST(DatabaseCompat, LowerCasedRepositoryStatementsFindMixedCaseRows)
{
    support::TestDatabase db;
    PgSession pg(db.conninfo());
    // the client lower-cases a repository statement before running it, literals included
    EXPECT_EQ(pg.value("select fieldcaption from sysfont where formname='finsert' and fieldname='copysqlvar'"),
              PgSession::Value("全部"));
    EXPECT_EQ(pg.value("select count(*) from zquserline where usercode='amy' and formname='fPurchaseOrders'"),
              PgSession::Value("1"));
    // mixed-case identifiers of the client's own statements fold to the same tables and columns
    EXPECT_EQ(pg.value("Select FieldCaption From Sysfont where FormName='fmain' and FieldName='panel4'"),
              pg.value("select fieldcaption from SYSFONT where formname='FMAIN' and fieldname='PANEL4'"));
}

} // namespace
