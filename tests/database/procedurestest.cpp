// The stored procedures of the closing, stock-initialisation and bill-of-materials windows, the
// document guards they rely on, and the item generator of the benchmarks.

#include "pgsession.h"
#include "testdatabase.h"

#include <gtest/gtest.h>

namespace {

using V = PgSession::Value;

// Master data of the tests' own, apart from the demo rows (documents of 2020; the demo's are later).
void masterData(const PgSession& pg)
{
    pg.command("insert into unit (unit_code, unit_name) values ('TU', 'test unit')");
    pg.command("insert into item (item_code, item_name, unit_code) values "
               "('TA', 'part a', 'TU'), ('TB', 'part b', 'TU'), ('TC', 'part c', 'TU'), ('TP', 'product', 'TU')");
    pg.command("insert into supplier (supp_code, supp_name) values ('TS', 'test supplier')");
    pg.command("insert into loca (loca_code, loca_name) values ('TL1', 'test store 1'), ('TL2', 'test store 2')");
}

bool mentions(const PgSession::Error& e, const std::string& text)
{
    return std::string(e.what()).find(text) != std::string::npos;
}

TEST(DatabaseProcedures, MonthEndClosesTheDocumentsUpToTheClosingDay)
{
    support::TestDatabase db;
    PgSession pg(db.conninfo());
    masterData(pg);
    pg.command("insert into po (po_no, po_date, supp_code) values "
               "('T1', '2020-01-10 09:00', 'TS'), ('T2', '2020-01-31 15:30', 'TS'), ('T3', '2020-02-01 08:00', 'TS')");
    pg.command("insert into poline (po_no, line_no, item_code, qty) values ('T1', 1, 'TA', 5), ('T3', 1, 'TA', 7)");

    // the window passes the closing date as short date text
    const V first = pg.value("select prmoncalc($1)", {"2020/01/31"});
    ASSERT_TRUE(first);
    const auto latest = pg.rows("select end_code, mondate, begdate, pocount from  mondendline "
                                "where end_code=(select max(end_code) from  mondendline) ");
    ASSERT_EQ(latest.size(), 1u);
    EXPECT_EQ(latest[0][0], first);
    EXPECT_EQ(latest[0][1], V("2020-01-31 00:00:00"));
    EXPECT_EQ(latest[0][2], std::nullopt);
    EXPECT_EQ(latest[0][3], V("2"));
    // the closing day counts whole, including documents of its afternoon
    EXPECT_EQ(pg.value("select string_agg(po_no || '=' || isnull(monend_code::text, '-'), ',' order by po_no) "
                       "from po where po_no like 'T_'"),
              V("T1=" + *first + ",T2=" + *first + ",T3=-"));

    // closed documents and their lines are frozen
    for (const char* sql : {"update po set remark = 'changed' where po_no = 'T1'",
                            "update po set status = 'OP', opdate = current_date where po_no = 'T2'",
                            "delete from po where po_no = 'T1'",
                            "insert into poline (po_no, line_no, item_code, qty) values ('T1', 2, 'TB', 1)",
                            "update poline set qty = 6 where po_no = 'T1'",
                            "delete from poline where po_no = 'T1'",
                            "insert into po (po_no, po_date, supp_code) values ('T4', '2020-01-20', 'TS')",
                            "update po set po_date = '2020-01-05' where po_no = 'T3'"}) {
        SCOPED_TRACE(sql);
        const auto e = pg.failure(sql);
        EXPECT_TRUE(mentions(e, "月結")) << e.what();
    }
    // the open period is not
    EXPECT_EQ(pg.command("update po set remark = 'changed' where po_no = 'T3'"), 1);
    EXPECT_EQ(pg.command("insert into poline (po_no, line_no, item_code, qty) values ('T3', 2, 'TB', 1)"), 1);
    EXPECT_EQ(pg.command("insert into po (po_no, po_date, supp_code) values ('T5', '2020-02-02', 'TS')"), 1);

    // a closing day on or before the last one is refused, as is none at all
    for (const char* day : {"2020/01/31", "2020/01/15"}) {
        SCOPED_TRACE(day);
        EXPECT_TRUE(mentions(pg.failure("select prmoncalc($1)", {day}), "已經月結過"));
    }
    EXPECT_NE(pg.failure("select prmoncalc($1)", {std::nullopt}).sqlstate, "");

    const V second = pg.value("select prmoncalc($1)", {"2020/02/29"});
    ASSERT_TRUE(second);
    EXPECT_GT(std::stoi(*second), std::stoi(*first));
    EXPECT_EQ(pg.value("select begdate from mondendline where end_code = $1", {*second}), V("2020-01-31 00:00:00"));
    EXPECT_EQ(pg.value("select monend_code from po where po_no = 'T3'"), second);
    EXPECT_EQ(pg.value("select count(*) from monstock where end_code = $1", {*second}),
              pg.value("select count(*) from stock"));
}

TEST(DatabaseProcedures, InitialStockTakesAWarehousesOpeningDocumentsOnce)
{
    support::TestDatabase db;
    PgSession pg(db.conninfo());
    masterData(pg);
    // a receipt already in stock before the opening stock is taken in
    pg.command("insert into grn (grn_no, grn_date, supp_code, loca_code) values ('TG1', '2020-01-02', 'TS', 'TL1')");
    pg.command("insert into grnline (grn_no, line_no, item_code, qty) values ('TG1', 1, 'TA', 2)");
    pg.command("update grn set status = 'OP' where grn_no = 'TG1'");
    pg.command("insert into inistock (ini_no, ini_date, loca_code) values "
               "('TI1', '2020-01-02', 'TL1'), ('TI2', '2020-01-03', 'TL1'), ('TI3', '2020-01-03', 'TL2')");
    pg.command("insert into inistockline (ini_no, line_no, item_code, qty) values "
               "('TI1', 1, 'TA', 10), ('TI1', 2, 'TB', 5), ('TI2', 1, 'ta', 3), ('TI3', 1, 'TC', 9)");

    // the dialog passes the warehouse code as typed
    EXPECT_EQ(pg.value("select iniistock($1)", {"tl1"}), V("1"));
    EXPECT_EQ(pg.value("select string_agg(item_code || ':' || loca_code || '=' || qty::integer, ',' "
                       "order by item_code, loca_code) from stock where item_code like 'T_'"),
              V("TA:TL1=15,TB:TL1=5"));
    EXPECT_EQ(pg.value("select string_agg(ini_no || '=' || initflag, ',' order by ini_no) from inistock "
                       "where ini_no like 'TI_'"),
              V("TI1=Y,TI2=Y,TI3=N"));
    EXPECT_EQ(pg.value("select initflag from loca where loca_code = 'TL1'"), V("Y"));

    // the second time fails and changes nothing
    EXPECT_EQ(pg.value("select iniistock($1)", {"TL1"}), V("-1"));
    EXPECT_EQ(pg.value("select qty::integer from stock where item_code = 'TA' and loca_code = 'TL1'"), V("15"));

    // the documents taken in are frozen; the warehouse takes no new ones; others are untouched
    for (const char* sql : {"update inistockline set qty = 1 where ini_no = 'TI1'",
                            "update inistock set remark = 'x' where ini_no = 'TI2'",
                            "delete from inistock where ini_no = 'TI1'",
                            "insert into inistock (ini_no, loca_code) values ('TI4', 'TL1')"}) {
        SCOPED_TRACE(sql);
        EXPECT_TRUE(mentions(pg.failure(sql), "初始化"));
    }
    EXPECT_EQ(pg.command("update inistockline set qty = 8 where ini_no = 'TI3'"), 1);
    EXPECT_EQ(pg.value("select iniistock($1)", {"TL2"}), V("1"));

    EXPECT_TRUE(mentions(pg.failure("select iniistock($1)", {"NOSUCH"}), "不存在"));
}

TEST(DatabaseProcedures, BillOfMaterialsExplodesEveryLevelForTheCallingSession)
{
    support::TestDatabase db;
    PgSession pg(db.conninfo());
    masterData(pg);
    pg.command("insert into bom (cprn_code) values ('TP'), ('TA')");
    pg.command("insert into bomline (cprn_code, line_no, item_code, qty, scrap) values "
               "('TP', 1, 'TA', 2, 0), ('TP', 2, 'TB', 1, 10), ('TA', 1, 'TC', 3, 0)");

    EXPECT_EQ(pg.value("select prgetchitem($1)", {"tp"}), V("3"));
    // the report's rows: depth first, quantities per unit of the parent and per unit of TP
    const std::string report = "select string_agg(lvl || ':' || parent_code || '>' || item_code || '=' "
                               "|| qty::numeric(10,1) || '/' || total_qty::numeric(10,1), ',' order by seq) "
                               "from bomexplode where spid = pg_backend_pid()";
    EXPECT_EQ(pg.value(report), V("1:TP>TA=2.0/2.0,2:TA>TC=3.0/6.0,1:TP>TB=1.0/1.1"));

    // another clerk's run neither sees nor removes these rows
    PgSession other(db.conninfo());
    EXPECT_EQ(other.value("select prgetchitem($1)", {"TA"}), V("1"));
    EXPECT_EQ(other.value(report), V("1:TA>TC=3.0/3.0"));
    EXPECT_EQ(pg.value("select count(*) from bomexplode where spid = pg_backend_pid()"), V("3"));

    // running it again replaces the session's rows; an item without a bill gives none
    EXPECT_EQ(pg.value("select prgetchitem($1)", {"TC"}), V("0"));
    EXPECT_EQ(pg.value("select count(*) from bomexplode where spid = pg_backend_pid()"), V("0"));

    // a bill may not contain its own parent at any depth
    EXPECT_TRUE(mentions(pg.failure("insert into bomline (cprn_code, line_no, item_code, qty) values ('TA', 2, 'tp', 1)"),
                         "循環"));
    EXPECT_NE(pg.failure("insert into bomline (cprn_code, line_no, item_code, qty) values ('TA', 3, 'TA', 1)").sqlstate,
              "");
}

TEST(DatabaseProcedures, GeneratorAddsItemsAfterTheLastGeneratedCode)
{
    support::TestDatabase db;
    PgSession pg(db.conninfo());
    const std::string generated = "select count(*), min(item_code), max(item_code), count(distinct item_code), "
                                  "count(unit_code) from item where item_code like 'G%'";
    EXPECT_EQ(pg.rows(generated)[0][0], V("0")); // the scripts do not call it

    EXPECT_EQ(pg.value("select erp_generate_items(1000)"), V("1000"));
    EXPECT_EQ(pg.value("select erp_generate_items(500)"), V("500"));
    const auto row = pg.rows(generated)[0];
    EXPECT_EQ(row[0], V("1500"));
    EXPECT_EQ(row[1], V("G00000001"));
    EXPECT_EQ(row[2], V("G00001500"));
    EXPECT_EQ(row[3], V("1500"));
    EXPECT_EQ(row[4], V("1500")); // every item has one of the installation's units
}

TEST(DatabaseDocuments, LinesMayBeSavedBeforeTheirHeaderInOneTransaction)
{
    support::TestDatabase db;
    PgSession pg(db.conninfo());
    masterData(pg);
    // the client's save order: the lines' batch first, then the header's
    pg.command("begin");
    pg.command("insert into poline (po_no, line_no, item_code, qty) values ('T9', 1, 'TA', 1), ('T9', 2, 'TB', 2)");
    pg.command("insert into po (po_no, supp_code) values ('T9', 'TS')");
    pg.command("commit");
    EXPECT_EQ(pg.value("select count(*) from poline where po_no = 'T9'"), V("2"));
    EXPECT_EQ(pg.value("select status from po where po_no = 'T9'"), V("NA"));

    // lines whose header never comes are refused when the transaction ends
    pg.command("begin");
    pg.command("insert into poline (po_no, line_no, item_code, qty) values ('T8', 1, 'TA', 1)");
    EXPECT_EQ(pg.failure("commit").sqlstate, "23503");
    EXPECT_EQ(pg.value("select count(*) from poline where po_no = 'T8'"), V("0"));

    // deleting a header takes its lines; a status outside NA/OP/FP is refused
    EXPECT_EQ(pg.command("delete from po where po_no = 't9'"), 1);
    EXPECT_EQ(pg.value("select count(*) from poline where po_no = 'T9'"), V("0"));
    EXPECT_EQ(pg.failure("insert into po (po_no, supp_code, status) values ('T7', 'TS', 'XX')").sqlstate, "23514");
}

} // namespace
