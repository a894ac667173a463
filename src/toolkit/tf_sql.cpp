/*
 * Shows the rows of a lookup statement in a grid and lets the user confirm one or several of them.
 * The opener sets the connection, parameter source and statement first; showing the dialog then
 * runs the statement, captions the columns and fills the list of search fields. The query's scroll
 * callback keeps the search box in step with the current row, while key handling routes Enter and
 * the row keys between box and grid. Confirming cuts the query loose from its parameter source,
 * and the next run ties it back.
 */
#include "tf_sql.h"

#include "captionlanguage.h"
#include "programdatamodule.h"
#include "query.h"
#include "error.h"

#include "tvqadoquery.h"
#include "tvqdbgrid.h"

#include "connection.h"
#include "error.h"
#include "field.h"
#include "tbitbtn.h"
#include "tcombobox.h"
#include "tdatasource.h"
#include "tedit.h"
#include "tlabel.h"
#include "tmemo.h"
#include "tpagecontrol.h"
#include "ttabsheet.h"

#include <QApplication>
#include <QKeyEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

// Both selection modes build on these options, so a change here reaches single and multiple
// selection alike.
constexpr int kCommonOptions = TDBGrid::dgTitles | TDBGrid::dgIndicator | TDBGrid::dgColumnResize | TDBGrid::dgColLines
    | TDBGrid::dgRowLines | TDBGrid::dgTabs | TDBGrid::dgConfirmDelete | TDBGrid::dgCancelOnExit;

// Focus may sit on a child widget inside a compound control, hence the ancestor test. A widget is
// not its own ancestor, so equality is tested as well, and a null focus counts as outside.
bool inside(QWidget* focus, QWidget* control)
{
    return focus && (focus == control || control->isAncestorOf(focus));
}

} // namespace

TF_sql::TF_sql(QWidget* owner)
    : Tf_CompBasic(owner)
{
    setObjectName(QStringLiteral("F_sql"));
    setCaption(QStringLiteral("數據瀏覽器"));
    setPosition(poScreenCenter);
    QWidget* area = client();
    resize(560, 420);

    q_tmp = new TVqADOQuery(this);
    q_tmp->setObjectName(QStringLiteral("q_tmp"));
    ds_tmp = new TDataSource(this, q_tmp);
    ds_tmp->setObjectName(QStringLiteral("ds_tmp"));
    // This source gets no data set. It stands in whenever the opener gives none, so m_paramSource
    // is never null.
    m_ownSource = new TDataSource(this);
    m_ownSource->setObjectName(QStringLiteral("ds_param"));
    m_paramSource = m_ownSource;

    PageControl1 = new TPageControl(area);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    TabSheet1 = new TTabSheet(PageControl1);
    TabSheet1->setObjectName(QStringLiteral("Browse"));
    TabSheet1->setCaption(QStringLiteral("數據瀏覽"));
    TabSheet2 = new TTabSheet(PageControl1);
    TabSheet2->setObjectName(QStringLiteral("ViewSql"));
    TabSheet2->setCaption(QStringLiteral("查看Sql"));

    auto* fieldLabel = new TLabel(TabSheet1);
    fieldLabel->setObjectName(QStringLiteral("SearchField"));
    fieldLabel->setCaption(QStringLiteral("查詢字段："));
    CbField = new TComboBox(TabSheet1);
    CbField->setObjectName(QStringLiteral("CbField"));
    CbField->setStyle(TComboBox::csDropDownList);
    CbField->setMinimumWidth(150);
    auto* valueLabel = new TLabel(TabSheet1);
    valueLabel->setObjectName(QStringLiteral("SearchValue"));
    valueLabel->setCaption(QStringLiteral("查詢數值："));
    EdData = new TEdit(TabSheet1);
    EdData->setObjectName(QStringLiteral("EdData"));
    EdData->setMinimumWidth(160);
    dbgrid1 = new TVqdbgrid(TabSheet1);
    dbgrid1->setObjectName(QStringLiteral("dbgrid1"));
    dbgrid1->setDataSource(ds_tmp);
    dbgrid1->setOptions(kCommonOptions | TDBGrid::dgRowSelect);

    Memo1 = new TMemo(TabSheet2);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);

    BitBtn1 = new TBitBtn(area);
    BitBtn1->setObjectName(QStringLiteral("OK"));
    BitBtn1->setCaption(QStringLiteral("確定"));
    BitBtn2 = new TBitBtn(area);
    BitBtn2->setObjectName(QStringLiteral("Exit"));
    BitBtn2->setCaption(QStringLiteral("退出"));
    BitBtn3 = new TBitBtn(area);
    BitBtn3->setObjectName(QStringLiteral("Replace"));
    BitBtn3->setCaption(QStringLiteral("replace"));
    BitBtn3->setEnabled(false);

    // The pages are laid out by layouts: a page gets its size from the page control only once
    // the dialog is shown, and the captions' fonts decide how wide the search bar must be.
    auto* searchBar = new QHBoxLayout;
    searchBar->setContentsMargins(6, 4, 6, 4);
    searchBar->addWidget(fieldLabel);
    // The stretch factors 1 and 2 let the search box grow about twice as wide as the field list
    // when the dialog widens.
    searchBar->addWidget(CbField, 1);
    searchBar->addSpacing(10);
    searchBar->addWidget(valueLabel);
    searchBar->addWidget(EdData, 2);
    auto* browsePage = new QVBoxLayout(TabSheet1);
    browsePage->setContentsMargins(0, 0, 0, 0);
    browsePage->setSpacing(0);
    browsePage->addLayout(searchBar);
    browsePage->addWidget(dbgrid1, 1);
    auto* sqlPage = new QVBoxLayout(TabSheet2);
    sqlPage->setContentsMargins(0, 0, 0, 0);
    sqlPage->addWidget(Memo1);
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(8, 4, 8, 6);
    buttons->addStretch(1);
    for (TBitBtn* button : {BitBtn3, BitBtn1, BitBtn2}) {
        button->setMinimumSize(80, 26);
        buttons->addWidget(button);
    }
    auto* body = new QVBoxLayout(area);
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    body->addWidget(PageControl1, 1);
    body->addLayout(buttons);

    connect(BitBtn1, &QAbstractButton::clicked, this, [this] { Confirm(); });
    connect(BitBtn2, &QAbstractButton::clicked, this, [this] { setModalResult(ui::mrCancel); });
    dbgrid1->setOnDblClick([this](TDBGrid*) { Confirm(); });
    // Each move to another row refills the search box, whether it came from the grid, the row keys
    // or a search.
    q_tmp->afterScroll = [this](db::DataSet&) { ShowChosenValue(); };
}

TF_sql::~TF_sql()
{
    // the grid goes before the query it shows; the pages before their page control, which
    // does not let go of them itself
    delete dbgrid1;
    delete TabSheet1;
    delete TabSheet2;
    q_tmp->close();
}

void TF_sql::SetConnection(db::Connection* connection)
{
    m_connection = connection;
}

// Besides supplying parameter values, the source lends q_tmp its form and table names, under which
// the query looks up its SysFont captions when it opens. Set it before the dialog is shown,
// because the names take effect only at an open.
void TF_sql::SetParamSource(db::DataSource* source)
{
    m_paramSource = source ? source : m_ownSource;
    db::DataSet* set = m_paramSource->dataSet();
    // The form name exists only on TVqADOQuery; with another kind of data set just the table name
    // is passed on.
    if (auto* query = dynamic_cast<TVqADOQuery*>(set))
        q_tmp->SetFontName(query->FontName());
    if (set)
        q_tmp->SetTableName(set->name());
    q_tmp->setDataSource(m_paramSource);
}

void TF_sql::SetMultiSelect(bool on)
{
    m_multiSelect = on;
    // The whole option set is replaced, so switching back to single selection leaves nothing of
    // the multiple mode behind.
    dbgrid1->setOptions(on ? kCommonOptions | TDBGrid::dgEditing | TDBGrid::dgRowSelect | TDBGrid::dgAlwaysShowSelection
                                 | TDBGrid::dgMultiSelect
                           : kCommonOptions | TDBGrid::dgRowSelect);
}

void TF_sql::doShow()
{
    Tf_CompBasic::doShow();
    if (m_connection && m_connection->isConnected())
        Translate(objectName(), *m_connection);
    // Runs before the focus steps below because it writes the current row's value into EdData.
    // selectAll then marks that text, and the first typed character replaces it.
    RunStatement();
    // the clerk types what to look for at once; the arrows move through the rows from there
    PageControl1->setActivePage(TabSheet1);
    EdData->setFocus(Qt::OtherFocusReason);
    EdData->selectAll();
}

void TF_sql::RunStatement()
{
    q_tmp->setConnection(m_connection);
    // Confirm detaches the parameter source, so a dialog shown a second time needs it attached
    // again before the statement opens.
    q_tmp->setDataSource(m_paramSource);
    q_tmp->close();
    q_tmp->SetCommandText(m_statement);
    try {
        // The attempt runs in a savepoint, so a refused statement does not abort a transaction the
        // caller has open. Without a connection the query simply stays closed.
        if (m_connection)
            m_connection->attempt([&] { q_tmp->open(); });
    } catch (const db::Error&) {
        // an empty grid: confirming copies nothing
    }
    Memo1->setLines({QStringLiteral("SqlId:"), QString::number(m_sqlId), QStringLiteral("Sql:"), q_tmp->CommandText()});
    // Must come before the labels are collected, or the field list would offer raw field names
    // where the grid shows captions.
    CaptionColumnsByName();
    QStringList labels;
    // One label per field, in field order and hidden fields included: ShowChosenValue and
    // SearchAndConfirm use the list index directly as the field index, so filtering or sorting
    // this list would make them pick the wrong field.
    if (q_tmp->isActive())
        for (int i = 0; i < q_tmp->fieldCount(); ++i)
            labels << q_tmp->field(i)->displayLabel();
    CbField->setItems(labels);
    CbField->setItemIndex(labels.isEmpty() ? -1 : 0);
    ShowChosenValue();
}

void TF_sql::CaptionColumnsByName()
{
    // A lookup statement has no caption rows of its own: its columns take the caption a window's
    // query gives the same field (the first window by name), so no column shows its field name.
    if (!q_tmp->isActive() || !m_connection || !m_connection->isConnected())
        return;
    QStringList names;
    // A label equal to the field name, letter case aside, means no caption was found: a field
    // custno labelled CustNo is looked up, one labelled with real text is left alone.
    for (int i = 0; i < q_tmp->fieldCount(); ++i)
        if (q_tmp->field(i)->displayLabel().compare(q_tmp->field(i)->fieldName(), Qt::CaseInsensitive) == 0)
            names << q_tmp->field(i)->fieldName().toLower();
    if (names.isEmpty())
        return;
    try {
        db::Query rows(m_connection);
        // One statement serves all the columns: the names travel as a single comma-separated
        // parameter, so custno and qty go as "custno,qty" and are split on the server. "distinct
        // on" keeps the first row of each name in the "order by" order, so that order decides
        // which window's caption wins.
        rows.setSql(QStringLiteral("select distinct on (lower(fieldname)) lower(fieldname) as name, ")
                    + CaptionExpression(ProgramLanguageCode(), kSysFontCaptions)
                    + QStringLiteral(" as caption from SysFont where lower(fieldname) = any(string_to_array(:names, ','))"
                                     " and lower(tablename) like 'q%' and isnull(fieldcaption, '') <> ''"
                                     " order by lower(fieldname), formname, tablename"));
        rows.paramByName(QStringLiteral("names")).setValue(names.join(QLatin1Char(',')));
        rows.open();
        for (rows.first(); !rows.eof(); rows.next()) {
            const QString caption = rows.fieldByName(QStringLiteral("caption"))->asString().trimmed();
            // The caption can be blank in the current language even though the statement asks for
            // a filled fieldcaption; such a column keeps its name.
            if (db::Field* field = q_tmp->findField(rows.fieldByName(QStringLiteral("name"))->asString()); field && !caption.isEmpty())
                field->setDisplayLabel(caption);
        }
    } catch (const db::Error&) {
        // the columns keep their names
    }
}

// Copies the current row's value of the chosen field into the search box. With nothing to show,
// the box keeps its text.
void TF_sql::ShowChosenValue()
{
    const int index = CbField->itemIndex();
    // The upper bound matters while a new statement opens: CbField still holds the previous
    // statement's list until RunStatement refills it, and its index may lie beyond the new fields.
    if (CbField->count() == 0 || index < 0 || !q_tmp->isActive() || index >= q_tmp->fieldCount() || q_tmp->isEmpty())
        return;
    EdData->setText(q_tmp->field(index)->text());
}

void TF_sql::SearchAndConfirm()
{
    const int index = CbField->itemIndex();
    if (q_tmp->isActive() && index >= 0 && index < q_tmp->fieldCount()) {
        const QString name = q_tmp->field(index)->fieldName();
        // Sorting comes before the search, so that the first match is the first in the order of
        // the chosen field. A typed "ab" finds "AB12" but not "XAB1".
        q_tmp->setSort(name);
        bool found = false;
        try {
            found = q_tmp->locate(name, EdData->text().trimmed(), db::LocateCaseInsensitive | db::LocatePartialKey);
        } catch (const db::Error&) {
            found = false; // a text the field cannot hold matches no row
        }
        if (found)
            dbgrid1->setFocus();
    }
    // Runs whether or not a row matched; after a miss the choice falls on the row where the cursor
    // stands.
    Confirm();
}

void TF_sql::Confirm()
{
    // the result stays as the user saw it while the opener copies from it, even when the
    // parameter source is the very record being filled
    q_tmp->setDataSource(nullptr);
    setModalResult(ui::mrOk);
}

// The query is checked before its bookmark is taken, so a statement that failed or returned no
// rows gives an empty list and the opener has nothing to copy.
QList<db::Bookmark> TF_sql::ChosenRows() const
{
    QList<db::Bookmark> rows = dbgrid1->selectedRows();
    if (rows.isEmpty() && q_tmp->isActive() && !q_tmp->isEmpty())
        rows << q_tmp->bookmark();
    return rows;
}

void TF_sql::doKeyDown(int& key, Qt::KeyboardModifiers modifiers)
{
    // Return is the main key and Enter the one on the keypad. With the focus outside the search
    // box and the grid, for instance on a button, both pass on to the base class.
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        QWidget* focus = QApplication::focusWidget();
        if (inside(focus, EdData)) {
            key = 0;
            SearchAndConfirm();
            return;
        }
        if (inside(focus, dbgrid1)) {
            key = 0;
            Confirm();
            return;
        }
    }
    const bool rowKey = key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp || key == Qt::Key_PageDown;
    // Only unmodified keys are forwarded; combinations such as Shift+Down stay with the normal
    // handling.
    if (rowKey && modifiers == Qt::NoModifier && inside(QApplication::focusWidget(), EdData)) {
        // the search box has no use for them: they move through the rows as in the grid
        QKeyEvent press(QEvent::KeyPress, key, modifiers);
        // The event above already carries the key code. Clearing key before building it would send
        // the grid a zero.
        key = 0;
        QApplication::sendEvent(dbgrid1, &press);
        return;
    }
    Tf_CompBasic::doKeyDown(key, modifiers);
}
