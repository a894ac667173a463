// The installation's menus and window definitions hold together: every menu item opens a
// defined window, every statement runs the way the windows run it, keys, lookups and captions
// name real columns, and the demo users' rights and panel buttons follow the menus.

#include "pgsession.h"
#include "testdatabase.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <sstream>

namespace {

using V = PgSession::Value;

std::string lower(std::string s)
{
    // tolower is defined only for EOF and the values of unsigned char, so a negative char, such as
    // a byte of a UTF-8 character, has to be converted first.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

std::string trim(const std::string& s)
{
    const auto b = s.find_first_not_of(" \t\r\n");
    // An empty or all-blank string ends here. Going on with npos as the start would make substr
    // throw.
    if (b == std::string::npos)
        return {};
    // The second argument is a length, hence the + 1: in "  a b " the first kept index is 2 and
    // the last 4, so 3 characters are taken.
    return s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1);
}

// Pieces are trimmed and blank ones dropped, so "a, ,b," gives a and b.
std::vector<std::string> split(const std::string& s, char sep)
{
    std::vector<std::string> parts;
    std::stringstream in(s);
    std::string part;
    while (std::getline(in, part, sep))
        if (!trim(part).empty())
            parts.push_back(trim(part));
    return parts;
}

// ":name" (and ":d.name") outside quotes becomes $n, as the data layer binds it.
std::string bindParameters(const std::string& sql, int* count)
{
    std::string out;
    // A name keeps the number of its first appearance: "a = :x and b = :y or c = :x" gets $1, $2,
    // $1 and a count of 2, and the caller passes one value per number.
    std::map<std::string, int> numbers;
    bool quoted = false;
    for (size_t i = 0; i < sql.size(); ++i) {
        const char c = sql[i];
        if (c == '\'')
            quoted = !quoted;
        // Both colons of a cast such as x::text are copied unchanged: the first is followed by a
        // colon instead of a letter, the second is preceded by one. A colon before a digit is no
        // parameter either.
        const bool starts = !quoted && c == ':' && i + 1 < sql.size()
            && (std::isalpha((unsigned char)sql[i + 1]) || sql[i + 1] == '_') && (i == 0 || sql[i - 1] != ':');
        if (!starts) {
            out += c;
            continue;
        }
        size_t j = i + 1;
        // The d. prefix is not part of the name, so :d.item_code and :item_code share one number.
        if (sql.compare(j, 2, "d.") == 0)
            j += 2;
        size_t k = j;
        while (k < sql.size() && (std::isalnum((unsigned char)sql[k]) || sql[k] == '_'))
            ++k;
        const std::string name = sql.substr(j, k - j);
        // Since C++17 the right side of an assignment is evaluated first, so size() is read before
        // operator[] adds the name, and the first name gets 1.
        if (!numbers.count(name))
            numbers[name] = int(numbers.size()) + 1;
        out += "$" + std::to_string(numbers[name]);
        // The loop's own ++i then lands on k, the first character after the name.
        i = k - 1;
    }
    *count = int(numbers.size());
    return out;
}

// What one stored statement gave. The keys stay empty for a lookup and for a statement without
// prim.
struct StoredResult {
    std::vector<std::string> columns;
    std::vector<std::string> keys; // after prim
    size_t rows = 0;
};

// Runs a stored statement as the windows do: lower-cased, the part before prim (or before
// into for a lookup), every parameter unset.
StoredResult runStored(const PgSession& pg, const std::string& text, bool lookup)
{
    std::string sql = lower(text);
    StoredResult run;
    if (lookup) {
        const auto into = sql.find("into");
        if (into != std::string::npos)
            sql = sql.substr(0, into);
    } else if (const auto prim = sql.find("prim"); prim != std::string::npos) {
        // The keys have to be read before the next line cuts them off: "select a, b from t prim a,
        // b" leaves the keys a and b and the statement up to t.
        run.keys = split(sql.substr(prim + 4), ',');
        sql = sql.substr(0, prim);
    }
    int n = 0;
    const std::string bound = bindParameters(sql, &n);
    // Unset means null, and an ordinary comparison with null is not true, so a statement that
    // filters by a parameter may find no row. It still has columns to check, and the next two
    // calls fetch names and rows apart.
    const std::vector<V> params(n, std::nullopt);
    run.columns = pg.columns(bound, params);
    run.rows = pg.rows(bound, params).size();
    return run;
}

// Lowers only x, so the names in v must already be in lower case, as runStored leaves them.
bool has(const std::vector<std::string>& v, const std::string& x)
{
    return std::find(v.begin(), v.end(), lower(x)) != v.end();
}

// Roles whose statement is cut at into instead of prim, and whose into part is checked against the
// result. Entries must be in lower case because the control is lowered before the search.
const std::set<std::string> kLookupRoles = {"dbgm", "dbgd", "dbgdone", "dbgdtwo", "dbgdthree", "dbgdfour",
                                            "bomsql", "q_sppar", "q_dfill"};
const std::set<std::string> kScriptRoles = {"q_mafterinsert", "q_mnewrecord", "q_mafterinsert1", "q_mafterinsert2"};

// Works in two passes. The first runs the statements and keeps each result under its form and
// role; the second looks up the names held by roles without a statement, partly in those results,
// so it has to come last.
TEST(DatabaseForms, StatementsRunAndNameTheirKeysAndLookupColumns)
{
    support::TestDatabase db;
    PgSession pg(db.conninfo());
    const auto roles = pg.rows("select f.name, f.type, f.control, f.conid, s.sql from form f "
                               "join sql s on s.id = f.sqlid order by f.name, f.control");
    // Without a row the loop below would check nothing and pass.
    ASSERT_FALSE(roles.empty());
    std::map<std::pair<std::string, std::string>, StoredResult> runs; // (form, role) -> result
    for (const auto& r : roles) {
        const std::string form = *r[0], type = *r[1], control = lower(*r[2]), conid = *r[3], text = *r[4];
        SCOPED_TRACE(form + "/" + control + ": " + text);
        if (kScriptRoles.count(control)) {
            EXPECT_EQ(lower(text).rfind("select", 0), 0u);
            continue;
        }
        StoredResult run;
        // A refused statement is reported and the loop goes on. It leaves no entry in runs, so a
        // later check of a column in that role fails too.
        try {
            run = runStored(pg, text, kLookupRoles.count(control) > 0);
        } catch (const PgSession::Error& e) {
            ADD_FAILURE() << e.what();
            continue;
        }
        for (const std::string& key : run.keys)
            EXPECT_TRUE(has(run.columns, key)) << "key " << key;
        if (kLookupRoles.count(control)) {
            // every source of the into part is a column of the lookup's result
            const auto into = lower(text).find("into");
            // For "into a=b*qty, c=d" the sources are b, qty and d; qty is accepted even if the
            // result has no such column. A pair without = is taken whole, because npos + 1 wraps
            // to 0.
            if (into != std::string::npos)
                for (const std::string& pair : split(lower(text).substr(into + 4), ',')) {
                    std::string source = trim(pair.substr(pair.find('=') + 1));
                    for (const std::string& part : split(source, '*'))
                        EXPECT_TRUE(has(run.columns, part) || part == "qty") << "source " << part;
                }
        }
        // lists that open with parameters unset show the demo's rows
        const bool list = control == "q_brow" || (type == "singbrowser" && control == "q_m");
        // The list of fErrorLog may be empty, but its statement still has to run.
        if (list && form != "fErrorLog") {
            EXPECT_GT(run.rows, 0u);
        }
        // The form keeps its case and the role is in lower case; the second pass builds its keys
        // the same way.
        runs[{form, control}] = run;
    }

    // the roles that name a table, a column or field positions
    for (const auto& r : pg.rows("select name, lower(control), conid from form where conid <> '' and sqlid = 0")) {
        const std::string form = *r[0], control = *r[1], conid = *r[2];
        SCOPED_TRACE(form + "/" + control + "=" + conid);
        auto columnsOf = [&](const std::string& role) -> std::vector<std::string> {
            // A role without a kept result gives an empty list, so has() fails the check instead
            // of skipping it.
            auto it = runs.find({form, role});
            return it == runs.end() ? std::vector<std::string>{} : it->second.columns;
        };
        // The size test comes first because size() - 9 would wrap for a shorter name; 9 is the
        // length of tablename. Further down, the two isnull roles hold positions that must lie
        // below the number of columns: with 5 columns 4 passes and 5 fails. A role that no branch
        // knows fails the test, so a new one needs its branch here.
        if (control.size() >= 9 && control.compare(control.size() - 9, 9, "tablename") == 0)
            EXPECT_EQ(pg.value("select to_regclass($1) is not null", {conid}), V("t"));
        else if (control == "imagefield" || control == "q_opfield")
            EXPECT_TRUE(has(columnsOf("q_brow"), conid));
        else if (control == "q_dline" || control == "q_dqty")
            EXPECT_TRUE(has(columnsOf("q_d"), conid));
        else if (control == "q_doneline")
            EXPECT_TRUE(has(columnsOf("q_done"), conid));
        else if (control == "qmisnull" || control == "qdisnull")
            for (const std::string& pos : split(conid, ','))
                EXPECT_LT(std::stoul(pos), columnsOf(control == "qmisnull" ? "q_m" : "q_d").size());
        else if (control == "livelist")
            EXPECT_TRUE(conid == "Y" || conid == "N");
        else if (control == "q_sp")
            EXPECT_EQ(pg.value("select count(*) > 0 from pg_proc where lower(proname) = lower($1)", {conid}), V("t"));
        else
            ADD_FAILURE() << "unexpected role";
    }
}

// Maps the place where a query's captions are kept to the query's columns, then looks up each
// caption row there. Form names are lowered on both sides, or the two would not meet.
TEST(DatabaseForms, CaptionRowsNameFieldsOfTheirQuery)
{
    support::TestDatabase db;
    PgSession pg(db.conninfo());
    // where each window kind keeps the captions of each of its queries
    auto captionKey = [](const std::string& form, const std::string& type,
                         const std::string& control) -> std::pair<std::string, std::string> {
        if (type == "opna")
            return {form, control};
        // For a form fx this gives dfx for q_m and ddfx for any other role. The kind is tested
        // before the role, so a q_brow of this kind is also looked for under ddfx.
        if (type == "singbrowser")
            return {control == "q_m" ? "d" + form : "dd" + form, control};
        if (type == "bomrpt")
            return {form, "q_show"};
        if (control == "q_brow")
            return {form, control};
        return {"d" + form, control};
    };
    std::map<std::pair<std::string, std::string>, std::vector<std::string>> queries;
    for (const auto& r : pg.rows("select f.name, f.type, lower(f.control), s.sql from form f join sql s on s.id = f.sqlid "
                                 "where lower(f.control) in ('q_brow','q_m','q_d','q_done','q_dtwo','q_dthree','q_dfour',"
                                 "'q_calcshow')"))
        queries[captionKey(lower(*r[0]), *r[1], *r[2])] = runStored(pg, *r[3], false).columns;

    const auto rows = pg.rows("select formname, lower(tablename), fieldname, fieldcaption, simpcap from sysfont "
                              "where lower(tablename) in ('q_brow','q_m','q_d','q_done','q_dtwo','q_show')");
    ASSERT_GT(rows.size(), queries.size());
    for (const auto& r : rows) {
        SCOPED_TRACE(*r[0] + "/" + *r[1] + "/" + *r[2]);
        const auto it = queries.find({lower(*r[0]), *r[1]});
        // Has to stop the test on a miss, since the next line reads through the iterator.
        ASSERT_NE(it, queries.end()) << "no query for these captions";
        EXPECT_TRUE(has(it->second, *r[2]));
        EXPECT_TRUE(r[3] && !r[3]->empty() && r[4] && !r[4]->empty());
    }
}

// The rules in checks are queries that count the rows breaking them, so 0 is the passing answer
// and a new rule is one more entry.
TEST(DatabaseMenus, ItemsOpenDefinedWindowsAndRightsFollowTheMenus)
{
    support::TestDatabase db;
    PgSession pg(db.conninfo());
    const std::string dispatched = "'singinsert','singedit','image','formsp','opna','singbrowser','moduleinsert',"
                                   "'moduleedit','f_threequ','manyinsert','bomrpt','help','about','mondend','initstock','history'";
    struct Check {
        const char* what;
        const char* sql; // counts the offending rows
    } const checks[] = {
        {"a leaf item names its window f + name",
         "select count(*) from sysmenu where isnull(haschild,'0') <> '1' and caption <> '-' "
         "and formname is distinct from 'f' || name"},
        {"a leaf item's window is defined",
         "select count(*) from sysmenu m where isnull(haschild,'0') <> '1' and caption <> '-' "
         "and not exists (select 1 from form f where f.name = m.formname)"},
        {"every window is of a kind the dispatcher opens, the same on all its rows",
         "select count(*) from (select name from form group by name "
         "having count(distinct type) <> 1 or min(type::text) not in (%kinds%)) x"},
        {"a submenu has children", "select count(*) from sysmenu p where haschild = '1' "
                                   "and not exists (select 1 from sysmenu c where c.prname = p.name)"},
        {"a child names an existing parent", "select count(*) from sysmenu c where isnull(prname,'') <> '' "
                                             "and not exists (select 1 from sysmenu p where p.name = c.prname)"},
        {"a group shows top-level items by their tag",
         "select count(*) from sysmodname s join sysmenu m on m.name = s.menuname "
         "where s.menutag <> m.tag or isnull(m.prname,'') <> ''"},
        {"every group shows something", "select count(*) from sysmenugroup g "
                                        "where not exists (select 1 from sysmodname s where s.mode = g.mode)"},
        {"a rights row enables a menu item", "select count(*) from zquserline r "
                                             "where not exists (select 1 from sysmenu m where m.formname = r.formname)"},
        {"the administrator may open every item", "select count(*) from sysmenu m where formname is not null "
                                                  "and not exists (select 1 from zquserline r "
                                                  "where r.usercode = 'admin' and r.formname = m.formname)"},
        {"a panel button is a menu item", "select count(*) from sysconbtn b where not exists "
                                          "(select 1 from sysmenu m where m.name = b.menuname and m.formname is not null)"},
        {"a panel button is enabled exactly when the user may open its window",
         "select count(*) from sysconbtn b where (lower(b.btnenabled) = 'true') <> exists "
         "(select 1 from zquserline r where r.usercode = b.usercode and r.formname = 'f' || b.menuname)"},
    };
    for (const Check& c : checks) {
        SCOPED_TRACE(c.what);
        // The copy can be changed, the literal in checks cannot. Only the check on window kinds
        // holds the mark, whose length is 7; the others run as written.
        std::string sql = c.sql;
        if (const auto hole = sql.find("%kinds%"); hole != std::string::npos)
            sql.replace(hole, 7, dispatched);
        EXPECT_EQ(pg.value(sql), V("0"));
    }
    // the clerks see their own groups' windows only
    EXPECT_EQ(pg.value("select count(*) from zquserline where usercode = 'ben' and formname = 'fPurchaseOrders'"), V("0"));
    // the menu statement of the client for the first group, with its items in order
    EXPECT_EQ(pg.value("select string_agg(trim(name), ',' order by line) from (select s.mode,s.menuname as name,"
                       "m.caption,s.line,m.image from Sysmenu m join Sysmodname s on  s.MenuTag=m.tag "
                       "where mode=$1 order by s.line) x",
                       {*pg.value("select mode from sysmenugroup order by ord limit 1")}),
              V("PurchaseSetup,PurchaseWork"));
}

} // namespace
