/*
 * Hooks into the base grid's events and turns them into work on the attached data set, much of it
 * only when query() finds a TVqADOQuery there. Columns are prepared when the data link becomes
 * active: pick lists and ellipsis buttons come from the field types and m_lookupList, read-only
 * flags from the query. Keys and buttons then lead to RunLookup or DeleteOnServer, which check the
 * state of the data set before changing a record. Sorting and the behind mark are driven by
 * callbacks and keep their state in m_showingSort and m_behindMark. The filter builder opener is
 * one static value shared by the grids.
 */
#include "tvqdbgrid.h"

#include "fixedtexts.h"

#include "lookupsql.h"
#include "tf_loca.h"
#include "tf_pickdate.h"
#include "tf_sql.h"
#include "tvqadoquery.h"

#include "programdatamodule.h"

#include "field.h"
#include "formatsettings.h"
#include "prompts.h"
#include "tcolumn.h"
#include "tdatasource.h"
#include "tmenuitem.h"
#include "tpopupmenu.h"

#include <QApplication>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QScrollBar>
#include <QToolButton>

#include <memory>

namespace {

// The function-local static is built on first use, so an opener can be registered before the first
// grid exists.
TVqdbgrid::FilterBuilderOpener& filterBuilderOpener()
{
    static TVqdbgrid::FilterBuilderOpener opener;
    return opener;
}

// The hourglass while a lookup runs, back to normal however it ends.
struct WaitCursor {
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

bool isDateType(db::FieldType type)
{
    return type == db::FieldType::Date || type == db::FieldType::DateTime;
}

// Tells RunLookup whether the record is already open for changes, both for calling edit() and for
// posting.
bool isEditing(const db::DataSet& set)
{
    return set.state() == db::DataSetState::Edit || set.state() == db::DataSetState::Insert;
}

} // namespace

TVqdbgrid::TVqdbgrid(QWidget* parent)
    : TDBGrid(parent)
{
    setColor(ui::clInfoBk);
    setOnTitleClick([this](TColumn* column) { SortByColumn(column); });

    m_sys = new TPopupMenu(this);
    m_sys->setObjectName(QStringLiteral("sys"));
    m_locateItem = new TMenuItem(m_sys);
    m_locateItem->setCaption(FixedText(QStringLiteral("fdbgrid"), QStringLiteral("Record Locator"), QStringLiteral("數據定位器")));
    m_locateItem->setOnClick([this](TMenuItem*) { ShowLocator(); });
    m_sys->items()->add(m_locateItem);
    m_filterItem = new TMenuItem(m_sys);
    m_filterItem->setCaption(FixedText(QStringLiteral("fdbgrid"), QStringLiteral("Filter"), QStringLiteral("數據過瀘器")));
    m_filterItem->setOnClick([this](TMenuItem*) { ShowFilterBuilder(); });
    m_sys->items()->add(m_filterItem);
    // Visibility is worked out again at each opening, because the data set or the registered
    // opener may have changed since the last one.
    connect(m_sys, &QMenu::aboutToShow, this, [this] { UpdatePopup(); });
    TPopupMenu::assign(this, m_sys);
    UpdatePopup();
}

TVqdbgrid::~TVqdbgrid() = default;

void TVqdbgrid::SetFilterBuilderOpener(FilterBuilderOpener opener)
{
    filterBuilderOpener() = std::move(opener);
}

// Null without a data set and also for a data set of another type, so callers test the result
// before using it.
TVqADOQuery* TVqdbgrid::query() const
{
    return dynamic_cast<TVqADOQuery*>(dataSet());
}

void TVqdbgrid::UpdatePopup()
{
    const bool isQuery = query() != nullptr;
    m_locateItem->setVisible(isQuery);
    m_filterItem->setVisible(isQuery);
    // Without a registered opener the filter item stays visible on a query but greyed out.
    m_filterItem->setEnabled(bool(filterBuilderOpener()));
}

void TVqdbgrid::ShowLocator()
{
    TVqADOQuery* q = query();
    if (!q)
        return;
    std::unique_ptr<TF_loca> locator(createForm<TF_loca>(window()));
    locator->SetDataSet(q);
    locator->showModal();
}

void TVqdbgrid::ShowFilterBuilder()
{
    TVqADOQuery* q = query();
    if (q && filterBuilderOpener())
        filterBuilderOpener()(*q, window());
}

// --- lookup list and columns

void TVqdbgrid::SetLookupList(const QStringList& list)
{
    // Lines are added to those already held. LookupSqlOf takes the first match, so a later line
    // for the same field does not override an earlier one.
    for (const QString& line : list)
        m_lookupList << line;
    MarkLookupColumns();
}

// Splits at the first '=' only, so the statement may contain more of them: "CUST=select a from t
// where b=1" yields "select a from t where b=1" for the field cust. An empty result makes
// RunLookup stop without a dialog.
QString TVqdbgrid::LookupSqlOf(const QString& fieldName) const
{
    for (const QString& line : m_lookupList) {
        const int eq = line.indexOf(QLatin1Char('='));
        if (eq >= 0 && line.left(eq).compare(fieldName, Qt::CaseInsensitive) == 0)
            return line.mid(eq + 1);
    }
    return {};
}

void TVqdbgrid::MarkLookupColumns()
{
    for (const QString& line : m_lookupList) {
        const int eq = line.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        // A lookup line may name a field that has no column here; it is then passed over.
        if (TColumn* column = columnByField(line.left(eq)))
            column->setButtonStyle(TColumn::cbsEllipsis);
    }
}

// Can only turn the base class's yes into a no, and does so when the column shows the query's
// MaxField. If the query, the column, its field or MaxField is missing, the base answer stands.
bool TVqdbgrid::startsNewRecord(int columnIndex) const
{
    if (!TDBGrid::startsNewRecord(columnIndex))
        return false;
    const auto* query = dynamic_cast<const TVqADOQuery*>(dataSet());
    const TColumn* c = column(columnIndex);
    return !query || !c || !c->field() || query->MaxField().isEmpty()
        || c->field()->fieldName().compare(query->MaxField(), Qt::CaseInsensitive) != 0;
}

bool TVqdbgrid::IsShowingBehind() const
{
    // isHidden() reports the explicit hide or show of the mark itself, so the answer does not
    // depend on whether the surrounding window is on screen.
    return m_behindMark && !m_behindMark->isHidden();
}

// The mark is built on the first change to behind and afterwards only hidden and shown again, so
// its button is connected once.
void TVqdbgrid::behindChanged(bool behind)
{
    TDBGrid::behindChanged(behind);
    if (!behind) {
        if (m_behindMark)
            m_behindMark->hide();
        return;
    }
    if (!m_behindMark) {
        auto* mark = new QFrame(this);
        mark->setObjectName(QStringLiteral("LiveBehindMark"));
        mark->setFrameShape(QFrame::Box);
        mark->setAutoFillBackground(true);
        QPalette palette = mark->palette();
        palette.setColor(QPalette::Window, QColor(255, 236, 153));
        palette.setColor(QPalette::WindowText, QColor(128, 64, 0));
        mark->setPalette(palette);
        auto* layout = new QHBoxLayout(mark);
        layout->setContentsMargins(6, 2, 2, 2);
        auto* text = new QLabel(FixedText(QStringLiteral("fdbgrid"), QStringLiteral("List behind"),
                                          QStringLiteral("清單已有變更未能顯示")),
                                mark);
        text->setObjectName(QStringLiteral("LiveBehindText"));
        auto* button = new QToolButton(mark);
        button->setObjectName(QStringLiteral("LiveRefresh"));
        button->setText(FixedText(QStringLiteral("fdbgrid"), QStringLiteral("Refresh"), QStringLiteral("刷新")));
        button->setAutoRaise(false);
        connect(button, &QToolButton::clicked, this, [this] { LiveRefreshClick(); });
        layout->addWidget(text);
        layout->addWidget(button);
        m_behindMark = mark;
    }
    m_behindMark->show();
    // The mark is a child of the grid beside the viewport, so it must be on top of the stacking
    // order to lie over the rows.
    m_behindMark->raise();
    PlaceBehindMark();
}

// Called when the mark is shown and at every resize; before the mark exists it does nothing.
void TVqdbgrid::PlaceBehindMark()
{
    if (!m_behindMark)
        return;
    m_behindMark->adjustSize();
    const QRect rows = viewport()->geometry();
    const QSize size = m_behindMark->sizeHint();
    // Sits 4 pixels from the right and top edges. With rows from 0 to 399 and a width of 120, x is
    // 399 - 120 - 4 = 275; with rows only up to 49 the sum is -75, and qMax holds the mark at the
    // left edge.
    m_behindMark->setGeometry(qMax(rows.left(), rows.right() - size.width() - 4), rows.top() + 4, size.width(),
                              size.height());
}

void TVqdbgrid::resizeEvent(QResizeEvent* event)
{
    TDBGrid::resizeEvent(event);
    PlaceBehindMark();
}

void TVqdbgrid::LiveRefreshClick()
{
    // The window's own refresh takes the place of the plain requery, it does not run in addition
    // to it.
    if (m_onLiveRefresh) {
        m_onLiveRefresh();
        return;
    }
    if (db::DataSet* set = dataSet())
        set->requery();
}

// The base step comes first, since the loop below works on the columns and their fields. When the
// link closes, only the popup is brought up to date.
void TVqdbgrid::linkActive(bool active)
{
    TDBGrid::linkActive(active);
    UpdatePopup();
    if (!active)
        return;
    for (TColumn* column : columns()) {
        db::Field* field = column->field();
        if (!field)
            continue;
        if (field->dataType() == db::FieldType::Boolean) {
            QStringList items = column->pickList();
            // Adds only what is missing, so a column kept over several openings does not collect
            // duplicate entries and keeps the items it already had.
            for (const QString& item : {QStringLiteral("False"), QStringLiteral("True")})
                if (!items.contains(item))
                    items << item;
            column->setPickList(items);
        } else if (isDateType(field->dataType())) {
            column->setButtonStyle(TColumn::cbsEllipsis);
        }
    }
    // the lookups and the query's read-only list (read at every open) apply to the columns
    // at every open, whether they were made anew or kept
    MarkLookupColumns();
    ApplyReadOnlyColumns();
}

void TVqdbgrid::ApplyReadOnlyColumns()
{
    TVqADOQuery* q = query();
    if (!q)
        return;
    for (TColumn* column : columns()) {
        // Decided anew for each column, so a flag left from an earlier opening is overwritten in
        // both directions. The colour is reset only where it is the one set here, which leaves
        // other column colours alone.
        const bool readOnly = q->IsReadOnlyField(column->fieldName());
        // a kept column whose field is no longer read-only loses the colour that said so
        if (!readOnly && column->readOnly() && column->hasColor() && column->color() == ui::clMoneyGreen)
            column->resetColor();
        column->setReadOnly(readOnly);
        if (readOnly)
            column->setColor(ui::clMoneyGreen);
    }
}

// --- sort

void TVqdbgrid::SortByColumn(TColumn* column)
{
    TVqADOQuery* q = query();
    if (!q || !column || !q->isActive())
        return;
    const QString f = column->fieldName();
    // Compares with the sort in force: after "NAME ASC" a click on NAME gives "NAME DESC", and the
    // next one "NAME ASC" again. Another column, or no sort yet, starts with ASC.
    const QString next = q->sort() == f + QLatin1String(" ASC") ? f + QLatin1String(" DESC") : f + QLatin1String(" ASC");
    // A large list sorts on a worker thread while the grid goes on painting; a click meanwhile
    // starts the next sort instead. The data set keeps the current record either way.
    const QPointer<TVqdbgrid> self(this);
    // The callback can come after the grid is gone, so it holds a QPointer, which turns null on
    // destruction, instead of a bare this.
    q->sortInBackground(next, [self](bool) {
        if (self)
            self->ShowSorting(false);
    });
    // Asked only after the call, so a sort that is already over does not leave the busy cursor
    // behind.
    if (q->isSorting())
        ShowSorting(true);
}

bool TVqdbgrid::IsShowingSort() const
{
    return m_showingSort;
}

void TVqdbgrid::ShowSorting(bool on)
{
    // Repeated calls with the same value change nothing, so the end callback may run even if the
    // busy cursor was never shown.
    if (on == m_showingSort)
        return;
    m_showingSort = on;
    for (QWidget* part : {static_cast<QWidget*>(viewport()), static_cast<QWidget*>(horizontalHeader())}) {
        if (on)
            part->setCursor(Qt::BusyCursor);
        else
            part->unsetCursor();
    }
}

// --- lookups

void TVqdbgrid::editButtonClick()
{
    TDBGrid::editButtonClick();
    RunLookup();
}

// Works in two branches: a date field is filled from the date picker, any other from the SQL
// browser if it has a lookup statement. Cancelling either dialog copies nothing into the record.
void TVqdbgrid::RunLookup()
{
    WaitCursor wait;
    db::DataSet* set = dataSet();
    if (readOnly() || !set || !set->isActive())
        return;
    db::Field* field = selectedField();
    if (!field)
        return;

    if (isDateType(field->dataType())) {
        std::unique_ptr<TF_pickdate> picker(createForm<TF_pickdate>(window()));
        if (picker->showModal() == ui::mrOk) {
            // edit() is called only if the record is not already being edited or inserted. The
            // chosen value goes in as text in the current date format, without a time of day.
            if (!isEditing(*set))
                set->edit();
            field->setText(db::FormatSettings::current().formatDate(picker->SelectedDate().date()));
        }
        return;
    }

    const LookupSql lookup = LookupSql::parse(LookupSqlOf(field->fieldName()));
    if (lookup.select.isEmpty())
        return;
    std::unique_ptr<TF_sql> browser(createForm<TF_sql>(window()));
    browser->SetMultiSelect(true);
    browser->SetConnection(set->connection());
    // Chooses where the statement's parameters come from: this grid's own record, or for a detail
    // query its master's data source. A statement without parameters needs no source, and the
    // browser's query then gets the font key and table name of this query instead.
    if (lookup.takesOwnRecord()) {
        browser->SetParamSource(dataSource());
    } else if (!lookup.hasParameters()) {
        if (TVqADOQuery* q = query()) {
            browser->q_tmp->SetFontName(q->FontName());
            browser->q_tmp->SetTableName(q->objectName());
        }
    } else if (auto* detail = dynamic_cast<db::Query*>(set); detail && detail->dataSource()) {
        browser->SetParamSource(detail->dataSource());
    }
    browser->SetStatement(lookup.selectForBrowser());
    // Read back from the browser, because not every branch above sets a source. With a parameter
    // data set in place, an open edit is posted before the dialog appears.
    db::DataSource* params = browser->ParamSource();
    if (params && params->dataSet() && isEditing(*set))
        set->post();
    if (browser->showModal() == ui::mrOk)
        lookup.copyRows(*browser->q_tmp, browser->ChosenRows(), *set);
}

// --- keys

void TVqdbgrid::doKeyDown(int& key, Qt::KeyboardModifiers modifiers)
{
    // Other modifier bits, such as the one Qt sets for keypad keys, are masked out, so the exact
    // comparisons below still match.
    const Qt::KeyboardModifiers mods = modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    // with Ctrl held (Shift or not) the platform's record deletion must not run
    if (key == Qt::Key_Delete && mods.testFlag(Qt::ControlModifier)) {
        // Clears the caller's key, which is passed by reference, and returns before the base
        // handler sees it.
        key = 0;
        return;
    }
    TDBGrid::doKeyDown(key, modifiers);
    // The base handler also takes key by reference, so these tests see whatever value it has left.
    if (key == Qt::Key_Delete && mods == Qt::ShiftModifier) {
        DeleteOnServer();
    } else if (key == Qt::Key_F9 && mods == Qt::NoModifier) {
        editButtonClick();
    }
}

// Has two ways to delete after the question. With m_deleteJoinsPending the row becomes a pending
// change of the query; otherwise it is deleted by its key fields at once and the line numbers
// follow. Unsaved edits stop only the second way.
void TVqdbgrid::DeleteOnServer()
{
    if (readOnly() || !m_custDeleteRecord)
        return;
    TVqADOQuery* q = query();
    // the installation's texts in the current language (their names in English)
    auto text = [](const QString& name, const QString& builtIn) {
        // An empty caption and an exception derived from std::exception both lead to the built-in
        // text, so the question can still be asked.
        QString shown;
        try {
            shown = ProgramFieldCaption(QStringLiteral("fdbgrid"), name);
        } catch (const std::exception&) {
            // without the system connection the built-in text stands
        }
        return shown.isEmpty() ? builtIn : shown;
    };
    // renumbering on the server reopens the query: edits not yet saved would be dropped
    if (!m_deleteJoinsPending && q && q->isActive() && (q->hasPendingChanges() || q->isModified())) {
        ui::Prompts::showMessage(text(QStringLiteral("Save the changes first......"), QStringLiteral("數據已經修改,請先保存......")));
        return;
    }
    if (ui::Prompts::ask(ui::Prompts::Kind::Information,
                         text(QStringLiteral("Delete the current record....?"), QStringLiteral("確定要刪除當前記錄嗎....?")),
                         ui::Prompts::Buttons::YesNo)
        != ui::mrYes)
        return;
    // Even after a yes, an empty or unmodifiable query, or a data set that is not a TVqADOQuery,
    // ends here with nothing deleted.
    if (!q || q->isEmpty() || !q->canModify())
        return;
    if (m_deleteJoinsPending) {
        // a pending change like the others: the query renumbers the rows after it
        q->deleteRecord();
        return;
    }
    // The row has to go before renumbering, so that the numbers are given to the rows that remain.
    // The columns are done last, after the query has been reopened.
    q->DeleteByKeyFields();
    q->RenumberMaxField();
    ApplyReadOnlyColumns();
}

void TVqdbgrid::focusOutEvent(QFocusEvent* event)
{
    // A lookup dialog taking the focus is no exit from the grid: the record being inserted
    // must survive it to take the chosen values.
    if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason) {
        // Calls QTableView directly to step over TDBGrid's own handling of a lost focus. The
        // repaint after it lets the cells show the new focus state.
        QTableView::focusOutEvent(event);
        viewport()->update();
        return;
    }
    TDBGrid::focusOutEvent(event);
}
