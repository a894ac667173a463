// The installation's repository rows: version, firm, users and rights, the pseudo-form texts,
// and the statements the set-up runs after loading.

#include "pgsession.h"
#include "testdatabase.h"

#include <gtest/gtest.h>

namespace {

TEST(DatabaseRows, OneSysInfRowWithVersionAndNoPassword)
{
    // Declared before the session, so that destruction in reverse order closes the connection
    // first.
    support::TestDatabase db;
    PgSession pg(db.conninfo());
    const auto rows = pg.rows("Select * From SysInf");
    // value() also returns nullopt when there is no row, so this count is what makes the nullopt
    // check on admin below mean a stored NULL.
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(pg.value("select trim(version) from sysinf"), PgSession::Value("1.0"));
    EXPECT_EQ(pg.value("select admin from sysinf"), std::nullopt);
    // 23505 is a unique violation. The new version differs from the stored 1.0, so the refusal has
    // to come from something other than a repeated version: a second row as such is not accepted.
    EXPECT_EQ(pg.failure("insert into sysinf (version) values ('2.0')").sqlstate, "23505");
}

TEST(DatabaseRows, OneFirm)
{
    support::TestDatabase db;
    PgSession pg(db.conninfo());
    const auto rows = pg.rows("select Fac_Name from SysFactory");
    // Fatal, because the next line indexes the first row.
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_NE(rows[0][0]->find("Velmora"), std::string::npos);
}

TEST(DatabaseRows, UsersLogInWithRightsAndNoStoredPassword)
{
    support::TestDatabase db;
    PgSession pg(db.conninfo());
    // Joining the sorted codes into one string checks the whole set at once: a missing, extra or
    // renamed user changes it.
    EXPECT_EQ(pg.value("select string_agg(usercode, ',' order by usercode) from zquser"),
              PgSession::Value("admin,amy,ben"));
    EXPECT_EQ(pg.value("select count(*) from zquser where usermask is not null"), PgSession::Value("0"));
    // the login query of the client: a user without a rights row would log in as nobody
    for (const char* user : {"admin", "amy", "ben"}) {
        SCOPED_TRACE(user);
        // An inner join, so a user without rights rows gives no rows at all, even though the user
        // exists.
        const auto rows = pg.rows("select d.username,d.dept_code,dl.* from zquser d ,zquserline dl "
                                  "where d.usercode=dl.usercode and d.usercode=$1",
                                  {user});
        EXPECT_GE(rows.size(), 3u);
    }
    // a right is granted by "y" after right-trim and lower-case
    EXPECT_EQ(pg.value("select lower(rtrim(opop)) from zquserline where usercode='amy' and formname='fPurchaseOrders'"),
              PgSession::Value("y"));
    // Two ways of lacking a right are covered: amy has a row for the form that says "n", while ben
    // has no row for it.
    EXPECT_EQ(pg.value("select lower(rtrim(fpop)) from zquserline where usercode='amy' and formname='fPurchaseOrders'"),
              PgSession::Value("n"));
    EXPECT_EQ(pg.value("select count(*) from zquserline where usercode='ben' and formname='fPurchaseOrders'"),
              PgSession::Value("0"));
}

// Writes three different hashes with the set-up's statements and reads them back whole, so a
// column that cuts, pads or changes the case of its text fails the comparison.
TEST(DatabaseRows, SetUpStoresHashesExactly)
{
    support::TestDatabase db;
    PgSession pg(db.conninfo());
    // an Argon2id string at the full length the hashing library may produce, in mixed case
    const std::string prefix = "$argon2id$v=19$m=65536,t=2,p=1$";
    // The prefix has 31 characters, the salt 22 and the separator 1, which leaves 128 - 31 - 23 =
    // 74 for the key. The size check is an EXPECT because a fatal assertion cannot be used in a
    // function that returns a value.
    auto hash = [&](char salt, char key) {
        std::string h = prefix + std::string(22, salt) + "$" + std::string(128 - prefix.size() - 23, key);
        EXPECT_EQ(h.size(), 128u);
        return h;
    };
    const std::string admin = hash('A', 'b'), clerk = hash('c', 'D'), sysadmin = hash('E', 'f');
    EXPECT_EQ(pg.command("update zquser set usermask = $1 where usercode = 'admin'", {admin}), 1);
    // Two rows, amy and ben: admin is excluded by name, and the null test keeps a hash that is
    // already set from being overwritten.
    EXPECT_EQ(pg.command("update zquser set usermask = $1 where usercode <> 'admin' and usermask is null", {clerk}), 2);
    EXPECT_EQ(pg.command("update sysinf set admin = $1", {sysadmin}), 1);
    EXPECT_EQ(pg.value("select usermask from zquser where usercode = 'admin'"), PgSession::Value(admin));
    EXPECT_EQ(pg.value("select usermask from zquser where usercode = 'ben'"), PgSession::Value(clerk));
    EXPECT_EQ(pg.value("select admin from sysinf"), PgSession::Value(sysadmin));
}

// Looks up each caption as the client does. Cases with given texts are compared exactly; the
// others only have to be non-empty, and the counts at the end then show that the tabs and
// languages differ from each other.
TEST(DatabaseRows, PseudoFormTextsInTwoChineseScripts)
{
    support::TestDatabase db;
    PgSession pg(db.conninfo());
    struct Case {
        const char* form;
        const char* field;
        const char* traditional; // nullptr: any non-empty text
        const char* simplified;
    } const cases[] = {
        {"fmain", "panel0", "登陸人員:", "登陆人员:"},
        {"fmain", "panel4", "當前記錄數:", "当前记录数:"},
        {"finsert", "copySqlVar", "全部", "全部"},
        {"finsert", "formDefCon", "窗體默認條件：", "窗体默认条件："},
        {"finsert", "", nullptr, nullptr},
        {"f_Arear", "lang0", nullptr, nullptr},
        {"f_Arear", "lang1", nullptr, nullptr},
        {"f_Arear", "lang2", nullptr, nullptr},
        {"fmanyinsert", "tabsheet1", nullptr, nullptr},
        {"fmanyinsert", "tabsheet2", nullptr, nullptr},
        {"fmanyinsert", "tabsheet3", nullptr, nullptr},
        {"fmanyinsert", "tabsheet4", nullptr, nullptr},
        {"fmanyinsert", "tabsheet5", nullptr, nullptr},
        {"fmanyinsert", "tabsheet6", nullptr, nullptr},
        {"fmoduleinsert", "qdParError", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        // Names the form and field in a failure message, since the cases share the same
        // assertions.
        SCOPED_TRACE(std::string(c.form) + "/" + c.field);
        // the caption lookup of the client, by form and field name
        const auto rows = pg.rows("select FieldCaption, SimpCap, FieldName from SysFont "
                                  "where formname=$1 and fieldname=$2",
                                  {c.form, c.field});
        // A missing caption or a duplicate ends the test here, before rows[0] is read; the cases
        // after it are then not tried.
        ASSERT_EQ(rows.size(), 1u);
        // Both captions are dereferenced below, so neither may be NULL.
        ASSERT_TRUE(rows[0][0] && rows[0][1]);
        if (c.traditional) {
            EXPECT_EQ(*rows[0][0], c.traditional);
            EXPECT_EQ(*rows[0][1], c.simplified);
        } else {
            EXPECT_FALSE(rows[0][0]->empty());
            EXPECT_FALSE(rows[0][1]->empty());
        }
        // FieldName is both the lookup key and a caption, so its stored spelling has to match the
        // case's exactly, capitals included, as in copySqlVar.
        EXPECT_EQ(rows[0][2], PgSession::Value(c.field)); // the English caption
    }
    // the six tabs and the three languages are told apart
    EXPECT_EQ(pg.value("select count(distinct fieldcaption) from sysfont where formname='fmanyinsert' and fieldname like 'tabsheet_'"),
              PgSession::Value("6"));
    // The languages are compared by their simplified captions, the tabs above by the traditional
    // ones.
    EXPECT_EQ(pg.value("select count(distinct simpcap) from sysfont where formname='f_arear' and fieldname like 'lang_'"),
              PgSession::Value("3"));
}

} // namespace
