#include "uidbfixture.h"

#include "datasetmodel.h"
#include "ellipsiseditor.h"
#include "error.h"
#include "tcolumn.h"
#include "tdbgrid.h"
#include "tapplication.h"
#include "tedit.h"
#include "taction.h"
#include "ttoolbutton.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLineEdit>
#include <QToolButton>

#include <limits>

class UiGrid : public UiDbFixture {
protected:
    UiGrid()
    {
        grid = new TDBGrid(form.client());
        grid->setGeometry(0, 0, 780, 500);
        grid->setDataSource(source);
    }

    QRect cellRect(int row, int column) const { return grid->visualRect(grid->model()->index(row, column)); }
    void clickRow(int row, Qt::KeyboardModifiers mods = {})
    {
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, mods, cellRect(row, 1).center());
    }
    QString cell(int row, int column) const { return grid->model()->index(row, column).data().toString(); }

    TDBGrid* grid = nullptr;
};

TEST_F(UiGrid, ColumnsFollowTheFieldsWithoutReadingRows)
{
    query->open();
    showForm();
    ASSERT_EQ(grid->columnCount(), 6);
    EXPECT_EQ(grid->model()->rowCount(), 4);
    EXPECT_EQ(cell(1, 1), QStringLiteral("nut"));
    EXPECT_EQ(cell(2, 4), QString()); // null boolean
    EXPECT_EQ(cell(0, 4), QStringLiteral("True"));
    const QFontMetrics fm(grid->font());
    const int digit = fm.horizontalAdvance(QLatin1Char('0'));
    field("name")->setDisplayWidth(20);
    EXPECT_EQ(grid->horizontalHeader()->sectionSize(1), 20 * digit + 4);
    // a width out of all measure (a mistyped field property) is bounded, never wrapped around
    for (const int width : {std::numeric_limits<int>::max(), db::Field::MaxDisplayWidth + 1, -5}) {
        SCOPED_TRACE(width);
        field("name")->setDisplayWidth(width);
        const int chars = width < 0 ? 0 : db::Field::MaxDisplayWidth;
        EXPECT_EQ(field("name")->displayWidth(), chars);
        EXPECT_EQ(grid->horizontalHeader()->sectionSize(1),
                  std::min(std::max(chars * digit + 4, fm.horizontalAdvance(grid->column(1)->title()) + 4), TColumn::MaxWidth));
    }
    grid->column(1)->setWidth(std::numeric_limits<int>::max());
    EXPECT_EQ(grid->horizontalHeader()->sectionSize(1), TColumn::MaxWidth);
    grid->column(1)->restoreDefaults();
    field("name")->setDisplayWidth(20);
    EXPECT_EQ(grid->horizontalHeader()->sectionSize(1), 20 * digit + 4);

    field("note")->setDisplayLabel(QStringLiteral("備註"));
    EXPECT_EQ(grid->model()->headerData(3, Qt::Horizontal).toString(), QStringLiteral("備註"));
    field("pic")->setVisible(false);
    EXPECT_TRUE(grid->isColumnHidden(5));
    grid->column(5)->setVisible(true); // the column's own setting wins
    EXPECT_FALSE(grid->isColumnHidden(5));

    // the grid's row is the data set's record, both ways
    query->setRecNo(3);
    EXPECT_EQ(grid->currentIndex().row(), 2);
    clickRow(1);
    EXPECT_EQ(query->recNo(), 2);
    EXPECT_EQ(grid->selectedField(), field("name"));
}

TEST_F(UiGrid, TheTitleRowGrowsWithItsTitlesAndTheIndicatorKeepsItsWidth)
{
    query->open();
    showForm();
    EXPECT_EQ(grid->verticalHeader()->width(), 14);
    field("note")->setDisplayLabel(QStringLiteral("備註"));
    QApplication::processEvents();
    const int top = grid->viewport()->y();
    // a title of two lines takes a taller title row; back to one line, the row shrinks again
    field("note")->setDisplayLabel(QStringLiteral("備註\n(內部)"));
    QApplication::processEvents();
    const int twoLines = grid->viewport()->y();
    EXPECT_GT(twoLines, top);
    field("note")->setDisplayLabel(QStringLiteral("備註"));
    QApplication::processEvents();
    EXPECT_EQ(grid->viewport()->y(), top);
    QFont larger = grid->font();
    larger.setPointSize(larger.pointSize() * 2);
    grid->setFont(larger);
    QApplication::processEvents();
    EXPECT_GT(grid->viewport()->y(), top);
    EXPECT_EQ(grid->verticalHeader()->width(), 14);
}

TEST_F(UiGrid, TitleClickAndCellDrawingHooks)
{
    query->open();
    QStringList clicked;
    grid->setOnTitleClick([&](TColumn* c) { clicked << c->fieldName(); });
    grid->setOnDrawColumnCell([&](TDBGrid* g, TDBGrid::DrawCell& cell) {
        db::DataSet* ds = g->dataSet();
        if (ds->value(cell.row, ds->fieldByName(QStringLiteral("qty"))->index()).toInt() > 10)
            cell.background = QColor(Qt::yellow);
    });
    showForm();
    const QHeaderView* header = grid->horizontalHeader();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(2) + 5, header->height() / 2));
    EXPECT_EQ(clicked, QStringList{QStringLiteral("qty")});

    grid->clearFocus();
    const QImage shot = grid->viewport()->grab().toImage();
    const QPoint big = cellRect(1, 3).topLeft() + QPoint(2, 2);   // nut, 12
    const QPoint small = cellRect(3, 3).topLeft() + QPoint(2, 2); // screw, 7
    EXPECT_EQ(shot.pixelColor(big), QColor(Qt::yellow));
    EXPECT_NE(shot.pixelColor(small), QColor(Qt::yellow));
}

TEST_F(UiGrid, MultiSelectGivesTheRowsAsBookmarks)
{
    grid->setOptions(grid->options() | TDBGrid::dgMultiSelect | TDBGrid::dgRowSelect);
    query->open();
    showForm();
    clickRow(2);
    clickRow(0, Qt::ControlModifier);
    clickRow(3, Qt::ControlModifier);
    clickRow(2, Qt::ControlModifier); // off again
    QList<db::Bookmark> rows = grid->selectedRows();
    ASSERT_EQ(rows.size(), 2);
    QStringList names;
    for (const db::Bookmark& b : rows) {
        ASSERT_TRUE(query->gotoBookmark(b));
        names << field("name")->asString();
    }
    EXPECT_EQ(names, (QStringList{QStringLiteral("bolt"), QStringLiteral("screw")}));

    // the selection is of records: it survives a sort
    query->setSort(QStringLiteral("name ASC"));
    EXPECT_EQ(grid->selectedRowCount(), 2);
    EXPECT_TRUE(grid->isRowSelected(query->rowOf(rows.first())));
    EXPECT_TRUE(grid->isRowSelected(query->rowOf(rows.last())));
    clickRow(1);
    EXPECT_EQ(grid->selectedRowCount(), 1);
}

TEST_F(UiGrid, EllipsisButtonAndPickListEditors)
{
    query->open();
    TColumn* name = grid->column(1);
    name->setButtonStyle(TColumn::cbsEllipsis);
    grid->column(3)->setPickList({QStringLiteral("steel"), QStringLiteral("brass")});
    int ellipsis = 0;
    grid->setOnEditButtonClick([&](TDBGrid*) { ++ellipsis; });
    showForm();

    const QModelIndex nameCell = grid->model()->index(0, 1);
    grid->setCurrentIndex(nameCell);
    grid->edit(nameCell);
    auto* editor = grid->findChild<ui::EllipsisEditor*>();
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->lineEdit()->text(), QStringLiteral("bolt"));
    EXPECT_EQ(editor->lineEdit()->maxLength(), 20); // the column's width, as in a plain cell
    editor->button()->click();
    EXPECT_EQ(ellipsis, 1);
    QTest::keyClick(grid, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(ellipsis, 2);

    const QModelIndex noteCell = grid->model()->index(1, 3);
    grid->setCurrentIndex(noteCell);
    grid->edit(noteCell);
    auto* combo = grid->findChild<QComboBox*>();
    ASSERT_TRUE(combo);
    EXPECT_EQ(combo->count(), 2);
    combo->setCurrentIndex(1);
    QTest::keyClick(combo, Qt::Key_Return);
    support::flushEvents();
    EXPECT_EQ(query->recNo(), 2);
    EXPECT_EQ(field("note")->asString(), QStringLiteral("brass"));
    EXPECT_EQ(query->state(), db::DataSetState::Edit);
}

TEST_F(UiGrid, EditingInTheGridPostsWhenTheRowChanges)
{
    query->open();
    showForm();
    grid->setFocus();
    const QModelIndex qty = grid->model()->index(0, 2);
    grid->setCurrentIndex(qty);
    grid->edit(qty);
    auto* line = grid->findChild<QLineEdit*>();
    ASSERT_TRUE(line);
    line->setText(QStringLiteral("99"));
    QTest::keyClick(line, Qt::Key_Return);
    support::flushEvents();
    EXPECT_EQ(query->state(), db::DataSetState::Edit);
    EXPECT_EQ(cell(0, 2), QStringLiteral("99"));
    QTest::keyClick(grid, Qt::Key_Down);
    EXPECT_EQ(query->state(), db::DataSetState::Browse);
    EXPECT_EQ(query->recNo(), 2);
    query->updateBatch();
    EXPECT_EQ(scalar("select qty from item where id = 1"), "99");

    // text the field refuses: a message, the record as it was, the text offered again
    const QModelIndex qty2 = grid->model()->index(1, 2);
    grid->setCurrentIndex(qty2);
    grid->edit(qty2);
    line = grid->findChild<QLineEdit*>();
    ASSERT_TRUE(line);
    line->setText(QStringLiteral("lots"));
    // Tab leaves the cell for the next one, but the clerk is brought back to the refused one
    QTest::keyClick(line, Qt::Key_Tab);
    QCoreApplication::processEvents();
    ASSERT_EQ(prompts.shown().size(), 1);
    EXPECT_EQ(prompts.lastText(), QStringLiteral("qty:「lots」不是有效的整數,請重新輸入......"));
    EXPECT_EQ(field("qty")->asInteger(), 12);
    support::flushEvents();
    EXPECT_EQ(grid->currentIndex(), qty2);
    line = grid->findChild<QLineEdit*>();
    ASSERT_TRUE(line);
    EXPECT_EQ(line->text(), QStringLiteral("lots"));
    QTest::keyClick(line, Qt::Key_Escape);
    support::flushEvents();

    // the same text written twice on one key (the editor's commit and the window's own) is told
    // once; written again after the clerk has read the refusal, it is told again
    const qsizetype before = prompts.shown().size();
    grid->commitCell(qty2, QStringLiteral("lots"));
    grid->commitCell(qty2, QStringLiteral("lots"));
    QCoreApplication::processEvents();
    EXPECT_EQ(prompts.shown().size(), before + 1);
    support::flushEvents();
    grid->commitCell(qty2, QStringLiteral("lots"));
    QCoreApplication::processEvents();
    EXPECT_EQ(prompts.shown().size(), before + 2);
    support::flushEvents();
    if (QLineEdit* open = grid->findChild<QLineEdit*>())
        QTest::keyClick(open, Qt::Key_Escape);
}

TEST_F(UiGrid, InsertAndConfirmedDeleteFromTheKeyboard)
{
    query->open();
    showForm();
    grid->setFocus();
    clickRow(1);
    prompts.answer(ui::mrCancel, QStringLiteral("Delete record?"));
    QTest::keyClick(grid, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(query->recordCount(), 4);
    prompts.answer(ui::mrOk, QStringLiteral("Delete record?"));
    QTest::keyClick(grid, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(query->recordCount(), 3);
    EXPECT_EQ(grid->model()->rowCount(), 3);

    QTest::keyClick(grid, Qt::Key_Insert);
    EXPECT_EQ(query->state(), db::DataSetState::Insert);
    EXPECT_EQ(grid->model()->rowCount(), 4);
    QTest::keyClick(grid, Qt::Key_Escape);
    EXPECT_EQ(query->state(), db::DataSetState::Browse);
    EXPECT_EQ(grid->model()->rowCount(), 3);


    // a read-only grid, or a key hook that swallows the key, leaves the data alone
    grid->setOnKeyDown([](QObject*, int& key, Qt::KeyboardModifiers) {
        if (key == Qt::Key_Insert)
            key = 0;
    });
    QTest::keyClick(grid, Qt::Key_Insert);
    EXPECT_EQ(query->state(), db::DataSetState::Browse);
    grid->setReadOnly(true);
    QTest::keyClick(grid, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(query->recordCount(), 3);
    EXPECT_EQ(grid->model()->flags(grid->model()->index(0, 1)) & Qt::ItemIsEditable, Qt::NoItemFlags);
}

TEST_F(UiGrid, DownOnTheLastRowPostsWhatWasTypedAndStartsANewRow)
{
    query->open();
    showForm();
    grid->setFocus();
    const int rows = query->recordCount();
    grid->setCurrentIndex(grid->model()->index(rows - 1, 1));
    QTest::keyClick(grid, Qt::Key_Down);
    ASSERT_EQ(query->state(), db::DataSetState::Insert);
    field("id")->setAsInteger(9);
    field("name")->setAsString(QStringLiteral("rivet"));
    // the row typed into is posted, a new one follows
    QTest::keyClick(grid, Qt::Key_Down);
    EXPECT_EQ(query->state(), db::DataSetState::Insert);
    EXPECT_TRUE(field("name")->isNull());
    EXPECT_EQ(query->recordCount(), rows + 1);
    EXPECT_EQ(grid->currentIndex().column(), 1);
    EXPECT_EQ(grid->currentIndex().row(), rows + 1);
    // an untouched new row stays where it is
    QTest::keyClick(grid, Qt::Key_Down);
    EXPECT_EQ(query->state(), db::DataSetState::Insert);
    EXPECT_EQ(grid->model()->rowCount(), rows + 2);
    QTest::keyClick(grid, Qt::Key_Escape);
    query->updateBatch();
    EXPECT_EQ(scalar("select name from item where id = 9"), "rivet");
}

// Down in a pick-list cell goes to the next row with the typed text, as in any other cell;
// on the last row it posts the row and starts a new one, staying there.
TEST_F(UiGrid, DownInAPickListCellKeepsTheTypedTextAndMovesOn)
{
    query->open();
    grid->column(3)->setPickList({QStringLiteral("steel"), QStringLiteral("brass"), QStringLiteral("zinc")});
    showForm();
    grid->setFocus();
    auto typeInto = [&](int row, const QString& text) -> QComboBox* {
        const QModelIndex note = grid->model()->index(row, 3);
        grid->setCurrentIndex(note);
        grid->edit(note);
        auto* combo = grid->findChild<QComboBox*>();
        if (!combo)
            return nullptr;
        combo->lineEdit()->selectAll();
        QTest::keyClicks(combo->lineEdit(), text);
        return combo;
    };
    QComboBox* combo = typeInto(0, QStringLiteral("brass"));
    ASSERT_TRUE(combo);
    QTest::keyClick(combo, Qt::Key_Down);
    support::flushEvents();
    EXPECT_EQ(query->recNo(), 2);
    EXPECT_EQ(grid->currentIndex().row(), 1);
    EXPECT_EQ(query->state(), db::DataSetState::Browse);
    EXPECT_EQ(cell(0, 3), QStringLiteral("brass"));

    // the last row: posted, a new row started from the same column, the cursor on it
    const int rows = query->recordCount();
    combo = typeInto(rows - 1, QStringLiteral("zinc"));
    ASSERT_TRUE(combo);
    QTest::keyClick(combo, Qt::Key_Down);
    support::flushEvents();
    EXPECT_EQ(cell(rows - 1, 3), QStringLiteral("zinc"));
    EXPECT_EQ(query->state(), db::DataSetState::Insert);
    EXPECT_EQ(grid->currentIndex().row(), rows);
    EXPECT_EQ(grid->currentIndex().column(), 3);
    // a new row typed into: Down posts it and starts the next, the cursor follows
    field("id")->setAsInteger(9);
    field("name")->setAsString(QStringLiteral("rivet"));
    combo = typeInto(rows, QStringLiteral("steel"));
    ASSERT_TRUE(combo);
    QTest::keyClick(combo, Qt::Key_Down);
    support::flushEvents();
    EXPECT_EQ(query->recordCount(), rows + 1);
    EXPECT_EQ(query->state(), db::DataSetState::Insert);
    EXPECT_EQ(grid->currentIndex().row(), rows + 1);
    EXPECT_EQ(query->recNo(), rows + 2);
    QTest::keyClick(grid, Qt::Key_Escape);
    query->updateBatch();
    EXPECT_EQ(scalar("select string_agg(id||':'||coalesce(note,'-'), ',' order by id) from item"), "1:brass,2:-,3:zinc,4:zinc,9:steel");
}

// What was typed into a cell and not yet left belongs to whatever comes next in its window: an
// action, a tool button, the close of the window.
TEST_F(UiGrid, TypedTextReachesTheFieldBeforeEveryCommandOfTheWindow)
{
    query->open();
    showForm();
    // the open editor (one closed before may wait for its deletion)
    auto editor = [&]() -> QLineEdit* {
        for (QLineEdit* line : grid->findChildren<QLineEdit*>())
            if (line->isVisible())
                return line;
        return nullptr;
    };
    auto type = [&](const QString& text) {
        grid->setFocus();
        const QModelIndex qty = grid->model()->index(1, 2);
        grid->setCurrentIndex(qty);
        grid->edit(qty);
        ASSERT_TRUE(editor());
        editor()->selectAll();
        QTest::keyClicks(editor(), text);
        ASSERT_EQ(field("qty")->asInteger(), 12) << "still in the editor";
    };
    // an action judges its enabled state on what the field holds
    TAction action(&form);
    QString seen;
    action.setOnUpdate([&](TAction* a) { a->setEnabled(query->state() == db::DataSetState::Browse); });
    action.setOnExecute([&](TAction*) { seen = field("qty")->asString(); });
    type(QStringLiteral("40"));
    EXPECT_FALSE(action.execute()) << "an edit now: the action is off";
    EXPECT_EQ(field("qty")->asInteger(), 40);
    query->cancel();

    // a tool button's click
    auto* button = new TToolButton(form.client());
    button->setGeometry(700, 550, 40, 20);
    button->show();
    QObject::connect(button, &QAbstractButton::clicked, [&] { seen = field("qty")->asString(); });
    type(QStringLiteral("41"));
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(seen, QStringLiteral("41"));
    query->cancel();
    type(QStringLiteral("42"));
    button->click();
    EXPECT_EQ(seen, QStringLiteral("42"));
    query->cancel();
    // a refused text stops the click and stays in the editor
    seen.clear();
    type(QStringLiteral("many"));
    button->click();
    EXPECT_TRUE(seen.isEmpty());
    ASSERT_EQ(prompts.shown().size(), 1);
    EXPECT_TRUE(prompts.lastText().contains(QStringLiteral("many")));
    ASSERT_TRUE(editor());
    EXPECT_EQ(editor()->text(), QStringLiteral("many"));
    QTest::keyClick(editor(), Qt::Key_Escape);
    query->cancel();

    // the close of the window: its close question sees the change
    bool modified = false;
    form.setOnCloseQuery([&](TForm*, bool&) { modified = query->isModified(); });
    type(QStringLiteral("43"));
    form.close();
    EXPECT_TRUE(modified);
    query->updateBatch();
    EXPECT_EQ(scalar("select qty from item where id = 2"), "43");
}

TEST_F(UiGrid, AGridMadeReadOnlyClosesItsCellEditor)
{
    // a document saved with the cursor in a cell: the window goes back to browsing and
    // its lines become read-only; the cell must not go on taking keys that nothing saves
    query->open();
    showForm();
    grid->setFocus();
    const QModelIndex qty = grid->model()->index(1, 2);
    grid->setCurrentIndex(qty);
    grid->edit(qty);
    auto openEditor = [&]() -> QLineEdit* {
        for (QLineEdit* line : grid->findChildren<QLineEdit*>())
            if (line->isVisible())
                return line;
        return nullptr;
    };
    ASSERT_TRUE(openEditor());
    QTest::keyClicks(openEditor(), QStringLiteral("5"));
    query->updateRecord();
    query->post();
    grid->setReadOnly(true);
    QApplication::processEvents();
    EXPECT_FALSE(openEditor()) << "a read-only grid shows no cell editor";
    QTest::keyClicks(grid, QStringLiteral("9"));
    EXPECT_FALSE(openEditor());
    EXPECT_EQ(query->state(), db::DataSetState::Browse);
}

TEST_F(UiGrid, CancelOnExitDropsAnUntouchedInsertWhenFocusLeavesTheGrid)
{
    auto* other = new TEdit(form.client());
    other->setGeometry(0, 510, 200, 24);
    query->open();
    showForm();
    const struct {
        const char* name;
        bool option;
        bool typed;
        bool inEditor; // focus leaves from the open cell editor rather than the grid itself
        bool otherWindow; // the focus goes to another window (a dialog opened from the grid)
        bool inserting;
    } cases[] = {
        {"untouched insert, focus from the grid", true, false, false, false, false},
        {"untouched insert, focus from the cell editor", true, false, true, false, false},
        {"a value typed into the new row", true, true, true, false, true},
        {"focus to another window", true, false, true, true, true},
        {"option off", false, false, false, false, true},
    };
    QWidget dialog;
    auto* dialogEdit = new TEdit(&dialog);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        grid->setOption(TDBGrid::dgCancelOnExit, c.option);
        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_Insert);
        ASSERT_EQ(query->state(), db::DataSetState::Insert);
        if (c.inEditor || c.typed) {
            const QModelIndex name = grid->model()->index(grid->currentIndex().row(), 1);
            grid->setCurrentIndex(name);
            grid->edit(name);
            auto* line = grid->findChild<QLineEdit*>();
            ASSERT_TRUE(line);
            line->setFocus();
            if (c.typed)
                QTest::keyClicks(line, QStringLiteral("bracket"));
            ASSERT_FALSE(grid->hasFocus());
        }
        if (c.otherWindow) {
            dialog.show();
            dialog.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
            dialogEdit->setFocus();
        } else {
            other->setFocus();
        }
        support::flushEvents();
        EXPECT_EQ(query->state() == db::DataSetState::Insert, c.inserting);
        EXPECT_EQ(grid->model()->rowCount(), c.inserting ? 5 : 4);
        if (query->state() == db::DataSetState::Insert)
            query->cancel();
        if (c.otherWindow) {
            dialog.hide();
            showForm();
        }
    }
    EXPECT_EQ(query->recordCount(), 4);
    EXPECT_FALSE(query->hasPendingChanges());

    // a cancel the data set refuses reaches the application's handler; the new row stays
    QStringList handled;
    TApplication::setExceptionHandler([&](const std::exception& e) { handled << QString::fromUtf8(e.what()); });
    query->beforeCancel = [](db::DataSet&) { throw db::Error(QStringLiteral("not now")); };
    grid->setOption(TDBGrid::dgCancelOnExit, true);
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Insert);
    other->setFocus();
    support::flushEvents();
    TApplication::setExceptionHandler({});
    EXPECT_EQ(handled.size(), 1);
    EXPECT_TRUE(handled.value(0).contains(QStringLiteral("not now"))) << handled.value(0).toStdString();
    EXPECT_EQ(query->state(), db::DataSetState::Insert);
    query->beforeCancel = nullptr;
    query->cancel();
}

TEST_F(UiGrid, AlwaysShowSelectionKeepsTheRowMarkedWithoutFocus)
{
    auto* other = new TEdit(form.client());
    other->setGeometry(0, 510, 200, 24);
    grid->setOption(TDBGrid::dgRowSelect, true);
    QList<int> marked;
    grid->setOnDrawColumnCell([&](TDBGrid*, TDBGrid::DrawCell& cell) {
        if (cell.selected && cell.dataCol == 1)
            marked << cell.row;
    });
    query->open();
    showForm();
    grid->setFocus();
    clickRow(2);
    const auto paintedMarks = [&] {
        marked.clear();
        grid->viewport()->grab();
        return marked;
    };
    EXPECT_EQ(paintedMarks(), QList<int>{2});
    other->setFocus();
    support::flushEvents();
    ASSERT_FALSE(grid->hasFocus());
    // (not compared with an empty list: Qt 6.4 compares two empty lists through memcmp of null)
    EXPECT_TRUE(paintedMarks().isEmpty());
    grid->setOption(TDBGrid::dgAlwaysShowSelection, true);
    EXPECT_EQ(paintedMarks(), QList<int>{2});
    const QImage shot = grid->viewport()->grab().toImage();
    EXPECT_EQ(shot.pixelColor(cellRect(2, 1).topLeft() + QPoint(2, 2)),
              grid->palette().color(QPalette::Active, QPalette::Highlight));
}

// Numbers of a column with a declared scale keep their digits after the point in every row: the
// row being edited, a changed row and the untouched cells of that row alike.
TEST_F(UiGrid, NumbersKeepTheirScaleWhenTheRowIsEdited)
{
    database.exec("create table stock (id int primary key, name varchar(20), qty numeric(10,3), price numeric(12,4),"
                  " made date);"
                  "insert into stock values (1, 'bolt', 2, 4300, '2025-03-05'), (2, 'nut', 1.5, 0.25, null)");
    query = makeQuery(QStringLiteral("select * from stock order by id"));
    source->setDataSet(query.get());
    query->open();
    showForm();
    const auto row = [this](int r) { return QStringList{cell(r, 2), cell(r, 3)}; };
    EXPECT_EQ(row(0), (QStringList{QStringLiteral("2.000"), QStringLiteral("4300.0000")}));

    query->edit();
    field("name")->setAsString(QStringLiteral("bolt M8"));
    EXPECT_EQ(row(0), (QStringList{QStringLiteral("2.000"), QStringLiteral("4300.0000")})) << "while editing";
    field("qty")->setAsString(QStringLiteral("2.5"));
    EXPECT_EQ(cell(0, 2), QStringLiteral("2.500"));
    EXPECT_EQ(grid->model()->index(0, 2).data(Qt::EditRole).toString(), QStringLiteral("2.500"));
    query->post();
    EXPECT_EQ(row(0), (QStringList{QStringLiteral("2.500"), QStringLiteral("4300.0000")})) << "changed, not yet saved";
    EXPECT_EQ(row(1), (QStringList{QStringLiteral("1.500"), QStringLiteral("0.2500")}));
    query->updateBatch();
    EXPECT_EQ(scalar("select qty::text from stock where id = 1"), "2.500");

    // a product of two such columns has no declared scale: it shows as a general number, not
    // with the seven digits the server's arithmetic gives it
    query->close();
    query->setSql(QStringLiteral("select id, qty*price as amount, price*0 as nothing, (-qty)::text as note from stock "
                                 "order by id"));
    query->open();
    EXPECT_EQ(cell(0, 1), QStringLiteral("10750"));
    EXPECT_EQ(cell(1, 1), QStringLiteral("0.375"));
    EXPECT_EQ(cell(0, 2), QStringLiteral("0"));
    EXPECT_EQ(cell(0, 3), QStringLiteral("-2.500")) << "texts stay as they are";
}

// The cell editor of a date column with its ellipsis button shows the whole date.
TEST_F(UiGrid, DateEditorWithItsButtonShowsTheWholeDate)
{
    database.exec("create table stock (id int primary key, made date);"
                  "insert into stock values (1, '2025-03-05')");
    query = makeQuery(QStringLiteral("select * from stock order by id"));
    source->setDataSet(query.get());
    query->open();
    grid->column(1)->setButtonStyle(TColumn::cbsEllipsis);
    showForm();
    const QModelIndex made = grid->model()->index(0, 1);
    grid->setCurrentIndex(made);
    grid->edit(made);
    support::flushEvents();
    auto* editor = grid->findChild<ui::EllipsisEditor*>();
    ASSERT_TRUE(editor);
    QLineEdit* line = editor->lineEdit();
    ASSERT_FALSE(line->text().isEmpty());
    // a frameless line edit keeps a margin of its own on each side and a place for the cursor
    EXPECT_LE(line->fontMetrics().horizontalAdvance(line->text()) + 6, line->width()) << line->text().toStdString();
}

TEST_F(UiGrid, RowsArrivingAfterTheOpenGrowTheGridAndAFailureIsShown)
{
    auto rows = makeQuery(QStringLiteral("select n, 'row ' || n as label, 1000 / (100001 - n) as q "
                                         "from generate_series(1, 100001) n"));
    rows->setAsyncFetch(true);
    rows->setFirstFetchRows(50);
    TDataSource rowsSource(&form, rows.get());
    grid->setDataSource(&rowsSource);
    showForm();
    rows->open();
    ASSERT_TRUE(rows->isFetching());
    const int first = grid->model()->rowCount();
    EXPECT_EQ(first, rows->fetchedRowCount());
    EXPECT_EQ(cell(0, 1), QStringLiteral("row 1"));
    // the clerk moves on while the rest arrives
    QTest::keyClick(grid, Qt::Key_Down);
    EXPECT_EQ(rows->recNo(), 2);
    QElapsedTimer clock;
    clock.start();
    while (rows->isFetching() && clock.elapsed() < 20000)
        QTest::qWait(10);
    ASSERT_FALSE(rows->isFetching());
    // the last row fails on the server: the rows before it stay, the error is shown once
    EXPECT_EQ(grid->model()->rowCount(), 100000);
    EXPECT_EQ(rows->recordCount(), 100000);
    EXPECT_EQ(cell(99999, 1), QStringLiteral("row 100000"));
    EXPECT_EQ(rows->recNo(), 2);
    ASSERT_EQ(prompts.shown().size(), 1);
    EXPECT_TRUE(prompts.lastText().contains(QStringLiteral("division by zero"))) << prompts.lastText().toStdString();
    // closing while rows arrive empties the grid at once
    rows->close();
    rows->open();
    ASSERT_TRUE(rows->isFetching());
    rows->close();
    EXPECT_EQ(grid->model()->rowCount(), 0);
    grid->setDataSource(source);
}

// While rows arrive the grid shows them a few times a second, not at every slice of the fetch;
// a row the clerk moves to is shown at once, and the end of the rows shows every row with the
// clerk's row still current.
TEST_F(UiGrid, RowsArrivingAreShownInStepsYetEveryRowIsReachable)
{
    auto rows = makeQuery(QStringLiteral("select n, 'row ' || n as label from generate_series(1, 300000) n"));
    rows->setAsyncFetch(true);
    rows->setFirstFetchRows(50);
    TDataSource rowsSource(&form, rows.get());
    grid->setDataSource(&rowsSource);
    showForm();
    int resets = 0, inserts = 0;
    QObject::connect(grid->model(), &QAbstractItemModel::modelReset, grid, [&resets] { ++resets; });
    QObject::connect(grid->model(), &QAbstractItemModel::rowsInserted, grid, [&inserts] { ++inserts; });
    rows->open();
    ASSERT_TRUE(rows->isFetching());
    EXPECT_EQ(grid->model()->rowCount(), 50);
    resets = 0;
    // the fetch runs slice after slice; the grid lags behind until its next showing
    QElapsedTimer clock;
    clock.start();
    while (rows->isFetching() && rows->fetchedRowCount() <= grid->model()->rowCount() + 1000 && clock.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    ASSERT_TRUE(rows->isFetching()) << "the rows arrived before the grid lagged behind";
    ASSERT_GT(rows->fetchedRowCount(), grid->model()->rowCount());

    // a row fetched and not shown yet: moving there shows it, current in the grid
    const int beyond = rows->fetchedRowCount() - 1;
    rows->setRecNo(beyond + 1);
    EXPECT_GT(grid->model()->rowCount(), beyond);
    EXPECT_EQ(grid->currentIndex().row(), beyond);
    EXPECT_EQ(cell(beyond, 1), QStringLiteral("row %1").arg(beyond + 1));
    // a locate of a row not fetched yet
    ASSERT_TRUE(rows->locate(QStringLiteral("n"), 250000));
    EXPECT_EQ(grid->currentIndex().row(), 249999);
    EXPECT_EQ(cell(249999, 1), QStringLiteral("row 250000"));
    rows->setRecNo(3);
    EXPECT_EQ(grid->currentIndex().row(), 2);

    while (rows->isFetching() && clock.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    ASSERT_FALSE(rows->isFetching());
    EXPECT_EQ(grid->model()->rowCount(), 300000);
    EXPECT_EQ(rows->recNo(), 3);
    EXPECT_EQ(grid->currentIndex().row(), 2);
    EXPECT_EQ(cell(299999, 1), QStringLiteral("row 300000"));
    EXPECT_EQ(resets, 0);
    // far fewer showings than slices of the fetch (a 300,000-row fetch takes dozens of slices)
    EXPECT_LE(inserts, 1 + int(clock.elapsed() / ui::DataSetModel::showRowsInterval()) + 3);

    // moving to the last row while rows arrive
    rows->close();
    rows->open();
    ASSERT_TRUE(rows->isFetching());
    rows->last();
    EXPECT_EQ(grid->model()->rowCount(), 300000);
    EXPECT_EQ(grid->currentIndex().row(), 299999);
    grid->setDataSource(source);
}
