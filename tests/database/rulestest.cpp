// The rules the database keeps by itself, tried with plain SQL as any client could send it:
// month-end marks, opening-stock flags, document status, and bills of materials written by two
// connections at the same time.

#include "pgsession.h"
#include "testdatabase.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <map>
#include <set>

namespace {

using V = PgSession::Value;

// Puts in the codes that the tests' documents refer to. The order matters, because the items name
// the unit inserted before them. Each test calls this once per fresh TestDatabase, before its
// first document.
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
    // The pid is read on the calling thread, before the statement starts on the other one.
    // std::launch::async forces a real thread: a deferred task would not start until get(), so
    // wait_for would not report ready. The lambda owns its SQL text but holds the session by
    // reference, so the session must outlive this object and must not be used by the test until
    // the statement has ended.
    Pending(const PgSession& session, std::string sql)
        : m_pid(std::to_string(session.backendPid()))
        , m_result(std::async(std::launch::async, [&session, sql = std::move(sql)] { return session.failure(sql); }))
    {
    }
    // Waits for a statement whose result was not taken, so that the thread does not outlive the
    // session it uses. The lock it waits for must therefore be released before this object leaves
    // its scope. After result() the future is no longer valid and there is nothing left to wait
    // for.
    ~Pending()
    {
        if (m_result.valid())
            m_result.wait();
    }

    // Returns once the statement has ended or waits for a lock held by another transaction.
    void reachLockOrEnd(const PgSession& watcher)
    {
        // 6000 rounds of up to 5 ms each give a statement that neither ends nor blocks about 30
        // seconds, plus the time of the queries, before the test gives up.
        for (int i = 0; i < 6000; ++i) {
            if (m_result.wait_for(std::chrono::milliseconds(5)) == std::future_status::ready)
                return;
            // The watcher has to be another session, since the one under test is busy with its
            // statement. It also stays outside a transaction: inside one, PostgreSQL would go on
            // showing the activity it read first, and the change to Lock would be missed. A null
            // wait type just means another round.
            if (watcher.value("select wait_event_type from pg_stat_activity where pid = $1", {m_pid}) == V("Lock"))
                return;
        }
        // Records the failure without stopping the test, so the caller still goes on to its
        // commit, which lets a blocked statement finish.
        ADD_FAILURE() << "the statement neither ended nor waited for a lock";
    }

    // Its error; an empty sqlstate when it succeeded.
    PgSession::Error result() { return m_result.get(); }

private:
    // Declared before m_result because members are initialised in this order: the pid is known
    // before the thread starts. Kept as text to be passed as a query parameter.
    std::string m_pid;
    // get() empties the future, so result() can be called once per statement.
    std::future<PgSession::Error> m_result;
};

// A statement and the constraint that must refuse it. The text is a string of its own because many
// statements are assembled at run time, while the constraint names are literals and a pointer is
// enough.
struct Refusal {
    std::string sql;
    const char* constraint;
};

// Runs each statement by itself and checks both the SQLSTATE and the constraint name. 23514 is
// PostgreSQL's check violation; the name tells the intended rule from another one that happens to
// refuse the same statement. Call it outside a transaction, as the first refusal would abort the
// transaction and the rest would fail with a different code.
void expectRefused(const PgSession& pg, const std::vector<Refusal>& refusals)
{
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.sql);
        const PgSession::Error e = pg.failure(r.sql);
        EXPECT_EQ(e.sqlstate, "23514") << e.what();
        EXPECT_EQ(e.constraint, r.constraint) << e.what();
    }
}

// Closes January with T1 inside the period and T3 after it, tries to get round the mark in several
// ways, then closes February to show that the refusals left both documents as they were.
TEST(DatabaseRules, OnlyTheClosingSetsTheMonthEndMarkAndNothingClearsIt)
{
    support::TestDatabase db;
    PgSession pg(db.conninfo());
    masterData(pg);
    pg.command("insert into po (po_no, po_date, supp_code) values ('T1', '2020-01-10', 'TS'), ('T3', '2020-02-05', 'TS')");
    pg.command("insert into inistock (ini_no, ini_date, loca_code) values ('TI1', '2020-01-05', 'TL1')");
    // The returned code is what the closing writes into monend_code. It is spliced into the
    // statements below as a number, so the forged marks name a closing that really exists and
    // cannot be refused merely for being unknown.
    const std::string first = pg.value("select prmoncalc($1)", {"2020/01/31"}).value();

    // The sales order dated 2020-01-31 23:00 shows that the last day belongs to the period up to
    // its end and not just at midnight. T4 and T5 can be reused from one statement to the next
    // because a refused insert leaves no row behind.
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
    // The underscore matches a single character, so a T4 or T5 that slipped in would show up here
    // too. The dash stands for a missing mark and keeps the open T3 in the list.
    EXPECT_EQ(pg.value("select string_agg(po_no || '=' || isnull(monend_code::text, '-'), ',' order by po_no) "
                       "from po where po_no like 'T_'"),
              V("T1=" + first + ",T3=-"));
    EXPECT_EQ(pg.value("select count(*) from po where po_no in ('T4', 'T5')"), V("0"));

    // the next closing still closes what is open, and the closed document stays as it was
    const std::string second = pg.value("select prmoncalc($1)", {"2020/02/29"}).value();
    // No substitute for null this time: a document without a mark would give a null string, which
    // string_agg skips, so a T3 left open would be missing from the result.
    EXPECT_EQ(pg.value("select string_agg(po_no || '=' || monend_code, ',' order by po_no) from po where po_no like 'T_'"),
              V("T1=" + first + ",T3=" + second));
    // The first closing still ends on its own day, after both the refused update to 2019-12-31 and
    // the second closing.
    EXPECT_EQ(pg.value("select mondate::date::text from mondendline where end_code = $1", {first}), V("2020-01-31"));
}

// Three sessions are needed: one enters documents, one closes, and one looks on from outside while
// either of the others is blocked. The overlap is tried in both directions, and then with a
// snapshot taken before the closing.
TEST(DatabaseRules, AClosingAndTheDocumentsWrittenMeanwhileTakeTurns)
{
    support::TestDatabase db;
    PgSession clerk(db.conninfo());
    PgSession closer(db.conninfo());
    PgSession watcher(db.conninfo());
    masterData(clerk);

    // a document being entered while the month is closed is closed with it
    clerk.command("begin");
    // Left uncommitted on purpose: the closing that starts next must wait for this transaction
    // instead of passing over a document it cannot see yet.
    clerk.command("insert into po (po_no, po_date, supp_code) values ('T1', '2020-01-15', 'TS')");
    {
        Pending closing(closer, "select prmoncalc('2020/01/31')");
        closing.reachLockOrEnd(watcher);
        // Committed after the closing has reached the lock. An earlier commit would let the two
        // run one after the other, and the overlap would go untested.
        clerk.command("commit");
        EXPECT_EQ(closing.result().sqlstate, "");
    }
    // std::nullopt is SQL null here, so anything else means the closing has marked T1.
    EXPECT_NE(watcher.value("select monend_code from po where po_no = 'T1'"), std::nullopt);

    // a document or a line entered while the closing runs waits for it and is then refused
    clerk.command("insert into po (po_no, po_date, supp_code) values ('T2', '2020-03-03', 'TS')");
    // Each statement falls into the month closed in its round: T3 is dated 10 February, and the
    // line belongs to T2 of 3 March, which the February closing leaves open.
    const Refusal late[] = {
        {"insert into po (po_no, po_date, supp_code) values ('T3', '2020-02-10', 'TS')", "erp_doc_period"},
        {"insert into poline (po_no, line_no, item_code, qty) values ('T2', 1, 'TA', 1)", "erp_line_closed"},
    };
    // Goes into the closing date behind a literal zero: the first round closes 2020/02/28, the
    // second 2020/03/28. The order of the list above depends on it.
    int month = 2;
    for (const Refusal& r : late) {
        SCOPED_TRACE(r.sql);
        closer.command("begin");
        // The closing has done its work but is not committed, so it still holds its locks when the
        // clerk's statement starts.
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
    // In repeatable read the snapshot is taken by the first query, not by begin. Without this
    // count the clerk would first look at the data after the closing and the case would not arise.
    clerk.value("select count(*) from po");
    closer.value("select prmoncalc('2020/04/30')");
    // 40001 is PostgreSQL's serialisation failure, which tells a client to repeat the whole
    // transaction. A check violation here would mean the clerk had seen the closing after all.
    EXPECT_EQ(clerk.failure(entry).sqlstate, "40001");
    // After the error the transaction accepts nothing else, so it has to end before the entry is
    // tried again with a new snapshot.
    clerk.command("rollback");
    EXPECT_EQ(clerk.failure(entry).constraint, "erp_doc_period");
}

// Takes in 10 pieces of TA for TL1, tries to reset the flags on the warehouse and on the document,
// and then runs the intake again to see that the stock is not doubled.
TEST(DatabaseRules, OpeningStockIsTakenInOnceAndItsFlagsStay)
{
    support::TestDatabase db;
    PgSession pg(db.conninfo());
    masterData(pg);
    pg.command("insert into inistock (ini_no, ini_date, loca_code) values ('TI1', '2020-01-02', 'TL1')");
    pg.command("insert into inistockline (ini_no, line_no, item_code, qty) values ('TI1', 1, 'TA', 10)");
    // An ASSERT, because the refusals below make sense only once the intake has set the flags.
    ASSERT_EQ(pg.value("select iniistock($1)", {"TL1"}), V("1"));

    // The second statement writes flag and warehouse code in lower case and clears the date along
    // with them; it must be refused just as the plain one. An empty flag counts as clearing it,
    // like 'N'.
    expectRefused(pg, {
        {"update loca set initflag = 'N' where loca_code = 'TL1'", "loca_initflag"},
        {"update loca set initflag = 'n', initdate = null where loca_code = 'tl1'", "loca_initflag"},
        {"update inistock set initflag = 'N' where ini_no = 'TI1'", "erp_doc_initflag"},
        {"update inistock set initflag = '' where ini_no = 'TI1'", "erp_doc_initflag"},
    });
    // The second intake reports -1 and books nothing: the quantity checked next is still 10, not
    // 20.
    EXPECT_EQ(pg.value("select iniistock($1)", {"TL1"}), V("-1"));
    EXPECT_EQ(pg.value("select qty::integer from stock where item_code = 'TA' and loca_code = 'TL1'"), V("10"));
    // Joins the warehouse to the document by loca_code, so one string shows both flags. A null in
    // either would make the whole value null and fail the comparison.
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
    // What differs between the tables: the name, the key column and the columns an insert must
    // fill. The loop below builds the remaining statements from name and key.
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
    // What is typed and what must be stored. Either letter or both may come in lower case.
    const std::pair<const char*, const char*> stored[] = {{"op", "OP"}, {"Fp", "FP"}, {"nA", "NA"}};
    // Single letters, padded letters and the empty string: none of them may be trimmed, completed
    // or replaced by a default.
    const char* const refused[] = {"XX", "o", "P ", " f", ""};
    for (const Table& t : tables) {
        SCOPED_TRACE(t.name);
        const std::string statusOf = std::string("select status::text from ") + t.name + " where " + t.key + " = $1";
        // These are item codes from masterData as well, because a bom takes its key as cprn_code.
        // The other tables use them simply as document numbers.
        const char* keys[] = {"TA", "TB", "TC"};
        int k = 0;
        for (const auto& [typed, kept] : stored) {
            SCOPED_TRACE(typed);
            // a document is entered open; its status is then changed alone
            ASSERT_EQ(pg.command(t.insert, {keys[k], "na"}), 1);
            EXPECT_EQ(pg.value(statusOf, {keys[k]}), V("NA"));
            EXPECT_EQ(pg.command(std::string("update ") + t.name + " set status = $2 where " + t.key + " = $1",
                                 {keys[k], typed}), 1);
            // k moves on here, at the last use of the key in the round, so each spelling gets a
            // document of its own: TA ends as OP, TB as FP and TC as NA.
            EXPECT_EQ(pg.value(statusOf, {keys[k++]}), V(kept));
        }
        for (const char* typed : refused) {
            SCOPED_TRACE(std::string("'") + typed + "'");
            // TA exists and has been OP since the first round, so the update reaches a row and it
            // is the new value that gets refused.
            const PgSession::Error e =
                pg.failure(std::string("update ") + t.name + " set status = $2 where " + t.key + " = $1", {"TA", typed});
            EXPECT_EQ(e.sqlstate, "23514") << e.what();
            EXPECT_EQ(e.constraint, std::string(t.name) + "_status_check") << e.what();
        }
        // a change is kept the same way
        EXPECT_EQ(pg.command(std::string("update ") + t.name + " set status = $2 where " + t.key + " = $1", {"TC", "op"}), 1);
        EXPECT_EQ(pg.value(statusOf, {"TC"}), V("OP"));
        // The trailing blank is refused in a literal too, not just in a parameter as above.
        EXPECT_EQ(pg.failure(std::string("update ") + t.name + " set status = 'na ' where " + t.key + " = 'TC'").sqlstate,
                  "23514");
    }
}

// TB>TC is committed, TA>TB is pending, and the second writer adds TC>TA, which would close
// TA>TB>TC>TA. Neither writer can see the loop from its own snapshot alone, so the second has to
// wait for the first.
TEST(DatabaseRules, TwoWritersOfBillsOfMaterialsCannotCloseALoop)
{
    // the second writer's check runs while the first one's line is not committed yet
    const struct {
        const char* isolation;
        // Read committed sees the first writer's line once the wait is over and finds the loop.
        // Repeatable read keeps its old snapshot, cannot judge, and has to fail as a serialisation
        // failure.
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
        // Fixes the snapshot of the repeatable read case before the first writer commits. In read
        // committed it has no such effect, since there every statement takes a new snapshot.
        second.value("select count(*) from bomline");
        // Declared outside the block, so that the error is still there after the thread's object
        // is gone and its session is free again.
        PgSession::Error e("", "");
        {
            Pending adding(second, "insert into bomline (cprn_code, line_no, item_code, qty) values ('TC', 1, 'TA', 1)");
            adding.reachLockOrEnd(watcher);
            first.command("commit");
            e = adding.result();
        }
        EXPECT_EQ(e.sqlstate, c.refusal) << e.what();
        // The serialisation failure is not tied to this constraint, so the name is compared for
        // the check violation alone.
        if (e.sqlstate == "23514")
            EXPECT_EQ(e.constraint, "bomline_no_loop");
        // Ends the second transaction whichever way it went. Had the line been accepted, the
        // commit would make it visible to the query below, which then fails. failure() serves just
        // to run the command; its result is not used.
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
    // The shortest loop, with the item typed in lower case: 'ta' must be recognised as the same
    // code as the bill's 'TA'.
    const PgSession::Error self = pg.failure("insert into bomline (cprn_code, line_no, item_code, qty) values ('TA', 1, 'ta', 1)");
    EXPECT_EQ(self.sqlstate, "23514");
    EXPECT_EQ(self.constraint, "bomline_no_loop");
}

} // namespace

// One document of each kind: its header, a line of it, and the statements that change them.
struct DocumentKind {
    const char* header;
    // The line table has a column of the same name, which lets one where clause serve both tables.
    const char* key;
    const char* line;
    std::string insertHeader; // $1 the key, $2 the document date
    std::string insertLine;   // $1 the key, $2 the line number
    const char* headerText;  // a text column of the header
    const char* lineNumber;  // a number column of the line
};

const std::vector<DocumentKind>& documentKinds()
{
    // so has three entries, for soline, sodeli and socharge, each changing a different header
    // column. A charge has no line number, so its insert makes a code from it: 1 becomes 'C1'. The
    // mo and pc headers are for TC while their lines use TA, so nothing is made from itself. The
    // vector is const and built once, so pointers to its entries stay valid.
    static const std::vector<DocumentKind> kinds = {
        {"po", "po_no", "poline", "insert into po (po_no, po_date, supp_code) values ($1, $2, 'TS')",
         "insert into poline (po_no, line_no, item_code, qty) values ($1, $2, 'TA', 1)", "remark", "qty"},
        {"grn", "grn_no", "grnline", "insert into grn (grn_no, grn_date, supp_code, loca_code) values ($1, $2, 'TS', 'TL1')",
         "insert into grnline (grn_no, line_no, item_code, qty) values ($1, $2, 'TA', 1)", "remark", "qty"},
        {"so", "so_no", "soline", "insert into so (so_no, so_date, cust_code) values ($1, $2, 'TK')",
         "insert into soline (so_no, line_no, item_code, qty) values ($1, $2, 'TA', 1)", "remark", "qty"},
        {"so", "so_no", "sodeli", "insert into so (so_no, so_date, cust_code) values ($1, $2, 'TK')",
         "insert into sodeli (so_no, line_no, item_code, qty) values ($1, $2, 'TA', 1)", "cust_po", "qty"},
        {"so", "so_no", "socharge", "insert into so (so_no, so_date, cust_code) values ($1, $2, 'TK')",
         "insert into socharge (so_no, charge_code, amount) values ($1, 'C' || $2::text, 1)", "sales_man", "amount"},
        {"inistock", "ini_no", "inistockline", "insert into inistock (ini_no, ini_date, loca_code) values ($1, $2, 'TL1')",
         "insert into inistockline (ini_no, line_no, item_code, qty) values ($1, $2, 'TA', 1)", "remark", "qty"},
        {"mo", "mo_no", "moline", "insert into mo (mo_no, mo_date, item_code) values ($1, $2, 'TC')",
         "insert into moline (mo_no, line_no, item_code, qty) values ($1, $2, 'TA', 1)", "remark", "qty"},
        {"dn", "dn_no", "dnline", "insert into dn (dn_no, dn_date, cust_code, loca_code) values ($1, $2, 'TK', 'TL1')",
         "insert into dnline (dn_no, line_no, item_code, qty) values ($1, $2, 'TA', 1)", "remark", "qty"},
        {"pc", "pc_no", "pcline", "insert into pc (pc_no, pc_date, item_code, qty, loca_code) values ($1, $2, 'TC', 1, 'TL1')",
         "insert into pcline (pc_no, line_no, item_code, qty, loca_code) values ($1, $2, 'TA', 1, 'TL1')", "remark", "qty"},
        {"adj", "adj_no", "adjline", "insert into adj (adj_no, adj_date, loca_code) values ($1, $2, 'TL1')",
         "insert into adjline (adj_no, line_no, item_code, qty) values ($1, $2, 'TA', 1)", "remark", "qty"},
        {"bom", "cprn_code", "bomline", "insert into bom (cprn_code, bom_date) values ($1, $2)",
         "insert into bomline (cprn_code, line_no, item_code, qty) values ($1, $2, 'TA', 1)", "remark", "qty"},
    };
    return kinds;
}

// Collects the first column of each row, which must not be null. As a set, the result depends
// neither on the order of the rows nor on a table being returned more than once.
std::set<std::string> catalogSet(const PgSession& pg, const std::string& sql)
{
    std::set<std::string> out;
    for (const PgSession::Row& row : pg.rows(sql))
        out.insert(row[0].value());
    return out;
}

// The tables of one side of the list, each once: the three entries of so give a single header but
// three line tables.
std::set<std::string> kindTables(bool lines)
{
    std::set<std::string> out;
    for (const DocumentKind& k : documentKinds())
        out.insert(lines ? k.line : k.header);
    return out;
}

// Takes one document of each kind through open, OP, FP and back to NA, trying the same changes in
// every state. The catalog queries come first, so a new table with a status fails the test until
// documentKinds() has an entry for it.
TEST(DatabaseRules, AnApprovedDocumentIsFrozenAndItsStatusChangesAlone)
{
    support::TestDatabase db;
    PgSession pg(db.conninfo());
    masterData(pg);
    // every table with a status and every table of its lines is covered here
    EXPECT_EQ(catalogSet(pg, "select c.relname::text from pg_trigger t join pg_class c on c.oid = t.tgrelid "
                             "where t.tgfoid = 'erp_clean_status'::regproc"),
              kindTables(false));
    // Line tables are recognised by a foreign key with cascading delete (contype 'f', confdeltype
    // 'c') to a table that carries the status trigger.
    EXPECT_EQ(catalogSet(pg, "select l.relname::text from pg_constraint f join pg_class l on l.oid = f.conrelid "
                             "join pg_trigger t on t.tgrelid = f.confrelid and t.tgfoid = 'erp_clean_status'::regproc "
                             "where f.contype = 'f' and f.confdeltype = 'c'"),
              kindTables(true));
    // stock for the delivery notes to take out
    pg.command("insert into grn (grn_no, grn_date, supp_code, loca_code) values ('TGS', '2020-01-02', 'TS', 'TL1')");
    pg.command("insert into grnline (grn_no, line_no, item_code, qty) values ('TGS', 1, 'TA', 100)");
    // Approved by an update of its own, since a document cannot be entered as OP. Its 100 pieces
    // are ample against the 9 on a delivery note's line.
    pg.command("update grn set status = 'OP' where grn_no = 'TGS'");

    int n = 0;
    for (const DocumentKind& k : documentKinds()) {
        SCOPED_TRACE(k.line);
        // The bill is for TB because its line holds TA, and a bill for TA would contain itself.
        // The other documents are numbered TD0, TD1 and so on, so the entries of so do not meet
        // under one key.
        const std::string doc = std::string(k.header) == "bom" ? "TB" : "TD" + std::to_string(n++);
        const std::string header = std::string(k.header);
        const std::string where = " where " + std::string(k.key) + " = '" + doc + "'";
        ASSERT_EQ(pg.command(k.insertHeader, {doc, "2030-01-10"}), 1);
        // a document is entered open only: a copy of it entered approved is refused
        expectRefused(pg, {{"insert into " + header + " select (jsonb_populate_record(null::" + header
                                + ", to_jsonb(h) || jsonb_build_object('" + k.key + "', 'TZ', 'status', 'OP'))).* from "
                                + header + " h" + where,
                            "erp_doc_new_status"}});
        ASSERT_EQ(pg.command(k.insertLine, {doc, "1"}), 1);
        // open: the document changes freely, but its status only alone
        EXPECT_EQ(pg.command("update " + header + " set " + k.headerText + " = 'x'" + where), 1);
        EXPECT_EQ(pg.command("update " + std::string(k.line) + " set " + k.lineNumber + " = 9" + where), 1);
        // The same two columns may each be changed while the document is open, the status in its
        // own update; what is refused is changing them together.
        expectRefused(pg, {{"update " + header + " set status = 'OP', " + k.headerText + " = 'y'" + where, "erp_doc_status"}});
        // The date of approval and the user who made the change may accompany the status. Further
        // down, modiuser without a change of status is refused.
        ASSERT_EQ(pg.command("update " + header + " set status = 'OP', opdate = current_date, modiuser = 'amy'" + where), 1);
        for (const char* status : {"OP", "FP"}) {
            SCOPED_TRACE(status);
            // In the first round the status is OP already and is set to the same value; in the
            // second it goes from OP to FP. The document must be equally frozen after both.
            pg.command("update " + header + " set status = '" + status + "'" + where);
            expectRefused(pg, {
                {"update " + header + " set " + k.headerText + " = 'z'" + where, "erp_doc_approved"},
                {"update " + header + " set modiuser = 'ben'" + where, "erp_doc_approved"},
                {"delete from " + header + where, "erp_doc_approved"},
                {"update " + std::string(k.line) + " set " + k.lineNumber + " = 8" + where, "erp_doc_approved"},
                {"delete from " + std::string(k.line) + where, "erp_doc_approved"},
            });
            const PgSession::Error added = pg.failure(k.insertLine, {doc, "7"});
            EXPECT_EQ(added.constraint, "erp_doc_approved") << added.what();
        }
        // cancelled, it is open again
        ASSERT_EQ(pg.command("update " + header + " set status = 'NA', opdate = null" + where), 1);
        // The line goes before its header: deleting the header would take its lines along, and
        // this delete would then find no row to count.
        EXPECT_EQ(pg.command("delete from " + std::string(k.line) + where), 1);
        EXPECT_EQ(pg.command("delete from " + header + where), 1);
    }
}

// Enters a document of January in every marked table, closes them all with one run, and checks the
// mark and the refusals table by table.
TEST(DatabaseRules, TheClosingMarksAndFreezesEveryDocumentTable)
{
    support::TestDatabase db;
    PgSession pg(db.conninfo());
    masterData(pg);
    // the document tables are those with a month-end mark, read from the catalog, so that a
    // document table added later is covered or this test fails
    const std::set<std::string> marked = catalogSet(
        pg, "select c.relname::text from pg_attribute a join pg_class c on c.oid = a.attrelid "
            "where a.attname = 'monend_code' and not a.attisdropped and c.relkind = 'r'");
    // With an empty set the loops below would do nothing and the test would pass without having
    // tried anything.
    ASSERT_FALSE(marked.empty());
    // emplace keeps the first entry for a header, so so is tried with soline; its two later
    // entries are ignored here.
    std::map<std::string, const DocumentKind*> byHeader;
    for (const DocumentKind& k : documentKinds())
        byHeader.emplace(k.header, &k);
    for (const std::string& table : marked)
        ASSERT_TRUE(byHeader.count(table)) << "no document of table " << table << " is tried";

    for (const std::string& table : marked) {
        const DocumentKind& k = *byHeader.at(table);
        pg.command(k.insertHeader, {"TM", "2020-01-10"});
        pg.command(k.insertLine, {"TM", "1"});
    }
    const std::string run = pg.value("select prmoncalc($1)", {"2020/01/31"}).value();
    for (const std::string& table : marked) {
        SCOPED_TRACE(table);
        const DocumentKind& k = *byHeader.at(table);
        const std::string where = " where " + std::string(k.key) + " = 'TM'";
        EXPECT_EQ(pg.value("select monend_code::text from " + table + where), V(run));
        // A closed header and a line of a closed document are refused under different names, which
        // tells which of the two guards spoke.
        expectRefused(pg, {
            {"update " + table + " set " + k.headerText + " = 'x'" + where, "erp_doc_closed"},
            {"delete from " + table + where, "erp_doc_closed"},
            {"update " + std::string(k.line) + " set " + k.lineNumber + " = 9" + where, "erp_line_closed"},
        });
    }
    // a table with the mark whose documents no guard keeps cannot be closed with it
    pg.command("create table tdoc (doc_no char20 primary key, doc_date timestamp, monend_code integer)");
    EXPECT_EQ(pg.failure("select prmoncalc('2020/02/29')").constraint, "mondendline_unguarded");
}

TEST(DatabaseRules, LinesEnteredByTwoClerksGetNumbersOfTheirOwn)
{
    support::TestDatabase db;
    PgSession a(db.conninfo());
    PgSession b(db.conninfo());
    PgSession watcher(db.conninfo());
    masterData(a);
    for (const DocumentKind& k : documentKinds()) {
        if (std::string(k.line) == "socharge")
            continue; // keyed by the charge, not numbered
        SCOPED_TRACE(k.line);
        // TB for the bill, as its line holds TA and a bill must not contain its own product.
        const std::string doc = std::string(k.header) == "bom" ? "TB" : "TN";
        const std::string numbers = "select string_agg(line_no::text, ',' order by line_no) from " + std::string(k.line)
            + " where " + k.key + " = '" + doc + "'";
        a.command(k.insertHeader, {doc, "2030-01-10"});
        a.command(k.insertLine, {doc, "1"});
        // both clerks read line 1 and add line 2; the second one's waits and takes the next number
        a.command("begin");
        // Stays uncommitted while the other clerk's line is sent, so that one cannot know yet that
        // number 2 is taken.
        a.command(k.insertLine, {doc, "2"});
        {
            Pending second(b, "insert into " + std::string(k.line) + " select (jsonb_populate_record(null::" + k.line
                                  + ", to_jsonb(l) || '{\"line_no\": 2}')).* from " + k.line + " l where " + k.key
                                  + " = '" + doc + "' and line_no = 1");
            second.reachLockOrEnd(watcher);
            a.command("commit");
            EXPECT_EQ(second.result().sqlstate, "") << "the second clerk's line is refused";
        }
        // The second clerk asked for 2 and got 3, and neither line was lost.
        EXPECT_EQ(watcher.value(numbers), V("1,2,3"));
        // a number free on the server is kept as the clerk gave it
        a.command(k.insertLine, {doc, "7"});
        // 7 stays 7 although 4 would be next: gaps are allowed, and a number is changed only when
        // it is taken.
        EXPECT_EQ(watcher.value(numbers), V("1,2,3,7"));
        // Clears the document away, lines first, because the next entry may use the same header:
        // so comes up for soline and again for sodeli, both times as TN.
        a.command("delete from " + std::string(k.line) + " where " + k.key + " = '" + doc + "'");
        a.command("delete from " + std::string(k.header) + " where " + k.key + " = '" + doc + "'");
    }
}

namespace {

// Quantities above zero, prices, costs and credit limits not below zero, whoever writes them;
// zero where it is allowed goes in.
TEST(DatabaseRules, QuantitiesArePositiveAndPricesAndCreditLimitsNotNegative)
{
    support::TestDatabase db;
    PgSession pg(db.conninfo());
    masterData(pg);
    // The headers exist before the lines are tried, so a refusal comes from the quantity or the
    // price and not from a missing document.
    pg.command("insert into po (po_no, po_date, supp_code) values ('TP1', '2020-01-10', 'TS')");
    pg.command("insert into grn (grn_no, grn_date, supp_code, loca_code) values ('TG1', '2020-01-10', 'TS', 'TL1')");
    pg.command("insert into so (so_no, so_date, cust_code) values ('TS1', '2020-01-10', 'TK')");
    pg.command("insert into inistock (ini_no, ini_date, loca_code) values ('TI1', '2020-01-10', 'TL1')");
    // Each statement breaks a single limit and is otherwise complete. A quantity of 0 is refused
    // like a negative one, while a price is refused from -0.01 down. Line number 1 can be used
    // again and again because nothing refused is stored.
    expectRefused(pg, {
        {"insert into poline (po_no, line_no, item_code, qty) values ('TP1', 1, 'TA', -2)", "poline_qty_positive"},
        {"insert into poline (po_no, line_no, item_code, qty) values ('TP1', 1, 'TA', 0)", "poline_qty_positive"},
        {"insert into poline (po_no, line_no, item_code, qty, price) values ('TP1', 1, 'TA', 1, -1)", "poline_price_not_negative"},
        {"insert into grnline (grn_no, line_no, item_code, qty) values ('TG1', 1, 'TA', -1)", "grnline_qty_positive"},
        {"insert into grnline (grn_no, line_no, item_code, qty, price) values ('TG1', 1, 'TA', 1, -3)", "grnline_price_not_negative"},
        {"insert into soline (so_no, line_no, item_code, qty) values ('TS1', 1, 'TA', 0)", "soline_qty_positive"},
        {"insert into soline (so_no, line_no, item_code, qty, price) values ('TS1', 1, 'TA', 1, -0.01)", "soline_price_not_negative"},
        {"insert into sodeli (so_no, line_no, item_code, qty) values ('TS1', 1, 'TA', -1)", "sodeli_qty_positive"},
        {"insert into inistockline (ini_no, line_no, item_code, qty) values ('TI1', 1, 'TA', -5)", "inistockline_qty_positive"},
        {"update item set price = -1 where item_code = 'TA'", "item_price_not_negative"},
        {"update item set cost = -1 where item_code = 'TA'", "item_cost_not_negative"},
        {"update customer set credit_limit = -5 where cust_code = 'TK'", "customer_credit_limit_not_negative"},
    });
    // The same order line that was refused with a price of -0.01 goes in with 0, which places the
    // limit exactly at zero.
    EXPECT_EQ(pg.command("insert into soline (so_no, line_no, item_code, qty, price) values ('TS1', 1, 'TA', 1, 0)"), 1);
    EXPECT_EQ(pg.command("update customer set credit_limit = 0 where cust_code = 'TK'"), 1);
    EXPECT_EQ(pg.command("update item set price = 0, cost = 0 where item_code = 'TA'"), 1);
}

} // namespace
