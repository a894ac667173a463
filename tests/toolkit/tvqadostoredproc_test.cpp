/*
 * Runs a stored procedure component against a function made in the test database and checks its
 * font key. The key starts as the owner form's object name, can be replaced through SetFontName,
 * and is empty without an owner.
 */
#include "tvqadostoredproc.h"

#include "toolkitfixture.h"

#include "parameter.h"
#include "tform.h"

#include <gtest/gtest.h>

namespace {

class ToolkitStoredProc : public toolkit_test::DatabaseFixture {
};

TEST_F(ToolkitStoredProc, TakesItsOwnersNameAsFontKeyAndRunsTheProcedure)
{
    db.exec("create function tk_twice(n integer) returns integer language sql as $$ select n * 2 $$");
    TForm window;
    window.setObjectName(QStringLiteral("fsp_twice"));
    TVqAdoStoredProc proc(&window, &conn);
    EXPECT_EQ(proc.FontName(), QStringLiteral("fsp_twice"));
    proc.SetFontName(QStringLiteral("fsp_other"));
    EXPECT_EQ(proc.FontName(), QStringLiteral("fsp_other"));
    EXPECT_TRUE(TVqAdoStoredProc(nullptr, &conn).FontName().isEmpty());

    proc.setProcedureName(QStringLiteral("tk_twice"));
    // The function declares plain n, while the component's names carry an @; the result comes back
    // as @RETURN_VALUE, so 21 gives 42.
    proc.paramByName(QStringLiteral("@n")).setValue(21);
    proc.execProc();
    EXPECT_EQ(proc.paramByName(QStringLiteral("@RETURN_VALUE")).value().toInt(), 42);
    EXPECT_EQ(QString::fromLatin1(proc.metaObject()->className()), QStringLiteral("TVqAdoStoredProc"));
}

} // namespace
