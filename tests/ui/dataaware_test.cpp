/*
 * Binds edit boxes, check boxes, memos, pictures and a navigator to a query and checks the traffic
 * both ways. Moving to another record refreshes the controls; typing or clicking puts the query
 * into the Edit state, and post() takes what the controls hold into the record. The database
 * changes only with updateBatch(), so tests call it before reading the table back with scalar().
 * The form, query, data source and scripted prompts come from the fixture. Several tests count on
 * what an earlier step left behind, so their steps can't be reordered.
 */
#include "uidbfixture.h"

#include "abort.h"
#include "error.h"
#include "formatsettings.h"
#include "tdbcheckbox.h"
#include "tdbedit.h"
#include "tdbimage.h"
#include "tdbmemo.h"
#include "tdbnavigator.h"

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QToolButton>

// Adds nothing to the fixture; it only gives these tests a suite name of their own.
class UiDataAware : public UiDbFixture {};

TEST_F(UiDataAware, EditShowsTheRecordAndPostsWhatIsTyped)
{
    auto* name = new TDBEdit(form.client());
    name->setDataSource(source);
    name->setDataField(QStringLiteral("name"));
    auto* other = new TDBEdit(form.client());
    other->move(0, 40);
    other->setDataSource(source);
    other->setDataField(QStringLiteral("qty"));
    query->open();
    showForm();
    EXPECT_EQ(name->text(), QStringLiteral("bolt"));
    // The limit comes from the width of the column, not from a setting on the control.
    EXPECT_EQ(name->maxLength(), 20);

    name->setFocus();
    // Puts the cursor behind the text, so the keys are appended to bolt.
    name->end(false);
    QTest::keyClicks(name, QStringLiteral("-M8"));
    EXPECT_EQ(query->state(), db::DataSetState::Edit);
    EXPECT_EQ(name->text(), QStringLiteral("bolt-M8")); // starting the edit kept what was typed
    // The box still has the focus, so post() itself has to fetch the typed text; no focus change
    // has written it yet.
    query->post();
    EXPECT_EQ(field("name")->asString(), QStringLiteral("bolt-M8"));
    query->updateBatch();
    EXPECT_EQ(scalar("select name from item where id = 1"), "bolt-M8");

    query->next();
    EXPECT_EQ(name->text(), QStringLiteral("nut"));
    EXPECT_EQ(other->text(), QStringLiteral("12"));
    // a box that does not have the focus shows a value from its beginning
    EXPECT_EQ(other->cursorPosition(), 0);

    // leaving the box writes the field; Esc before that drops the typing
    name->setFocus();
    QTest::keyClicks(name, QStringLiteral("s"));
    // Esc puts back the field's value, so the next s is added to nut and not to nuts.
    QTest::keyClick(name, Qt::Key_Escape);
    EXPECT_EQ(name->text(), QStringLiteral("nut"));
    name->end(false);
    QTest::keyClicks(name, QStringLiteral("s"));
    other->setFocus();
    EXPECT_EQ(field("name")->asString(), QStringLiteral("nuts"));
}

TEST_F(UiDataAware, TextTheFieldRefusesIsToldByTheFieldsCaptionAndStaysInTheBox)
{
    // A table of its own with a date, a numeric and an integer column, since each kind refuses bad
    // text with its own message.
    database.exec("create table lot (id int primary key, made date, price numeric(10,2), code varchar(4), qty int);"
                  "insert into lot values (1, '2025-03-01', 2.5, 'AB', 5)");
    auto lots = makeQuery(QStringLiteral("select id, made, price, code, qty from lot"));
    auto* lotSource = new TDataSource(&form, lots.get());
    // The date message shows today's date as its sample, so the expected text is built with the
    // same format settings.
    const QString today = db::FormatSettings::current().formatDate(QDate::currentDate());
    const struct {
        const char* field;
        const char* caption;
        const char* typed;
        QString told;
    } cases[] = {
        {"qty", "數量", "5x", QStringLiteral("數量:「5x」不是有效的整數,請重新輸入......")},
        {"price", "單價", "2x5", QStringLiteral("單價:「2x5」不是有效的數字,請重新輸入......")},
        {"made", "生產日期", "2025/02/30", QStringLiteral("生產日期:「2025/02/30」不是有效的日期,請按 %1 的格式輸入......").arg(today)},
    };
    auto* other = new TDBEdit(form.client());
    other->move(0, 200);
    other->setDataSource(lotSource);
    other->setDataField(QStringLiteral("code"));
    QList<TDBEdit*> edits;
    for (const auto& c : cases) {
        auto* edit = new TDBEdit(form.client());
        // The row is taken before the edit is appended, which puts the boxes at 0, 30 and 60,
        // above the one at 200.
        edit->move(0, 30 * int(edits.size()));
        edit->setDataSource(lotSource);
        edit->setDataField(QString::fromLatin1(c.field));
        edits << edit;
    }
    lots->open();
    for (const auto& c : cases)
        lots->fieldByName(QString::fromLatin1(c.field))->setDisplayLabel(QString::fromUtf8(c.caption));
    // The captions set just above have to turn up at the start of the messages, in place of column
    // names such as qty.
    showForm();
    for (int i = 0; i < int(std::size(cases)); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(c.field);
        TDBEdit* edit = edits.at(i);
        const QString before = edit->text();

        // on saving: the save ends there, without the error dialog
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, QString::fromLatin1(c.typed));
        // Moves the focus away first, so the save also has to bring it back to the box at fault.
        other->setFocus(Qt::MouseFocusReason);
        // No events run between the focus change and post(), so the check that follows leaving a
        // box is still waiting and the list holds only the message of the save.
        prompts.clear();
        // Abort ends the save without an error dialog. The refused text stays in the box and the
        // record stays in Edit, so the typing can be corrected.
        EXPECT_THROW(lots->post(), ui::Abort);
        EXPECT_EQ(prompts.texts(), QStringList{c.told});
        EXPECT_TRUE(edit->hasFocus());
        EXPECT_EQ(edit->text(), QString::fromLatin1(c.typed));
        EXPECT_EQ(lots->state(), db::DataSetState::Edit);

        // on leaving the box: once the focus has settled, and the clerk is brought back
        prompts.clear();
        QTest::keyClick(edit, Qt::Key_Tab);
        // The check after leaving the box waits in the event queue, so nothing has been told until
        // the events run.
        QApplication::processEvents();
        EXPECT_EQ(prompts.texts(), QStringList{c.told});
        EXPECT_TRUE(edit->hasFocus());
        EXPECT_EQ(edit->text(), QString::fromLatin1(c.typed));

        edit->setText(before);
        // Setting text from code is no user edit in Qt. A blank typed and removed again makes the
        // old value count as typed, so post() has a valid text to take.
        QTest::keyClicks(edit, QStringLiteral(" "));
        QTest::keyClick(edit, Qt::Key_Backspace);
        lots->post();
    }
    lots->updateBatch();
    // None of the refused texts reached the table. The price reads 2.50 because the column has two
    // decimals.
    EXPECT_EQ(scalar("select made||'/'||price||'/'||qty from lot"), "2025-03-01/2.50/5");

    // a text is stopped at the column's width; set from code, a longer one is refused
    other->setFocus();
    other->selectAll();
    prompts.clear();
    QTest::keyClicks(other, QStringLiteral("WXYZ12"));
    EXPECT_EQ(other->text(), QStringLiteral("WXYZ"));
    // Six keys meet a width of four: WXYZ goes in, 1 and 2 are refused.
    EXPECT_EQ(prompts.beeps(), 2); // each refused key is heard
    lots->post();
    EXPECT_THROW(lots->fieldByName(QStringLiteral("code"))->setAsString(QStringLiteral("ABCDE")), db::ConversionError);
    // Blanks at the end are cut before the length is checked: eight characters become two and fit
    // into four.
    lots->fieldByName(QStringLiteral("code"))->setAsString(QStringLiteral("AB      "));
    EXPECT_EQ(lots->fieldByName(QStringLiteral("code"))->asString(), QStringLiteral("AB"));
}

TEST_F(UiDataAware, ReadOnlyFieldsAndControlsTakeNoTyping)
{
    auto* name = new TDBEdit(form.client());
    name->setDataSource(source);
    name->setDataField(QStringLiteral("name"));
    query->open();
    showForm();
    field("name")->setReadOnly(true);
    query->first(); // the control reads the field's settings again
    name->setFocus();
    QTest::keyClicks(name, QStringLiteral("zz"));
    EXPECT_EQ(name->text(), QStringLiteral("bolt"));
    // A refused key must not start an edit either, or the record would count as being changed.
    EXPECT_EQ(query->state(), db::DataSetState::Browse);

    field("name")->setReadOnly(false);
    // Now the field allows changes and the control alone refuses them, so each of the two locks is
    // tested by itself.
    name->setReadOnly(true);
    QTest::keyClicks(name, QStringLiteral("zz"));
    EXPECT_EQ(name->text(), QStringLiteral("bolt"));
    EXPECT_EQ(query->state(), db::DataSetState::Browse);
}

TEST_F(UiDataAware, CheckBoxAndMemoEditTheirFields)
{
    auto* active = new TDBCheckBox(form.client());
    active->setDataSource(source);
    active->setDataField(QStringLiteral("active"));
    auto* flag = new TDBCheckBox(form.client());
    flag->setDataSource(source);
    flag->setDataField(QStringLiteral("name"));
    // Several values, separated by semicolons, may count as checked. When the box gets checked,
    // the first of them is written, which is why the field reads nut after the click below.
    flag->setValueChecked(QStringLiteral("nut;NUT2"));
    flag->setValueUnchecked(QStringLiteral("bolt"));
    auto* note = new TDBMemo(form.client());
    note->move(0, 60);
    note->setDataSource(source);
    note->setDataField(QStringLiteral("note"));
    query->open();
    showForm();
    EXPECT_TRUE(active->isChecked());
    EXPECT_FALSE(flag->isChecked());
    EXPECT_EQ(note->text(), QStringLiteral("steel"));

    active->click();
    EXPECT_FALSE(active->isChecked());
    EXPECT_EQ(query->state(), db::DataSetState::Edit);
    // A click writes the field at once, without waiting for post() or for the focus to leave.
    EXPECT_FALSE(field("active")->asBoolean());
    flag->click();
    EXPECT_EQ(field("name")->asString(), QStringLiteral("nut"));
    note->setFocus();
    // The cursor has to be at the end for the keys to extend steel to steel plate.
    note->moveCursor(QTextCursor::End);
    QTest::keyClicks(note, QStringLiteral(" plate"));
    query->post();
    query->updateBatch();
    EXPECT_EQ(scalar("select active::text || ',' || name || ',' || note from item where id = 1"), "false,nut,steel plate");

    query->setRecNo(3); // a null boolean shows unchecked
    EXPECT_FALSE(active->isChecked());
    active->setReadOnly(true);
    // A read-only box must keep its mark and leave the query in Browse when it is clicked.
    active->click();
    EXPECT_FALSE(active->isChecked());
    EXPECT_EQ(query->state(), db::DataSetState::Browse);
}

TEST_F(UiDataAware, PictureLoadsFromAFileIntoTheBlobAndSavesBack)
{
    QTemporaryDir dir;
    QImage red(8, 6, QImage::Format_RGB32);
    red.fill(Qt::red);
    const QString png = dir.filePath(QStringLiteral("red.png"));
    ASSERT_TRUE(red.save(png));
    QFile bad(dir.filePath(QStringLiteral("bad.bmp")));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("no picture");
    // Closing the file brings its bytes to disk before the picture loader opens it.
    bad.close();

    auto* pic = new TDBImage(form.client());
    pic->resize(100, 100);
    pic->setDataSource(source);
    pic->setDataField(QStringLiteral("pic"));
    query->open();
    showForm();
    EXPECT_TRUE(pic->picture().isNull());
    // The file is decoded before the record is touched, so a failure leaves the field null and the
    // query in Browse.
    EXPECT_THROW(pic->loadFromFile(bad.fileName()), db::Error);
    EXPECT_TRUE(field("pic")->isNull());
    EXPECT_EQ(query->state(), db::DataSetState::Browse);

    pic->loadFromFile(png);
    EXPECT_EQ(query->state(), db::DataSetState::Edit);
    EXPECT_EQ(pic->picture().size(), QSize(8, 6));
    query->post();
    query->updateBatch();
    // A BMP file begins with the letters BM. The source was a PNG, so the control converts the
    // picture before storing it.
    EXPECT_EQ(scalar("select substr(pic, 1, 2) = 'BM'::bytea from item where id = 1"), "t"); // kept as a bitmap

    // Opening the query again makes the control read the stored bytes rather than show the picture
    // it still had in memory.
    query->close();
    query->open();
    EXPECT_EQ(pic->picture().size(), QSize(8, 6));
    const QString out = dir.filePath(QStringLiteral("out.bmp"));
    pic->saveToFile(out);
    QImage back(out);
    EXPECT_EQ(back.size(), QSize(8, 6));
    EXPECT_EQ(back.pixelColor(3, 3), QColor(Qt::red));

    pic->setReadOnly(true);
    // Clearing is a change too, so it throws while the control is read-only.
    EXPECT_THROW(pic->clearPicture(), db::Error);
    pic->setReadOnly(false);
    pic->clearPicture();
    EXPECT_TRUE(field("pic")->isNull());
}

TEST_F(UiDataAware, AControlWhoseEditWasRefusedStillFollowsTheRecord)
{
    auto* pic = new TDBImage(form.client());
    pic->setDataSource(source);
    pic->setDataField(QStringLiteral("pic"));
    query->open();
    QImage red(8, 6, QImage::Format_RGB32);
    red.fill(Qt::red);
    // The hook throws as the edit is about to start, so loadPicture fails before the record can
    // change.
    query->beforeEdit = [](db::DataSet&) { throw db::Error(QStringLiteral("the record is locked")); };
    EXPECT_THROW(pic->loadPicture(QPixmap::fromImage(red)), db::Error);
    EXPECT_EQ(query->state(), db::DataSetState::Browse);
    // The picture that was refused must not stay on screen, as the field is still empty.
    EXPECT_TRUE(pic->picture().isNull());

    query->beforeEdit = nullptr;
    QByteArray bmp;
    QBuffer buffer(&bmp);
    buffer.open(QIODevice::WriteOnly);
    red.save(&buffer, "BMP");
    query->setRecNo(2);
    // Set through the field and not through the control. The control has to follow, so the failed
    // load must not leave it ignoring changes of its field.
    field("pic")->setValue(bmp);
    EXPECT_EQ(pic->picture().size(), QSize(8, 6));
}

TEST_F(UiDataAware, AControlOutlivesItsDataSource)
{
    // A second source on the same query, so it can be deleted without touching the one of the
    // fixture.
    auto* other = new TDataSource(&form, query.get());
    auto* name = new TDBEdit(form.client());
    name->setDataSource(other);
    name->setDataField(QStringLiteral("name"));
    query->open();
    EXPECT_EQ(name->text(), QStringLiteral("bolt"));
    delete other;
    // The control must drop its pointers when the source goes, or later calls would reach a
    // deleted object.
    EXPECT_EQ(name->dataSource(), nullptr);
    EXPECT_EQ(name->field(), nullptr);
    query->next();
    // The query has moved on to nut, but with no source the box hears nothing and keeps its old
    // text.
    EXPECT_EQ(name->text(), QStringLiteral("bolt"));
    name->setDataSource(source);
    // The field name was kept, so a new source is enough to show the current record at once.
    EXPECT_EQ(name->text(), QStringLiteral("nut"));
}

TEST_F(UiDataAware, NavigatorButtonsFollowThePositionAndDeleteAsks)
{
    TDBNavigator nav(form.client());
    nav.setDataSource(source);
    // With the query still closed there is no record to move to.
    EXPECT_FALSE(nav.isButtonEnabled(TDBNavigator::nbNext));
    query->open();
    EXPECT_FALSE(nav.isButtonEnabled(TDBNavigator::nbFirst));
    EXPECT_TRUE(nav.isButtonEnabled(TDBNavigator::nbNext));
    EXPECT_FALSE(nav.isButtonEnabled(TDBNavigator::nbPost));
    nav.btnClick(TDBNavigator::nbLast);
    // The fixture's table has four records, so the last one is number 4, where Next goes off and
    // Prior comes on.
    EXPECT_EQ(query->recNo(), 4);
    EXPECT_FALSE(nav.isButtonEnabled(TDBNavigator::nbNext));
    EXPECT_TRUE(nav.isButtonEnabled(TDBNavigator::nbPrior));
    nav.btnClick(TDBNavigator::nbEdit);
    EXPECT_TRUE(nav.isButtonEnabled(TDBNavigator::nbPost));
    EXPECT_FALSE(nav.isButtonEnabled(TDBNavigator::nbEdit));
    // Leaves the Edit state again before the deletions are tried.
    nav.btnClick(TDBNavigator::nbCancel);

    // Each answer is queued before the click that asks, together with the text the question must
    // have.
    prompts.answer(ui::mrCancel, QStringLiteral("Delete record?"));
    nav.button(TDBNavigator::nbDelete)->click();
    EXPECT_EQ(query->recordCount(), 4);
    prompts.answer(ui::mrOk, QStringLiteral("Delete record?"));
    // Asks just as the real button did; this time the answer is OK and one record goes.
    nav.btnClick(TDBNavigator::nbDelete);
    EXPECT_EQ(query->recordCount(), 3);
    // Until this call the deletion exists only in the query.
    query->updateBatch();
    EXPECT_EQ(scalar("select count(*) from item"), "3");
}

TEST_F(UiDataAware, KeyHooksSeeEnterAndF9FirstAndMaySwallowThem)
{
    auto* name = new TDBEdit(form.client());
    name->setDataField(QStringLiteral("name"));
    auto* note = new TDBMemo(form.client());
    note->setDataField(QStringLiteral("note"));
    auto* active = new TDBCheckBox(form.client());
    active->setDataField(QStringLiteral("active"));
    auto* pic = new TDBImage(form.client());
    pic->setDataField(QStringLiteral("pic"));
    // Lets the picture take the keyboard focus, which it needs to receive the keys sent below.
    pic->setFocusPolicy(Qt::StrongFocus);
    struct Case {
        const char* name;
        QWidget* widget;
        ui::FieldControl* control;
        Qt::Key acting; // a key the control itself would act on
    } cases[] = {
        {"edit", name, name, Qt::Key_X},
        {"memo", note, note, Qt::Key_X},
        {"check box", active, active, Qt::Key_Space},
        {"image", pic, pic, Qt::Key_X},
    };
    // The controls get their source here and start hidden; the main loop then shows them one at a
    // time, so only the one under test can hold the focus.
    for (const Case& c : cases) {
        c.control->setDataSource(source);
        c.widget->hide();
    }
    query->open();
    showForm();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.widget->show();
        c.widget->setFocus();
        QList<int> seen;
        // The key arrives by reference, and setting it to 0 swallows it. The hook captures locals
        // of this round, so it has to be removed before the round ends.
        c.control->setOnKeyDown([&](QObject* sender, int& key, Qt::KeyboardModifiers) {
            EXPECT_EQ(sender, c.widget);
            seen << key;
            key = 0; // the windows take Enter and F9 for themselves
        });
        QTest::keyClick(c.widget, Qt::Key_Return);
        QTest::keyClick(c.widget, Qt::Key_F9);
        QTest::keyClick(c.widget, c.acting);
        // The hook must see all three keys, in order, the control's own acting key among them.
        EXPECT_EQ(seen, (QList<int>{Qt::Key_Return, Qt::Key_F9, c.acting}));
        EXPECT_EQ(query->state(), db::DataSetState::Browse) << "a swallowed key changed the record";
        c.control->setOnKeyDown({});
        c.widget->hide();
    }
    // Across all four controls, none of the swallowed keys left a change waiting to be sent.
    EXPECT_FALSE(query->hasPendingChanges());
    EXPECT_EQ(name->text(), QStringLiteral("bolt"));
    EXPECT_TRUE(active->isChecked());
}
