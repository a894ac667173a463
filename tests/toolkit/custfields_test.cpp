/*
 * Tests the tools that define calculated columns and edit field captions, widths and visibility
 * for a query. Tf_CustDefineFields builds formulas from terms and operators, stores them per user
 * and statement in SysCustDefineField and registers their captions in SysFont; Tf_field edits the
 * SysFont rows themselves. A query reads both tables when it opens, so tests close and reopen it,
 * or create a second dialog, to see what was really stored. The fixture's form name, table name,
 * user and statement id are the keys that tie query, dialogs and rows together, and they must
 * agree.
 */
#include "toolkitfixture.h"

#include "tf_custdefinefields.h"
#include "tf_field.h"
#include "tf_fielddefine.h"
#include "abort.h"
#include "tvqadoquery.h"

#include "field.h"
#include "query.h"
#include "tbitbtn.h"
#include "tbutton.h"
#include "tcheckbox.h"
#include "tcolumn.h"
#include "tdbgrid.h"
#include "ttabset.h"
#include "tedit.h"
#include "tform.h"
#include "tlistbox.h"
#include "tmemo.h"

namespace {

// Gives each test a two-row table, an open query on it and a shown definition dialog for the user
// wang and statement 7701.
class CustomFieldTools : public toolkit_test::DatabaseFixture {
protected:
    void SetUp() override
    {
        DatabaseFixture::SetUp();
        module.connection = &conn;
        // Two numeric columns among four, so that the dialog has something to leave out of its
        // term list. The SysFont row belongs to another form and table, and serves the test of
        // proposed captions.
        db.exec("create table cf_line (code varchar(10), qty numeric(14,3), price integer, note text);"
                "insert into cf_line values ('A1',2,3,'x'),('B2',4,5,'y');"
                "insert into SysFont (formname, tablename, fieldname, fieldcaption) values "
                "('fOther','q_x','price','單價');");
        query = new TVqADOQuery(&window, &conn);
        query->setObjectName(QStringLiteral("q_line"));
        // The same pair of names goes to the dialog as form key and table key below, so the
        // captions the dialog registers are the ones this query looks up.
        query->SetFontName(QStringLiteral("fCf"));
        query->SetTableName(QStringLiteral("q_line"));
        // The order makes A1, with qty 2 and price 3, the current row after open(); computed
        // values are checked against it.
        query->SetCommandText(QStringLiteral("select code,qty,price,note from cf_line order by code"));
        query->open();
        dialog.reset(createForm<Tf_CustDefineFields>());
        // The inputs go in before show(), which fills the lists from them; without a query, keys
        // and user set beforehand the lists would come up incomplete.
        dialog->SetQuery(query);
        dialog->SetFormKey(QStringLiteral("fCf"));
        dialog->SetTableKey(QStringLiteral("q_line"));
        dialog->SetUser(QStringLiteral("wang"));
        dialog->SetSqlId(7701);
        dialog->show();
    }

    // Builds a formula from the first two terms, so define("amt", "金額", "*") asks for
    // isnull(qty,0)*isnull(price,0). The result of AddClick() is dropped, because callers also use
    // this for refused names; they must check Entries() or the prompts themselves.
    void define(const char* english, const char* chinese, const char* op)
    {
        // A refused attempt leaves its formula in the dialog, and without clearing the new terms
        // would be appended to it.
        dialog->ClearFormula();
        dialog->AddTerm(0);
        dialog->AddOperator(QString::fromLatin1(op));
        dialog->AddTerm(1);
        dialog->edegname->setText(QString::fromUtf8(english));
        dialog->edchname->setText(QString::fromUtf8(chinese));
        dialog->AddClick();
    }

    toolkit_test::TestDataModule module;
    TForm window;
    TVqADOQuery* query = nullptr;
    std::unique_ptr<Tf_CustDefineFields> dialog;
};

} // namespace

TEST(CustomFieldNames, OnlyIdentifiersPass)
{
    // The name becomes a bare column name in a select item such as amt=..., so it has to be an
    // identifier without quoting. Letters outside ASCII are refused too, as the Chinese case
    // shows, and a digit may not come first.
    const struct {
        const char* name;
        bool ok;
    } cases[] = {{"amt", true}, {"_x1", true}, {"Total_2", true}, {"1amt", false}, {"a b", false},
                 {"a-b", false}, {"x);drop table t;--", false}, {"金額", false}, {"", false}};
    for (const auto& c : cases)
        EXPECT_EQ(Tf_CustDefineFields::IsIdentifier(QString::fromUtf8(c.name)), c.ok) << c.name;
}

TEST(CustomFieldNames, FormulasNameTheColumnAsTheSelectListDoes)
{
    // The commas inside coalesce(...) and inside its string constant do not separate select items,
    // and price occurs both as a column of i and under the alias lprice.
    const char* const statement = "select l.line_no,l.qty, i.price ,i.item_name,l.qty*2 as twice,l.price AS lprice,"
                                  "coalesce(l.note,'a,b') note from poline l join item i on i.item_code=l.item_code";
    // Lookup ignores case and goes by the output name: PRICE finds i.price, while l.price is
    // reached only as lprice. A computed item comes back in parentheses, so that (l.qty*2) stays
    // one operand inside a larger formula. An item aliased without "as", like note, and an unknown
    // name come back as given.
    const struct {
        const char* field;
        const char* term;
    } cases[] = {{"qty", "l.qty"},   {"PRICE", "i.price"},     {"twice", "(l.qty*2)"},
                 {"lprice", "l.price"}, {"line_no", "l.line_no"}, {"note", "note"}, {"other", "other"}};
    for (const auto& c : cases)
        EXPECT_EQ(Tf_CustDefineFields::ColumnTerm(QString::fromLatin1(statement), QString::fromLatin1(c.field)),
                  QString::fromLatin1(c.term))
            << c.field;
    // A star names no columns, so the field name itself is the term.
    EXPECT_EQ(Tf_CustDefineFields::ColumnTerm(QStringLiteral("select * from poline"), QStringLiteral("qty")),
              QStringLiteral("qty"));
}

TEST_F(CustomFieldTools, FormulasAreBuiltTwiceAndNamesAreChecked)
{
    // Code and note are text and cannot be calculated with, so terms 0 and 1 are qty and price
    // throughout these tests.
    EXPECT_EQ(dialog->lbsf->items(), (QStringList{QStringLiteral("qty"), QStringLiteral("price")}));
    define("amt", "金額", "*");
    ASSERT_EQ(dialog->Entries().size(), 1u);
    // The same formula is kept under two names: the English one for the SQL select item, the
    // Chinese one for display.
    EXPECT_EQ(dialog->Entries()[0].selectItem, QStringLiteral("amt=isnull(qty,0)*isnull(price,0)"));
    EXPECT_EQ(dialog->Entries()[0].readable, QStringLiteral("金額=isnull(qty,0)*isnull(price,0)"));
    EXPECT_TRUE(prompts.shown().isEmpty());

    // Either name may collide on its own: the first case repeats the English name, the second only
    // the Chinese one. QTY shows that the comparison with the statement's columns ignores case.
    // The expected texts keep the dialog's own spelling.
    const struct {
        const char* english;
        const char* chinese;
        const char* message;
    } refused[] = {
        {"amt", "另一個", "Repeat EnglistName"},
        {"other", "金額", "Repeat EnglistName"},
        {"2amt", "二", "EnglishName must be letters"},
        {"amt,x", "三", "EnglishName must be letters"},
        {"QTY", "數量二", "Repeat EnglistName"}, // a column of the statement
        {"", "四", "EnglishName or ChinaName Can not Empty"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.english);
        // Forgets earlier messages, so that lastText() can only come from this case.
        prompts.clear();
        define(c.english, c.chinese, "+");
        EXPECT_EQ(dialog->Entries().size(), 1u);
        EXPECT_TRUE(prompts.lastText().contains(QString::fromLatin1(c.message))) << prompts.lastText().toStdString();
    }
    // None of the refused definitions left a trace in the select items.
    EXPECT_EQ(dialog->GetSelectItems(), QStringLiteral("amt=isnull(qty,0)*isnull(price,0)"));
}

TEST_F(CustomFieldTools, OkStoresTheEntriesInListOrderAndRegistersTheirCaptions)
{
    define("amt", "金額", "*");
    define("total", "合計", "+");
    // Selects the second entry, total, and moves it to the top, so that list order differs from
    // the order of definition.
    dialog->lbdf->setItemIndex(1);
    dialog->btUp->click();
    EXPECT_EQ(dialog->lbdf->items(), (QStringList{QStringLiteral("合計"), QStringLiteral("金額")}));
    ASSERT_TRUE(dialog->OkClick());
    // Ordering by id shows the order of insertion, which has to be the order of the list: total
    // before amt.
    EXPECT_EQ(db.scalar("select string_agg(CustorStr || ':' || CustorEhStr || ':' || CustorStrCap, '|' order by id) "
                        "from SysCustDefineField where usercode='wang' and sqlid=7701"),
              "total:total=isnull(qty,0)+isnull(price,0):合計|amt:amt=isnull(qty,0)*isnull(price,0):金額");
    // Each part reads field name, readonly, caption, second caption, so amtY金額金額 is amt, Y, 金額,
    // 金額. A null in one of them would make the whole part vanish from string_agg.
    EXPECT_EQ(db.scalar("select string_agg(fieldname || readonly || fieldcaption || SimpCap, ',' order by fieldname) "
                        "from SysFont where formname='fCf' and tablename='q_line'"),
              "amtY金額金額,totalY合計合計")
        << "the name typed heads the column in both scripts";

    // reopened, the dialog lists them again; one deleted and Ok leaves one row
    std::unique_ptr<Tf_CustDefineFields> again(createForm<Tf_CustDefineFields>());
    // A second dialog with the same keys has only the database to read from, so its list shows
    // what was stored.
    again->SetQuery(query);
    again->SetFormKey(QStringLiteral("fCf"));
    again->SetTableKey(QStringLiteral("q_line"));
    again->SetUser(QStringLiteral("wang"));
    again->SetSqlId(7701);
    again->show();
    EXPECT_EQ(again->lbdf->items(), (QStringList{QStringLiteral("合計"), QStringLiteral("金額")}));
    // Index 0 is 合計, moved to the top earlier, so total is deleted and amt stays.
    again->lbdf->setItemIndex(0);
    again->DeleteClick();
    ASSERT_TRUE(again->OkClick());
    EXPECT_EQ(db.scalar("select string_agg(CustorStr, ',') from SysCustDefineField where usercode='wang'"), "amt");
    EXPECT_EQ(db.scalar("select string_agg(fieldname, ',') from SysFont where formname='fCf' and tablename='q_line'"),
              "amt")
        << "the deleted column's caption row went with it";
}

TEST_F(CustomFieldTools, DeletedColumnsTakeTheirCaptionRowsInTheSameTransaction)
{
    define("amt", "金額", "*");
    define("total", "合計", "+");
    ASSERT_TRUE(dialog->OkClick());
    // another user of the statement with a column of the same name keeps the caption row
    db.exec("insert into SysCustDefineField (usercode, sqlid, CustorStr, CustorEhStr, CustorStrCap) "
            "values ('li', 7701, 'Total', 'Total=isnull(qty,0)', '合計');");
    // Returns a new dialog filled from the stored rows, with the same keys as the fixture's; the
    // caller owns it.
    auto reopen = [this] {
        std::unique_ptr<Tf_CustDefineFields> again(createForm<Tf_CustDefineFields>());
        again->SetQuery(query);
        again->SetFormKey(QStringLiteral("fCf"));
        again->SetTableKey(QStringLiteral("q_line"));
        again->SetUser(QStringLiteral("wang"));
        again->SetSqlId(7701);
        again->show();
        return again;
    };
    // Both statements are run after the failed save and again or in part after the good one, to
    // compare definitions with caption rows.
    const char* const fonts = "select string_agg(fieldname, ',' order by fieldname) from SysFont where formname='fCf'";
    const char* const wangs = "select string_agg(CustorStr, ',' order by id) from SysCustDefineField where usercode='wang'";

    // a caption row the server will not let go: nothing of the save stays
    db.exec("create function cf_keep() returns trigger language plpgsql as "
            "$$ begin raise exception 'caption row kept'; end $$;"
            "create trigger cf_keep before delete on SysFont for each row execute function cf_keep();");
    {
        // The trigger makes the delete of amt's caption row fail. If definitions and captions were
        // saved in separate transactions, amt would be gone from one table and still present in
        // the other.
        auto again = reopen();
        again->lbdf->setItemIndex(0);
        again->DeleteClick();
        // The failure is reported by the return value and by a message carrying the server's text,
        // not by an exception.
        EXPECT_FALSE(again->OkClick());
        EXPECT_TRUE(prompts.lastText().contains(QStringLiteral("caption row kept"))) << prompts.lastText().toStdString();
    }
    EXPECT_EQ(db.scalar(wangs), "amt,total");
    EXPECT_EQ(db.scalar(fonts), "amt,total");
    // With the trigger gone the same deletion can succeed.
    db.exec("drop trigger cf_keep on SysFont;");

    auto again = reopen();
    // Deletes from the top until nothing is left; the loop ends because each DeleteClick() takes
    // the selected entry out of the list.
    while (again->lbdf->count() > 0) {
        again->lbdf->setItemIndex(0);
        again->DeleteClick();
    }
    ASSERT_TRUE(again->OkClick());
    EXPECT_EQ(db.scalar("select count(*) from SysCustDefineField where usercode='wang'"), "0");
    // The caption of amt is gone, as no one else defines it. Li's definition is spelled Total, so
    // the search for other users of a name must ignore case.
    EXPECT_EQ(db.scalar(fonts), "total") << "li's column of that name keeps its caption";
}

TEST_F(CustomFieldTools, MissingInputsLeaveTheListsEmpty)
{
    // Only the query is set here, without form key, table key, user or statement id.
    std::unique_ptr<Tf_CustDefineFields> bare(createForm<Tf_CustDefineFields>());
    bare->SetQuery(query);
    bare->show();
    EXPECT_TRUE(bare->lbsf->items().isEmpty());
    EXPECT_TRUE(prompts.lastText().startsWith(QStringLiteral("query or query.connection")));
    // OK is refused as well, so nothing can be stored under incomplete keys.
    EXPECT_FALSE(bare->OkClick());
}

TEST_F(CustomFieldTools, FieldEditorProposesRowsStoresOnReplaceAndPreviews)
{
    {
        std::unique_ptr<Tf_field> editor(createForm<Tf_field>());
        editor->OpenOn(*query);
        // SysFont has no rows for this form yet, so the editor proposes one for each of the
        // query's four columns.
        ASSERT_EQ(editor->q_field->recordCount(), 4);
        ASSERT_TRUE(editor->q_field->locate(QStringLiteral("fieldname"), QStringLiteral("price")));
        EXPECT_EQ(editor->q_field->fieldByName(QStringLiteral("fieldcaption"))->asString(), QStringLiteral("單價"))
            << "borrowed from another form's row";
        // closed without replace: nothing stored
    }
    // The proposed rows live in the editor only until ReplaceClick(), so closing it leaves the
    // table unchanged.
    EXPECT_EQ(db.scalar("select count(*) from SysFont where formname='fCf'"), "0");

    // keys with a quote reach the statements as parameters
    query->SetFontName(QStringLiteral("f'Cf"));
    std::unique_ptr<Tf_field> editor(createForm<Tf_field>());
    // Full editing is switched on before the rows are opened; without it the check box clicked
    // below is disabled.
    editor->EnableFullEdit();
    editor->OpenOn(*query);
    // One click sets visible to Y in the four rows. In this table Y means hidden, as the checks
    // after reopening show.
    editor->ckbVisible->click();
    ASSERT_TRUE(editor->ReplaceClick());
    EXPECT_EQ(db.scalar("select count(*) from SysFont where formname='f''Cf' and tablename='q_line' and visible='Y'"), "4");
    // The stored settings are applied when the query opens, so it has to be closed and opened
    // again to show them.
    query->close();
    query->open();
    for (const QString& name : query->fieldNames())
        EXPECT_FALSE(query->fieldByName(name)->isVisible()) << name.toStdString();

    // preview: a lower-case y hides, a caption shows, without saving
    ASSERT_TRUE(editor->q_field->locate(QStringLiteral("fieldname"), QStringLiteral("code")));
    // Code goes from hidden to shown with a new caption, while qty gets the lower-case y, so both
    // directions are covered in one preview.
    editor->q_field->edit();
    editor->q_field->fieldByName(QStringLiteral("visible"))->setValue(QStringLiteral("N"));
    editor->q_field->fieldByName(QStringLiteral("fieldcaption"))->setValue(QStringLiteral("編號"));
    editor->q_field->post();
    ASSERT_TRUE(editor->q_field->locate(QStringLiteral("fieldname"), QStringLiteral("qty")));
    editor->q_field->edit();
    editor->q_field->fieldByName(QStringLiteral("visible"))->setValue(QStringLiteral("y"));
    editor->q_field->post();
    editor->PreviewClick();
    EXPECT_TRUE(query->fieldByName(QStringLiteral("code"))->isVisible());
    EXPECT_EQ(query->fieldByName(QStringLiteral("code"))->displayLabel(), QStringLiteral("編號"));
    EXPECT_FALSE(query->fieldByName(QStringLiteral("qty"))->isVisible());
    // Still the Y of the earlier replace: the N set above reached the query's field but not the
    // table.
    EXPECT_EQ(db.scalar("select visible from SysFont where formname='f''Cf' and fieldname='code'"), "Y");

    // a width is a number of characters a column can show: what is typed beyond is bounded
    struct Width {
        const char* typed;
        int kept;
    };
    // The largest int is cut to MaxDisplayWidth, -3 is raised to 0, and 12 is kept. The order
    // matters for the last check, since 12 must be what the final replace stores.
    for (const Width& w : {Width{"2147483647", db::Field::MaxDisplayWidth}, Width{"-3", 0}, Width{"12", 12}}) {
        SCOPED_TRACE(w.typed);
        ASSERT_TRUE(editor->q_field->locate(QStringLiteral("fieldname"), QStringLiteral("note")));
        editor->q_field->edit();
        // Set as text, the way a user types it, so that the bounds are applied on this path.
        editor->q_field->fieldByName(QStringLiteral("VisibleWidth"))->setAsString(QString::fromLatin1(w.typed));
        editor->q_field->post();
        EXPECT_EQ(editor->q_field->fieldByName(QStringLiteral("VisibleWidth"))->value().toInt(), w.kept);
        // a width of 0 leaves the field's own in the preview
        const int before = query->fieldByName(QStringLiteral("note"))->displayWidth();
        editor->PreviewClick();
        // In the -3 case the width stays at MaxDisplayWidth, left there by the preview of the case
        // before.
        EXPECT_EQ(query->fieldByName(QStringLiteral("note"))->displayWidth(), w.kept == 0 ? before : w.kept);
    }
    ASSERT_TRUE(editor->ReplaceClick());
    EXPECT_EQ(db.scalar("select VisibleWidth from SysFont where formname='f''Cf' and fieldname='note'"), "12");
}

TEST_F(CustomFieldTools, FieldEditorTitlesFollowTheLanguage)
{
    const struct {
        const char* language;
        const char* caption;
        const char* hidden;
        // The tab of the window is translated as well as the two grid titles.
        const char* tab;
    } cases[] = {{"lgmudle", "繁體中文", "可視否", "字段編輯器"},
                 {"lgsimp", "繁体中文", "可视否", "字段编辑器"},
                 {"lgenglish", "Traditional Chinese", "Hidden", "Fields"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        // The language is set before the form is created, and a fresh editor is made for each
        // case, so that no title of the previous language is carried over.
        setLanguage(QString::fromLatin1(c.language));
        std::unique_ptr<Tf_field> editor(createForm<Tf_field>());
        editor->OpenOn(*query);
        editor->show();
        EXPECT_EQ(editor->DBGrid1->columnByField(QStringLiteral("fieldcaption"))->title(), QString::fromUtf8(c.caption));
        // The title of visible says hidden in each language, matching the meaning of Y in that
        // column.
        EXPECT_EQ(editor->DBGrid1->columnByField(QStringLiteral("visible"))->title(), QString::fromUtf8(c.hidden));
        EXPECT_EQ(editor->TabSet1->tabs().value(0), QString::fromUtf8(c.tab));
    }
}

TEST_F(CustomFieldTools, FieldNameDialogRefusesAnEmptyName)
{
    std::unique_ptr<Tf_fielddefine> names(createForm<Tf_fielddefine>());
    // Blanks alone count as empty.
    names->etFieldName->setText(QStringLiteral("   "));
    EXPECT_FALSE(names->OkClick());
    EXPECT_EQ(prompts.lastText(), QStringLiteral("FieldName Can not Isempty,pls Input FieldName...... "));
    names->etFieldName->setText(QStringLiteral(" code "));
    EXPECT_TRUE(names->OkClick());
    // Blanks around a valid name are stripped, so the caller gets code and not " code ".
    EXPECT_EQ(names->FieldName(), QStringLiteral("code"));
}

// Nothing the dialog accepts fails the list at its next open, and every definition stored is the
// one the dialog shows.
TEST_F(CustomFieldTools, OnlyFormulasTheServerTakesAndNamesOfNoListColumnAreDefined)
{
    // a list column's name is refused with no column defined yet (its caption row is shared)
    for (const char* name : {"price", "NOTE"}) {
        SCOPED_TRACE(name);
        prompts.clear();
        define(name, "名", "+");
        // The entry list is empty at this point, so the refusal can only come from the statement's
        // own columns. Note is refused although it is no numeric term.
        EXPECT_TRUE(dialog->Entries().empty());
        EXPECT_TRUE(prompts.lastText().contains(QStringLiteral("Repeat EnglistName"))) << prompts.lastText().toStdString();
    }

    // a formula ending in an operator: the server's reason, nothing added
    prompts.clear();
    // Leaves isnull(qty,0)/ with nothing after the operator. The dialog does not judge this by its
    // own rules alone: the message has to carry a reason for the faulty formula.
    dialog->ClearFormula();
    dialog->AddTerm(0);
    dialog->AddOperator(QStringLiteral("/"));
    dialog->edegname->setText(QStringLiteral("half"));
    dialog->edchname->setText(QStringLiteral("半"));
    EXPECT_FALSE(dialog->AddClick());
    EXPECT_TRUE(dialog->Entries().empty());
    EXPECT_TRUE(prompts.lastText().contains(QStringLiteral("公式有誤"))) << prompts.lastText().toStdString();

    // numbers are typed in; a text that is no number is refused
    dialog->edNumber->setText(QStringLiteral("2x"));
    EXPECT_FALSE(dialog->AddNumber());
    // The refused formula is still in the dialog and 2x added nothing to it, so 2.5 lands directly
    // after the slash and completes it.
    dialog->edNumber->setText(QStringLiteral("2.5"));
    ASSERT_TRUE(dialog->AddNumber());
    EXPECT_EQ(dialog->MmPre->text(), QStringLiteral("isnull(qty,0)/2.5"));
    ASSERT_TRUE(dialog->AddClick());
    EXPECT_EQ(dialog->Entries().back().selectItem, QStringLiteral("half=isnull(qty,0)/2.5"));

    // a column selected and deleted leaves nothing of its formula behind
    define("dbl", "雙", "*");
    // Index 0 is half, and selecting it loads its formula into the preview under its Chinese name.
    dialog->lbdf->setItemIndex(0);
    EXPECT_EQ(dialog->MmPre->text(), QStringLiteral("半=isnull(qty,0)/2.5"));
    dialog->DeleteClick();
    // Had the deleted formula stayed, the terms added next would be appended to isnull(qty,0)/2.5.
    EXPECT_TRUE(dialog->Formula().isEmpty() && dialog->MmPre->text().isEmpty());
    // The terms are taken in reverse order this time, to show that the formula follows the clicks
    // and not the order of the columns.
    dialog->AddTerm(1);
    dialog->AddOperator(QStringLiteral("+"));
    dialog->AddTerm(0);
    dialog->edegname->setText(QStringLiteral("sum2"));
    dialog->edchname->setText(QStringLiteral("和"));
    ASSERT_TRUE(dialog->AddClick());
    EXPECT_EQ(dialog->Entries().back().selectItem, QStringLiteral("sum2=isnull(price,0)+isnull(qty,0)"));
    EXPECT_EQ(dialog->Entries().back().readable, QStringLiteral("和=isnull(price,0)+isnull(qty,0)"));
    // a selected column added under another name takes its formula, not its name
    dialog->lbdf->setItemIndex(0);
    // With half deleted, index 0 is now dbl. The loaded text starts with 雙=, and that prefix must
    // not end up in the new entry.
    dialog->edegname->setText(QStringLiteral("dbl2"));
    dialog->edchname->setText(QStringLiteral("雙二"));
    ASSERT_TRUE(dialog->AddClick());
    EXPECT_EQ(dialog->Entries().back().selectItem, QStringLiteral("dbl2=isnull(qty,0)*isnull(price,0)"));

    // Three definitions are stored: dbl, sum2 and dbl2.
    ASSERT_TRUE(dialog->OkClick());
    query->close();
    // User name and statement id are what the query uses to find the stored columns, which it adds
    // at the next open().
    query->SetUserName(QStringLiteral("wang"));
    query->SetSqlId(QStringLiteral("7701"));
    prompts.clear();
    query->open();
    // A formula the server rejected would produce a message here.
    EXPECT_TRUE(prompts.shown().isEmpty()) << prompts.lastText().toStdString();
    ASSERT_NE(query->findField(QStringLiteral("sum2")), nullptr);
    // The current row is A1, so price 3 plus qty 2 gives 5.
    EXPECT_EQ(query->fieldByName(QStringLiteral("sum2"))->asInteger(), 5);
}

// A column stored under a list column's name before such names were refused: deleting it leaves
// the list column's caption row as it was.
TEST_F(CustomFieldTools, DeletingAColumnNamedLikeAListColumnKeepsThatColumnsCaption)
{
    // Written straight to the tables, because the dialog itself refuses the name qty.
    db.exec("insert into SysFont (formname, tablename, fieldname, fieldcaption) values ('fCf','q_line','qty','數量');"
            "insert into SysCustDefineField (usercode,sqlid,CustorStr,CustorChStr,CustorEhStr,CustorStrCap) values "
            "('wang',7701,'qty','二=isnull(price,0)*2','qty=isnull(price,0)*2','二')");
    dialog.reset(createForm<Tf_CustDefineFields>());
    // Reopened for wang and statement 7701, so that the query handed to the dialog already
    // includes the stored definition.
    query->close();
    query->SetUserName(QStringLiteral("wang"));
    query->SetSqlId(QStringLiteral("7701"));
    query->open();
    dialog->SetQuery(query);
    dialog->SetFormKey(QStringLiteral("fCf"));
    dialog->SetTableKey(QStringLiteral("q_line"));
    dialog->SetUser(QStringLiteral("wang"));
    dialog->SetSqlId(7701);
    dialog->show();
    ASSERT_EQ(dialog->Entries().size(), 1u);
    dialog->lbdf->setItemIndex(0);
    dialog->DeleteClick();
    ASSERT_TRUE(dialog->OkClick());
    // The definition is deleted, but the caption row belongs to the list's own qty column too and
    // has to survive.
    EXPECT_EQ(db.scalar("select fieldcaption from SysFont where formname='fCf' and tablename='q_line' and fieldname='qty'"), "數量");
    EXPECT_EQ(db.scalar("select count(*) from SysCustDefineField where usercode='wang'"), "0");
}

// Without the administrator's password the editor changes widths only, and a width of 0 leaves the
// field's own in the preview as at an open.
TEST_F(CustomFieldTools, FieldEditorRestrictedChangesWidthsOnly)
{
    // One row with width 0 and one with 12, so that the preview can be checked for both meanings
    // of the width.
    db.exec("insert into SysFont (formname, tablename, fieldname, fieldcaption, visible, readonly, VisibleWidth) values "
            "('fCf','q_line','code','編號','N','N',0),('fCf','q_line','qty','數量','N','N',12)");
    // Taken before the editor exists, as the value the preview has to leave alone.
    const int codeWidth = query->fieldByName(QStringLiteral("code"))->displayWidth();
    std::unique_ptr<Tf_field> editor(createForm<Tf_field>());
    // Opened without EnableFullEdit(), which is what makes this editor restricted.
    editor->OpenOn(*query);
    editor->show();
    EXPECT_FALSE(editor->ckbVisible->isEnabled());
    EXPECT_FALSE(editor->ckbReadOnly->isEnabled());
    // Called directly, past the disabled controls: the handlers themselves must leave the rows
    // alone, which the N values stored below confirm.
    editor->AllNotVisibleClick();
    editor->AllReadOnlyClick();
    const int rows = editor->q_field->recordCount();
    // Abort ends the operation without a row being added, so the count must be the same
    // afterwards.
    EXPECT_THROW(editor->q_field->append(), ui::Abort) << "no rows of its own";
    EXPECT_EQ(editor->q_field->recordCount(), rows);
    editor->q_field->first();
    EXPECT_THROW(editor->q_field->deleteRecord(), ui::Abort);
    EXPECT_EQ(editor->q_field->recordCount(), rows);

    ASSERT_TRUE(editor->q_field->locate(QStringLiteral("fieldname"), QStringLiteral("qty")));
    editor->q_field->edit();
    editor->q_field->fieldByName(QStringLiteral("VisibleWidth"))->setValue(30);
    editor->q_field->post();
    ASSERT_TRUE(editor->ReplaceClick());
    // Each part reads field name, visible, readonly, width. Only the width of qty changed, from 12
    // to 30, and no rows for price and note were added.
    EXPECT_EQ(db.scalar("select string_agg(fieldname || visible || readonly || VisibleWidth, ',' order by fieldname) "
                        "from SysFont where formname='fCf'"),
              "codeNN0,qtyNN30");

    // the preview leaves the width of 0 alone and applies 30
    editor->PreviewClick();
    EXPECT_EQ(query->fieldByName(QStringLiteral("code"))->displayWidth(), codeWidth);
    EXPECT_EQ(query->fieldByName(QStringLiteral("qty"))->displayWidth(), 30);

    // the column headed "Hidden" edits visible: Y hides the field
    std::unique_ptr<Tf_field> full(createForm<Tf_field>());
    // A second editor on the same query, this time with full editing, so that visible can be
    // changed.
    full->EnableFullEdit();
    full->OpenOn(*query);
    EXPECT_EQ(full->DBGrid1->columnByField(QStringLiteral("visible"))->fieldName(), QStringLiteral("visible"));
    ASSERT_TRUE(full->q_field->locate(QStringLiteral("fieldname"), QStringLiteral("qty")));
    full->q_field->edit();
    full->q_field->fieldByName(QStringLiteral("visible"))->setValue(QStringLiteral("Y"));
    full->q_field->post();
    ASSERT_TRUE(full->ReplaceClick());
    // The reopened query picks up the stored Y for qty and the N for code.
    query->close();
    query->open();
    EXPECT_FALSE(query->fieldByName(QStringLiteral("qty"))->isVisible());
    EXPECT_TRUE(query->fieldByName(QStringLiteral("code"))->isVisible());
}
