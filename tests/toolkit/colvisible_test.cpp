/*
 * Tests the column-visibility panel TcolPop alone and inside its dialog Tf_colvisible. The panel
 * tests feed it queries of integer constants and check box geometry and state. The dialog tests
 * build a real table, a query with caption settings and a grid, then drive the dialog through its
 * buttons from a modal script step. They follow the ticks to three targets: the grid's columns on
 * OK, the query's fields on preview, and the user's rows in SysDbColVisible on save.
 */
#include "tcolpop.h"
#include "tf_colvisible.h"
#include "tvqadoquery.h"
#include "tvqdbgrid.h"

#include "toolkitfixture.h"

#include "field.h"
#include "tbitbtn.h"
#include "tcheckbox.h"
#include "tcolumn.h"
#include "tdatasource.h"

#include <gtest/gtest.h>

namespace {

class ToolkitColumns : public toolkit_test::DatabaseFixture {
protected:
    // an open query of n integer columns f0 .. f(n-1)
    std::unique_ptr<db::Query> columnsQuery(int n)
    {
        QStringList items;
        for (int i = 0; i < n; ++i)
            items << QStringLiteral("%1 as f%1").arg(i);
        auto query = std::make_unique<db::Query>(&conn);
        query->setSql(QStringLiteral("select ") + items.join(QLatin1Char(',')));
        query->open();
        return query;
    }
};

// Thirteen boxes a column, 97 by 17 pixels with a step of 100 where the captions' fonts fit;
// where they need more, every box takes the largest need and the steps grow with it.
TEST_F(ToolkitColumns, PanelLaysOutThirteenBoxesPerColumn)
{
    // 13 and 14 sit on either side of the column break, and 27 is two full columns plus one box,
    // hence three columns.
    const struct {
        int fields;
        int columns;
    } cases[] = {{3, 1}, {13, 1}, {14, 2}, {27, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fields);
        auto query = columnsQuery(c.fields);
        TcolPop pop;
        pop.SetDataSet(query.get());
        ASSERT_EQ(pop.Boxes().size(), c.fields);
        // The expected box size is worked out as the panel should do it: the designed 97 by 17,
        // raised to the largest size hint, so the checks hold with whatever fonts the machine has.
        int w = 97;
        int h = 17;
        for (const TCheckBox* box : pop.Boxes()) {
            w = qMax(w, box->sizeHint().width());
            h = qMax(h, box->sizeHint().height());
        }
        const int rows = qMin(c.fields, 13);
        // With 14 fields at the designed sizes this is 1 * 100 + 97 + 23 = 220 wide and 13 * 17 +
        // 20 = 241 high; with 3 fields the height is 17 * 3 + 3 = 54.
        EXPECT_EQ(pop.width(), (c.columns - 1) * (w + 3) + w + 23);
        EXPECT_EQ(pop.height(), c.fields >= 14 ? 13 * h + 20 : h * rows + 3);
        if (w == 97 && h == 17) { // the designed sizes
            EXPECT_EQ(pop.size(), QSize((c.columns - 1) * 100 + 120, c.fields >= 14 ? 241 : 17 * rows + 3));
        }
        const TCheckBox* last = pop.Boxes().last();
        const int i = c.fields - 1;
        // Boxes run down a column first: index 13 is column 1, row 0, so at the designed sizes it
        // starts at x = 105, y = 2.
        EXPECT_EQ(last->geometry(), QRect((i / 13) * (w + 3) + 5, (i % 13) * h + 2, w, h));
        EXPECT_EQ(last->objectName(), QStringLiteral("f%1").arg(i));
        for (const TCheckBox* box : pop.Boxes())
            EXPECT_GE(box->width(), box->sizeHint().width()) << "a caption is cut";
    }
}

TEST_F(ToolkitColumns, HiddenFieldsShowAsUntickedDisabledBoxes)
{
    auto query = columnsQuery(3);
    query->field(0)->setDisplayLabel(QStringLiteral("編號"));
    query->field(1)->setVisible(false);
    TcolPop pop;
    pop.SetDataSet(query.get());
    const QList<TCheckBox*>& boxes = pop.Boxes();
    EXPECT_EQ(boxes[0]->caption(), QStringLiteral("編號"));
    EXPECT_EQ(boxes[0]->hint(), QStringLiteral("編號"));
    EXPECT_TRUE(boxes[0]->isChecked() && boxes[0]->isEnabled());
    EXPECT_FALSE(boxes[1]->isChecked());
    EXPECT_FALSE(boxes[1]->isEnabled());

    // The temporary query is destroyed at the end of this statement, so from here on only the
    // boxes may be examined.
    pop.SetDataSet(columnsQuery(1).get()); // building again replaces the boxes
    EXPECT_EQ(pop.Boxes().size(), 1);
    // Boxes merely waiting for deleteLater would still be children, so one child means the three
    // old ones left the panel at once.
    EXPECT_EQ(pop.findChildren<TCheckBox*>().size(), 1);
}

// Sets up the dialog over a grid whose query has one field, price, hidden by its SysFont row. Box,
// column and field positions all follow the select list: code 0, name 1, qty 2, price 3.
class ToolkitColumnDialog : public ToolkitColumns {
protected:
    void SetUp() override
    {
        ToolkitColumns::SetUp();
        db.exec("create table toolkit_item (code char10 primary key, name char30, qty integer, price numeric(12,2));"
                "insert into toolkit_item values ('A1','Bolt',10,1.5);"
                "insert into SysFont (formname,tablename,fieldname,fieldcaption,visible) values"
                " ('ftk_item','Q_brow','price','單價','Y')");
        module.connection = &conn;
        module.user = QStringLiteral("amy");

        query = new TVqADOQuery(&owner, &conn);
        query->setObjectName(QStringLiteral("Q_brow"));
        query->SetCommandText(QStringLiteral("select code,name,qty,price from toolkit_item"));
        // Font name and table name must equal formname and tablename of the SysFont row above, and
        // are set before open() so that the row takes effect there.
        query->SetFontName(QStringLiteral("ftk_item"));
        query->SetTableName(QStringLiteral("Q_brow"));
        query->open();
        source = new TDataSource(&owner, query);
        grid = std::make_unique<TVqdbgrid>();
        grid->setDataSource(source);
        dialog = std::make_unique<Tf_colvisible>();
        dialog->colPop()->SetDbGrid(grid.get());
        dialog->colPop()->SetDataSet(query);
        dialog->SetFormName(QStringLiteral("ftk_item"));
    }

    void TearDown() override
    {
        // The dialog goes before the grid it points to; the query and data source belong to owner
        // and outlive both.
        dialog.reset();
        grid.reset();
        ToolkitColumns::TearDown();
    }

    QList<bool> ticks() const
    {
        QList<bool> result;
        for (const TCheckBox* box : dialog->colPop()->Boxes())
            result << box->isChecked();
        return result;
    }

    // Amy's saved settings as one string in field-name order, such as code=N,name=Y, so that other
    // users' rows do not show.
    std::string savedRows() const
    {
        return db.scalar("select string_agg(trim(fieldname)||'='||visible, ',' order by fieldname) from SysDbColVisible"
                         " where formname='ftk_item' and usercode='amy'");
    }

    toolkit_test::TestDataModule module;
    QObject owner;
    TVqADOQuery* query = nullptr;
    TDataSource* source = nullptr;
    std::unique_ptr<TVqdbgrid> grid;
    std::unique_ptr<Tf_colvisible> dialog;
};

TEST_F(ToolkitColumnDialog, ShowsTheGridsColumnsAndAppliesTheTicksByPosition)
{
    // Hidden after SetUp has built the boxes, so the second tick being off in onShow proves that
    // the dialog takes the grid's state over by the time it is shown.
    grid->columnByField(QStringLiteral("name"))->setVisible(false);
    QList<bool> onShow, afterSelectAll, afterClear;
    support::ModalScript script;
    script.then([&](TForm&) {
        onShow = ticks();
        dialog->BitBtn3->click(); // 全選
        afterSelectAll = ticks();
        dialog->BitBtn4->click(); // 清除
        afterClear = ticks();
        dialog->colPop()->Boxes()[1]->setChecked(true);
        dialog->BitBtn1->click(); // 確定
    });
    EXPECT_EQ(dialog->showModal(), ui::mrOk);
    EXPECT_EQ(dialog->caption(), QStringLiteral("列顯示屬性設置"));
    EXPECT_EQ(onShow, (QList<bool>{true, false, true, false}));
    EXPECT_EQ(afterSelectAll, (QList<bool>{true, true, true, false})) << "the field hidden by SysFont stays off";
    EXPECT_EQ(afterClear, (QList<bool>{false, false, false, false}));
    QList<bool> visible;
    for (TColumn* column : grid->columns())
        visible << column->visible();
    // Only box 1 was ticked before OK, so only column 1, name, is visible.
    EXPECT_EQ(visible, (QList<bool>{false, true, false, false}));
}

TEST_F(ToolkitColumnDialog, PreviewSetsTheFieldsVisibility)
{
    dialog->colPop()->Boxes()[0]->setChecked(false);
    dialog->Preview();
    EXPECT_FALSE(query->fieldByName(QStringLiteral("code"))->isVisible());
    EXPECT_TRUE(query->fieldByName(QStringLiteral("name"))->isVisible());
    // Price was never touched here: its box starts unticked because of SysFont, and the preview
    // keeps it hidden.
    EXPECT_FALSE(query->fieldByName(QStringLiteral("price"))->isVisible());
}

TEST_F(ToolkitColumnDialog, SavesTheLoggedInUsersDefaultAndUpdatesItLater)
{
    ASSERT_EQ(dialog->UserCode(), QStringLiteral("amy"));
    // Another user's row for the same form, which amy's saves must leave alone.
    db.exec("insert into SysDbColVisible values ('ftk_item','ben','code','N')");
    support::ModalScript script;
    script.then([&](TForm&) {
        dialog->BitBtn5->click();
        EXPECT_TRUE(dialog->isVisible()) << "saving keeps the dialog open";
        dialog->colPop()->Boxes()[0]->setChecked(false);
        dialog->colPop()->Boxes()[2]->setChecked(false);
        dialog->BitBtn5->click();
        dialog->BitBtn2->click(); // 關閉
    });
    dialog->showModal();
    EXPECT_EQ(savedRows(), "code=N,name=Y,price=N,qty=N");
    // Four rows for amy and one for ben: the second save replaced amy's values instead of adding
    // four more rows.
    EXPECT_EQ(db.scalar("select count(*) from SysDbColVisible"), "5");
}

} // namespace

TEST_F(ToolkitColumnDialog, ADefaultThatCannotBeSavedLeavesTheCallersTransactionUsable)
{
    // PostgreSQL refuses further statements in a transaction once one has failed. The edit below
    // can only commit if SaveDefault keeps its own failure out of the caller's transaction.
    db.exec("drop table SysDbColVisible");
    query->setLockType(db::LockType::BatchOptimistic);
    conn.beginTrans();
    dialog->SaveDefault(); // the table is missing: nothing saved, nothing said
    query->first();
    query->edit();
    query->fieldByName(QStringLiteral("qty"))->setValue(99);
    query->post();
    // In batch mode post() keeps the change locally, and this call sends it inside the open
    // transaction.
    query->updateBatch();
    conn.commitTrans();
    EXPECT_EQ(db.scalar("select qty from toolkit_item where code = 'A1'"), "99");
}
