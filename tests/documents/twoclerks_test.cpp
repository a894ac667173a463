// Two clerks on one purchase order: clerk A in the entry window of this client, clerk B on a
// second connection, writing the way the windows write (batch saves, the status actions, the
// document delete). Both read the order; B writes and commits; then A acts on what A read.
// Whatever the order: no update is lost, no conflict is raised where the two changes do not
// touch, nothing changes an approved or closed order, and the loser keeps the edits.

#include "documentfixture.h"

#include "documentwrite.h"
#include "statusactions.h"

#include "error.h"

namespace {

using documents_test::DocumentFixture;

// The statements in the cases, the copy and the restoration spell this number out again, and the
// expected values rest on its quantities and payment terms, so another order here means changing
// all of those too.
const char* const kOrder = "PO2025007"; // open, lines 1 (qty 500) and 2 (qty 200)

// Clerk B: the order and its lines read on a connection of B's own.
class OtherClerk {
public:
    // Both queries are opened here, so B's picture of the order dates from construction. What A
    // saves later does not reach it unless the queries are closed and opened again.
    explicit OtherClerk(const std::string& connectionString)
        : connection(QString::fromStdString(connectionString))
        , header(nullptr, &connection)
        , lines(nullptr, &connection)
    {
        connection.open();
        // With batch locking a posted change waits in the dataset until updateBatch sends it,
        // which is why the edits below end with that call, directly or through saveLines.
        header.setLockType(db::LockType::BatchOptimistic);
        header.setSql(QStringLiteral("select * from po where po_no=:po_no"));
        header.paramByName(QStringLiteral("po_no")).setValue(QString::fromLatin1(kOrder));
        header.SetdeleteTableName(QStringLiteral("po"));
        header.SetkeyFields(QStringLiteral("po_no"));
        lines.setLockType(db::LockType::BatchOptimistic);
        lines.setSql(QStringLiteral("select * from poline where po_no=:po_no order by line_no"));
        lines.paramByName(QStringLiteral("po_no")).setValue(QString::fromLatin1(kOrder));
        lines.SetdeleteTableName(QStringLiteral("poline"));
        // The line number alone repeats from order to order, so the key of a line needs the order
        // number as well.
        lines.SetkeyFields(QStringLiteral("po_no,line_no"));
        header.open();
        lines.open();
    }

    // The commit comes before the return, so A's next step meets B's change as finished work and
    // not as a lock to wait for.
    void saveLines()
    {
        connection.beginTrans();
        lines.updateBatch();
        connection.commitTrans();
    }
    // Of the columns the cases look at, this touches remark alone. That makes A's change of
    // pay_terms a change beside it and A's change of remark a collision with it.
    void editHeader()
    {
        header.edit();
        header.fieldByName(QStringLiteral("remark"))->setAsString(QStringLiteral("by B"));
        header.fieldByName(QStringLiteral("modiuser"))->setCompared(false); // as the window stamps it
        // TheLoserMayShowTheSavedVersion looks for this name in the conflict prompt, so the two
        // must agree.
        header.fieldByName(QStringLiteral("modiuser"))->setAsString(QStringLiteral("ben"));
        header.post();
        header.updateBatch();
    }
    // The line must be among those B has read, as locate searches B's own copy and the edit
    // applies to the current row.
    void editLine(int number, int qty)
    {
        lines.locate(QStringLiteral("line_no"), number);
        lines.edit();
        lines.fieldByName(QStringLiteral("qty"))->setAsInteger(qty);
        lines.post();
        saveLines();
    }
    void addLine()
    {
        lines.append();
        lines.fieldByName(QStringLiteral("po_no"))->setAsString(QString::fromLatin1(kOrder));
        lines.fieldByName(QStringLiteral("line_no"))->setAsInteger(3);
        lines.fieldByName(QStringLiteral("item_code"))->setAsString(QStringLiteral("PT-NT06"));
        lines.fieldByName(QStringLiteral("qty"))->setAsInteger(33);
        lines.post();
        saveLines();
    }
    void deleteLine(int number)
    {
        lines.locate(QStringLiteral("line_no"), number);
        lines.deleteRecord();
        saveLines();
    }
    // "OP" approves the order and "NA" takes the approval back. The action works on B's header
    // dataset, so two calls in a row act on the same record.
    void status(const char* code)
    {
        TStatusAction action(QString::fromLatin1(code));
        action.ApplyStatus(header);
    }
    void deleteOrder() { DeleteDocument(header, {&lines}); }
    // The select is run for what the function does, not for its result: it marks records as closed
    // up to the date, after which the cases expect A's save and approval to be refused.
    void closePeriod()
    {
        db::Query closing(&connection);
        closing.setSql(QStringLiteral("select prmoncalc('2025-12-31')"));
        closing.open();
    }

    // Declared before the queries because both are built with its address; members are built in
    // this order and destroyed in reverse, so the connection outlives them.
    db::Connection connection;
    TVqADOQuery header;
    TVqADOQuery lines;
};

// Saved means A's action went through without a word; Conflict, that B changed what A was working
// on; Refused, that an approval or a closed period forbids the action whatever was edited.
enum class Outcome { Saved, Conflict, Refused };

class TwoClerks : public DocumentFixture {
protected:
    // The window is opened without going into edit, so that A has read the order before B writes.
    // The conflict cases count on A keeping this reading: with a fresh one, A's save would simply
    // overwrite B's.
    Tf_moduleinsert* openA()
    {
        Tf_moduleinsert* window = openDocument("fPurchaseOrders", kOrder, "");
        return window;
    }
    static void editA(Tf_moduleinsert* window)
    {
        window->TbeditClick();
    }
    // Returns void because the fatal assertion needs it. The line is posted, so the change is
    // pending in the batch when the save is clicked.
    static void lineA(Tf_moduleinsert* window, int number, int qty)
    {
        editA(window);
        ASSERT_TRUE(window->Q_d->locate(QStringLiteral("line_no"), number));
        window->Q_d->edit();
        set(*window->Q_d, "qty", QString::number(qty));
        window->Q_d->post();
    }
    // The header is asked twice, since an edit not yet posted shows as modified and a posted one
    // as pending; either counts as work the clerk would lose.
    bool pendingA(Tf_moduleinsert* window) const
    {
        return window->q_m->hasPendingChanges() || window->q_m->isModified() || window->Q_d->hasPendingChanges();
    }
};

// Each case runs the same course: copy the order, let both read it, let B write, let A edit and
// act, compare the prompts and the database with what is expected, then put the order back.
TEST_F(TwoClerks, EveryOrderOfTheirWritesKeepsBothOrRefusesTheLoser)
{
    struct Case {
        const char* name;
        // Runs before A opens the window, for cases that start from something other than the open
        // order; B reads again afterwards, so both start from the same state.
        std::function<void(OtherClerk&)> before; // B's state before both read (may be empty)
        std::function<void(OtherClerk&)> b;
        std::function<void(Tf_moduleinsert*)> a; // A's edit; the save (or action) follows
        const char* aAction;                      // "save", "delete", "approve"
        Outcome expected;
        const char* check;    // a statement over the order after both
        const char* expectedValue;
    };
    const auto header = [](Tf_moduleinsert* w) {
        editA(w);
        set(*w->q_m, "pay_terms", QStringLiteral("by A"));
    };
    const auto remarkA = [](Tf_moduleinsert* w) {
        editA(w);
        set(*w->q_m, "remark", QStringLiteral("by A"));
    };
    const auto line1 = [this](Tf_moduleinsert* w) { lineA(w, 1, 111); };
    const auto line2 = [this](Tf_moduleinsert* w) { lineA(w, 2, 222); };
    const auto addA = [](Tf_moduleinsert* w) {
        editA(w);
        addLine(w, QStringLiteral("PT-CK13"), QStringLiteral("44"));
    };
    // Deleting and approving need no edit first, so the window stays as it was opened.
    const auto nothing = [](Tf_moduleinsert*) {};
    // Over no rows string_agg gives null and not an empty text, so the case where B deletes the
    // whole order counts the lines instead.
    const char* const lineState =
        "select string_agg(line_no || ':' || qty::int, ',' order by line_no) from poline where po_no='PO2025007'";
    // A null would turn the whole concatenation into null, so an empty column is shown as a dash:
    // the untouched order reads "NA/-/月結30天".
    const char* const headerState =
        "select status || '/' || isnull(trim(remark), '-') || '/' || isnull(trim(pay_terms), '-') from po where po_no='PO2025007'";
    const Case cases[] = {
        // changes that do not touch: both stay
        {"B line 1, A header", {}, [](OtherClerk& b) { b.editLine(1, 501); }, header, "save", Outcome::Saved, lineState, "1:501,2:200"},
        {"B line 1, A line 2", {}, [](OtherClerk& b) { b.editLine(1, 501); }, line2, "save", Outcome::Saved, lineState, "1:501,2:222"},
        {"B header, A other header column", {}, [](OtherClerk& b) { b.editHeader(); }, header, "save", Outcome::Saved,
         headerState, "NA/by B/by A"},
        {"B line 3, A a new line", {}, [](OtherClerk& b) { b.addLine(); }, addA, "save", Outcome::Saved, lineState,
         "1:500,2:200,3:33,4:44"},
        {"B line 1, A approves", {}, [](OtherClerk& b) { b.editLine(1, 501); }, nothing, "approve", Outcome::Saved, headerState,
         "OP/-/月結30天"},
        {"B approves and cancels, A line 1", {}, [](OtherClerk& b) { b.status("OP"); b.status("NA"); }, line1, "save",
         Outcome::Saved, lineState, "1:111,2:200"},
        {"B cancels the approval A saw, A line 1", [](OtherClerk& b) { b.status("OP"); }, [](OtherClerk& b) { b.status("NA"); },
         line1, "save", Outcome::Saved, lineState, "1:111,2:200"},
        // the same row: the second writer loses and keeps the edits
        {"B line 1, A line 1", {}, [](OtherClerk& b) { b.editLine(1, 501); }, line1, "save", Outcome::Conflict, lineState,
         "1:501,2:200"},
        {"B header, A same column", {}, [](OtherClerk& b) { b.editHeader(); }, remarkA, "save", Outcome::Conflict, headerState,
         "NA/by B/月結30天"},
        {"B deletes line 2, A line 2", {}, [](OtherClerk& b) { b.deleteLine(2); }, line2, "save", Outcome::Conflict, lineState,
         "1:500"},
        {"B deletes the order, A line 1", {}, [](OtherClerk& b) { b.deleteOrder(); }, line1, "save", Outcome::Conflict,
         "select count(*) from poline where po_no='PO2025007'", "0"},
        // a delete against what others did since
        {"B line 1, A deletes", {}, [](OtherClerk& b) { b.editLine(1, 501); }, nothing, "delete", Outcome::Conflict, lineState,
         "1:501,2:200"},
        {"B a new line, A deletes", {}, [](OtherClerk& b) { b.addLine(); }, nothing, "delete", Outcome::Conflict, lineState,
         "1:500,2:200,3:33"},
        {"B header, A deletes", {}, [](OtherClerk& b) { b.editHeader(); }, nothing, "delete", Outcome::Conflict, headerState,
         "NA/by B/月結30天"},
        // an approved or closed order changes no more
        {"B approves, A line 1", {}, [](OtherClerk& b) { b.status("OP"); }, line1, "save", Outcome::Refused, lineState,
         "1:500,2:200"},
        {"B approves, A header", {}, [](OtherClerk& b) { b.status("OP"); }, header, "save", Outcome::Refused, headerState,
         "OP/-/月結30天"},
        {"B approves, A a new line", {}, [](OtherClerk& b) { b.status("OP"); }, addA, "save", Outcome::Refused, lineState,
         "1:500,2:200"},
        {"B approves, A deletes", {}, [](OtherClerk& b) { b.status("OP"); }, nothing, "delete", Outcome::Refused, lineState,
         "1:500,2:200"},
        {"B closes the period, A line 1", {}, [](OtherClerk& b) { b.closePeriod(); }, line1, "save", Outcome::Refused, lineState,
         "1:500,2:200"},
        {"B closes the period, A approves", {}, [](OtherClerk& b) { b.closePeriod(); }, nothing, "approve", Outcome::Refused,
         headerState, "NA/-/月結30天"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // B commits on a connection of its own, so no rollback could undo a case; the rows are
        // copied aside and put back at the end. The schema must be gone before the next case, or
        // creating it again fails.
        database.exec("begin; create schema t_keep; create table t_keep.po as select * from po where po_no='PO2025007';"
                      "create table t_keep.poline as select * from poline where po_no='PO2025007'; commit");
        {
            // Lives in this inner block so that B is gone before the restoration, whose alter
            // table statements would wait for any lock B still held.
            OtherClerk b(database.adoConnectionString());
            // An empty function tests false, so a case with {} here goes straight on with what B
            // read at construction.
            if (c.before) {
                c.before(b);
                b.header.close();
                b.header.open();
                b.lines.close();
                b.lines.open();
            }
            Tf_moduleinsert* a = openA();
            ASSERT_NE(a, nullptr);
            // B has written and committed before A begins to edit; swapping these two calls would
            // test another order of events.
            c.b(b);
            c.a(a);
            // Drops what was said up to here, so that the text checked below comes from A's action
            // alone.
            prompts.clear();
            QString thrown; // the status actions leave a refusal to the application's handler
            // the database's refusal is shown by the error handling, in the clerk's words
            support::ModalScript dialogs;
            // Approval is left out because its refusal arrives as an exception, caught below. The
            // text is taken before the click closes the dialog, and thrown is declared first
            // because the script keeps a reference to it.
            if (c.expected == Outcome::Refused && QByteArray(c.aAction) != "approve")
                dialogs.then([&thrown](TForm& form) {
                    if (auto* error = qobject_cast<TF_err*>(&form)) {
                        thrown = error->MeError->text();
                        error->CloseDialog->click();
                    }
                });
            if (QByteArray(c.aAction) == "delete")
                prompts.answer(ui::mrYes, QStringLiteral("確定要刪除當前記錄嗎"));
            if (c.expected == Outcome::Conflict)
                prompts.answer(ui::mrNo, QStringLiteral("是否顯示已保存的單據")); // keep editing
            // The action is a plain char pointer; wrapping it in QByteArray compares the text and
            // not the addresses.
            if (QByteArray(c.aAction) == "save") {
                a->ebpostClick();
            } else if (QByteArray(c.aAction) == "delete") {
                a->ebdeleteClick();
            } else {
                TOpaction approve;
                try {
                    // Applied straight to the header and not through execute, so that a refusal
                    // can be caught here and its text checked.
                    approve.ApplyStatus(*a->q_m);
                } catch (const db::Error& error) {
                    thrown = error.message();
                }
            }
            // Prompts and caught errors are joined, so the checks need not know which way a
            // message came, and a saved case must have produced neither.
            const QString shown = prompts.texts().join(QLatin1Char('|')) + thrown;
            switch (c.expected) {
            case Outcome::Saved:
                EXPECT_FALSE(pendingA(a)) << shown.toStdString();
                EXPECT_TRUE(shown.isEmpty()) << "a false conflict or refusal: " << shown.toStdString();
                break;
            case Outcome::Conflict:
                EXPECT_TRUE(shown.contains(QStringLiteral("單據已經被其他用戶"))) << shown.toStdString();
                EXPECT_TRUE(shown.contains(QStringLiteral("是否顯示已保存的單據"))) << shown.toStdString();
                // A delete has no edits to keep, so pending changes are asked for after a save
                // alone.
                if (QByteArray(c.aAction) == "save")
                    EXPECT_TRUE(pendingA(a)) << "the loser's edits are kept";
                break;
            case Outcome::Refused:
                if (QByteArray(c.aAction) == "approve") {
                    // The one approval expected to fail is the one after the period was closed, so
                    // its message must speak of the month-end closing.
                    EXPECT_TRUE(shown.contains(QStringLiteral("月結"))) << shown.toStdString();
                    EXPECT_FALSE(a->q_m->hasPendingChanges()) << "a refused status change stays behind";
                } else {
                    // a refused delete says so in its own words
                    const QString refusal = QByteArray(c.aAction) == "delete" ? QStringLiteral("已經批準(審核),不能刪除")
                                                                              : QStringLiteral("已經批準(審核),不能進行修改操作");
                    // Refused covers approved orders and closed periods alike, so either wording
                    // will do.
                    EXPECT_TRUE(shown.contains(refusal) || shown.contains(QStringLiteral("月結"))) << shown.toStdString();
                    if (QByteArray(c.aAction) == "save")
                        EXPECT_TRUE(pendingA(a)) << "the refused edits are kept";
                }
                break;
            }
            EXPECT_EQ(scalar(c.check), c.expectedValue);
            // Failed actions must have ended their transaction too, as locks left behind would
            // hold up the restoration below.
            EXPECT_FALSE(module.SysConnect.inTransaction());
            // Lets go of the edits a conflict or refusal left in the window, so they do not follow
            // into the next case.
            a->tbcancelClick();
        }
        // the order as it was, for the next case; a closing's marks and run go again
        database.exec("do $$ declare t text; begin"
                      "  for t in select c.relname from pg_attribute a join pg_class c on c.oid = a.attrelid"
                      "            where a.attname = 'monend_code' and c.relkind = 'r' loop"
                      "    execute format('alter table %I disable trigger user', t);"
                      "    execute format('update %I set monend_code = null where monend_code is not null', t);"
                      "    execute format('alter table %I enable trigger user', t);"
                      "  end loop; end $$;"
                      "begin; alter table po disable trigger user; alter table poline disable trigger user;"
                      "alter table mondendline disable trigger user;"
                      "delete from poline where po_no='PO2025007'; delete from po where po_no='PO2025007';"
                      "insert into po select * from t_keep.po; insert into poline select * from t_keep.poline;"
                      "delete from mondendline; set constraints all immediate;"
                      "alter table po enable trigger user; alter table poline enable trigger user;"
                      "alter table mondendline enable trigger user;"
                      "drop schema t_keep cascade; commit");
    }
}

// After a conflict the clerk may look at what the other clerk saved: the edits go, the window
// shows the server's order.
TEST_F(TwoClerks, TheLoserMayShowTheSavedVersion)
{
    OtherClerk b(database.adoConnectionString());
    Tf_moduleinsert* a = openA();
    ASSERT_NE(a, nullptr);
    b.editLine(1, 501);
    // The header is changed as well so that the remark can show below that the window reads it
    // again, not just the lines.
    b.editHeader();
    lineA(a, 1, 111);
    prompts.answer(ui::mrYes, QStringLiteral("是否顯示已保存的單據"));
    a->ebpostClick();
    // Choosing to see the saved version does not make the save a success: A's 111 is given up, and
    // both window and database hold B's 501.
    EXPECT_FALSE(a->LastWriteSucceeded());
    EXPECT_TRUE(prompts.texts().join(QString()).contains(QStringLiteral("修改人:ben"))) << prompts.lastText().toStdString();
    EXPECT_FALSE(a->q_m->hasPendingChanges());
    EXPECT_FALSE(a->Q_d->hasPendingChanges());
    EXPECT_EQ(a->q_m->fieldByName(QStringLiteral("remark"))->asString().trimmed(), QStringLiteral("by B"));
    ASSERT_TRUE(a->Q_d->locate(QStringLiteral("line_no"), 1));
    EXPECT_EQ(a->Q_d->fieldByName(QStringLiteral("qty"))->asInteger(), 501);
    EXPECT_EQ(scalar("select qty::int from poline where po_no='PO2025007' and line_no=1"), "501");
}

} // namespace
