/*
 * Exercises the data set actions, which refresh, find, export, add computed columns, edit field
 * properties and show linked data, against one small query on a table of the test's own. Each test
 * points an action at a data source, calls update where the enabled state matters, and then
 * execute. Actions that open a dialog block until it closes, so a script of steps is queued
 * beforehand and answers the forms in order. Results are checked in the reopened query and in the
 * tables where the settings are stored, such as SysFont and SysCustDefineField.
 */
#include "closingfixture.h"

#include "datasetactions.h"
#include "tf_custdefinefields.h"
#include "tf_field.h"
#include "tf_linkform.h"
#include "tvqadoquery.h"
#include "tvqdbgrid.h"

#include "actionclasses.h"
#include "tf_sysmask.h"

#include "field.h"
#include "passwordhash.h"
#include "tbitbtn.h"
#include "tcolumn.h"
#include "tdatasource.h"
#include "tdbgrid.h"
#include "tedit.h"
#include "tform.h"
#include "tlistbox.h"
#include "tmaskedit.h"
#include "tvqcolorbutton.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Serves both the registration test and the clean-up. A class that is registered but not listed
// here would stay registered after the test.
const char* const kClasses[] = {"Trefrishaction", "Tprintaction", "TFindaction",       "TFielteraction",
                                "Tzqaction",      "TcustDeffield", "TshowDetailData",  "TExportExcel",
                                "Tcolvisibleaction", "Tzqspfieldaction"};

// Holds one open query with its source, both owned by the window. As a member of this class the
// window is destroyed before the data module in the base class, so the query goes before the
// connection it uses.
class DataSetActions : public closing_test::ClientFixture {
protected:
    void SetUp() override
    {
        ClientFixture::SetUp();
        RegisterDataSetActions();
        // The rows are chosen for their gaps: C3 has no quantity, which shows how null is counted,
        // and A1 and D4 have no parts, while B2 has two.
        database.exec("create table ac_line (code varchar(10) primary key, qty numeric(14,3), price numeric(14,4));"
                      "insert into ac_line values ('A1',2,1.5),('B2',3,10),('C3',null,4),('D4',5,2);"
                      "create table ac_part (code varchar(10), part varchar(10));"
                      "insert into ac_part values ('B2','bolt'),('B2','nut'),('C3','pin');");
        query = new TVqADOQuery(&window, &module.SysConnect);
        query->setObjectName(QStringLiteral("q_brow"));
        // The form name and the table name together are the key of the query's captions and column
        // settings in SysFont, so the tests look there for fAcList and q_brow.
        query->SetFontName(QStringLiteral("fAcList"));
        query->SetTableName(QStringLiteral("q_brow"));
        query->SetCommandText(QStringLiteral("select code,qty,price from ac_line order by code"));
        query->SetBeWhere(query->CommandText());
        // The two user names have different effects below: without the first the query adds no
        // computed columns itself, without the second the computed column action is disabled.
        query->SetUserName(QStringLiteral("admin"));
        query->SetCurUser(QStringLiteral("admin"));
        // Computed columns are stored under this id together with the user, so the tests look in
        // SysCustDefineField for admin and 8801.
        query->SetSqlId(QStringLiteral("8801"));
        query->setLockType(db::LockType::BatchOptimistic);
        source = new TDataSource(&window, query);
        query->open();
    }

    // The registered classes outlive the fixture, so they are taken out again for the tests that
    // follow.
    void TearDown() override
    {
        for (const char* name : kClasses)
            UnregisterActionClass(QString::fromLatin1(name));
    }

    QStringList fieldNames() const { return query->fieldNames(); }

    TForm window;
    TVqADOQuery* query = nullptr;
    TDataSource* source = nullptr;
};

} // namespace

TEST_F(DataSetActions, EveryClassOfTheListIsRegisteredAndNoLongerAPlaceholder)
{
    QObject owner;
    for (const char* name : kClasses) {
        SCOPED_TRACE(name);
        // The name goes through the same lookup by text that a caller of the registry would use.
        // The result must be a real data set action, not the placeholder, and is handed to an
        // owner.
        TAction* action = CreateAction(QString::fromLatin1(name), &owner);
        ASSERT_NE(action, nullptr);
        EXPECT_FALSE(IsPlaceholderAction(action));
        EXPECT_NE(dynamic_cast<TDataSetAction*>(action), nullptr);
    }
}

TEST_F(DataSetActions, EnabledStatesFollowTheTarget)
{
    Trefrishaction refresh;
    TFindaction find;
    TExportExcel excel;
    TshowDetailData detail;
    Tcolvisibleaction columns;
    // The columns action is left out on purpose, to show below that it is enabled without a
    // target.
    for (TDataSetAction* action : std::initializer_list<TDataSetAction*>{&refresh, &find, &excel, &detail})
        action->setDataSource(source);
    // The enabled state is worked out in update, so the helper runs it first; otherwise a check
    // would see the result for an earlier state of the query.
    auto enabled = [](TDataSetAction& action) {
        action.update();
        return action.isEnabled();
    };
    EXPECT_TRUE(enabled(refresh));
    EXPECT_TRUE(enabled(find));
    EXPECT_TRUE(enabled(excel));
    EXPECT_FALSE(enabled(detail)) << "no linked statement";
    query->SetLinkSql(QStringLiteral("select part from ac_part where code=:code"));
    EXPECT_TRUE(enabled(detail));
    EXPECT_TRUE(enabled(columns)) << "always, also without any target";

    // computed columns are kept per user and statement id: without both there is nowhere to keep them
    TcustDeffield custom;
    custom.setDataSource(source);
    EXPECT_TRUE(enabled(custom));
    // An empty id and one that is not a number both switch the action off.
    for (const char* id : {"", "x1"}) {
        query->SetSqlId(QString::fromLatin1(id));
        EXPECT_FALSE(enabled(custom)) << id;
    }
    // The valid id is put back first, so that the missing user alone is the reason for the next
    // refusal.
    query->SetSqlId(QStringLiteral("8801"));
    query->SetCurUser(QString());
    EXPECT_FALSE(enabled(custom));
    query->SetCurUser(QStringLiteral("admin"));

    query->edit();
    EXPECT_FALSE(enabled(refresh)) << "refresh only while browsing";
    query->cancel();

    // a plain data set is no query of the toolkit: the query tools stay off
    db::Query plain(&module.SysConnect);
    // The plain query is open and has a field, so its class is what keeps the export off. Find
    // works on it all the same.
    plain.setSql(QStringLiteral("select code from ac_line"));
    plain.open();
    TDataSource plainSource(nullptr, &plain);
    excel.setDataSource(&plainSource);
    find.setDataSource(&plainSource);
    EXPECT_FALSE(enabled(excel));
    EXPECT_TRUE(enabled(find));

    // Closing takes away the browsing state that refresh needs.
    query->close();
    EXPECT_FALSE(enabled(refresh));
}

TEST_F(DataSetActions, RefreshDropsTheClientFilterAndStaysOnTheRecord)
{
    // Keeps B2 with 3 and D4 with 5. A1 with 2 fails the comparison and C3 has no quantity to
    // compare, which leaves two rows.
    query->setFilter(QStringLiteral("qty > 2"));
    query->setFiltered(true);
    ASSERT_EQ(query->recordCount(), 2);
    // D4 is second among the filtered rows but fourth in the full list. Staying on it therefore
    // means finding the record again, since returning to position 2 would land on B2.
    ASSERT_TRUE(query->locate(QStringLiteral("code"), QStringLiteral("D4")));
    // Changed behind the open query, so that 99 can appear only if refresh reads from the server.
    database.exec("update ac_line set price = 99 where code = 'D4'");

    Trefrishaction refresh;
    refresh.setDataSource(source);
    refresh.update();
    ASSERT_TRUE(refresh.execute());
    EXPECT_TRUE(query->filter().isEmpty());
    EXPECT_EQ(query->recordCount(), 4);
    EXPECT_EQ(query->fieldByName(QStringLiteral("code"))->asString(), QStringLiteral("D4"));
    EXPECT_EQ(query->fieldByName(QStringLiteral("price"))->value().toDouble(), 99.0);
}

TEST_F(DataSetActions, AComputedColumnIsAddedToTheListWithItsCaption)
{
    TcustDeffield action;
    action.setDataSource(source);
    // The steps must be queued before execute, which opens the dialog and returns after it is
    // closed.
    support::ModalScript script;
    script.then([](TForm& form) {
        auto& dialog = static_cast<Tf_CustDefineFields&>(form);
        // The list offers qty and price but not code, which is a text column. The terms are looked
        // up by name because AddTerm takes a position in this list.
        const QStringList offered = dialog.lbsf->items();
        EXPECT_EQ(offered, (QStringList{QStringLiteral("qty"), QStringLiteral("price")})) << "numbers only";
        dialog.AddTerm(int(offered.indexOf(QStringLiteral("qty"))));
        dialog.btTimes->click();
        dialog.AddTerm(int(offered.indexOf(QStringLiteral("price"))));
        dialog.edegname->setText(QStringLiteral("amount"));
        dialog.edchname->setText(QStringLiteral("金額"));
        dialog.btAdd->click();
        dialog.btOk->click();
    });
    action.update();
    ASSERT_TRUE(action.isEnabled());
    ASSERT_TRUE(action.execute());
    ASSERT_TRUE(query->isActive());
    // The field is looked up after execute, since the action reopens the query with a new set of
    // fields. The pointer is then read again after each locate and gives the value of the row
    // reached.
    db::Field* amount = query->findField(QStringLiteral("amount"));
    ASSERT_NE(amount, nullptr) << query->CommandText().toStdString();
    EXPECT_EQ(amount->displayLabel(), QStringLiteral("金額"));
    EXPECT_TRUE(query->IsReadOnlyField(QStringLiteral("amount")));
    ASSERT_TRUE(query->locate(QStringLiteral("code"), QStringLiteral("B2")));
    // 3 times 10 for B2. For C3 the missing quantity becomes 0 through isnull, and 0 times 4 gives
    // 0 where plain SQL would give null.
    EXPECT_DOUBLE_EQ(amount->value().toDouble(), 30.0);
    ASSERT_TRUE(query->locate(QStringLiteral("code"), QStringLiteral("C3")));
    EXPECT_DOUBLE_EQ(amount->value().toDouble(), 0.0) << "a missing quantity counts as 0";
    EXPECT_EQ(scalar("select CustorEhStr from SysCustDefineField where usercode='admin' and sqlid=8801"),
              "amount=isnull(qty,0)*isnull(price,0)");
    // The Y in front of the caption is the stored read-only flag, matching IsReadOnlyField above.
    EXPECT_EQ(scalar("select readonly || fieldcaption from SysFont where formname='fAcList' and tablename='q_brow' "
                     "and fieldname='amount'"),
              "Y金額");
}

// The items form a list of name=formula separated by commas, yet a formula may hold commas itself.
// Those inside brackets or quotes must not split it: isnull(qty,0) and 'a,b' stay whole, and the
// last case gives two columns, not more.
TEST(CustomFieldStatements, FormulasKeepTheirCommas)
{
    // The texts are compared exactly, blanks included. With no items the statement still comes
    // back rebuilt, with Select and two blanks; otherwise each formula goes in before from, with
    // its name after AS.
    const struct {
        const char* items;
        const char* statement;
    } cases[] = {
        {"", "Select  * from poline where po_no=:po_no order by line_no"},
        {"amount=isnull(qty,0)*isnull(price,0)",
         "Select  * ,isnull(qty,0)*isnull(price,0) AS amount  from poline where po_no=:po_no order by line_no"},
        {"amount=isnull(qty,0)*isnull(price,0),half=coalesce(note,'a,b')",
         "Select  * ,isnull(qty,0)*isnull(price,0) AS amount,coalesce(note,'a,b') AS half  from poline where "
         "po_no=:po_no order by line_no"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CustomFieldStatement(QStringLiteral("select * from poline where po_no=:po_no order by line_no"),
                                       QString::fromUtf8(c.items)),
                  QString::fromUtf8(c.statement))
            << c.items;
}

// With the user name emptied, the computed columns can come only from the statement the action
// itself builds. The current user is still set, so the action has a place to store them.
TEST_F(DataSetActions, TheRebuiltStatementOpensAlsoWhereTheQueryAddsNoColumnsItself)
{
    // a list without a user name (as the lines of an entry window were) opens the action's own
    // statement: two formulas with commas inside
    query->SetUserName(QString());
    TcustDeffield action;
    action.setDataSource(source);
    support::ModalScript script;
    script.then([](TForm& form) {
        auto& dialog = static_cast<Tf_CustDefineFields&>(form);
        // Two formulas over the same terms, qty and price, that differ only in the operator. For
        // B2 they give 3 * 10 = 30 and 3 + 10 = 13, so a mix-up of the two columns would show.
        for (const char* op : {"*", "+"}) {
            // Empties the formula left from the previous round; otherwise the second one would
            // continue the first.
            dialog.ClearFormula();
            dialog.AddTerm(0);
            dialog.AddOperator(QString::fromLatin1(op));
            dialog.AddTerm(1);
            dialog.edegname->setText(op == std::string("*") ? QStringLiteral("amount") : QStringLiteral("total"));
            dialog.edchname->setText(op == std::string("*") ? QStringLiteral("金額") : QStringLiteral("合計"));
            dialog.btAdd->click();
        }
        dialog.btOk->click();
    });
    ASSERT_TRUE(action.execute());
    EXPECT_TRUE(prompts.shown().isEmpty()) << prompts.lastText().toStdString();
    ASSERT_TRUE(query->isActive());
    ASSERT_TRUE(query->locate(QStringLiteral("code"), QStringLiteral("B2")));
    ASSERT_NE(query->findField(QStringLiteral("total")), nullptr) << query->CommandText().toStdString();
    EXPECT_DOUBLE_EQ(query->fieldByName(QStringLiteral("amount"))->value().toDouble(), 30.0);
    EXPECT_DOUBLE_EQ(query->fieldByName(QStringLiteral("total"))->value().toDouble(), 13.0);
}

TEST_F(DataSetActions, AFormulaTheServerRefusesIsReportedAndTheListReopensWithoutIt)
{
    // a stored formula over a column the statement lacks (the grid shows it as stored)
    database.exec("insert into SysCustDefineField (usercode, sqlid, CustorStr, CustorChStr, CustorEhStr, CustorStrCap) "
                  "values ('admin', 8801, 'bad', '壞=x', 'bad=isnull(nosuch,0)*2', '壞')");
    // The faulty formula was stored after the query had been opened in SetUp, so the open list
    // does not contain it yet; it first comes into play through the dialog.
    TcustDeffield action;
    action.setDataSource(source);
    support::ModalScript script;
    script.then([](TForm& form) {
        auto& dialog = static_cast<Tf_CustDefineFields&>(form);
        EXPECT_EQ(dialog.lbdf->items(), QStringList{QStringLiteral("壞")});
        // the dialog does not store what the server refuses: the user deletes it
        EXPECT_FALSE(dialog.OkClick());
        // DeleteClick works on the selected entry, so the only one is selected first. OK is
        // pressed again afterwards, as the refused attempt left the dialog open.
        dialog.lbdf->setItemIndex(0);
        dialog.DeleteClick();
        dialog.btOk->click();
    });
    ASSERT_TRUE(action.execute());
    ASSERT_FALSE(prompts.shown().isEmpty());
    // Counts the messages that mention the missing column. OK is tried twice, but only the first
    // attempt still contains the formula, so one message is expected.
    EXPECT_EQ(prompts.texts().filter(QStringLiteral("nosuch")).size(), 1) << "reported once";
    EXPECT_TRUE(query->isActive());
    // The three original columns and all four rows are back, so the refused formula left nothing
    // behind in the statement.
    EXPECT_EQ(fieldNames(), (QStringList{QStringLiteral("code"), QStringLiteral("qty"), QStringLiteral("price")}));
    EXPECT_EQ(query->recordCount(), 4);
    EXPECT_EQ(query->SqlId(), QStringLiteral("8801"));
    // Deleting the last formula must remove the stored row altogether, not leave one with empty
    // texts.
    EXPECT_EQ(scalar("select count(*) from SysCustDefineField where usercode='admin' and sqlid=8801"), "0")
        << "mended from the dialog";
}

TEST_F(DataSetActions, FieldPropertiesOpenRestrictedWithoutPasswordOrInFullAfterTheAdministratorCheck)
{
    const QString key = QStringLiteral("System\\CurrentControlSet\\SERVICES\\Language");
    core::Registry config(core::RegistryRoot::CurrentConfig);
    Tzqaction action;
    action.setDataSource(source);

    // With N in the registry the editor opens without a password but restricted: every grid column
    // is read-only except VisibleWidth.
    config.writeString(key, QStringLiteral("cbuser"), QStringLiteral("N"));
    {
        // Each block has a script of its own, so its captions list just the forms opened by that
        // one execute.
        support::ModalScript script;
        script.then([](TForm& form) {
            auto& editor = static_cast<Tf_field&>(form);
            EXPECT_FALSE(editor.FullEdit());
            for (TColumn* column : editor.DBGrid1->columns())
                EXPECT_EQ(column->readOnly(), column->fieldName() != QLatin1String("VisibleWidth")) << column->fieldName().toStdString();
            editor.BitBtn1->click();
        });
        ASSERT_TRUE(action.execute());
        EXPECT_EQ(script.captions(), QStringList{QStringLiteral("字段定義器")});
    }

    // otherwise the administrator password comes first; refused, nothing opens
    config.writeString(key, QStringLiteral("cbuser"), QStringLiteral("Y"));
    database.exec("update SysInf set admin = 'not-a-hash'");
    {
        support::ModalScript script;
        // The password form is cancelled. The single caption recorded shows that the editor did
        // not follow, although execute still returns true.
        script.then([](TForm& form) { static_cast<TF_sysMask&>(form).BtCancel->click(); });
        ASSERT_TRUE(action.execute());
        EXPECT_EQ(script.captions().size(), 1);
    }

    // accepted: the editor opens in full; a caption renamed and a column hidden for everyone
    database.exec("update SysInf set admin = '" + core::hashPassword(QStringLiteral("BOSS")).toStdString() + "'");
    {
        support::ModalScript script;
        script.then([](TForm& form) {
            auto& mask = static_cast<TF_sysMask&>(form);
            // The stored hash is that of BOSS while boss is typed, so the check has to ignore the
            // case of the input.
            mask.SysMe->setText(QStringLiteral("boss"));
            mask.BtOk->click();
        });
        // Steps are used up in order, one for each form: the password form takes the first and the
        // editor this one.
        script.then([](TForm& form) {
            auto& editor = static_cast<Tf_field&>(form);
            EXPECT_TRUE(editor.FullEdit());
            ASSERT_TRUE(editor.q_field->locate(QStringLiteral("fieldname"), QStringLiteral("qty")));
            editor.q_field->edit();
            editor.q_field->fieldByName(QStringLiteral("fieldcaption"))->setValue(QStringLiteral("數量"));
            // Y in this column means hidden, as the last check of the test shows. That is the
            // reverse of SysDbColVisible, where N hides a column.
            editor.q_field->fieldByName(QStringLiteral("visible"))->setValue(QStringLiteral("Y"));
            editor.q_field->post();
            EXPECT_TRUE(editor.ReplaceClick());
            editor.BitBtn1->click();
        });
        ASSERT_TRUE(action.execute());
        EXPECT_EQ(script.captions().size(), 2);
    }
    EXPECT_EQ(scalar("select fieldcaption || visible from SysFont where formname='fAcList' and tablename='q_brow' "
                     "and fieldname='qty'"),
              "數量Y");
    // Captions and visibility are taken from SysFont when the query opens, so it has to be
    // reopened before they are checked.
    query->close();
    query->open();
    EXPECT_EQ(query->fieldByName(QStringLiteral("qty"))->displayLabel(), QStringLiteral("數量"));
    EXPECT_FALSE(query->fieldByName(QStringLiteral("qty"))->isVisible());
}

// The first two cases use the same statement on different records, so the parts can differ only
// through the :code parameter: bolt and nut for B2, nothing for A1. The third names a table that
// does not exist and must end like an empty result.
TEST_F(DataSetActions, LinkedDetailDataFollowTheCurrentRecordAndABadStatementShowsAnEmptyGrid)
{
    TshowDetailData action;
    action.setDataSource(source);
    const struct {
        const char* linkSql;
        const char* code;
        QStringList parts;
    } cases[] = {
        {"select part from ac_part where code=:code order by part", "B2", {QStringLiteral("bolt"), QStringLiteral("nut")}},
        {"select part from ac_part where code=:code order by part", "A1", {}},
        {"select part from no_such_table where code=:code", "B2", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.linkSql);
        query->SetLinkSql(QString::fromLatin1(c.linkSql));
        // The linked statement takes :code from the record the list is on, so the move must come
        // before execute.
        ASSERT_TRUE(query->locate(QStringLiteral("code"), QString::fromLatin1(c.code)));
        QStringList parts;
        QString fontName;
        support::ModalScript script;
        // The form's contents are copied into locals while it is open, because they are compared
        // after execute, when the dialog has been closed.
        script.then([&](TForm& form) {
            auto& linked = static_cast<Tf_linkform&>(form);
            fontName = linked.Q_d->FontName();
            EXPECT_TRUE(linked.dbgd->readOnly());
            // The failing statement leaves the linked query closed, and there are then no records
            // to walk through.
            if (linked.Q_d->isActive())
                for (linked.Q_d->first(); !linked.Q_d->eof(); linked.Q_d->next())
                    parts << linked.Q_d->fieldByName(QStringLiteral("part"))->asString();
            linked.CANCEL->click();
        });
        ASSERT_TRUE(action.execute());
        EXPECT_EQ(script.captions(), QStringList{QStringLiteral("Show Detail Data")});
        EXPECT_EQ(parts, c.parts);
        // The linked data has a settings name of its own, the list's fAcList with a leading d,
        // which keeps its captions apart from those of the list.
        EXPECT_EQ(fontName, QStringLiteral("dfAcList"));
    }
    EXPECT_TRUE(prompts.shown().isEmpty()) << "open errors of the linked statement are swallowed";
}
