/*
 * Runs a stored procedure wrapper against functions created in a real PostgreSQL database. A test
 * names a function, sets its parameters from typed values or plain text, then either executes it
 * for its output values or opens it for its rows. SetUp creates the log table and the three
 * functions first, so the expected names, types and results follow from the SQL there. Parameters
 * are read from the server's catalog, so a test can address them as soon as the name is set.
 */
#include "dbfixture.h"

#include "error.h"
#include "storedproc.h"

using namespace db;

class DbStoredProc : public DbFixture {
protected:
    void SetUp() override
    {
        // Written without quotes, prMonCalc is stored by the server as prmoncalc. The three
        // functions cover a plain return value, inout and out arguments, and a set of rows.
        exec("create table calc_log (period text, n int);"
             "create function prMonCalc(p_year int, p_month int, p_user text) returns int language plpgsql as $$"
             " begin insert into calc_log values (p_year || '-' || p_month, 1);"
             " raise notice 'closed % for %', p_year || '-' || p_month, p_user; return p_year * 100 + p_month; end $$;"
             "create function split_total(p_total numeric, inout p_parts int, out p_each numeric) language plpgsql as $$"
             " begin p_each := p_total / p_parts; p_parts := p_parts * 2; end $$;"
             "create function items_from(p_start date) returns table (d date, n int) language sql as $$"
             " select p_start + g, g from generate_series(0, 2) g $$");
    }
};

TEST_F(DbStoredProc, ParametersComeFromTheCatalog)
{
    StoredProc sp(&connection);
    sp.setProcedureName(QStringLiteral("PRMONCALC"));
    sp.refreshParameters();
    const Parameters& p = sp.parameters();
    ASSERT_EQ(p.count(), 4);
    // The return value takes index 0, so the declared arguments start at 1.
    EXPECT_EQ(p.names(), QStringList({"@RETURN_VALUE", "@p_year", "@p_month", "@p_user"}));
    EXPECT_EQ(p.at(0).direction(), ParameterDirection::ReturnValue);
    EXPECT_EQ(p.at(0).dataType(), FieldType::Integer);
    EXPECT_EQ(p.at(1).dataType(), FieldType::Integer);
    EXPECT_EQ(p.at(3).dataType(), FieldType::Memo);
    EXPECT_EQ(p.at(1).direction(), ParameterDirection::Input);

    StoredProc split(&connection);
    // The owner before the dot and the ;1 behind the name are not part of the name looked up. No
    // refreshParameters call is needed: asking for the parameters fills them.
    split.setProcedureName(QStringLiteral("dbo.split_total;1"));
    EXPECT_EQ(split.parameters().names(), QStringList({"@RETURN_VALUE", "@p_total", "@p_parts", "@p_each"}));
    EXPECT_EQ(split.parameters().at(2).direction(), ParameterDirection::InputOutput);
    EXPECT_EQ(split.parameters().at(3).direction(), ParameterDirection::Output);
    EXPECT_EQ(split.parameters().at(1).dataType(), FieldType::BCD);
}

TEST_F(DbStoredProc, ExecProcWithTextValuesAndReturnValue)
{
    StoredProc sp(&connection);
    sp.setProcedureName(QStringLiteral("prMonCalc"));
    sp.paramByName(QStringLiteral("@p_year")).setText(QStringLiteral("2024"));
    // Text is converted to the parameter's type, blanks around it ignored: " 3 " becomes 3, which
    // is why the period reads 2024-3 and the result is 2024 * 100 + 3. The name is found with or
    // without the @ and in either case.
    sp.paramByName(QStringLiteral("p_month")).setText(QStringLiteral(" 3 "));
    sp.paramByName(QStringLiteral("@P_USER")).setText(QStringLiteral("admin'; drop table calc_log; --"));
    // The refused text leaves the earlier 3 in place, as the result below shows.
    EXPECT_THROW(sp.paramByName(QStringLiteral("@p_month")).setText(QStringLiteral("March")), ConversionError);
    sp.execProc();
    EXPECT_EQ(sp.paramByName(QStringLiteral("@RETURN_VALUE")).value().toInt(), 202403);
    EXPECT_EQ(scalar("select period from calc_log"), "2024-3");
    EXPECT_TRUE(connection.notices().contains(QStringLiteral("closed 2024-3 for admin'; drop table calc_log; --")));

    StoredProc split(&connection);
    split.setProcedureName(QStringLiteral("split_total"));
    split.paramByName(QStringLiteral("@p_total")).setText(QStringLiteral("10"));
    split.paramByName(QStringLiteral("@p_parts")).setValue(4);
    split.execProc();
    // 10 / 4 gives 2.5 before the function doubles p_parts to 8, so the inout parameter has to
    // carry a value both ways.
    EXPECT_DOUBLE_EQ(split.paramByName(QStringLiteral("@p_each")).value().toDouble(), 2.5);
    EXPECT_EQ(split.paramByName(QStringLiteral("@p_parts")).value().toInt(), 8);
}

TEST_F(DbStoredProc, OpenShowsTheRowsOfASetReturningFunction)
{
    StoredProc sp(&connection);
    sp.setProcedureName(QStringLiteral("items_from"));
    // 2024 is a leap year, so adding 0, 1 and 2 days crosses 29 February.
    sp.paramByName(QStringLiteral("@p_start")).setValue(QDate(2024, 2, 28));
    sp.open();
    EXPECT_EQ(sp.recordCount(), 3);
    EXPECT_EQ(column(sp, QStringLiteral("d")), QStringList({"2024-02-28", "2024-02-29", "2024-03-01"}));
}

TEST_F(DbStoredProc, UnknownProcedureIsAClearError)
{
    StoredProc sp(&connection);
    sp.setProcedureName(QStringLiteral("no_such_proc"));
    try {
        sp.execProc();
        // Reached only when execProc returns without throwing, which would otherwise pass
        // unnoticed.
        ADD_FAILURE() << "ran";
    } catch (const Error& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Procedure 'no_such_proc' does not exist"));
    }
}
