// The stock ledger: the documents that move goods write their movements when approved (or taken
// in) and take them out when cancelled; the balances, the movements report and the closing's
// snapshot are the ledger's numbers, whoever approves and however many clerks at once.

#include "pgsession.h"
#include "testdatabase.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

namespace {

using V = PgSession::Value;

void masterData(const PgSession& pg)
{
    pg.command("insert into unit (unit_code, unit_name) values ('TU', 'test unit')");
    pg.command("insert into item (item_code, item_name, unit_code) values "
               "('TA', 'part a', 'TU'), ('TB', 'part b', 'TU'), ('TC', 'part c', 'TU')");
    pg.command("insert into supplier (supp_code, supp_name) values ('TS', 'test supplier')");
    pg.command("insert into loca (loca_code, loca_name) values ('TL1', 'test store 1'), ('TL2', 'test store 2')");
}

// a receipt entered open, as every document is
void receipt(const PgSession& pg, const std::string& no, const std::string& date, const std::string& loca,
             const std::string& lines)
{
    pg.command("insert into grn (grn_no, grn_date, supp_code, loca_code) values ($1, $2, 'TS', $3)", {no, date, loca});
    pg.command("insert into grnline (grn_no, line_no, item_code, qty, price) values " + lines);
}

// the item and warehouse pairs whose balance is not the sum of the opening stock and every
// movement: opening stock counted from the documents taken in, receipts and deliveries from
// those approved
const char* kLedgerDifferences =
    "select count(*) from "
    "  (select item_code, loca_code, sum(qty) as qty from ("
    "    select d.item_code, h.loca_code, d.qty from inistock h join inistockline d on d.ini_no = h.ini_no "
    "     where h.initflag = 'Y' "
    "    union all "
    "    select d.item_code, h.loca_code, d.qty from grn h join grnline d on d.grn_no = h.grn_no "
    "     where h.status in ('OP', 'FP') "
    "    union all "
    "    select d.item_code, h.loca_code, -d.qty from dn h join dnline d on d.dn_no = h.dn_no "
    "     where h.status in ('OP', 'FP') "
    "    union all "
    "    select h.item_code, h.loca_code, h.qty from pc h where h.status in ('OP', 'FP') "
    "    union all "
    "    select d.item_code, d.loca_code, -d.qty from pc h join pcline d on d.pc_no = h.pc_no "
    "     where h.status in ('OP', 'FP') "
    "    union all "
    "    select d.item_code, h.loca_code, d.qty from adj h join adjline d on d.adj_no = h.adj_no "
    "     where h.status in ('OP', 'FP')) m group by 1, 2) e "
    "  full join stock s on s.item_code = e.item_code and s.loca_code = e.loca_code "
    "  full join (select item_code, loca_code, sum(qty) as qty from stockmove group by 1, 2) l "
    "    on l.item_code = coalesce(s.item_code, e.item_code) and l.loca_code = coalesce(s.loca_code, e.loca_code) "
    " where coalesce(s.qty, 0) <> coalesce(e.qty, 0) or coalesce(s.qty, 0) <> coalesce(l.qty, 0)";

std::string balances(const PgSession& pg)
{
    return pg.value("select string_agg(item_code || ':' || loca_code || '=' || qty::integer, ',' "
                    "order by item_code, loca_code) from stock where item_code like 'T_'")
        .value_or("");
}

TEST(DatabaseLedger, EveryApprovalAndCancellationKeepsTheBalanceTheSumOfTheMovements)
{
    support::TestDatabase db;
    PgSession pg(db.conninfo());
    ASSERT_EQ(pg.value(kLedgerDifferences), V("0")) << "the demo installation";
    masterData(pg);

    pg.command("insert into inistock (ini_no, ini_date, loca_code) values ('TI1', '2020-01-02', 'TL1')");
    pg.command("insert into inistockline (ini_no, line_no, item_code, qty) values ('TI1', 1, 'TA', 10), ('TI1', 2, 'TB', 4)");
    receipt(pg, "TG1", "2020-01-10", "TL1", "('TG1', 1, 'TA', 5, 2), ('TG1', 2, 'TA', 1, 2), ('TG1', 3, 'TC', 7, 1)");
    receipt(pg, "TG2", "2020-02-10", "TL2", "('TG2', 1, 'TA', 3, 2)");

    struct Step {
        const char* name;
        const char* sql;
        const char* expected;
    };
    const Step steps[] = {
        {"drafts move nothing", "select 1", ""},
        {"opening stock moves when taken in", "select iniistock('TL1')", "TA:TL1=10,TB:TL1=4"},
        {"an approved receipt moves its lines", "update grn set status = 'OP', opdate = current_date where grn_no = 'TG1'",
         "TA:TL1=16,TB:TL1=4,TC:TL1=7"},
        {"auditing moves nothing more", "update grn set status = 'FP', fpdate = current_date where grn_no = 'TG1'",
         "TA:TL1=16,TB:TL1=4,TC:TL1=7"},
        {"another warehouse", "update grn set status = 'OP' where grn_no = 'TG2'", "TA:TL1=16,TA:TL2=3,TB:TL1=4,TC:TL1=7"},
        {"cancelling an audited receipt takes its goods out", "update grn set status = 'NA' where grn_no = 'TG1'",
         "TA:TL1=10,TA:TL2=3,TB:TL1=4,TC:TL1=0"},
        {"approving it again", "update grn set status = 'op' where grn_no = 'TG1'", "TA:TL1=16,TA:TL2=3,TB:TL1=4,TC:TL1=7"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        pg.rows(s.sql);
        EXPECT_EQ(balances(pg), s.expected);
        EXPECT_EQ(pg.value(kLedgerDifferences), V("0"));
    }
    EXPECT_EQ(pg.value("select count(*) from stockmove where doc_no = 'TG1'"), V("3"));

    // the movements report reads the same ledger: its last balance is the balance
    EXPECT_EQ(pg.value("select string_agg(doc_type || ' ' || coalesce(doc_no, '-') || ' ' || balance::integer, ',' order by n) "
                       "from stock_movements('TA', '2020-01-01', '2020-12-31') with ordinality m(d, doc_type, doc_no, "
                       "loca_code, partner, qty_in, qty_out, balance, n)"),
              V("上期結存 - 0,期初開倉 TI1 10,進貨驗收 TG1 15,進貨驗收 TG1 16,進貨驗收 TG2 19"));

    // the closing keeps the balance of its closing day, not later receipts
    const V run = pg.value("select prmoncalc('2020/01/31')");
    ASSERT_TRUE(run);
    EXPECT_EQ(pg.value("select string_agg(item_code || ':' || loca_code || '=' || qty::integer, ',' "
                       "order by item_code, loca_code) from monstock where end_code = $1 and item_code like 'T_'",
                       {*run}),
              V("TA:TL1=16,TA:TL2=0,TB:TL1=4,TC:TL1=7"));
    EXPECT_EQ(pg.value("select count(*) from monstock m full join stock_balance_at('2020-02-01') b "
                       "using (item_code, loca_code) where m.end_code = $1 and m.qty is distinct from b.qty",
                       {*run}),
              V("0"));
    EXPECT_EQ(pg.value("select count(*) from monstock where end_code = $1", {*run}),
              pg.value("select count(*) from stock"));
    // a receipt of the closed period keeps its movements; one after it still moves
    EXPECT_EQ(pg.failure("update grn set status = 'NA' where grn_no = 'TG1'").sqlstate, "23514");
    pg.command("update grn set status = 'NA' where grn_no = 'TG2'");
    EXPECT_EQ(balances(pg), "TA:TL1=16,TA:TL2=0,TB:TL1=4,TC:TL1=7");
    EXPECT_EQ(pg.value(kLedgerDifferences), V("0"));
}

// A production completion takes its product in and its components out, each from the warehouse
// of its line; a stock correction adds or takes out by the sign of each line. Both move only
// while approved, never below zero, and stay in a closed period as the closing found them.
TEST(DatabaseLedger, CompletionsAndCorrectionsMoveTheirGoodsWhileApproved)
{
    support::TestDatabase db;
    PgSession pg(db.conninfo());
    masterData(pg);
    pg.command("insert into item (item_code, item_name, unit_code, item_type) values ('TP', 'product', 'TU', 'M')");
    pg.command("insert into bom (cprn_code) values ('TP')");
    pg.command("insert into bomline (cprn_code, line_no, item_code, qty, scrap) values "
               "('TP', 1, 'TA', 2, 0), ('TP', 2, 'TB', 0.5, 10)");
    receipt(pg, "TG1", "2020-01-10", "TL1", "('TG1', 1, 'TA', 10, 2)");
    receipt(pg, "TG2", "2020-01-10", "TL2", "('TG2', 1, 'TB', 4, 2)");
    pg.command("update grn set status = 'OP' where grn_no in ('TG1', 'TG2')");
    pg.command("insert into mo (mo_no, mo_date, item_code, qty, loca_code) values ('TM1', '2020-01-12', 'TP', 5, 'TL1')");
    pg.command("update mo set status = 'OP' where mo_no = 'TM1'");

    // the components of three products, each from the store that holds it
    EXPECT_EQ(pg.value("select string_agg(item_code || ' ' || qty::text || ' ' || loca_code, ',') "
                       "from pc_components('TP', 3, 'TL1')"),
              V("TA 6.000 TL1,TB 1.650 TL2"));
    pg.command("insert into pc (pc_no, pc_date, mo_no, item_code, qty, loca_code) "
               "values ('TC1', '2020-01-15', 'TM1', 'TP', 3, 'TL2')");
    pg.command("insert into pcline (pc_no, line_no, item_code, qty, loca_code) "
               "select 'TC1', row_number() over (), item_code, qty, loca_code from pc_components('TP', 3, 'TL1')");
    pg.command("insert into adj (adj_no, adj_date, loca_code) values ('TJ1', '2020-01-20', 'TL1')");
    pg.command("insert into adjline (adj_no, line_no, item_code, qty) values ('TJ1', 1, 'TA', -1), ('TJ1', 2, 'TC', 2.5)");

    struct Step {
        const char* name;
        const char* sql;
        const char* balances;
        const char* open; // the order's quantity still to make
    };
    const Step steps[] = {
        {"drafts move nothing", "select 1", "TA:TL1=10,TB:TL2=4", "5"},
        {"approved, the product in and the components out", "update pc set status = 'OP' where pc_no = 'TC1'",
         "TA:TL1=4,TB:TL2=2,TP:TL2=3", "2"},
        {"a correction by the sign of its lines", "update adj set status = 'OP' where adj_no = 'TJ1'",
         "TA:TL1=3,TB:TL2=2,TC:TL1=3,TP:TL2=3", "2"},
        {"cancelling the completion puts the components back", "update pc set status = 'NA' where pc_no = 'TC1'",
         "TA:TL1=9,TB:TL2=4,TC:TL1=3,TP:TL2=0", "5"},
        {"audited, it moves once", "update pc set status = 'FP' where pc_no = 'TC1'", "TA:TL1=3,TB:TL2=2,TC:TL1=3,TP:TL2=3",
         "2"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        pg.rows(s.sql);
        EXPECT_EQ(balances(pg), s.balances);
        EXPECT_EQ(pg.value(kLedgerDifferences), V("0"));
        EXPECT_EQ(pg.value("select open_qty::integer from mo_open where mo_no = 'TM1'"), V(s.open));
    }
    // the movements report names them
    EXPECT_EQ(pg.value("select string_agg(doc_type || ' ' || doc_no || ' ' || coalesce(qty_in, 0)::integer || ' ' "
                       "|| coalesce(qty_out, 0)::integer, ',' order by n) "
                       "from stock_movements('TA', '2020-01-14', '2020-12-31') with ordinality m(d, doc_type, doc_no, "
                       "loca_code, partner, qty_in, qty_out, balance, n) where doc_no is not null"),
              V("生產領料 TC1 0 6,庫存調整 TJ1 0 1"));

    // the report runs the balance in the order the goods moved: the pumps made in the morning are
    // there for the delivery of the afternoon, whatever the documents' numbers
    pg.command("insert into customer (cust_code, cust_name) values ('TK', 'test customer')");
    pg.command("insert into dn (dn_no, dn_date, cust_code, loca_code) values ('TA-D', '2020-01-15 15:00', 'TK', 'TL2')");
    pg.command("insert into dnline (dn_no, line_no, item_code, qty) values ('TA-D', 1, 'TP', 3)");
    pg.command("update dn set status = 'OP' where dn_no = 'TA-D'");
    EXPECT_EQ(pg.value("select string_agg(doc_no || ' ' || balance::integer, ',' order by n) "
                       "from stock_movements('TP', '2020-01-01', '2020-12-31') with ordinality m(d, doc_type, doc_no, "
                       "loca_code, partner, qty_in, qty_out, balance, n) where doc_no is not null"),
              V("TC1 3,TA-D 0"));
    pg.command("update dn set status = 'NA' where dn_no = 'TA-D'");

    // beyond the balance: a second completion of four needs 8 of TA, 3 are left; a correction
    // taking more than there is
    pg.command("insert into pc (pc_no, pc_date, mo_no, item_code, qty, loca_code) "
               "values ('TC2', '2020-01-16', 'TM1', 'TP', 4, 'TL1')");
    pg.command("insert into pcline (pc_no, line_no, item_code, qty, loca_code) "
               "select 'TC2', row_number() over (), item_code, qty, loca_code from pc_components('TP', 4, 'TL1')");
    pg.command("insert into adj (adj_no, adj_date, loca_code) values ('TJ2', '2020-01-20', 'TL1')");
    pg.command("insert into adjline (adj_no, line_no, item_code, qty) values ('TJ2', 1, 'TC', -4)");
    for (const char* refused : {"update pc set status = 'OP' where pc_no = 'TC2'", "update adj set status = 'OP' where adj_no = 'TJ2'"}) {
        SCOPED_TRACE(refused);
        const PgSession::Error e = pg.failure(refused);
        EXPECT_EQ(e.constraint, "stock_not_negative") << e.what();
    }
    EXPECT_EQ(balances(pg), "TA:TL1=3,TB:TL2=2,TC:TL1=3,TP:TL2=3");
    // the document rules: a line of nothing, a line of an approved document
    EXPECT_EQ(pg.failure("insert into adjline (adj_no, line_no, item_code, qty) values ('TJ2', 2, 'TA', 0)").constraint,
              "adjline_qty_not_zero");
    EXPECT_EQ(pg.failure("insert into pcline (pc_no, line_no, item_code, qty, loca_code) values ('TC1', 9, 'TA', 1, 'TL1')")
                  .constraint,
              "erp_doc_approved");
    EXPECT_EQ(pg.failure("insert into pc (pc_no, item_code, qty, loca_code) values ('TC3', 'TP', -1, 'TL1')").constraint,
              "pc_qty_positive");

    // the closing keeps the balance of its day and freezes what it closed
    const V run = pg.value("select prmoncalc('2020/01/31')");
    ASSERT_TRUE(run);
    EXPECT_EQ(pg.value("select count(*) from (select * from monstock where end_code = $1 and item_code like 'T_') m "
                       "full join (select * from stock where item_code like 'T_') s using (item_code, loca_code) "
                       "where m.qty is distinct from s.qty",
                       {*run}),
              V("0"));
    EXPECT_EQ(pg.value("select count(*) from monstock where end_code = $1 and item_code like 'T_'", {*run}), V("4"));
    EXPECT_EQ(pg.failure("update pc set status = 'NA' where pc_no = 'TC1'").sqlstate, "23514");
    EXPECT_EQ(pg.failure("update adj set status = 'NA' where adj_no = 'TJ1'").sqlstate, "23514");
    EXPECT_EQ(pg.value(kLedgerDifferences), V("0"));
}

// Deliveries take goods out; no statement takes a balance below zero, whether a delivery beyond
// the stock or the cancelling of a receipt whose goods have left.
TEST(DatabaseLedger, DeliveriesTakeGoodsOutAndStockNeverGoesBelowZero)
{
    support::TestDatabase db;
    PgSession pg(db.conninfo());
    masterData(pg);
    pg.command("insert into customer (cust_code, cust_name) values ('TK', 'test customer')");
    receipt(pg, "TG1", "2020-01-10", "TL1", "('TG1', 1, 'TA', 10, 2), ('TG1', 2, 'TB', 4, 2)");
    pg.command("update grn set status = 'OP' where grn_no = 'TG1'");
    auto delivery = [&pg](const std::string& no, const std::string& lines) {
        pg.command("insert into dn (dn_no, dn_date, cust_code, loca_code) values ($1, '2020-01-20', 'TK', 'TL1')", {no});
        pg.command("insert into dnline (dn_no, line_no, item_code, qty, price) values " + lines);
    };
    delivery("TD1", "('TD1', 1, 'TA', 6, 5), ('TD1', 2, 'TB', 4, 5)");
    delivery("TD2", "('TD2', 1, 'TB', 1, 5), ('TD2', 2, 'TA', 1, 5)");
    EXPECT_EQ(balances(pg), "TA:TL1=10,TB:TL1=4") << "a draft delivery moves nothing";

    pg.command("update dn set status = 'OP' where dn_no = 'TD1'");
    EXPECT_EQ(balances(pg), "TA:TL1=4,TB:TL1=0");
    EXPECT_EQ(pg.value(kLedgerDifferences), V("0"));
    // TB is gone: the whole of the second delivery is refused, its TA line too
    const PgSession::Error beyond = pg.failure("update dn set status = 'OP' where dn_no = 'TD2'");
    EXPECT_EQ(beyond.sqlstate, "23514") << beyond.what();
    EXPECT_EQ(beyond.constraint, "stock_not_negative");
    EXPECT_NE(std::string(beyond.what()).find("TB"), std::string::npos) << beyond.what();
    EXPECT_EQ(pg.value("select status from dn where dn_no = 'TD2'"), V("NA"));
    // the receipt's goods have partly left: it cannot be cancelled
    EXPECT_EQ(pg.failure("update grn set status = 'NA' where grn_no = 'TG1'").constraint, "stock_not_negative");
    EXPECT_EQ(balances(pg), "TA:TL1=4,TB:TL1=0");

    // the delivery cancelled puts its goods back; then the receipt may go, and so may the other
    pg.command("update dn set status = 'NA' where dn_no = 'TD1'");
    EXPECT_EQ(balances(pg), "TA:TL1=10,TB:TL1=4");
    pg.command("update dn set status = 'FP' where dn_no = 'TD2'");
    EXPECT_EQ(balances(pg), "TA:TL1=9,TB:TL1=3");
    EXPECT_EQ(pg.value("select string_agg(doc_type || ' ' || doc_no || ' ' || coalesce(qty_in, 0)::integer || ' ' "
                       "|| coalesce(qty_out, 0)::integer || ' ' || partner, ',' order by n) "
                       "from stock_movements('TA', '2020-01-15', '2020-12-31') with ordinality m(d, doc_type, doc_no, "
                       "loca_code, partner, qty_in, qty_out, balance, n) where doc_no is not null"),
              V("銷售出貨 TD2 0 1 test customer"));
    EXPECT_EQ(pg.value(kLedgerDifferences), V("0"));
    // the document rules hold for delivery notes too: approved, their lines are frozen
    EXPECT_EQ(pg.failure("update dnline set qty = 2 where dn_no = 'TD2'").constraint, "erp_doc_approved");
    EXPECT_EQ(pg.failure("insert into dnline (dn_no, line_no, item_code, qty) values ('TD1', 3, 'TA', 0)").constraint,
              "dnline_qty_positive");
}

TEST(DatabaseLedger, BalancesAndMovementsAreWrittenByTheLedgerOnly)
{
    support::TestDatabase db;
    PgSession pg(db.conninfo());
    masterData(pg);
    receipt(pg, "TG1", "2020-01-10", "TL1", "('TG1', 1, 'TA', 5, 2)");
    pg.command("update grn set status = 'OP' where grn_no = 'TG1'");

    struct Refusal {
        const char* sql;
        const char* constraint;
    };
    const Refusal refusals[] = {
        {"update stock set qty = 99 where item_code = 'TA'", "stock_by_ledger"},
        {"insert into stock (item_code, loca_code, qty) values ('TB', 'TL1', 2)", "stock_by_ledger"},
        {"delete from stock where item_code = 'TA'", "stock_by_ledger"},
        {"update stockmove set qty = 50 where doc_no = 'TG1'", "stockmove_kept"},
        {"update stockmove set loca_code = 'TL2' where doc_no = 'TG1'", "stockmove_kept"},
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.sql);
        const PgSession::Error e = pg.failure(r.sql);
        EXPECT_EQ(e.sqlstate, "23514") << e.what();
        EXPECT_EQ(e.constraint, r.constraint) << e.what();
    }
    EXPECT_EQ(balances(pg), "TA:TL1=5");
    // an item renamed once its receipt is cancelled takes its (empty) balance along
    pg.command("update grn set status = 'NA' where grn_no = 'TG1'");
    pg.command("update item set item_code = 'TZ' where item_code = 'TA'");
    EXPECT_EQ(balances(pg), "TZ:TL1=0");
    EXPECT_EQ(pg.value(kLedgerDifferences), V("0"));
}

// Two clerks approve receipts of the same items at the same moment: the second waits for the
// first one's balance rows and adds to what the first wrote.
TEST(DatabaseLedger, TwoClerksApprovingAtOnceLoseNoMovement)
{
    support::TestDatabase db;
    PgSession setup(db.conninfo());
    masterData(setup);
    constexpr int kPerClerk = 15;
    for (int clerk = 0; clerk < 2; ++clerk) {
        for (int i = 0; i < kPerClerk; ++i) {
            const std::string no = "TG" + std::to_string(clerk) + "-" + std::to_string(i);
            // the clerks' lines name the items in opposite orders
            receipt(setup, no, "2020-03-01", "TL1",
                    clerk == 0 ? "('" + no + "', 1, 'TA', 1, 1), ('" + no + "', 2, 'TB', 2, 1)"
                               : "('" + no + "', 1, 'TB', 3, 1), ('" + no + "', 2, 'TA', 4, 1)");
        }
    }

    // one clerk holds the balance rows in an open transaction, the other waits for them
    PgSession first(db.conninfo());
    PgSession second(db.conninfo());
    first.command("begin");
    first.command("update grn set status = 'OP' where grn_no = 'TG0-0'");
    auto waiting = std::async(std::launch::async, [&second] {
        return second.failure("update grn set status = 'OP' where grn_no = 'TG1-0'");
    });
    bool waited = false;
    for (int i = 0; i < 2000 && !waited; ++i) {
        waited = setup.value("select wait_event_type from pg_stat_activity where pid = $1",
                             {std::to_string(second.backendPid())}) == V("Lock");
        if (!waited)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(waited) << "the second approval did not wait for the first";
    first.command("commit");
    EXPECT_EQ(waiting.get().sqlstate, "") << "the second approval failed";
    EXPECT_EQ(balances(setup), "TA:TL1=5,TB:TL1=5");

    // then both approve the rest as fast as they can, each receipt in its own transaction
    auto approveAll = [](const PgSession& pg, int clerk) {
        std::string failures;
        for (int i = 1; i < kPerClerk; ++i) {
            const PgSession::Error e = pg.failure("update grn set status = 'OP' where grn_no = $1",
                                                  {"TG" + std::to_string(clerk) + "-" + std::to_string(i)});
            if (!e.sqlstate.empty())
                failures += e.sqlstate + " " + e.what() + "\n";
        }
        return failures;
    };
    auto a = std::async(std::launch::async, approveAll, std::cref(first), 0);
    auto b = std::async(std::launch::async, approveAll, std::cref(second), 1);
    EXPECT_EQ(a.get(), "");
    EXPECT_EQ(b.get(), "");
    EXPECT_EQ(balances(setup), "TA:TL1=" + std::to_string(kPerClerk * 5) + ",TB:TL1=" + std::to_string(kPerClerk * 5));
    EXPECT_EQ(setup.value(kLedgerDifferences), V("0"));
}

} // namespace
