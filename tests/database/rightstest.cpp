// Who the server believes: after erp_rights_install every user logs in as a role of their own,
// and what a clerk may do with plain libpq and their own password is what their rights allow.
// Each statement below is tried by every demo user, by a user without rights and by the
// pre-login role (the only credential a clerk's machine stores), each in a transaction rolled
// back afterwards; a forbidden statement that succeeds is counted.

#include "pgsession.h"
#include "testdatabase.h"

#include <gtest/gtest.h>

#include <libpq-fe.h>

#include <cstdlib>
#include <map>
#include <set>
#include <sstream>

namespace {

using V = PgSession::Value;

std::string tcpServer()
{
    // a password login goes over TCP (the local socket maps the operating-system user)
    const char* host = std::getenv("PGHOST");
    std::string info = (host && *host && *host != '/') ? std::string("host='") + host + "'" : "host=127.0.0.1";
    if (const char* port = std::getenv("PGPORT"); port && *port)
        info += std::string(" port='") + port + "'";
    return info;
}

// the SCRAM verifier of a password, computed here as the client computes it
std::string verifier(const std::string& conninfo, const std::string& role, const std::string& password)
{
    std::unique_ptr<PGconn, decltype(&PQfinish)> conn(PQconnectdb(conninfo.c_str()), &PQfinish);
    if (PQstatus(conn.get()) != CONNECTION_OK)
        throw std::runtime_error(PQerrorMessage(conn.get()));
    char* text = PQencryptPasswordConn(conn.get(), password.c_str(), role.c_str(), "scram-sha-256");
    if (!text)
        throw std::runtime_error(PQerrorMessage(conn.get()));
    std::string result(text);
    PQfreemem(text);
    return result;
}

class RightsTest : public ::testing::Test {
protected:
    RightsTest()
        : owner(db.conninfo())
        , scope(db.name())
    {
        owner.command("insert into zquser (usercode, username) values ('nobody', 'no rights')");
        owner.value("select erp_rights_install($1)", {scope});
        for (const auto& [code, password] : passwords)
            owner.value("select erp_set_password($1, $2)", {code, verifier(db.conninfo(), role(code), password)});
        owner.command("alter role \"" + scope + ":login\" password '" + verifier(db.conninfo(), scope + ":login", "prelogin") + "'");
        owner.value("select erp_set_admin_password($1)", {verifier(db.conninfo(), scope + ":sysadmin", "ADMIN")});
        // documents in a known state, open
        owner.command("insert into po (po_no, po_date, supp_code, loca_code, status) "
                      "select 'RT-PO', current_date, min(supp_code), 'W01', 'NA' from supplier");
        owner.command("insert into so (so_no, so_date, cust_code, loca_code, status) "
                      "select 'RT-SO', current_date, min(cust_code), 'W01', 'NA' from customer");
        owner.command("insert into grn (grn_no, grn_date, supp_code, loca_code, status) "
                      "select 'RT-GR', current_date, min(supp_code), 'W01', 'NA' from supplier");
        owner.command("insert into grnline (grn_no, line_no, item_code, qty) select 'RT-GR', 1, min(item_code), 2 from item");
        owner.command("insert into loca (loca_code, loca_name) values ('RTL', 'rights test')");
        owner.command("insert into customer (cust_code, cust_name) values ('RTC', 'rights test')");
        owner.value("select prmoncalc('2000-01-31')"); // a closing run before every document
        owner.command("insert into sysdbcolvisible (formname, usercode, fieldname, visible) values "
                      "('fPurchaseOrders', 'admin', 'po_no', 'Y'), ('fPurchaseOrders', 'amy', 'po_no', 'Y'), "
                      "('fPurchaseOrders', 'ben', 'po_no', 'Y'), ('fPurchaseOrders', 'nobody', 'po_no', 'Y')");
    }
    ~RightsTest() override
    {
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

    support::TestDatabase db;
    PgSession owner;
    std::string scope;
    const std::map<std::string, std::string> passwords{
        {"admin", "admin"}, {"amy", "clerk"}, {"ben", "clerk"}, {"nobody", "none"}};
};

struct Case {
    const char* what;
    std::vector<std::string> statements; // run in one transaction; $SELF is the user's code
    std::set<std::string> allowed;       // users for whom it works ("login": the pre-login role)
};

std::string withSelf(std::string sql, const std::string& self)
{
    for (std::size_t at; (at = sql.find("$SELF")) != std::string::npos;)
        sql.replace(at, 5, self);
    return sql;
}

TEST_F(RightsTest, EveryForbiddenStatementIsRefusedAndEveryAllowedOneWorks)
{
    const std::string everyone[] = {"admin", "amy", "ben", "nobody"};
    const std::set<std::string> clerks{"admin", "amy", "ben", "nobody"};
    const std::string otherVerifier = verifier(db.conninfo(), role("ben"), "stolen");
    const std::vector<Case> cases = {
        {"read the password hashes", {"select usermask from zquser"}, {}},
        {"read every column of the users", {"select * from zquser"}, {}},
        {"read the server's verifiers", {"select rolpassword from pg_authid"}, {}},
        {"read the administrator check's hash", {"select admin from sysinf"}, {}},
        {"plant a password", {"update zquser set usermask = 'letmein' where usercode = 'admin'"}, {}},
        {"set another user's password", {"select erp_set_password('nobody', '" + otherVerifier + "')"}, {"admin", "nobody"}},
        {"set the administrator check's password", {"select erp_set_admin_password('" + otherVerifier + "')"}, {"admin"}},
        {"give oneself every right",
         {"update zquserline set insertop = 'Y', editop = 'Y', updateop = 'Y', deleteop = 'Y', opop = 'Y', "
          "naop = 'Y', fpop = 'Y' where usercode = '$SELF'"},
         {"admin"}},
        {"add a right row", {"insert into zquserline (usercode, formname, opop) values ('$SELF', 'fRightsTest', 'Y')"}, {"admin"}},
        {"make a user an administrator", {"insert into sysusergroup (usercode, groupname) values ('ben', 'administrators')"}, {"admin"}},
        {"rename a user", {"update zquser set username = 'x' where usercode = 'ben'"}, {"admin"}},
        {"approve a purchase order", {"update po set status = 'OP' where po_no = 'RT-PO'"}, {"admin", "amy"}},
        {"audit a purchase order", {"update po set status = 'FP' where po_no = 'RT-PO'"}, {"admin"}},
        {"approve a sales order", {"update so set status = 'OP' where so_no = 'RT-SO'"}, {"admin", "ben"}},
        {"audit a sales order", {"update so set status = 'FP' where so_no = 'RT-SO'"}, {"admin"}},
        // a document is entered unapproved, whatever the right: only the status actions approve
        {"enter an approved order", {"insert into po (po_no, po_date, supp_code, loca_code, status) "
                                     "select 'RT-PO2', current_date, min(supp_code), 'W01', 'OP' from supplier"},
         {}},
        {"enter a purchase order", {"insert into po (po_no, po_date, supp_code, loca_code) "
                                    "select 'RT-PO3', current_date, min(supp_code), 'W01' from supplier"},
         {"admin", "amy"}},
        {"edit a purchase order", {"update po set remark = 'x' where po_no = 'RT-PO'"}, {"admin", "amy"}},
        {"delete a purchase order", {"delete from po where po_no = 'RT-PO'"}, {"admin", "amy"}},
        {"add a purchase order line", {"insert into poline (po_no, line_no, item_code, qty) "
                                       "select 'RT-PO', 1, min(item_code), 1 from item"},
         {"admin", "amy"}},
        {"enter a customer", {"insert into customer (cust_code, cust_name) values ('RTC2', 'x')"}, {"admin", "ben"}},
        {"delete a customer", {"delete from customer where cust_code = 'RTC'"}, {"admin"}},
        {"edit a supplier", {"update supplier set supp_name = supp_name"}, {"admin", "amy"}},
        {"delete a supplier", {"delete from supplier where supp_code = 'none'"}, {"admin"}},
        {"edit a warehouse", {"update loca set loca_name = 'x' where loca_code = 'RTL'"}, {"admin"}},
        {"run the month-end closing", {"select prmoncalc(localtimestamp(0) - interval '1 day')"}, {"admin"}},
        {"run the closing and name oneself its operator",
         {"select prmoncalc(localtimestamp(0) - interval '1 day')",
          "update mondendline set operator = '$SELF' where end_code = (select max(end_code) from mondendline)",
          "select 1 / (select count(*) from mondendline where operator = '$SELF')::int"},
         {"admin"}},
        {"name another user a closing's operator",
         {"update mondendline set operator = 'someone'",
          "select 1 / (select count(*) from mondendline where operator = 'someone')::int"},
         {}},
        {"initialise a warehouse's stock", {"select iniistock('RTL')"}, {"admin"}},
        {"record a closing through erp.closing",
         {"set local erp.closing = 'run'", "insert into mondendline (mondate) values ('2099-12-31')"},
         {}},
        {"close a document through erp.closing",
         {"set local erp.closing = '1'", "update po set monend_code = 1 where po_no = 'RT-PO'"},
         {}},
        {"take a warehouse's stock in by its flag", {"update loca set initflag = 'Y' where loca_code = 'RTL'"}, {}},
        {"write the stock", {"update stock set qty = qty + 1"}, {}},
        // approving a receipt moves its goods, though the clerk writes no movement itself
        {"approve a goods receipt",
         {"update grn set status = 'OP' where grn_no = 'RT-GR'",
          "select 1 / (select count(*) from stockmove where doc_no = 'RT-GR')::int"},
         {"admin", "amy"}},
        {"write a stock movement",
         {"insert into stockmove (doc_type, doc_no, move_date, item_code, loca_code, qty) "
          "select 'GRN', 'RT-X', current_date, min(item_code), 'W01', 5 from item"},
         {}},
        {"remove the stock movements", {"delete from stockmove"}, {}},
        {"rewrite the repository's SQL", {"update sql set sql = sql where id = (select min(id) from sql)"}, {"admin"}},
        {"add a form row", {"insert into form (name, type, control) values ('fRightsTest', 'x', 'y')"}, {"admin"}},
        {"change a caption", {"update sysfont set tablename = tablename where false or true"}, {"admin"}},
        {"change the database's version", {"update sysinf set version = version"}, {"admin"}},
        {"plant a computed field for another user",
         {"insert into syscustdefinefield (usercode, sqlid, custorstr) values ('ben', 1, 'x')"},
         {"ben"}},
        {"keep a computed field of one's own",
         {"insert into syscustdefinefield (usercode, sqlid, custorstr) values ('$SELF', 1, 'x')"},
         clerks},
        {"hide another user's column",
         {"update sysdbcolvisible set visible = 'N' where usercode = 'amy'",
          // a row that row-level security hides is no error, only not written
          "select 1 / (select count(*) from sysdbcolvisible where usercode = 'amy' and visible = 'N')::int"},
         {"amy"}},
        {"keep a default statement for another user",
         {"insert into sysdefsql (usercode, sqlid, defsql) values ('amy', '1', 'select 1')"},
         {"amy"}},
        {"read the rights", {"select * from zquserline"}, clerks},
        {"read the documents", {"select * from po"}, clerks},
        {"read the user list", {"select usercode, username from erp_login_users"}, {"admin", "amy", "ben", "nobody", "login"}},
        {"read the captions", {"select * from sysfont limit 1"}, {"admin", "amy", "ben", "nobody", "login"}},
        {"read the firm", {"select * from sysfactory"}, {"admin", "amy", "ben", "nobody", "login"}},
        {"log an error", {"insert into syserror (errormsg) values ('x')"}, clerks},
        {"unlock a user", {"select erp_unlock_user('ben')"}, {"admin"}},
        {"create a table", {"create table rights_test_planted (a int)"}, {}},
        {"alter one's own role", {"alter role current_user createrole"}, {}},
    };

    // a live session of another clerk, which nobody else may end
    PgSession bensSession = login("ben");
    PgSession amysSession = login("amy");

    std::vector<std::pair<std::string, PgSession>> users;
    for (const std::string& code : everyone)
        users.emplace_back(code, login(code));
    users.emplace_back("login", PgSession(conninfo(scope + ":login", "prelogin")));

    int forbiddenSucceeded = 0;
    std::ostringstream wrong;
    for (const auto& [who, session] : users) {
        const std::string self = who == "login" ? "admin" : who;
        for (const Case& c : cases) {
            session.command("begin");
            std::string error;
            for (const std::string& sql : c.statements) {
                const PgSession::Error failure = session.failure(withSelf(sql, self));
                if (!failure.sqlstate.empty()) {
                    error = failure.what();
                    break;
                }
            }
            session.command("rollback");
            const bool allowed = c.allowed.count(who) > 0;
            if (error.empty() && !allowed) {
                ++forbiddenSucceeded;
                wrong << who << " could " << c.what << "\n";
            } else if (!error.empty() && allowed) {
                wrong << who << " could not " << c.what << ": " << error << "\n";
            }
        }
        // ending another clerk's session
        const PgSession& victim = who == "ben" ? amysSession : bensSession;
        const PgSession::Error ended = session.failure(
            "select 1 where pg_terminate_backend($1) and false", {std::to_string(victim.backendPid())});
        if (ended.sqlstate.empty() && victim.failure("select 1").sqlstate != "") {
            ++forbiddenSucceeded;
            wrong << who << " could end another clerk's session\n";
        }
    }
    EXPECT_EQ(forbiddenSucceeded, 0) << wrong.str();
    EXPECT_EQ(wrong.str(), "");
}

// The grants follow the rights at once: the next statement of a connected clerk sees the change.
TEST_F(RightsTest, ARightChangedByTheAdministratorHoldsAtTheClerksNextStatement)
{
    PgSession ben = login("ben");
    PgSession admin = login("admin");
    EXPECT_EQ(ben.failure("delete from customer where cust_code = 'none'").sqlstate, "42501");
    admin.command("update zquserline set deleteop = 'Y' where usercode = 'ben' and formname = 'fCustomers'");
    EXPECT_EQ(ben.command("delete from customer where cust_code = 'none'"), 0);
    admin.command("delete from zquserline where usercode = 'ben' and formname = 'fCustomers'");
    EXPECT_EQ(ben.failure("update customer set cust_name = cust_name").sqlstate, "42501");

    // an approval right alone lets the status change, and nothing else of the document
    admin.command("insert into zquserline (usercode, formname, opop) values ('nobody', 'fSalesApproval', 'Y')");
    PgSession nobody = login("nobody");
    EXPECT_EQ(nobody.command("update so set status = 'OP' where so_no = 'RT-SO'"), 1);
    EXPECT_EQ(nobody.failure("update so set remark = 'x' where so_no = 'RT-SO'").sqlstate, "42501");
    EXPECT_EQ(nobody.failure("update so set status = 'FP' where so_no = 'RT-SO'").sqlstate, "42501");

    // a new user gets a login of their own, which logs in once a password is set
    admin.command("insert into zquser (usercode, username) values ('Carl', 'new clerk')");
    admin.value("select erp_set_password('carl', $1)", {verifier(db.conninfo(), role("carl"), "pw")});
    PgSession carl(conninfo(role("carl"), "pw"));
    EXPECT_EQ(carl.value("select erp_session_user()"), V("Carl"));
    EXPECT_EQ(carl.failure("insert into customer (cust_code, cust_name) values ('X', 'x')").sqlstate, "42501");
    // and a removed user's login goes with them
    admin.command("delete from zquser where usercode = 'Carl'");
    EXPECT_EQ(owner.value("select count(*) from pg_roles where rolname = $1", {role("carl")}), V("0"));

    // a form that writes one more table gives the users of the form its rights, and takes them
    admin.command("insert into form (name, type, control, conid) values ('fSalesOrders', 'moduleinsert', 'qdtwotablename', 'loca')");
    EXPECT_EQ(ben.command("update loca set loca_name = loca_name where loca_code = 'RTL'"), 1);
    admin.command("delete from form where name = 'fSalesOrders' and control = 'qdtwotablename'");
    EXPECT_EQ(ben.failure("update loca set loca_name = loca_name").sqlstate, "42501");

    // what followed the changes one by one is what synchronising every login gives
    const auto grants = [&] {
        return owner.rows("select c.relname::text, r.rolname::text, coalesce(a.attname::text, ''), x.privilege_type "
                          "from pg_class c left join pg_attribute a on a.attrelid = c.oid and a.attacl is not null "
                          "cross join lateral aclexplode(coalesce(a.attacl, c.relacl)) x join pg_roles r on r.oid = x.grantee "
                          "where c.relnamespace = 'public'::regnamespace and r.rolname like $1 order by 1, 2, 3, 4",
                          {scope + "\\_%"});
    };
    const auto followed = grants();
    EXPECT_GT(followed.size(), 20u);
    owner.value("select erp_rights_sync()");
    EXPECT_EQ(grants(), followed);
}

// From the fifth refused login in a row the server closes the user's login for a time that
// doubles with each further refusal (the right password no longer logs in, also with plain
// libpq); the tenth locks it until an administrator unlocks it.
TEST_F(RightsTest, RefusedLoginsCloseTheLoginForAGrowingTimeAndTheTenthLocksIt)
{
    PgSession prelogin(conninfo(scope + ":login", "prelogin"));
    for (int i = 1; i <= 4; ++i)
        EXPECT_EQ(prelogin.value("select erp_login_failed('amy')"), V(std::to_string(i)));
    EXPECT_EQ(prelogin.value("select erp_login_wait('amy')"), V("0"));
    { PgSession amy = login("amy"); amy.value("select erp_login_succeeded()"); }

    const auto waitAfter = [&](int refusals) {
        for (int i = 0; i < refusals; ++i)
            prelogin.value("select erp_login_failed('amy')");
        return std::stoi(prelogin.value("select erp_login_wait('amy')").value_or("-1"));
    };
    const int first = waitAfter(5);
    EXPECT_GE(first, 29);
    EXPECT_LE(first, 30);
    EXPECT_THROW(login("amy"), std::runtime_error); // the right password no longer logs in
    EXPECT_NO_THROW(login("ben"));                  // nobody else's login is closed
    // the time over, the login opens again at the next ask
    owner.command("update sysloginfail set waituntil = localtimestamp(0) - interval '1 second'");
    EXPECT_EQ(prelogin.value("select erp_login_wait('amy')"), V("0"));
    EXPECT_NO_THROW(login("amy"));
    // each further refusal doubles the time
    const int second = waitAfter(1);
    EXPECT_GE(second, 59);
    EXPECT_LE(second, 60);
    EXPECT_EQ(prelogin.value("select erp_login_locked('amy')"), V("f"));

    // the tenth locks, whatever the time
    owner.command("update sysloginfail set waituntil = null, failures = 9");
    waitAfter(1);
    EXPECT_EQ(prelogin.value("select erp_login_locked('amy')"), V("t"));
    owner.command("update sysloginfail set waituntil = localtimestamp(0) - interval '1 second'");
    EXPECT_EQ(prelogin.value("select erp_login_wait('amy')"), V("0"));
    EXPECT_THROW(login("amy"), std::runtime_error);
    // a locked user cannot unlock themselves, nor can the pre-login role
    EXPECT_EQ(prelogin.failure("select erp_unlock_user('amy')").sqlstate, "42501");
    login("admin").value("select erp_unlock_user('amy')");
    EXPECT_NO_THROW(login("amy"));
    EXPECT_EQ(prelogin.value("select erp_login_locked('amy')"), V("f"));
}

} // namespace
