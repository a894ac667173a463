// The rules the database keeps by itself, tried with plain SQL as any client could send it:
// month-end marks, opening-stock flags, document status, and bills of materials written by two
// connections at the same time.

#include "pgsession.h"
#include "testdatabase.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>

namespace {

using V = PgSession::Value;

void masterData(const PgSession& pg)
{
    pg.command("insert into unit (unit_code, unit_name) values ('TU', 'test unit')");
    pg.command("insert into item (item_code, item_name, unit_code) values "
               "('TA', 'part a', 'TU'), ('TB', 'part b', 'TU'), ('TC', 'part c', 'TU')");
    pg.command("insert into supplier (supp_code, supp_name) values ('TS', 'test supplier')");
    pg.command("insert into customer (cust_code, cust_name) values ('TK', 'test customer')");
    pg.command("insert into loca (loca_code, loca_name) values ('TL1', 'test store 1'), ('TL2', 'test store 2')");
}

// A statement of one session running in a thread of its own while the test goes on with others.
class Pending {
public:
    Pending(const PgSession& session, std::string sql)
        : m_pid(std::to_string(session.backendPid()))
        , m_result(std::async(std::launch::async, [&session, sql = std::move(sql)] { return session.failure(sql); }))
    {
    }
    ~Pending()
    {
        if (m_result.valid())
            m_result.wait();
    }

    // Returns once the statement has ended or waits for a lock held by another transaction.
    void reachLockOrEnd(const PgSession& watcher)
    {
        for (int i = 0; i < 6000; ++i) {
            if (m_result.wait_for(std::chrono::milliseconds(5)) == std::future_status::ready)
                return;
            if (watcher.value("select wait_event_type from pg_stat_activity where pid = $1", {m_pid}) == V("Lock"))
                return;
        }
        ADD_FAILURE() << "the statement neither ended nor waited for a lock";
    }

    // Its error; an empty sqlstate when it succeeded.
    PgSession::Error result() { return m_result.get(); }

private:
    std::string m_pid;
    std::future<PgSession::Error> m_result;
};

struct Refusal {
    std::string sql;
    const char* constraint;
};

void expectRefused(const PgSession& pg, const std::vector<Refusal>& refusals)
{
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.sql);
        const PgSession::Error e = pg.failure(r.sql);
        EXPECT_EQ(e.sqlstate, "23514") << e.what();
        EXPECT_EQ(e.constraint, r.constraint) << e.what();
    }
}

TEST(DatabaseRules, OnlyTheClosingSetsTheMonthEndMarkAndNothingClearsIt)
{
    support::TestDatabase db;
    PgSession pg(db.conninfo());
    masterData(pg);
    pg.command("insert into po (po_no, po_date, supp_code) values ('T1', '2020-01-10', 'TS'), ('T3', '2020-02-05', 'TS')");
    pg.command("insert into inistock (ini_no, ini_date, loca_code) values ('TI1', '2020-01-05', 'TL1')");
    const std::string first = pg.value("select prmoncalc($1)", {"2020/01/31"}).value();

    expectRefused(pg, {
        // reopening a closed document
        {"update po set monend_code = null where po_no = 'T1'", "erp_doc_monend"},
        {"update inistock set monend_code = null where ini_no = 'TI1'", "erp_doc_monend"},
        {"update po set monend_code = null, remark = 'reopened' where po_no = 'T1'", "erp_doc_monend"},
        // a new document of the closed period, with a mark or without one
        {"insert into po (po_no, po_date, supp_code, monend_code) values ('T4', '2020-01-20', 'TS', " + first + ")",
         "erp_doc_monend"},
        {"insert into po (po_no, po_date, supp_code) values ('T4', '2020-01-20', 'TS')", "erp_doc_period"},
        {"insert into so (so_no, so_date, cust_code) values ('T4', '2020-01-31 23:00', 'TK')", "erp_doc_period"},
        // a mark set by hand, on a new or an open document
        {"insert into po (po_no, po_date, supp_code, monend_code) values ('T5', '2020-02-20', 'TS', " + first + ")",
         "erp_doc_monend"},
        {"update po set monend_code = " + first + " where po_no = 'T3'", "erp_doc_monend"},
        {"update po set po_date = '2020-01-15', monend_code = " + first + " where po_no = 'T3'", "erp_doc_monend"},
        // moving or removing the closing would reopen its period
        {"update mondendline set mondate = '2019-12-31'", "mondendline_frozen"},
        {"delete from mondendline", "mondendline_frozen"},
        // without the rows the writers take turns on, no document could be written
        {"delete from erp_turn", "erp_turn_kept"},
        {"truncate erp_turn", "erp_turn_kept"},
        {"update erp_turn set turn = turn + 10", "erp_turn_kept"},
    });
    EXPECT_EQ(pg.value("select string_agg(po_no || '=' || isnull(monend_code::text, '-'), ',' order by po_no) "
                       "from po where po_no like 'T_'"),
              V("T1=" + first + ",T3=-"));
    EXPECT_EQ(pg.value("select count(*) from po where po_no in ('T4', 'T5')"), V("0"));

    // the next closing still closes what is open, and the closed document stays as it was
    const std::string second = pg.value("select prmoncalc($1)", {"2020/02/29"}).value();
    EXPECT_EQ(pg.value("select string_agg(po_no || '=' || monend_code, ',' order by po_no) from po where po_no like 'T_'"),
              V("T1=" + first + ",T3=" + second));
    EXPECT_EQ(pg.value("select mondate::date::text from mondendline where end_code = $1", {first}), V("2020-01-31"));
}

TEST(DatabaseRules, AClosingAndTheDocumentsWrittenMeanwhileTakeTurns)
{
    support::TestDatabase db;
    PgSession clerk(db.conninfo());
    PgSession closer(db.conninfo());
    PgSession watcher(db.conninfo());
    masterData(clerk);

    // a document being entered while the month is closed is closed with it
    clerk.command("begin");
    clerk.command("insert into po (po_no, po_date, supp_code) values ('T1', '2020-01-15', 'TS')");
    {
        Pending closing(closer, "select prmoncalc('2020/01/31')");
        closing.reachLockOrEnd(watcher);
        clerk.command("commit");
        EXPECT_EQ(closing.result().sqlstate, "");
    }
    EXPECT_NE(watcher.value("select monend_code from po where po_no = 'T1'"), std::nullopt);

    // a document or a line entered while the closing runs waits for it and is then refused
    clerk.command("insert into po (po_no, po_date, supp_code) values ('T2', '2020-03-03', 'TS')");
    const Refusal late[] = {
        {"insert into po (po_no, po_date, supp_code) values ('T3', '2020-02-10', 'TS')", "erp_doc_period"},
        {"insert into poline (po_no, line_no, item_code, qty) values ('T2', 1, 'TA', 1)", "erp_line_closed"},
    };
    int month = 2;
    for (const Refusal& r : late) {
        SCOPED_TRACE(r.sql);
        closer.command("begin");
        closer.value("select prmoncalc($1)", {"2020/0" + std::to_string(month++) + "/28"});
        Pending entering(clerk, r.sql);
        entering.reachLockOrEnd(watcher);
        closer.command("commit");
        const PgSession::Error e = entering.result();
        EXPECT_EQ(e.sqlstate, "23514") << e.what();
        EXPECT_EQ(e.constraint, r.constraint) << e.what();
    }
    EXPECT_EQ(watcher.value("select count(*) from po where po_no = 'T3'"), V("0"));
    EXPECT_EQ(watcher.value("select count(*) from poline where po_no = 'T2'"), V("0"));

    // a clerk whose snapshot is older than the closing cannot see it: refused as a
    // serialisation failure, and the next try sees the closed period
    const std::string entry = "insert into po (po_no, po_date, supp_code) values ('T4', '2020-04-10', 'TS')";
    clerk.command("begin isolation level repeatable read");
    clerk.value("select count(*) from po");
    closer.value("select prmoncalc('2020/04/30')");
    EXPECT_EQ(clerk.failure(entry).sqlstate, "40001");
    clerk.command("rollback");
    EXPECT_EQ(clerk.failure(entry).constraint, "erp_doc_period");
}

TEST(DatabaseRules, OpeningStockIsTakenInOnceAndItsFlagsStay)
{
    support::TestDatabase db;
    PgSession pg(db.conninfo());
    masterData(pg);
    pg.command("insert into inistock (ini_no, ini_date, loca_code) values ('TI1', '2020-01-02', 'TL1')");
    pg.command("insert into inistockline (ini_no, line_no, item_code, qty) values ('TI1', 1, 'TA', 10)");
    ASSERT_EQ(pg.value("select iniistock($1)", {"TL1"}), V("1"));

    expectRefused(pg, {
        {"update loca set initflag = 'N' where loca_code = 'TL1'", "loca_initflag"},
        {"update loca set initflag = 'n', initdate = null where loca_code = 'tl1'", "loca_initflag"},
        {"update inistock set initflag = 'N' where ini_no = 'TI1'", "erp_doc_initflag"},
        {"update inistock set initflag = '' where ini_no = 'TI1'", "erp_doc_initflag"},
    });
    EXPECT_EQ(pg.value("select iniistock($1)", {"TL1"}), V("-1"));
    EXPECT_EQ(pg.value("select qty::integer from stock where item_code = 'TA' and loca_code = 'TL1'"), V("10"));
    EXPECT_EQ(pg.value("select l.initflag || h.initflag from loca l join inistock h using (loca_code) "
                       "where h.ini_no = 'TI1'"),
              V("YY"));
    // the warehouse not taken in yet is no different than before
    EXPECT_EQ(pg.command("update loca set initflag = 'N', keeper = 'amy' where loca_code = 'TL2'"), 1);
}

TEST(DatabaseRules, StatusIsStoredUpperCasedAndOnlyNaOpOrFp)
{
    support::TestDatabase db;
    PgSession pg(db.conninfo());
    masterData(pg);
    struct Table {
        const char* name;
        const char* key;
        const char* insert; // $1 the key, $2 the status
    } const tables[] = {
        {"po", "po_no", "insert into po (po_no, supp_code, status) values ($1, 'TS', $2)"},
        {"grn", "grn_no", "insert into grn (grn_no, supp_code, loca_code, status) values ($1, 'TS', 'TL1', $2)"},
        {"so", "so_no", "insert into so (so_no, cust_code, status) values ($1, 'TK', $2)"},
        {"inistock", "ini_no", "insert into inistock (ini_no, loca_code, status) values ($1, 'TL1', $2)"},
        {"bom", "cprn_code", "insert into bom (cprn_code, status) values ($1, $2)"},
    };
    const std::pair<const char*, const char*> stored[] = {{"op", "OP"}, {"Fp", "FP"}, {"nA", "NA"}};
    const char* const refused[] = {"XX", "o", "P ", " f", ""};
    for (const Table& t : tables) {
        SCOPED_TRACE(t.name);
        const std::string statusOf = std::string("select status::text from ") + t.name + " where " + t.key + " = $1";
        const char* keys[] = {"TA", "TB", "TC"};
        int k = 0;
        for (const auto& [typed, kept] : stored) {
            SCOPED_TRACE(typed);
            ASSERT_EQ(pg.command(t.insert, {keys[k], typed}), 1);
            EXPECT_EQ(pg.value(statusOf, {keys[k++]}), V(kept));
        }
        for (const char* typed : refused) {
            SCOPED_TRACE(std::string("'") + typed + "'");
            const PgSession::Error e = pg.failure(t.insert, {"TU", typed});
            EXPECT_EQ(e.sqlstate, "23514") << e.what();
            EXPECT_EQ(e.constraint, std::string(t.name) + "_status_check") << e.what();
        }
        // a change is kept the same way
        EXPECT_EQ(pg.command(std::string("update ") + t.name + " set status = $2 where " + t.key + " = $1", {"TC", "op"}), 1);
        EXPECT_EQ(pg.value(statusOf, {"TC"}), V("OP"));
        EXPECT_EQ(pg.failure(std::string("update ") + t.name + " set status = 'na ' where " + t.key + " = 'TC'").sqlstate,
                  "23514");
    }
}

TEST(DatabaseRules, TwoWritersOfBillsOfMaterialsCannotCloseALoop)
{
    // the second writer's check runs while the first one's line is not committed yet
    const struct {
        const char* isolation;
        const char* refusal;
    } cases[] = {{"read committed", "23514"}, {"repeatable read", "40001"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.isolation);
        support::TestDatabase db;
        PgSession first(db.conninfo());
        PgSession second(db.conninfo());
        PgSession watcher(db.conninfo());
        masterData(first);
        first.command("insert into bom (cprn_code) values ('TA'), ('TB'), ('TC')");
        first.command("insert into bomline (cprn_code, line_no, item_code, qty) values ('TB', 1, 'TC', 1)");

        first.command("begin");
        first.command("insert into bomline (cprn_code, line_no, item_code, qty) values ('TA', 1, 'TB', 1)");
        second.command(std::string("begin isolation level ") + c.isolation);
        second.value("select count(*) from bomline");
        PgSession::Error e("", "");
        {
            Pending adding(second, "insert into bomline (cprn_code, line_no, item_code, qty) values ('TC', 1, 'TA', 1)");
            adding.reachLockOrEnd(watcher);
            first.command("commit");
            e = adding.result();
        }
        EXPECT_EQ(e.sqlstate, c.refusal) << e.what();
        if (e.sqlstate == "23514")
            EXPECT_EQ(e.constraint, "bomline_no_loop");
        second.failure(e.sqlstate.empty() ? "commit" : "rollback");
        EXPECT_EQ(watcher.value("select string_agg(cprn_code || '>' || item_code, ',' order by cprn_code) from bomline "
                                "where cprn_code like 'T_'"),
                  V("TA>TB,TB>TC"));
        // after the refusal the same line is refused again, now from the committed rows
        EXPECT_EQ(second.failure("insert into bomline (cprn_code, line_no, item_code, qty) values ('TC', 1, 'TA', 1)")
                      .constraint,
                  "bomline_no_loop");
    }
    // a bill containing itself directly is the same refusal
    support::TestDatabase db;
    PgSession pg(db.conninfo());
    masterData(pg);
    pg.command("insert into bom (cprn_code) values ('TA')");
    const PgSession::Error self = pg.failure("insert into bomline (cprn_code, line_no, item_code, qty) values ('TA', 1, 'ta', 1)");
    EXPECT_EQ(self.sqlstate, "23514");
    EXPECT_EQ(self.constraint, "bomline_no_loop");
}

} // namespace
