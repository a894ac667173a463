/*
 * Runs the shell's query text functions over tables of inputs and expected results: the cut at the
 * first "prim", the main table's name and the flag that grants a right. Expected texts are in
 * lower case, quoted literals included. ScriptedPrompts records the messages shown, so the two
 * split tests also fix when the user is told something.
 */
#include "repository.h"
#include "scriptedprompts.h"
#include "shelltesting.h"
#include "sqltext.h"

#include <gtest/gtest.h>

namespace {

struct PrimCase {
    const char* text;
    const char* before;
    const char* after;
};

} // namespace

TEST(ShellSqlText, SplitsAtTheFirstPrimLowerCasingLiterals)
{
    // The four letters belong to neither half and the blanks around them stay, so "select a from t
    // prim" gives "select a from t " and an empty key list, here without a message.
    const PrimCase cases[] = {
        {"select * from po_m prim po_no", "select * from po_m ", " po_no"},
        {"Select * From PO_M Where Status='OP' PRIM Po_No,Line", "select * from po_m where status='op' ", " po_no,line"},
        // a column whose name holds the four letters splits there: the first occurrence wins
        {"select unitprimcost from item prim itemno", "select unit", "cost from item prim itemno"},
        {"select a from t prim", "select a from t ", ""},
    };
    support::ScriptedPrompts prompts;
    for (const PrimCase& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(SqlBeforePrim(QString::fromUtf8(c.text)), QString::fromUtf8(c.before));
        EXPECT_EQ(SqlAfterPrim(QString::fromUtf8(c.text)), QString::fromUtf8(c.after));
    }
    EXPECT_TRUE(prompts.texts().isEmpty());
}

TEST(ShellSqlText, WithoutPrimTheWholeTextRunsAndTheKeyListIsRefused)
{
    support::ScriptedPrompts prompts;
    const QString text = QStringLiteral("Select * From Item Where Kind='AB'");
    EXPECT_EQ(SqlBeforePrim(text), QStringLiteral("select * from item where kind='ab'"));
    EXPECT_TRUE(prompts.texts().isEmpty());
    // This call adds the one message, so the check that the list is still empty has to stand
    // before it.
    EXPECT_EQ(SqlAfterPrim(text), QString());
    EXPECT_EQ(prompts.texts(), QStringList{QStringLiteral("窗體參數錯誤,請檢查......")});
}

TEST(ShellSqlText, MainTableIsTheTextBetweenFromAndTheNextClause)
{
    // The name ends at where, group or order, or at the end of the text. An alias stays with it:
    // "from po_m a where" gives "po_m a". Without a from the result is empty.
    const std::pair<const char*, const char*> cases[] = {
        {"select * from po_m where po_no=:po_no", "po_m"},
        {"SELECT * FROM Item\nORDER BY itemno", "item"},
        {"select kind,count(*) from item group by kind", "item"},
        {"select * from item group by kind order by kind", "item"},
        {"select * from po_d", "po_d"},
        {"select * from po_m a where a.status='NA'", "po_m a"},
        // keywords inside names are no keywords
        {"select orderno,qty from sod", "sod"},
        {"select fromdate,todate from period where y=1", "period"},
        {"select somewhere from places", "places"},
        {"select 1", ""},
    };
    for (const auto& [sql, table] : cases) {
        SCOPED_TRACE(sql);
        EXPECT_EQ(MainTableOfQuery(QString::fromUtf8(sql)), QString::fromUtf8(table));
    }
}

TEST(ShellSqlText, ARightIsGrantedByYAfterRightTrimOnly)
{
    // The whole value must be y once trailing blanks and tabs are gone, so "Y " grants, while " y"
    // and "yes" do not.
    const std::pair<const char*, bool> cases[] = {
        {"y", true}, {"Y", true}, {"Y ", true}, {"y\t", true},
        {" y", false}, {"N", false}, {"", false}, {"yes", false},
    };
    for (const auto& [flag, granted] : cases) {
        SCOPED_TRACE(flag);
        EXPECT_EQ(RightGranted(QString::fromUtf8(flag)), granted);
    }
}
