/*
 * Checks how a lookup definition is split into the select to run and the field pairs after "into",
 * and how its parameters are classified and rewritten for the browser.
 */
#include "lookupsql.h"

#include <gtest/gtest.h>

namespace {

// The select comes back in lower case, quoted literals included: 'North' becomes 'north'. Targets
// and sources are parallel lists, so a pair lacking either side is dropped from both; of the last
// case only x=a remains.
TEST(ToolkitLookupSql, CutsTheSelectAndTheIntoPairs)
{
    const struct {
        const char* text;
        const char* select;
        QStringList targets;
        QStringList sources;
    } cases[] = {
        {"select code,name from customer into cust_code=code,cust_name=name", "select code,name from customer ",
         {QStringLiteral("cust_code"), QStringLiteral("cust_name")}, {QStringLiteral("code"), QStringLiteral("name")}},
        {"Select Code From Customer Where Region='North'", "select code from customer where region='north'", {}, {}},
        {"select a from t INTO  x = a , broken, =b, y= ,", "select a from t ", {QStringLiteral("x")}, {QStringLiteral("a")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const LookupSql lookup = LookupSql::parse(QString::fromUtf8(c.text));
        EXPECT_EQ(lookup.select, QString::fromUtf8(c.select));
        EXPECT_EQ(lookup.targets, c.targets);
        EXPECT_EQ(lookup.sources, c.sources);
    }
}

// A ":d." prefix, in either case, marks a value from the own record; :D.X reaches the browser as
// :x. An unprefixed parameter counts as a parameter but not as an own-record one.
TEST(ToolkitLookupSql, OwnRecordParametersLoseTheirPrefix)
{
    const LookupSql own = LookupSql::parse(QStringLiteral("select * from line where order_no=:d.order_no and x=:D.X"));
    EXPECT_TRUE(own.takesOwnRecord());
    EXPECT_EQ(own.selectForBrowser(), QStringLiteral("select * from line where order_no=:order_no and x=:x"));
    const LookupSql master = LookupSql::parse(QStringLiteral("select * from line where order_no=:order_no"));
    EXPECT_FALSE(master.takesOwnRecord());
    EXPECT_TRUE(master.hasParameters());
    EXPECT_FALSE(LookupSql::parse(QStringLiteral("select * from line")).hasParameters());
}

} // namespace
