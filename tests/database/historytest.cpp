// The history the database writes of the business rows: one entry per changed row, written by
// the statement itself whoever runs it, with the session's user, never changed afterwards, and
// read by each user as far as their windows reach.

#include "pgsession.h"
#include "testdatabase.h"

#include <gtest/gtest.h>

#include <libpq-fe.h>

#include <cstdlib>
#include <map>
#include <sstream>

namespace {

std::string tcpServer()
{
    const char* host = std::getenv("PGHOST");
    std::string info = (host && *host && *host != '/') ? std::string("host='") + host + "'" : "host=127.0.0.1";
    if (const char* port = std::getenv("PGPORT"); port && *port)
        info += std::string(" port='") + port + "'";
    return info;
}

// Turns a password into its SCRAM verifier on the client, so the clear text is not part of the SQL
// that sets it. Opens a connection of its own for this and throws with libpq's message if that or
// the hashing fails.
std::string verifier(const std::string& conninfo, const std::string& role, const std::string& password)
{
    // PQconnectdb hands out an object that must be finished even when the connection failed; the
    // deleter does so on the throwing paths too.
    std::unique_ptr<PGconn, decltype(&PQfinish)> conn(PQconnectdb(conninfo.c_str()), &PQfinish);
    if (PQstatus(conn.get()) != CONNECTION_OK)
        throw std::runtime_error(PQerrorMessage(conn.get()));
    char* text = PQencryptPasswordConn(conn.get(), password.c_str(), role.c_str(), "scram-sha-256");
    if (!text)
        throw std::runtime_error(PQerrorMessage(conn.get()));
    // Copied first, because the buffer comes from libpq and has to go back through PQfreemem.
    std::string result(text);
    PQfreemem(text);
    return result;
}

// the entries after a mark, one line each: table key parent action old new user
std::string entriesAfter(const PgSession& session, const std::string& mark)
{
    std::ostringstream out;
    // concat_ws skips nulls, so the coalesced columns show a dash instead; otherwise the fields
    // after a null would move to the left.
    for (const auto& row : session.rows(
             "select concat_ws(' | ', tablename, rowkey::text, coalesce(oldkey::text, '-'), coalesce(parentkey::text, '-'), "
             "action, coalesce(oldvalues::text, '-'), coalesce(newvalues::text, '-'), usercode) "
             "from syshistory where id > $1 order by id",
             {mark}))
        out << *row[0] << "\n";
    return out.str();
}

// The mark that entriesAfter starts from, to be taken before the changes under test. An empty
// history gives 0, so that id > 0 then takes in each entry.
std::string lastEntry(const PgSession& session)
{
    return session.value("select coalesce(max(id), 0) from syshistory").value();
}

class HistoryTest : public ::testing::Test {
protected:
    HistoryTest()
        : owner(db.conninfo())
    {
    }

    // db must stay declared before owner: members are built in this order and destroyed in
    // reverse, so the conninfo exists when owner connects and the session closes before db goes.
    support::TestDatabase db;
    PgSession owner;
};

// Every kind of change of a document and its lines, through plain SQL, in one transaction and
// in several: the entries exactly.
TEST_F(HistoryTest, EachActionOnADocumentAndItsLinesWritesItsEntriesExactly)
{
    const std::string me = owner.value("select session_user::text").value();
    const std::string mark = lastEntry(owner);
    owner.command("insert into po (po_no, po_date, supp_code, loca_code) values ('H1', '2026-03-01', 'S001', 'W01')");
    owner.command("insert into poline (po_no, line_no, item_code, qty, price) values "
                  "('H1', 1, 'PT-CK13', 5, 2.5), ('H1', 2, 'PT-CK13', 7, 3)");
    owner.command("update po set remark = 'rush', deli_date = '2026-03-09' where po_no = 'H1'");
    owner.command("update poline set qty = 8 where po_no = 'H1' and line_no = 2");
    owner.command("update poline set qty = qty where po_no = 'H1'"); // changes nothing: no entry
    owner.command("delete from poline where po_no = 'H1' and line_no = 1");
    owner.command("update po set status = 'OP' where po_no = 'H1'");
    owner.command("update po set status = 'NA' where po_no = 'H1'");
    owner.command("update po set po_no = 'H2' where po_no = 'H1'"); // the line follows its key
    owner.command("delete from po where po_no = 'H2'");             // the line goes with it

    const std::string u = " | " + me + "\n";
    // Ten statements give twelve entries: the insert of two lines, the change of key and the
    // delete of the order give two each, and the update that changes nothing gives none. An insert
    // leaves out null columns, an update lists only what changed, and a change of status is S
    // instead of U. The comparison is by text, so it also depends on jsonb's key order, shorter
    // names first, and on the numeric scale: 5 shows as 5.000 and 2.5 as 2.5000.
    EXPECT_EQ(entriesAfter(owner, mark),
              "po | {\"po_no\": \"H1\"} | - | - | I | - | {\"po_no\": \"H1\", \"status\": \"NA\", \"po_date\": "
              "\"2026-03-01T00:00:00\", \"loca_code\": \"W01\", \"supp_code\": \"S001\"}" + u +
              "poline | {\"po_no\": \"H1\", \"line_no\": 1} | - | {\"po_no\": \"H1\"} | I | - | {\"qty\": 5.000, "
              "\"po_no\": \"H1\", \"price\": 2.5000, \"line_no\": 1, \"item_code\": \"PT-CK13\"}" + u +
              "poline | {\"po_no\": \"H1\", \"line_no\": 2} | - | {\"po_no\": \"H1\"} | I | - | {\"qty\": 7.000, "
              "\"po_no\": \"H1\", \"price\": 3.0000, \"line_no\": 2, \"item_code\": \"PT-CK13\"}" + u +
              "po | {\"po_no\": \"H1\"} | - | - | U | {\"remark\": null, \"deli_date\": null} | "
              "{\"remark\": \"rush\", \"deli_date\": \"2026-03-09\"}" + u +
              "poline | {\"po_no\": \"H1\", \"line_no\": 2} | - | {\"po_no\": \"H1\"} | U | {\"qty\": 7.000} | "
              "{\"qty\": 8.000}" + u +
              "poline | {\"po_no\": \"H1\", \"line_no\": 1} | - | {\"po_no\": \"H1\"} | D | {\"qty\": 5.000, "
              "\"po_no\": \"H1\", \"price\": 2.5000, \"line_no\": 1, \"item_code\": \"PT-CK13\"} | -" + u +
              "po | {\"po_no\": \"H1\"} | - | - | S | {\"status\": \"NA\"} | {\"status\": \"OP\"}" + u +
              "po | {\"po_no\": \"H1\"} | - | - | S | {\"status\": \"OP\"} | {\"status\": \"NA\"}" + u +
              "po | {\"po_no\": \"H2\"} | {\"po_no\": \"H1\"} | - | U | {\"po_no\": \"H1\"} | {\"po_no\": \"H2\"}" + u +
              "poline | {\"po_no\": \"H2\", \"line_no\": 2} | {\"po_no\": \"H1\", \"line_no\": 2} | "
              "{\"po_no\": \"H2\"} | U | {\"po_no\": \"H1\"} | {\"po_no\": \"H2\"}" + u +
              "po | {\"po_no\": \"H2\"} | - | - | D | {\"po_no\": \"H2\", \"remark\": \"rush\", \"status\": \"NA\", "
              "\"po_date\": \"2026-03-01T00:00:00\", \"deli_date\": \"2026-03-09\", \"loca_code\": \"W01\", "
              "\"supp_code\": \"S001\"} | -" + u +
              "poline | {\"po_no\": \"H2\", \"line_no\": 2} | - | {\"po_no\": \"H2\"} | D | {\"qty\": 8.000, "
              "\"po_no\": \"H2\", \"price\": 3.0000, \"line_no\": 2, \"item_code\": \"PT-CK13\"} | -" + u);

    // the record's history follows it through its change of key, its lines under it
    const auto rows = owner.rows("select action, tablename, fieldname, coalesce(oldvalue, '-'), coalesce(newvalue, '-'), "
                                 "isline::text, actionname, recordname, fieldcaption "
                                 "from erp_record_history('po', '{\"po_no\": \"H2\"}', 'lgenglish') "
                                 "where fieldname in ('remark', 'status', 'qty')");
    std::ostringstream shown;
    for (const auto& row : rows) {
        for (const auto& value : row)
            shown << *value << ";";
        shown << "\n";
    }
    // Asked for by its last key, H2, the record still shows what was written under H1, and each
    // record name carries the key of its time. The order's own entries come first, then those of
    // its lines, each group from oldest to newest. The change of key is absent because the query
    // keeps only remark, status and qty.
    EXPECT_EQ(shown.str(),
              "I;po;status;-;NA;false;Insert;Purchase order H1;Status;\n"
              "U;po;remark;-;rush;false;Update;Purchase order H1;Remark;\n"
              "S;po;status;NA;OP;false;Status change;Purchase order H1;Status;\n"
              "S;po;status;OP;NA;false;Status change;Purchase order H1;Status;\n"
              "D;po;remark;rush;-;false;Delete;Purchase order H2;Remark;\n"
              "D;po;status;NA;-;false;Delete;Purchase order H2;Status;\n"
              "I;poline;qty;-;5.000;true;Insert;Purchase order line H1 / 1;Quantity;\n"
              "I;poline;qty;-;7.000;true;Insert;Purchase order line H1 / 2;Quantity;\n"
              "U;poline;qty;7.000;8.000;true;Update;Purchase order line H1 / 2;Quantity;\n"
              "D;poline;qty;5.000;-;true;Delete;Purchase order line H1 / 1;Quantity;\n"
              "D;poline;qty;8.000;-;true;Delete;Purchase order line H2 / 2;Quantity;\n");
    // The status has four entries, one insert, two changes and one delete; distinct folds the two
    // changes into one, which leaves three pairs.
    EXPECT_EQ(owner.value("select string_agg(distinct actionname || '=' || fieldcaption, ',') from "
                          "erp_record_history('po', '{\"po_no\": \"H2\"}', 'lgsimp') where fieldname = 'status'"),
              "删除=状态,新增=状态,状态变更=状态");
}

// One statement that changes many rows writes their entries in one insert: the approval of 100
// orders at once is 100 entries of one batch.
TEST_F(HistoryTest, ABulkStatusChangeOfAHundredDocumentsWritesAHundredEntriesInOneStatement)
{
    // Inserted before the mark is taken, so these hundred inserts do not count among the entries.
    owner.command("insert into po (po_no, po_date, supp_code, loca_code) "
                  "select 'B' || g, '2026-03-01', 'S001', 'W01' from generate_series(1, 100) g");
    const std::string mark = lastEntry(owner);
    EXPECT_EQ(owner.command("update po set status = 'OP' where po_no like 'B%'"), 100);
    // The four counts are the entries, their batches, the entries that say exactly NA to OP, and
    // the distinct keys. 100 entries with 100 keys means one for each order.
    const auto row = owner.rows("select count(*), count(distinct batch), count(*) filter (where action = 'S' "
                                "and oldvalues = '{\"status\": \"NA\"}' and newvalues = '{\"status\": \"OP\"}'), "
                                "count(distinct rowkey) from syshistory where id > $1",
                                {mark});
    EXPECT_EQ(*row[0][0], "100");
    EXPECT_EQ(*row[0][1], "1");
    EXPECT_EQ(*row[0][2], "100");
    EXPECT_EQ(*row[0][3], "100");
}

// A truncate leaves each row it removes in the history; passwords and pictures never go in.
TEST_F(HistoryTest, ATruncateIsWrittenRowByRowAndSecretsAreMasked)
{
    const std::string mark = lastEntry(owner);
    owner.command("insert into image (imageno, image) values ('IMG1', '\\x0102')");
    owner.command("update zquser set usermask = 'secret-hash' where usercode = 'ben'");
    // Counted before the truncate, since the rows are gone afterwards. The two numbers are joined
    // as text, such as 12:30, and compared with the entries in the same form.
    const auto counted = owner.value("select (select count(*) from so) || ':' || (select count(*) from soline)");
    // With both tables empty the truncate would have nothing to write and the comparison would
    // prove nothing.
    ASSERT_NE(counted, "0:0");
    owner.command("truncate socharge, sodeli, soline, so cascade");
    EXPECT_EQ(owner.value("select count(*) filter (where tablename = 'so') || ':' || count(*) filter (where tablename = 'soline') "
                          "from syshistory where id > $1 and action = 'D'",
                          {mark}),
              counted);
    EXPECT_EQ(owner.value("select newvalues->>'image' from syshistory where id > $1 and tablename = 'image'", {mark}),
              "******");
    EXPECT_EQ(owner.value("select newvalues->>'usermask' from syshistory where id > $1 and tablename = 'zquser'", {mark}),
              "******");
    // Looks through the whole text of the entries, so a value that got into another column would
    // be found too. The patterns are pieces of the two values written above.
    EXPECT_EQ(owner.value("select count(*) from syshistory where id > $1 and (oldvalues::text like '%secret%' "
                          "or newvalues::text like '%secret%' or newvalues::text like '%0102%')", {mark}),
              "0");
}

// Every table the history follows names itself in the three languages in the history's windows.
TEST_F(HistoryTest, EveryTableWithAHistoryHasItsCaptionInTheThreeLanguages)
{
    // A table counts as followed here when it has the trigger erp_history_i. The query lists the
    // names that lack a caption, so a failure shows which they are; string_agg over no rows is
    // null, and coalesce turns that into the empty text expected.
    EXPECT_EQ(owner.value("select coalesce(string_agg(c.relname::text, ',' order by c.relname), '') from pg_class c "
                          "join pg_trigger g on g.tgrelid = c.oid and g.tgname = 'erp_history_i' "
                          "where not exists (select 1 from sysfont s where s.formname = 'fhistoryrows' "
                          "and s.tablename = 'table' and s.fieldname = c.relname::text and trim(s.fieldcaption) <> '' "
                          "and trim(s.simpcap) <> '' and trim(s.engcap) <> '')"),
              "");
    // and the history follows every table of the firm's data
    EXPECT_EQ(owner.value("select count(*) from pg_class c where c.relnamespace = 'public'::regnamespace "
                          "and c.relkind = 'r' and c.relname::text in ('po', 'poline', 'item', 'supplier', 'customer', "
                          "'stock', 'stockmove', 'bom', 'bomline', 'mondendline', 'monstock', 'zquser', 'zquserline', "
                          "'sysusergroup') and exists (select 1 from pg_trigger g where g.tgrelid = c.oid "
                          "and g.tgname in ('erp_history_i', 'erp_history_u', 'erp_history_d', 'erp_history_t') "
                          "having count(*) = 4)"),
              "14");
}

// After the conversion to a login per user: the entry names the session's user, each user reads
// the history of the windows they may open, and no role can change an entry. The administrator's
// purge deletes the old entries and is itself written down.
class HistoryRolesTest : public HistoryTest {
protected:
    // The base class has connected owner by now, and passwords is filled by its initializer before
    // this body runs. Each role name starts with scope, the database's name, because roles are
    // shared by the whole server. The install comes before the passwords, as a password can be set
    // only for a role that exists.
    HistoryRolesTest()
        : scope(db.name())
    {
        owner.value("select erp_rights_install($1)", {scope});
        for (const auto& [code, password] : passwords)
            owner.value("select erp_set_password($1, $2)", {code, verifier(db.conninfo(), role(code), password)});
        // The double quotes are needed for the colon in the role's name. PostgreSQL recognises a
        // SCRAM verifier given as a password and stores it as it is, so the login still uses the
        // plain password.
        owner.command("alter role \"" + scope + ":login\" password '" + verifier(db.conninfo(), scope + ":login", "prelogin") + "'");
        owner.value("select erp_set_admin_password($1)", {verifier(db.conninfo(), scope + ":sysadmin", "ADMIN")});
    }
    // Roles belong to the server, not to one database, so they would outlive the test database.
    // This body runs while owner, a member of the base class, is still connected.
    ~HistoryRolesTest() override
    {
        // An exception that leaves a destructor ends the program, so it is turned into a test
        // failure.
        try {
            owner.value("select erp_rights_uninstall()");
        } catch (const std::exception& error) {
            ADD_FAILURE() << "the roles stay: " << error.what();
        }
    }
    std::string role(const std::string& code) const { return scope + "_" + code; }
    std::string conninfo(const std::string& user, const std::string& password) const
    {
        return tcpServer() + " dbname='" + db.name() + "' user='" + user + "' password='" + password + "'";
    }
    PgSession login(const std::string& code) const { return PgSession(conninfo(role(code), passwords.at(code))); }

    std::string scope;
    const std::map<std::string, std::string> passwords{{"admin", "admin"}, {"amy", "clerk"}, {"ben", "clerk"}};
};

TEST_F(HistoryRolesTest, EntriesNameTheSessionsUserAndEachUserReadsWhatTheirWindowsShow)
{
    PgSession amy = login("amy");
    PgSession ben = login("ben");
    PgSession admin = login("admin");
    amy.command("insert into po (po_no, po_date, supp_code, loca_code) values ('HA', '2026-03-01', 'S001', 'W01')");
    ben.command("insert into so (so_no, so_date, cust_code, loca_code) select 'HB', '2026-03-01', min(cust_code), 'W01' "
                "from customer");
    admin.command("update po set status = 'OP' where po_no = 'HA'");
    // a clerk's delete deletes (and is written down)
    amy.command("insert into po (po_no, po_date, supp_code, loca_code) values ('HD', '2026-03-01', 'S001', 'W01')");
    // A delete that finds no row raises no error, so the count is what shows that the order went.
    EXPECT_EQ(amy.command("delete from po where po_no = 'HD'"), 1);
    // The history outlasts the row it describes: both entries are read after the order is gone.
    EXPECT_EQ(owner.value("select string_agg(usercode || ':' || action, ',' order by id) from syshistory "
                          "where rowkey = '{\"po_no\": \"HD\"}'"),
              "amy:I,amy:D");
    EXPECT_EQ(owner.value("select string_agg(usercode || ':' || tablename || ':' || action, ',' order by id) from syshistory "
                          "where rowkey in ('{\"po_no\": \"HA\"}', '{\"so_no\": \"HB\"}')"),
              "amy:po:I,ben:so:I,admin:po:S");
    // amy opens the purchase orders, not the sales orders; ben the other way round; the
    // administrator everything, the users and rights too
    auto seen = [](const PgSession& s) {
        // string_agg gives null when a session sees none of these entries; value_or turns that
        // into an empty text.
        return s.value("select string_agg(distinct tablename, ',') from syshistory "
                       "where tablename in ('po', 'so', 'zquserline')").value_or("");
    };
    EXPECT_EQ(seen(amy), "po");
    EXPECT_EQ(seen(ben), "so");
    EXPECT_EQ(seen(admin), "po,so,zquserline");
    // A record outside amy's windows gives no rows instead of an error. Ben's count for the same
    // record shows that there is something to see.
    EXPECT_EQ(amy.value("select count(*) from erp_record_history('so', '{\"so_no\": \"HB\"}', 'lgmudle')"), "0");
    EXPECT_NE(ben.value("select count(*) from erp_record_history('so', '{\"so_no\": \"HB\"}', 'lgmudle')"), "0");
}

// Tries each statement in each session, expects just one pair to succeed, and then compares the
// history with its state before. The real purge comes last because it removes the entries the
// comparison needs.
TEST_F(HistoryRolesTest, NoRoleCanAlterTheHistoryAndOnlyAnAdministratorPurgesIt)
{
    // Makes sure the history has an entry: a sum over no rows is null and would make the whole
    // text in before null.
    owner.command("insert into po (po_no, po_date, supp_code, loca_code) values ('HP', '2026-03-01', 'S001', 'W01')");
    const std::vector<std::string> attempts = {
        "update syshistory set usercode = 'nobody'",
        "delete from syshistory",
        "truncate syshistory",
        "insert into syshistory (batch, usercode, tablename, rowkey, action) values (1, 'x', 'po', '{}', 'I')",
        "select erp_history_purge(localtimestamp + interval '1 day')",
        "alter table syshistory disable trigger erp_history_guard",
        "drop trigger erp_history_i on po",
    };
    std::vector<std::pair<std::string, PgSession>> sessions;
    for (const char* code : {"admin", "amy", "ben"})
        sessions.emplace_back(code, login(code));
    sessions.emplace_back("login", PgSession(conninfo(scope + ":login", "prelogin")));
    sessions.emplace_back("sysadmin", PgSession(conninfo(scope + ":sysadmin", "ADMIN")));
    // The count finds added or removed entries, the sum of row hashes finds changed ones.
    const std::string before = owner.value("select count(*) || ':' || sum(hashtext(t::text)) from syshistory t").value();
    std::ostringstream altered;
    for (const auto& [who, session] : sessions) {
        for (const std::string& sql : attempts) {
            // The purge is the one attempt that may succeed, and only in the session called admin;
            // sysadmin is expected to be refused like the others.
            const bool purge = sql.find("erp_history_purge") != std::string::npos;
            // The rollback undoes an attempt that succeeds, so the admin's purge leaves the
            // entries for the next attempt. It also ends the transaction an error has aborted, in
            // which PostgreSQL would refuse further statements.
            session.command("begin");
            const PgSession::Error error = session.failure(sql);
            session.command("rollback");
            // An empty sqlstate means the statement succeeded. Such cases are collected, so one
            // failure lists them all.
            if (error.sqlstate.empty() && !(purge && who == "admin"))
                altered << who << " could: " << sql << "\n";
        }
    }
    EXPECT_EQ(altered.str(), "");
    // the owner is refused by the guard
    for (const std::string& sql : {std::string("update syshistory set usercode = 'nobody'"), std::string("delete from syshistory"),
                                   std::string("truncate syshistory")})
        EXPECT_EQ(owner.failure(sql).sqlstate, "42501") << sql;
    EXPECT_EQ(owner.value("select count(*) || ':' || sum(hashtext(t::text)) from syshistory t"), before);

    // the administrator's purge: the entries before the date go, the purge stays written down
    PgSession admin = login("admin");
    // Taken before the purge. With tomorrow as the date all entries lie before it, so the purge
    // must return this number.
    const std::string all = owner.value("select count(*) from syshistory").value();
    EXPECT_EQ(admin.value("select erp_history_purge(localtimestamp + interval '1 day')"), all);
    // Only the purge's own entry is left, with the number of deleted entries in its oldvalues:
    // after 40 entries the text is syshistory:D:admin:40.
    EXPECT_EQ(owner.value("select string_agg(tablename || ':' || action || ':' || usercode || ':' || (oldvalues->>'entries'), ',') "
                          "from syshistory"),
              "syshistory:D:admin:" + all);
}

} // namespace
