// A right the clerk's own login does not hold is refused by the server (SQLSTATE 42501, or a
// row-level security policy); the clerk reads the refusal in their language, naming the window
// that keeps the table, wherever a window shows the error.

#include "toolkitfixture.h"

#include "serverlogin.h"
#include "serverrefusal.h"

#include "command.h"
#include "connectionstring.h"
#include "connection.h"
#include "error.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using toolkit_test::DatabaseFixture;
using toolkit_test::TestDataModule;

// Gives each test two clerks with logins of their own, amy and ben, beside the fixture's
// connection. The refusals must come from the server, so the statements run under these logins.
class ServerRefusal : public DatabaseFixture {
protected:
    void SetUp() override
    {
        DatabaseFixture::SetUp();
        // The database name serves as the scope of the login roles. PostgreSQL roles belong to the
        // whole server, not to one database, so the scope keeps them apart from those of other
        // databases.
        scope = QString::fromStdString(db.name());
        db.exec("select erp_rights_install('" + db.name() + "')");
        // The password set here must be the one clerk() logs in with.
        serverlogin::setPassword(conn, scope, QStringLiteral("amy"), QStringLiteral("clerk"));
        serverlogin::setPassword(conn, scope, QStringLiteral("ben"), QStringLiteral("clerk"));
    }
    // Undoes the installation made in SetUp while the test database is still there.
    void TearDown() override { db.exec("select erp_rights_uninstall()"); }

    // the clerk's own login, over the network as a clerk's machine makes it
    std::unique_ptr<db::Connection> clerk(const QString& code) const
    {
        const char* host = std::getenv("PGHOST");
        db::ConnectionString base;
        base.setValue(QStringLiteral("Provider"), QStringLiteral("PostgreSQL"));
        base.setValue(QStringLiteral("Data Source"),
                      host && *host && *host != '/' ? QString::fromLocal8Bit(host) : QStringLiteral("127.0.0.1"));
        base.setValue(QStringLiteral("Initial Catalog"), scope);
        auto connection = std::make_unique<db::Connection>(
            serverlogin::connectionStringFor(base.toString(), serverlogin::userRole(scope, code), QStringLiteral("clerk")));
        connection->open();
        return connection;
    }

    QString scope;
};

} // namespace

// Each case runs one statement the server must refuse and compares the message in three languages.
// With a form given, its window names the refusal: the same update of po reads "Purchase Orders"
// or "Approve Purchase Orders". With an empty form the name comes from the table or procedure, and
// a function without a window keeps its raw name.
TEST_F(ServerRefusal, ARefusedRightIsToldInTheClerksLanguageNamingTheWindow)
{
    // The delete matches no customer, yet it is refused, because PostgreSQL checks the table right
    // before it looks at rows. The settings case depends on amy writing a row whose usercode is
    // ben.
    const struct Case {
        const char* what;
        const char* user;
        const char* statement;
        const char* form; // the window showing the error
        const char* traditional;
        const char* simplified;
        const char* english;
    } cases[] = {
        {"change another department's document", "ben", "update po set remark = 'x' where po_no = 'PO2025001'",
         "dfPurchaseOrders", "你沒有修改「採購訂單」資料的權限,請聯系系統管理員......",
         "你没有修改「采购订单」资料的权限,请联系系统管理员......",
         "You have no right to change Purchase Orders; please ask the administrator......"},
        // the window's own form first: the approval list also writes the orders
        {"from another window of the table", "ben", "update po set remark = 'x' where po_no = 'PO2025001'",
         "fPurchaseApproval", "你沒有修改「採購訂單審核」資料的權限,請聯系系統管理員......",
         "你没有修改「采购订单审核」资料的权限,请联系系统管理员......",
         "You have no right to change Approve Purchase Orders; please ask the administrator......"},
        {"add", "ben", "insert into po (po_no, supp_code) values ('SR-1', 'S001')", "", 
         "你沒有在「採購訂單」中新增資料的權限,請聯系系統管理員......",
         "你没有在「采购订单」中新增资料的权限,请联系系统管理员......",
         "You have no right to add to Purchase Orders; please ask the administrator......"},
        {"delete without the delete right", "ben", "delete from customer where cust_code = 'none'", "dfCustomers",
         "你沒有刪除「客戶資料」資料的權限,請聯系系統管理員......", "你没有删除「客户资料」资料的权限,请联系系统管理员......",
         "You have no right to delete from Customers; please ask the administrator......"},
        {"another user's own settings", "amy",
         "insert into sysdbcolvisible (formname, usercode, fieldname, visible) values ('fPurchaseOrders', 'ben', 'po_no', 'Y')",
         "fPurchaseOrders", "這是其他用戶的個人設定,只能由其本人修改......", "这是其他用户的个人设定,只能由其本人修改......",
         "These are another user's own settings: only they can change them......"},
        {"an administrator's function", "amy", "select erp_unlock_user('ben')", "",
         "你沒有執行「erp_unlock_user」的權限,請聯系系統管理員......",
         "你没有执行「erp_unlock_user」的权限,请联系系统管理员......",
         "You have no right to run erp_unlock_user; please ask the administrator......"},
        // a procedure a window runs itself is named by the window
        {"a procedure of a window", "amy", "select prmoncalc(localtimestamp(0))", "",
         "你沒有執行「月結作業」的權限,請聯系系統管理員......", "你没有执行「月结作业」的权限,请联系系统管理员......",
         "You have no right to run Month-End Closing; please ask the administrator......"},
        {"something else the server refuses", "amy", "create table planted (a int)", "",
         "你沒有執行此操作的權限,請聯系系統管理員......", "你没有执行此操作的权限,请联系系统管理员......",
         "You have no right to do this; please ask the administrator......"},
    };
    // (the clerks may run the closing: its window checks the right, the server too)
    db.exec("revoke execute on function prmoncalc(timestamp) from \"" + db.name() + ":clerks\"");
    for (const Case& c : cases) {
        // A fresh login for each case, so that nothing a refused statement leaves on a connection
        // reaches the next one.
        const std::unique_ptr<db::Connection> connection = clerk(QString::fromLatin1(c.user));
        // Declared after the connection, to which it holds a plain pointer, and so destroyed
        // before it.
        TestDataModule module;
        module.connection = connection.get();
        try {
            db::Command(connection.get(), QString::fromUtf8(c.statement)).execute();
            // Records the failure without ending the test, so the remaining cases still run.
            ADD_FAILURE() << c.what << ": the server took it";
            continue;
        } catch (const db::Error& error) {
            // One caught error is worded three times. The language is read when the text is shown,
            // not when the error is raised, so switching it between the calls is enough.
            for (const auto& [language, expected] : {std::pair{"lgmudle", c.traditional}, std::pair{"lgsimp", c.simplified},
                                                     std::pair{"lgenglish", c.english}}) {
                SCOPED_TRACE(std::string(c.what) + " " + language);
                setLanguage(QString::fromLatin1(language));
                EXPECT_EQ(ShownErrorText(error, QString::fromLatin1(c.form)).toStdString(), expected);
            }
        }
    }
}

// Errors that are no refusal keep their own text.
TEST_F(ServerRefusal, AnyOtherErrorKeepsItsText)
{
    // The module and a language are set up as in the refusal test, so the unchanged text is due to
    // the kind of error and not to a lookup that could not run.
    TestDataModule module;
    module.connection = &conn;
    setLanguage(QStringLiteral("lgenglish"));
    try {
        db::Command(&conn, QStringLiteral("select * from no_such_table")).execute();
        ADD_FAILURE() << "the server took it";
    } catch (const db::Error& error) {
        // A missing table is reported with a different SQLSTATE from a missing right, so the
        // server's message passes through.
        EXPECT_EQ(ShownErrorText(error), error.message());
    }
    // Exceptions that did not come from the database are accepted too and show their what() text.
    EXPECT_EQ(ShownErrorText(std::runtime_error("plain")), QStringLiteral("plain"));
}
