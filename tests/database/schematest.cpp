// The repository tables as the client's field definitions expect them: columns, types, widths
// and keys.

#include "pgsession.h"
#include "testdatabase.h"

#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <set>

namespace {

// One expected column. The type text is compared as a plain string with what PostgreSQL prints, so
// it has to be spelled that way: "timestamp(0) without time zone", not the shorter "timestamp(0)".
struct Column {
    const char* table;
    const char* column;
    const char* type; // format_type() of the column; charN is a citext domain of width N
};

// The check runs one way: a column listed here must exist with exactly this type, while a column
// that is only in the database goes unnoticed. The key column error_id of syserror, for instance,
// appears in RepositoryKeys but not here. Column names are matched as stored, so they stay in
// lower case.
const Column kRepositoryColumns[] = {
    {"form", "name", "char60"},            {"form", "type", "char30"},
    {"form", "control", "char30"},         {"form", "conid", "char40"},
    {"form", "sqlid", "integer"},
    {"sql", "id", "integer"},              {"sql", "sql", "text"},
    {"sysmenu", "tag", "integer"},         {"sysmenu", "prname", "char20"},
    {"sysmenu", "name", "char20"},         {"sysmenu", "caption", "char40"},
    {"sysmenu", "simpcap", "char40"},      {"sysmenu", "height", "integer"},
    {"sysmenu", "command", "integer"},     {"sysmenu", "formname", "char30"},
    {"sysmenu", "haschild", "char1"},      {"sysmenu", "image", "bytea"},
    {"sysmenu", "shortcut", "integer"},
    {"sysmenugroup", "mode", "char10"},    {"sysmenugroup", "groupname", "char30"},
    {"sysmenugroup", "simpgname", "char30"}, {"sysmenugroup", "ord", "integer"},
    {"sysmodname", "mode", "char10"},      {"sysmodname", "menuname", "char20"},
    {"sysmodname", "menutag", "integer"},  {"sysmodname", "line", "integer"},
    {"sysconbtn", "usercode", "char10"},   {"sysconbtn", "curindex", "integer"},
    {"sysconbtn", "menuname", "char20"},   {"sysconbtn", "menucaption", "char100"},
    {"sysconbtn", "simpmcaption", "char100"}, {"sysconbtn", "btnleft", "integer"},
    {"sysconbtn", "btnright", "integer"},  {"sysconbtn", "btnwide", "integer"},
    {"sysconbtn", "btnheight", "integer"}, {"sysconbtn", "btnpic", "bytea"},
    {"sysconbtn", "btnenabled", "char5"},
    {"sysfont", "formname", "char30"},     {"sysfont", "tablename", "char30"},
    {"sysfont", "fieldname", "char30"},    {"sysfont", "fieldcaption", "char50"},
    {"sysfont", "simpcap", "char50"},      {"sysfont", "readonly", "char2"},
    {"sysfont", "visible", "char2"},       {"sysfont", "visiblewidth", "integer"},
    {"sysfont", "editmask", "text"},
    {"zquser", "usercode", "char10"},      {"zquser", "username", "char10"},
    {"zquser", "usermask", "char200"},     {"zquser", "dept_code", "char20"},
    {"zquserline", "usercode", "char10"},  {"zquserline", "formname", "char20"},
    {"zquserline", "forcaption", "char20"}, {"zquserline", "insertop", "char2"},
    {"zquserline", "editop", "char2"},     {"zquserline", "updateop", "char2"},
    {"zquserline", "deleteop", "char2"},   {"zquserline", "detailop", "char2"},
    {"zquserline", "opop", "char2"},       {"zquserline", "naop", "char2"},
    {"zquserline", "fpop", "char2"},       {"zquserline", "printop", "char2"},
    {"zquserline", "tsone", "char2"},      {"zquserline", "tstwo", "char2"},
    {"zquserline", "tsthree", "char2"},    {"zquserline", "tsfour", "char2"},
    {"zquserline", "tsfive", "char2"},
    {"sysfactory", "fac_code", "char10"},  {"sysfactory", "fac_name", "char30"},
    {"sysfactory", "fac_ename", "char50"}, {"sysfactory", "fac_add", "char60"},
    {"sysfactory", "tel", "char30"},       {"sysfactory", "fax", "char30"},
    {"sysinf", "version", "text"},         {"sysinf", "admin", "char200"},
    {"syserror", "error_formname", "char200"}, {"syserror", "errormsg", "text"},
    {"syserror", "operator", "char100"},
    {"syscustdefinefield", "id", "integer"}, {"syscustdefinefield", "usercode", "char20"},
    {"syscustdefinefield", "sqlid", "integer"}, {"syscustdefinefield", "custorstr", "char30"},
    {"syscustdefinefield", "custorchstr", "char255"}, {"syscustdefinefield", "custorehstr", "char255"},
    {"syscustdefinefield", "custorstrcap", "char50"},
    {"sysdbcolvisible", "formname", "char30"}, {"sysdbcolvisible", "usercode", "char10"},
    {"sysdbcolvisible", "fieldname", "char30"}, {"sysdbcolvisible", "visible", "char1"},
    {"sysformproperty", "usercode", "char10"}, {"sysformproperty", "formname", "char20"},
    {"sysformproperty", "saveafprint", "boolean"}, {"sysformproperty", "saveafref", "boolean"},
    {"sysformproperty", "deleafref", "boolean"}, {"sysformproperty", "inshowform", "boolean"},
    {"syscustform", "formname", "char20"}, {"syscustform", "parentname", "char20"},
    {"syscustform", "controlname", "char60"}, {"syscustform", "classname", "char30"},
    {"syscustform", "fieldname", "char30"}, {"syscustform", "ctleft", "integer"},
    {"syscustform", "cttop", "integer"},   {"syscustform", "ctwidth", "integer"},
    {"syscustform", "ctheight", "integer"}, {"syscustform", "color", "char20"},
    {"syscustform", "fontcolor", "char20"}, {"syscustform", "password", "char1"},
    {"syscustform", "fontsize", "integer"}, {"syscustform", "charset", "integer"},
    {"syscustform", "line", "integer"},
    {"image", "imageno", "char20"},        {"image", "image", "bytea"},
    {"mondendline", "end_code", "integer"}, {"mondendline", "mondate", "timestamp(0) without time zone"},
};

// Gives the type name of one column, or "(missing)". to_regclass yields null for an unknown table
// instead of raising an error, so a missing table and a missing column end the same way, and the
// caller's comparison fails with readable text.
std::string columnType(const PgSession& pg, const std::string& table, const std::string& column)
{
    // atttypmod carries the modifier: without it the "(0)" of mondendline.mondate would be lost
    // from the name. Dropped columns keep a row in pg_attribute, hence the attisdropped condition.
    return pg.value("select format_type(a.atttypid, a.atttypmod) from pg_attribute a "
                    "where a.attrelid = to_regclass($1) and a.attname = $2 and not a.attisdropped",
                    {table, column})
        .value_or("(missing)");
}

// Compares each listed type first, then tries the limit of each charN domain by casting values to
// it, which needs no row in any table. The type name is pasted into the SQL because a type cannot
// be passed as a parameter.
TEST(DatabaseSchema, RepositoryColumnsHaveTheClientsTypesAndWidths)
{
    // The order of these two locals matters: the session needs the database's conninfo, and since
    // locals are destroyed in reverse order, the session is gone before the database object is.
    // The other tests here follow the same pattern.
    support::TestDatabase db;
    PgSession pg(db.conninfo());
    // regex_match has to cover the whole name, so "char60" matches and gives "60" as its group,
    // while "integer", "text" or "bytea" do not match and skip the width checks.
    const std::regex width("char([0-9]+)");
    for (const Column& c : kRepositoryColumns) {
        SCOPED_TRACE(std::string(c.table) + "." + c.column);
        const std::string type = columnType(pg, c.table, c.column);
        // A mismatch ends the whole test, so the columns after it in the list are not looked at in
        // that run. Past this line the type equals the listed one, so the width taken from it is
        // the expected width.
        ASSERT_EQ(type, c.type);
        std::smatch m;
        if (!std::regex_match(type, m, width))
            continue;
        // the width is a length check: exactly the width passes, one character more is refused
        const int n = std::stoi(m[1]);
        EXPECT_EQ(pg.value("select length($1::" + type + ")", {std::string(n, 'x')}), std::to_string(n));
        // For char60 this casts 61 characters. 23514 is a check violation; an explicit cast to the
        // built-in varchar(60) would instead cut the text to 60 without an error, so this also
        // shows that the limit is a domain check.
        EXPECT_EQ(pg.failure("select $1::" + type, {std::string(n + 1, 'x')}).sqlstate, "23514");
        // widths count characters, not bytes
        std::string wide;
        // The character takes three bytes in UTF-8, so a char60 value built here is 180 bytes
        // long. A limit counted in bytes would refuse it.
        for (int i = 0; i < n; ++i)
            wide += "字";
        EXPECT_EQ(pg.value("select length($1::" + type + ")", {wide}), std::to_string(n));
    }
}

// Tries the limits through real inserts, so the columns themselves are covered and not just the
// domains behind them.
TEST(DatabaseSchema, TooLongValuesAreRefusedByTheTables)
{
    support::TestDatabase db;
    PgSession pg(db.conninfo());
    // Each value is exactly one character over its column: 11 for char10, 51 for char50, 41 for
    // char40 and 21 for char20. It must end in a one-byte character, because the test shortens it
    // by one byte. The menu name must also be acceptable as an item name, or its shortened form
    // would be refused for another reason.
    struct Case {
        const char* sql;
        const char* value;
    } const cases[] = {
        {"insert into zquser (usercode) values ($1)", "abcdefghijk"},
        {"insert into sysfont (formname, tablename, fieldname, fieldcaption) values ('f', 't', 'x', $1)",
         "123456789012345678901234567890123456789012345678901"},
        {"insert into form (name, type, control, conid) values ('fx', 'singinsert', 'qbtablename', $1)",
         "12345678901234567890123456789012345678901"},
        {"insert into sysmenu (name) values ($1)", "abcdefghij_klmnopqrst"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        // The refused insert leaves no row behind, so the shortened value can be inserted next
        // with the same statement.
        EXPECT_EQ(pg.failure(c.sql, {c.value}).sqlstate, "23514");
        std::string fits(c.value);
        fits.pop_back();
        // "abcdefghijk" has become "abcdefghij", which fills the ten characters of usercode
        // exactly; 1 is the number of rows inserted.
        EXPECT_EQ(pg.command(c.sql, {fits}), 1);
    }
}

TEST(DatabaseSchema, RepositoryKeys)
{
    support::TestDatabase db;
    PgSession pg(db.conninfo());
    // Each string is one constraint: p for a primary key or u for a unique one, then its columns
    // in key order. The order of the columns counts, the order of the constraints does not.
    // Comparing whole sets means that an additional key fails the test just as a missing one does.
    const std::map<std::string, std::set<std::string>> expected = {
        {"form", {"p:name,type,control,conid,sqlid"}},
        {"sql", {"p:id"}},
        {"sysmenu", {"p:tag", "u:name"}},
        {"sysmenugroup", {"p:mode"}},
        {"sysmodname", {"p:mode,menuname"}},
        {"sysconbtn", {"p:usercode,curindex,menuname"}},
        {"sysfont", {"p:formname,tablename,fieldname"}},
        {"zquser", {"p:usercode"}},
        {"zquserline", {"p:usercode,formname"}},
        {"sysfactory", {"p:fac_code"}},
        {"syserror", {"p:error_id"}},
        {"syscustdefinefield", {"p:id"}},
        {"sysdbcolvisible", {"p:formname,usercode,fieldname"}},
        {"sysformproperty", {"p:usercode,formname"}},
        {"syscustform", {"p:line", "u:formname,parentname,controlname"}},
        {"image", {"p:imageno"}},
        {"mondendline", {"p:end_code"}},
    };
    for (const auto& [table, keys] : expected) {
        SCOPED_TRACE(table);
        std::set<std::string> found;
        // conkey holds column numbers in key order. The join to pg_attribute would not preserve
        // that order, so ordinality records each position and string_agg sorts by it. Grouping by
        // the constraint's oid gives one row per key: sysmenu yields "p:tag" and "u:name".
        for (const auto& row : pg.rows("select c.contype::text || ':' || string_agg(a.attname, ',' order by k.ord) "
                                       "from pg_constraint c "
                                       "cross join unnest(c.conkey) with ordinality k (attnum, ord) "
                                       "join pg_attribute a on a.attrelid = c.conrelid and a.attnum = k.attnum "
                                       "where c.conrelid = to_regclass($1) and c.contype in ('p', 'u') "
                                       "group by c.oid, c.contype",
                                       {table}))
            found.insert(*row[0]);
        // A table that does not exist yields no rows, and the empty set differs from every
        // expected one.
        EXPECT_EQ(found, keys);
    }
}

// Works from the catalog rather than from a list, so the character columns of a newly added table
// are checked without any change here.
TEST(DatabaseSchema, EveryCharacterColumnIgnoresCaseAndHasAWidth)
{
    support::TestDatabase db;
    PgSession pg(db.conninfo());
    // Large texts that nothing compares stay text; every other character column of every table
    // must be a citext domain with a length check, or the client's comparisons change meaning.
    const std::set<std::string> largeTexts = {"sql.sql", "sysfont.editmask", "sysinf.version",
                                              "syserror.errormsg"};
    // Category S covers the string types, including citext and domains over it. The left join
    // keeps types that have no constraint; their third value is then false or null, never true.
    // The pattern is matched against the check as PostgreSQL prints it, so a limit written in
    // another form fails even if it means the same.
    const auto columns = pg.rows(
        "select c.relname || '.' || a.attname, t.typname, "
        "       t.typtype = 'd' and t.typbasetype = 'citext'::regtype "
        "       and pg_get_constraintdef(k.oid) ~ '^CHECK \\(\\(length\\(\\(VALUE\\)::text\\) <= [0-9]+\\)\\)$' "
        "from pg_attribute a "
        "join pg_class c on c.oid = a.attrelid "
        "join pg_namespace n on n.oid = c.relnamespace "
        "join pg_type t on t.oid = a.atttypid "
        "left join pg_constraint k on k.contypid = t.oid "
        "where n.nspname = 'public' and c.relkind = 'r' and a.attnum > 0 and not a.attisdropped "
        "  and t.typcategory = 'S' "
        "order by 1");
    // Without this, a query that found nothing would let the loop below pass without checking a
    // single column.
    ASSERT_GT(columns.size(), 100u);
    for (const auto& row : columns) {
        SCOPED_TRACE(*row[0] + " " + *row[1]);
        // A column named in largeTexts must be plain text; giving it a width means taking it off
        // that list. For the others the whole optional is compared with "t", so a null counts as a
        // failure.
        if (largeTexts.count(*row[0]))
            EXPECT_EQ(*row[1], "text");
        else
            EXPECT_EQ(row[2], PgSession::Value("t"));
    }
}

// The inserts leave line out, so the database has to number the rows. The last insert repeats
// mefirst in capitals: the key columns ignore case, so it is refused as a duplicate with 23505.
TEST(DatabaseSchema, SysCustFormNumbersRowsInTheOrderTheyAreInserted)
{
    support::TestDatabase db;
    PgSession pg(db.conninfo());
    // the panels write every column but line, the way a layout is saved: delete, then insert
    const std::string insert = "insert into SysCustForm (formname, parentname, controlname, classname, fieldname, "
                               "ctleft, cttop, ctwidth, ctheight) values ('dfPurchaseOrders', 'Panel1', $1, 'TVqParmEdit', $2, "
                               "5, $3, 140, 21)";
    const std::string order = "select string_agg(controlname, ',' order by line) from SysCustForm "
                              "where formname='dfPurchaseOrders' and parentname='Panel1'";
    // top coordinates run against the insert order, so only line can give it back
    for (const auto& [control, top] : {std::pair{"mezeta", "80"}, {"mealpha", "40"}, {"memid", "60"}})
        pg.command(insert, {control, std::string("@") + (control + 2), top});
    EXPECT_EQ(pg.value(order), PgSession::Value("mezeta,mealpha,memid"));
    // Read before the delete, which removes the rows that hold these numbers.
    const std::string highest = *pg.value("select max(line) from SysCustForm");

    pg.command("delete from SysCustForm where formname='dfPurchaseOrders'");
    // Here the names run against the insert order: sorted by name, mefirst would come first.
    pg.command(insert, {"mesecond", "@second", "10"});
    pg.command(insert, {"mefirst", "@first", "20"});
    EXPECT_EQ(pg.value(order), PgSession::Value("mesecond,mefirst"));
    // numbers are not reused after a delete
    EXPECT_GT(std::stoi(*pg.value("select min(line) from SysCustForm where formname='dfPurchaseOrders'")), std::stoi(highest));
    // one control per name in a panel
    EXPECT_EQ(pg.failure(insert, {"MEFIRST", "@first", "30"}).sqlstate, "23505");
}

// The statements never write haschild, so the value has to come from the database itself, on
// insert as well as on update. They leave out tag too, which is the primary key and so must be
// filled in there.
TEST(DatabaseSchema, AChildMakesItsParentASubmenu)
{
    support::TestDatabase db;
    PgSession pg(db.conninfo());
    pg.command("insert into Sysmenu (name, caption, height) values ('tparent', 'parent', 1)");
    // An item without children has null here, not "0".
    EXPECT_EQ(pg.value("select haschild from Sysmenu where name = 'tparent'"), std::nullopt);
    // The parent is named in capitals although it was stored as tparent, so finding it must ignore
    // case.
    pg.command("insert into Sysmenu (prname, name, caption, height, formname) values ('TPARENT', 'tchild', 'c', 1, 'ftchild')");
    EXPECT_EQ(pg.value("select haschild from Sysmenu where name = 'tparent'"), PgSession::Value("1"));
    // moving an item under another parent marks that one
    pg.command("insert into Sysmenu (name, caption, height) values ('tother', 'other', 2)");
    // An update of prname takes a different path from an insert, so it is tried separately, with a
    // parent that has had no child yet.
    pg.command("update Sysmenu set prname = 'tother' where name = 'tchild'");
    EXPECT_EQ(pg.value("select haschild from Sysmenu where name = 'tother'"), PgSession::Value("1"));
    // item names become component names
    EXPECT_EQ(pg.failure("insert into Sysmenu (name) values ('1st item')").sqlstate, "23514");
}

TEST(DatabaseSchema, SysDefSqlIsLeftToTheQueryComponent)
{
    support::TestDatabase db;
    PgSession pg(db.conninfo());
    // to_regclass gives null only when no relation of that name is found, so a view called
    // sysdefsql would fail this as well as a table.
    EXPECT_EQ(pg.value("select to_regclass('sysdefsql')::text"), std::nullopt);
}

} // namespace
