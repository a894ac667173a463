#include "documentfixture.h"

#include "recordpanel.h"

#include "abort.h"

#include "ellipsiseditor.h"
#include "ttoolbutton.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>

#include "uievents.h"

namespace {

using documents_test::DocumentFixture;

// What a clerk typed belongs to the document shown, whatever command comes next, and a document
// with changes not saved never sees its list move away under it without being asked.
class PendingDocument : public DocumentFixture {
protected:
    void SetUp() override
    {
        DocumentFixture::SetUp();
        database.exec("insert into po (po_no, supp_code, status) values ('PO-L4', 'S001', 'NA');"
                      "insert into poline (po_no, line_no, item_code, qty) values ('PO-L4', 1, 'PT-CK13', 1), ('PO-L4', 2, 'PT-NT06', 2),"
                      " ('PO-L4', 3, 'PT-SW01', 3), ('PO-L4', 4, 'PK-BX02', 4);"
                      // line 3 written again: its row now stands after line 4 in the table
                      "update poline set qty=qty where po_no='PO-L4' and line_no=3");
    }

    // the cell editor opened on a line's column, the text typed into it
    QWidget* typeIntoCell(Tf_moduleinsert* window, int line, const char* column, const QString& text)
    {
        // the keys go to the focused control of the active window, as on a desktop
        support::flushEvents();
        QApplication::setActiveWindow(window);
        support::flushEvents();
        window->Dbgd->setFocus();
        support::flushEvents();
        const QModelIndex cell = window->Dbgd->model()->index(line - 1, window->Q_d->fieldByName(QString::fromLatin1(column))->index());
        window->Dbgd->setCurrentIndex(cell);
        window->Dbgd->edit(cell);
        support::flushEvents();
        for (QLineEdit* edit : window->Dbgd->findChildren<QLineEdit*>()) {
            if (!edit->isVisible())
                continue;
            edit->setFocus();
            support::flushEvents();
            if (QApplication::focusWidget() != edit) {
                ADD_FAILURE() << "focus on " << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() + QApplication::focusWidget()->metaObject()->className() : std::string("none")) << " active " << (QApplication::activeWindow() ? QApplication::activeWindow()->objectName().toStdString() : std::string("none"));
                return nullptr;
            }
            edit->selectAll();
            QTest::keyClicks(edit, text);
            return edit;
        }
        return nullptr;
    }

    std::string lines(const char* po) const
    {
        return scalar(std::string("select string_agg(line_no||':'||trim(item_code)||':'||qty::int, ',' order by line_no) from poline where po_no='")
                      + po + "'");
    }
    std::string shownLines(Tf_moduleinsert* window) const
    {
        std::string out;
        for (int row = 0; row < window->Q_d->rowCount(); ++row) {
            auto cell = [&](const char* name) {
                return window->Q_d->value(row, window->Q_d->fieldByName(QString::fromLatin1(name))->index());
            };
            out += (out.empty() ? "" : ",") + cell("po_no").toString().trimmed().toStdString() + "/" + cell("line_no").toString().toStdString()
                + ":" + cell("item_code").toString().trimmed().toStdString() + ":" + std::to_string(cell("qty").toInt());
        }
        return out;
    }
    static void key(QWidget* target, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QKeyEvent press(QEvent::KeyPress, key, modifiers);
        QApplication::sendEvent(target, &press);
    }
};

// A value still in a line cell's editor (or a lookup cell's) is part of the save, and of the
// exit and close questions, by every path a clerk takes.
TEST_F(PendingDocument, WhatIsTypedInACellCountsForEveryCommand)
{
    struct Case {
        const char* name;
        const char* column;
        const char* typed;
        std::function<void(Tf_moduleinsert*, QWidget* editor)> command;
        ui::ModalResult answer; // to "數據已經修改,是否保存?"; mrNone: not asked
        const char* saved;      // the lines afterwards
        bool visible;           // the window afterwards
    };
    const Case cases[] = {
        {"F5 in the editor", "qty", "555", [](Tf_moduleinsert*, QWidget* editor) { key(editor, Qt::Key_F5); }, ui::mrNone,
         "1:PT-CK13:1,2:PT-NT06:555,3:PT-SW01:3,4:PK-BX02:4", true},
        {"保存 clicked", "qty", "555", [](Tf_moduleinsert* w, QWidget*) { QTest::mouseClick(w->ebpost, Qt::LeftButton); }, ui::mrNone,
         "1:PT-CK13:1,2:PT-NT06:555,3:PT-SW01:3,4:PK-BX02:4", true},
        {"a lookup cell, F5", "item_code", "PT-SH10", [](Tf_moduleinsert*, QWidget* editor) { key(editor, Qt::Key_F5); }, ui::mrNone,
         "1:PT-CK13:1,2:PT-SH10:2,3:PT-SW01:3,4:PK-BX02:4", true},
        {"退出, saved", "qty", "555", [](Tf_moduleinsert* w, QWidget*) { QTest::mouseClick(w->tbexit, Qt::LeftButton); }, ui::mrYes,
         "1:PT-CK13:1,2:PT-NT06:555,3:PT-SW01:3,4:PK-BX02:4", true},
        {"Esc, dropped", "qty", "555", [](Tf_moduleinsert*, QWidget* editor) { key(editor, Qt::Key_Escape); }, ui::mrNo,
         "1:PT-CK13:1,2:PT-NT06:2,3:PT-SW01:3,4:PK-BX02:4", false},
        {"the window closed, dropped", "qty", "555", [](Tf_moduleinsert* w, QWidget*) { w->close(); }, ui::mrNo,
         "1:PT-CK13:1,2:PT-NT06:2,3:PT-SW01:3,4:PK-BX02:4", false},
        {"a text the field refuses stops the save", "qty", "lots", [](Tf_moduleinsert*, QWidget* editor) { key(editor, Qt::Key_F5); },
         ui::mrNone, "1:PT-CK13:1,2:PT-NT06:2,3:PT-SW01:3,4:PK-BX02:4", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        database.exec("update poline set qty=line_no, item_code=(array['PT-CK13','PT-NT06','PT-SW01','PK-BX02'])[line_no] where po_no='PO-L4'");
        Tf_moduleinsert* window = openDocument("fPurchaseOrders", "PO-L4", "edit");
        ASSERT_NE(window, nullptr);
        window->show();
        QWidget* editor = typeIntoCell(window, 2, c.column, QString::fromLatin1(c.typed));
        ASSERT_NE(editor, nullptr);
        prompts.clear();
        if (c.answer != ui::mrNone)
            prompts.answer(c.answer, QStringLiteral("數據已經修改,是否保存?"));
        const bool refused = QByteArray(c.typed) == "lots";
        c.command(window, editor);
        support::flushEvents();
        EXPECT_EQ(prompts.pendingAnswers(), 0);
        EXPECT_EQ(lines("PO-L4"), c.saved);
        EXPECT_EQ(window->isVisible(), c.visible);
        if (refused) {
            // the refusal is said, naming the column; the clerk's text and the edit stay
            ASSERT_EQ(prompts.texts().size(), 1);
            EXPECT_TRUE(prompts.lastText().contains(QStringLiteral("lots")));
            EXPECT_TRUE(prompts.lastText().contains(window->Q_d->fieldByName(QStringLiteral("qty"))->displayLabel()));
            EXPECT_TRUE(window->ebpost->isEnabled());
            QStringList open;
            for (QLineEdit* edit : window->Dbgd->findChildren<QLineEdit*>())
                if (edit->isVisible())
                    open << edit->text();
            EXPECT_EQ(open, QStringList{QStringLiteral("lots")});
        }
        window->tbcancelClick();
        window->close();
    }
}

// The list moved under an order with changes not saved: the clerk is asked as at closing, and
// never sees one order's lines under another's header, whether the list moves by a click, a
// key or its navigation.
TEST_F(PendingDocument, MovingTheListUnderAPendingDocumentAsks)
{
    struct Case {
        const char* name;
        ui::ModalResult answer;
        int how; // 0: a click on the next row, 1: Down in the list, 2: the list's Next
        const char* shownAfter;
        const char* po7After;
        const char* remarkAfter;
    };
    const Case cases[] = {
        {"stay", ui::mrCancel, 0, "PO2025007", "1:PK-BX02:500,2:PT-BT0620:200", "-"},
        {"drop", ui::mrNo, 1, "PO2025008", "1:PK-BX02:500,2:PT-BT0620:200", "-"},
        {"save", ui::mrYes, 2, "PO2025008", "1:PK-BX02:777,2:PT-BT0620:200", "mind the date"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        database.exec("update poline set qty=500 where po_no='PO2025007' and line_no=1; update po set remark=null where po_no='PO2025007'");
        Tf_moduleinsert* window = openDocument("fPurchaseOrders", "PO2025007", "edit");
        ASSERT_NE(window, nullptr);
        TF_insert* list = lists.back();
        list->show();
        window->show();
        set(*window->q_m, "remark", QStringLiteral("mind the date"));
        ASSERT_TRUE(window->EnterLines());
        window->Q_d->first();
        set(*window->Q_d, "qty", QStringLiteral("777"));
        window->Q_d->post();

        prompts.clear();
        prompts.answer(c.answer, QStringLiteral("數據已經修改,是否保存?"));
        ASSERT_EQ(list->q_brow->fieldByName(QStringLiteral("po_no"))->asString().trimmed(), QStringLiteral("PO2025007"));
        const int next = list->q_brow->recNo(); // the row after this one (rows are 1-based)
        // staying is the silent abort of the move, which the application's handler swallows
        try {
            if (c.how == 0) {
                list->Db->setFocus();
                const QRect row = list->Db->visualRect(list->Db->model()->index(next, 1));
                QTest::mouseClick(list->Db->viewport(), Qt::LeftButton, {}, row.center());
            } else if (c.how == 1) {
                list->Db->setFocus();
                QTest::keyClick(list->Db, Qt::Key_Down);
            } else {
                list->q_brow->next();
            }
        } catch (const ui::Abort&) {
        }
        support::flushEvents();
        EXPECT_EQ(prompts.pendingAnswers(), 0);
        EXPECT_EQ(list->q_brow->fieldByName(QStringLiteral("po_no"))->asString().trimmed(), QString::fromLatin1(c.shownAfter));
        EXPECT_EQ(window->q_m->fieldByName(QStringLiteral("po_no"))->asString().trimmed(), QString::fromLatin1(c.shownAfter));
        // the lines shown are those of the header shown, and only they
        const std::string po = c.shownAfter;
        for (int row = 0; row < window->Q_d->rowCount(); ++row)
            EXPECT_EQ(window->Q_d->value(row, window->Q_d->fieldByName(QStringLiteral("po_no"))->index()).toString().trimmed().toStdString(), po);
        EXPECT_EQ(std::to_string(window->Q_d->rowCount()), count("poline", "po_no='" + po + "'"));
        // and the grid shows them as the data set holds them
        const int lineColumn = window->Q_d->fieldByName(QStringLiteral("line_no"))->index();
        for (int row = 0; row < window->Q_d->rowCount(); ++row)
            EXPECT_EQ(window->Dbgd->model()->index(row, lineColumn).data().toString(),
                      window->Q_d->value(row, lineColumn).toString());
        if (c.answer != ui::mrCancel)
            EXPECT_EQ(shownLines(window), "PO2025008/1:PK-LB01:10,PO2025008/2:PT-WS08:200,PO2025008/3:PT-BR6205:5");
        if (c.answer == ui::mrCancel) {
            EXPECT_EQ(shownLines(window), "PO2025007/1:PK-BX02:777,PO2025007/2:PT-BT0620:200");
            EXPECT_TRUE(window->HasPendingChanges());
            EXPECT_TRUE(window->ebpost->isEnabled());
            EXPECT_EQ(list->Db->currentIndex().row(), next - 1);
        } else {
            EXPECT_FALSE(window->HasPendingChanges());
        }
        EXPECT_EQ(lines("PO2025007"), c.po7After);
        EXPECT_EQ(scalar("select coalesce(trim(remark),'-') from po where po_no='PO2025007'"), c.remarkAfter);
        EXPECT_EQ(lines("PO2025008"), "1:PK-LB01:10,2:PT-WS08:200,3:PT-BR6205:5");
        window->tbcancelClick();
        window->close();
    }
}

// The single-record window: a supplier edit is not lost by a move of the list.
TEST_F(PendingDocument, MovingTheListUnderAPendingRecordAsks)
{
    TF_insert* list = openList("fSuppliers");
    ASSERT_NE(list, nullptr);
    list->show();
    list->q_brow->first();
    const QString first = list->q_brow->field(0)->asString().trimmed();
    list->TbeditClick();
    TF_singinsert* window = entry();
    ASSERT_NE(window, nullptr);
    window->show();
    db::Field* name = window->q_m->findField(QStringLiteral("supp_name"));
    ASSERT_NE(name, nullptr);
    name->setAsString(QStringLiteral("renamed"));

    prompts.answer(ui::mrCancel, QStringLiteral("數據已經修改,是否保存?"));
    EXPECT_THROW(list->q_brow->next(), ui::Abort);
    EXPECT_EQ(list->q_brow->field(0)->asString().trimmed(), first);
    EXPECT_EQ(window->q_m->fieldByName(QStringLiteral("supp_name"))->asString(), QStringLiteral("renamed"));

    prompts.answer(ui::mrYes, QStringLiteral("數據已經修改,是否保存?"));
    list->q_brow->next();
    EXPECT_EQ(scalar("select trim(supp_name) from supplier where supp_code='" + first.toStdString() + "'"), "renamed");
    EXPECT_EQ(window->q_m->field(0)->asString().trimmed(), list->q_brow->field(0)->asString().trimmed());
    EXPECT_FALSE(window->ebpost->isEnabled());
    EXPECT_EQ(prompts.pendingAnswers(), 0);
}

// Shift+Delete on a line of an order being edited: the line goes with the order's save, or
// comes back with 放棄; the other lines stay shown; the question is the system's own, in the
// clerk's language.
TEST_F(PendingDocument, ADeletedLineIsPartOfTheDocumentsSave)
{
    struct Case {
        const char* name;
        const char* language;
        const char* question;
        bool save;
        const char* after;
    };
    const Case cases[] = {
        {"放棄 brings it back", "lgmudle", "確定要刪除當前記錄嗎....?", false, "1:PT-CK13:1,2:PT-NT06:2,3:PT-SW01:3,4:PK-BX02:4"},
        {"保存 deletes it", "lgenglish", "Delete the current record....?", true, "1:PT-CK13:1,2:PT-SW01:3,3:PK-BX02:4"},
        {"in simplified Chinese", "lgsimp", "确定要删除当前记录吗....?", true, "1:PT-CK13:1,2:PK-BX02:4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setLanguage(QString::fromLatin1(c.language));
        const std::string before = lines("PO-L4");
        Tf_moduleinsert* window = openDocument("fPurchaseOrders", "PO-L4", "edit");
        ASSERT_NE(window, nullptr);
        window->show();
        window->Dbgd->setFocus();
        support::flushEvents();
        const int rows = window->Q_d->rowCount();
        window->Q_d->setRecNo(2);
        prompts.clear();
        prompts.answer(ui::mrYes, QString::fromUtf8(c.question));
        key(window->Dbgd, Qt::Key_Delete, Qt::ShiftModifier);
        EXPECT_EQ(prompts.pendingAnswers(), 0) << prompts.texts().join(QLatin1Char('|')).toStdString();
        // nothing written yet; the other lines shown, numbered on
        EXPECT_EQ(lines("PO-L4"), before);
        EXPECT_EQ(window->Q_d->rowCount(), rows - 1);
        EXPECT_EQ(window->Dbgd->model()->rowCount(), rows - 1);
        EXPECT_TRUE(window->HasPendingChanges());
        if (c.save)
            window->ebpost->click();
        else
            window->tbcancel->click();
        EXPECT_EQ(lines("PO-L4"), c.after);
        EXPECT_EQ(std::to_string(window->Q_d->rowCount()), count("poline", "po_no='PO-L4'"));
        EXPECT_FALSE(window->HasPendingChanges());
        window->close();
    }
}

} // namespace
