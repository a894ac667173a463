/*
 * Lists a form's documents and writes one status code into all selected rows as a single batch.
 * InitOpNa reads the form's definition, the user's rights and the column settings, and opens
 * q_brow last. Buttons, popup entries and keys end in the same click methods, and each status
 * change finishes with RefreshClick so the grid shows what the server holds. Ds_Brow ties the
 * print lines in Q_d and the detail window to the current row of q_brow. Hooks on q_brow keep the
 * filter line and the record count in step with the list.
 */
#include "tf_opna.h"

#include "livelist.h"

#include "fixedtexts.h"

#include "conditionpanel.h"
#include "sqltext.h"
#include "tf_insert.h"
#include "tf_opdet.h"
#include "wordcaptions.h"

#include "tcolpop.h"
#include "tf_colvisible.h"
#include "tvqadoquery.h"
#include "tvqdbgrid.h"

#include "formdispatcher.h"
#include "gridcolumns.h"
#include "language.h"
#include "preparewindow.h"
#include "repository.h"
#include "sysdatamodule.h"
#include "tmain.h"
#include "tpic.h"

#include "error.h"
#include "field.h"
#include "prompts.h"
#include "tapplication.h"
#include "tdatasource.h"
#include "tlabel.h"
#include "shortcut.h"
#include "tmenuitem.h"
#include "tpanel.h"
#include "tpopupmenu.h"
#include "ttoolbar.h"
#include "ttoolbutton.h"

#include <QKeyEvent>
#include <QVBoxLayout>

#include <memory>

namespace {

const QString kNoStatusField =
    QStringLiteral("have not Opfield or opfield is error or you must selected some rows.please input on formdefine");

// A right counts as granted only for the letter y, in either case and with blanks around it: "Y "
// grants, while "1", null or a column the row does not have refuses.
bool grantedTrimmed(const db::DataSet& row, const char* column)
{
    const db::Field* field = row.findField(QString::fromLatin1(column));
    return field && !field->isNull() && field->asString().trimmed().toLower() == QLatin1String("y");
}

} // namespace

TF_OpNa::TF_OpNa(QWidget* owner)
    : Tf_basic(owner)
{
    setObjectName(QStringLiteral("F_OpNa"));
    setFormStyle(fsMDIChild);
    setKeyPreview(true);
    db::Connection* connection = TSysDataModule::instance() ? &TSysDataModule::instance()->SysConnect : nullptr;

    ToolBar1 = new TToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setShowCaptions(true);
    addToolBar(ToolBar1);
    // The four navigation buttons borrow the shared actions, so they exist only when the Tpic
    // instance does.
    if (Tpic* pic = Tpic::instance()) {
        const char* names[4] = {"Tbfirst", "Tbprior", "Tbnext", "tblast"};
        TAction* actions[4] = {pic->first, pic->prior, pic->next, pic->last};
        for (int i = 0; i < 4; ++i)
            ToolBar1->addButton(QLatin1String(names[i]), QString())->setAction(actions[i]);
    }
    Tbrefresh = ToolBar1->addButton(QStringLiteral("Tbrefresh"), QStringLiteral("刷新"));
    TbOp = ToolBar1->addButton(QStringLiteral("TbOp"), QStringLiteral(" 批 準"), FixedText(QStringLiteral("fnavigator"), QStringLiteral("Approve the row"), QStringLiteral("批準當前行內容")));
    TbNa = ToolBar1->addButton(QStringLiteral("TbNa"), QStringLiteral("  取 消   "), FixedText(QStringLiteral("fnavigator"), QStringLiteral("Unapprove the row"), QStringLiteral("取消當前行內容")));
    TbFp = ToolBar1->addButton(QStringLiteral("TbFp"), QStringLiteral("審核"));
    tbcancel = ToolBar1->addButton(QStringLiteral("tbcancel"), QStringLiteral("明  細"));
    tbprint = ToolBar1->addButton(QStringLiteral("tbprint"), QStringLiteral("列印"));
    tbexit = ToolBar1->addButton(QStringLiteral("tbexit"), QStringLiteral("  退  出  "), FixedText(QStringLiteral("fnavigator"), QStringLiteral("Close window"), QStringLiteral("退出當前窗體")));
    Tbrefresh->setHint(FixedText(QStringLiteral("fnavigator"), QStringLiteral("Refresh the list"), QStringLiteral("重新讀取列表數據")));
    TbFp->setHint(FixedText(QStringLiteral("fnavigator"), QStringLiteral("Audit the row"), QStringLiteral("審核當前行內容")));
    tbcancel->setHint(FixedText(QStringLiteral("fnavigator"), QStringLiteral("Show the detail"), QStringLiteral("顯示當前行的詳細內容")));
    tbprint->setHint(FixedText(QStringLiteral("fnavigator"), QStringLiteral("Print the list"), QStringLiteral("列印當前內容")));

    q_brow = new TVqADOQuery(this, connection);
    q_brow->setObjectName(QStringLiteral("q_brow"));
    q_brow->setName(QStringLiteral("q_brow"));
    q_brow->SetTableName(QStringLiteral("q_brow"));
    // Batch locking keeps posted rows in memory until updateBatch; SetStatusOfSelected relies on
    // this to send its rows together and to take them back with cancelBatch.
    q_brow->setLockType(db::LockType::BatchOptimistic);
    Ds_Brow = new TDataSource(this, q_brow);
    Ds_Brow->setObjectName(QStringLiteral("Ds_Brow"));
    Q_d = new TVqADOQuery(this, connection);
    Q_d->setObjectName(QStringLiteral("Q_d"));
    Q_d->setName(QStringLiteral("Q_d"));
    // Linked to the list, so the parameters of its statement are filled from the current row of
    // q_brow.
    Q_d->setDataSource(Ds_Brow);

    q_limit.setConnection(connection);
    q_limit.setSql(QStringLiteral("select * from zquserline where usercode=:usercode and formname=:formname"));

    m_condition = NewConditionPanel(client());
    Panel1 = m_condition.Panel1;
    LbDefCon = m_condition.LbDefCon;
    Label2 = m_condition.Label2;
    LbFilter = m_condition.LbFilter;
    LbDefCon->setCaption(QStringLiteral("窗體默認條件："));
    LbFilter->setCaption(QStringLiteral("全部"));

    db = new TVqdbgrid(client());
    db->setObjectName(QStringLiteral("db"));
    db->setReadOnly(true);
    db->setOption(TDBGrid::dgMultiSelect, true);
    db->setDataSource(Ds_Brow);
    // the rows chosen for a command stay marked, whatever their status
    db->setOption(TDBGrid::dgAlwaysShowSelection, true);
    // Selected rows return early and keep the selection's colours. For the others an invalid
    // background means no status colour, and the cell stays as the grid prepared it.
    db->setOnDrawColumnCell([this](TDBGrid*, TDBGrid::DrawCell& cell) {
        if (cell.selected)
            return;
        const QColor background = RowBackground(cell.row);
        if (background.isValid()) {
            cell.background = background;
            cell.foreground = RowForeground(cell.row);
        }
    });
    // DetailClick itself tests only whether the button is hidden; the check here also stops a
    // double click while the button is disabled by the detailop right.
    db->setOnDblClick([this](TDBGrid*) {
        if (runnable(tbcancel))
            DetailClick();
    });

    auto* layout = new QVBoxLayout(client());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Panel1);
    layout->addWidget(db, 1);

    // the popup: the status commands run only while their button is visible
    PopupMenu1 = new TPopupMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    auto addItem = [this](const char* name, const QString& caption, int key, std::function<void()> run) {
        return PopupMenu1->addItem(this, QString::fromLatin1(name), caption, key, std::move(run));
    };
    auto addShared = [this](TAction* action) { PopupMenu1->addAction(this, action); };
    Tpic* pic = Tpic::instance();
    // The three status entries need no check of their own, because SetStatusOfSelected returns
    // when the matching button is hidden. The print entry below checks first, since tbprintClick
    // does not.
    N1 = addItem("N1", QStringLiteral("批準"), int(Qt::CTRL | Qt::Key_O), [this] { TbOpClick(); });
    N2 = addItem("N2", QStringLiteral("取消"), int(Qt::CTRL | Qt::Key_N), [this] { TbNaClick(); });
    // Ctrl+F stays the shared filter's: a key that filters everywhere else never audits here
    N3 = addItem("N3", QStringLiteral("審核"), 0, [this] { TbFpClick(); });
    addItem("N4", QStringLiteral("-"), 0, {});
    if (pic) {
        addShared(pic->acFind);
        addShared(pic->acFielter);
    }
    N5 = addItem("N5", QStringLiteral("列        印"), int(Qt::CTRL | Qt::Key_P), [this] {
        if (runnable(tbprint))
            tbprintClick();
    });
    if (pic)
        addShared(pic->showimageaction);
    N6 = addItem("N6", FixedText(QStringLiteral("fnavigator"), QStringLiteral("Column settings"), QStringLiteral("顯示列屬性設定")), int(Qt::CTRL | Qt::Key_S), [this] { ColumnSettingsClick(); });
    // the entries' keys go before the application's shortcuts of the same keys
    TPopupMenu::assign(db, PopupMenu1);

    q_brow->afterOpen = [this](db::DataSet&) {
        m_condition.ShowOpened(q_brow->NewFielterText());
        m_condition.ShowRecordCount(q_brow->recordCount());
    };
    q_brow->afterClose = [this](db::DataSet&) { m_condition.ShowRecordCount(0); };
    // The hook accepts every row and serves only as a signal that a filter is running. With 500
    // rows it is called 500 times, but the first call sets the flag and queues one showFilterLine,
    // which runs from the event loop after the filtering.
    q_brow->onFilterRecord = [this](db::DataSet&, bool& accept) {
        accept = true;
        // once per row: the line is shown once after the filtering
        if (m_filterLinePending)
            return;
        m_filterLinePending = true;
        QMetaObject::invokeMethod(this, [this] { showFilterLine(); }, Qt::QueuedConnection);
    };

    connect(Tbrefresh, &QAbstractButton::clicked, this, [this] { RefreshClick(); });
    connect(TbOp, &QAbstractButton::clicked, this, [this] { TbOpClick(); });
    connect(TbNa, &QAbstractButton::clicked, this, [this] { TbNaClick(); });
    connect(TbFp, &QAbstractButton::clicked, this, [this] { TbFpClick(); });
    connect(tbcancel, &QAbstractButton::clicked, this, [this] { DetailClick(); });
    connect(tbprint, &QAbstractButton::clicked, this, [this] { tbprintClick(); });
    connect(tbexit, &QAbstractButton::clicked, this, [this] { close(); });
}

TF_OpNa::~TF_OpNa()
{
    // The grid goes first, while the query and data source it displays still exist. afterOpen and
    // onFilterRecord are then detached, but afterClose stays until close() has run, so that
    // closing still sets the record count to 0.
    delete db;
    q_brow->afterOpen = nullptr;
    q_brow->onFilterRecord = nullptr;
    q_brow->close();
    q_brow->afterClose = nullptr;
}

void TF_OpNa::Register()
{
    // The dispatcher gets two functions, one that creates the window and one that initialises it
    // for a request. The cast in the second holds because the first creates a TF_OpNa.
    RegisterFormWindowClass(QStringLiteral("TF_OpNa"),
                            FormWindowClass{[](const FormRequest&) -> TForm* { return createForm<TF_OpNa>(); },
                                            [](TForm* form, const FormRequest& request) {
                                                static_cast<TF_OpNa*>(form)->InitOpNa(request.formName, request.caption);
                                            }});
}

// Prepares the window for one form and opens its list. Without a status column it shows a message
// and returns before m_formName is set, leaving the list unopened.
void TF_OpNa::InitOpNa(const QString& formName, const QString& caption)
{
    ShowPrepareWindow();
    // Hides the prepare window on every way out, including the early return and an exception.
    struct Hide {
        ~Hide() { HidePrepareWindow(); }
    } hide;
    db::Query* definition = FormDefQuery();
    // A missing definition yields an empty status column too, so the test below also guards every
    // later use of *definition.
    m_statusField = definition ? GetControlConid(*definition, QStringLiteral("q_opfield")).trimmed() : QString();
    if (m_statusField.isEmpty()) {
        ui::Prompts::showMessage(QStringLiteral("form.parmaters is error. pls input fopfield parmater at formdefine...."));
        return;
    }
    m_formName = formName;
    ApplyLiveList(*q_brow, *db, definition, true, [this] { RefreshClick(); });
    m_condition.ReadTexts();
    setObjectName(formName);
    setCaption(caption);
    q_brow->SetFontName(formName);
    q_brow->SetBeWhere(GetControlSql(*definition, QStringLiteral("q_brow")));
    const QString user = CurrentUserCode();
    q_brow->SetCurUser(user);
    q_brow->SetUserName(user);
    q_brow->SetSqlId(GetControlSqlId(*definition, QStringLiteral("q_brow")));
    // Kept for the end of the method: the detail button is shown only when the definition has a
    // q_m row.
    const bool hasDetail = HasControlRow(*definition, QStringLiteral("q_m"));
    Q_d->close();
    // Only the statement is set here; Q_d stays closed until tbprintClick needs the lines.
    Q_d->SetCommandText(SqlBeforePrim(GetControlSql(*definition, QStringLiteral("q_d"))));
    // The default condition is appended to the label's fixed caption. When the query has none, a
    // text from the repository takes its place, in the label as well as in the query's own filter
    // text.
    if (!q_brow->FielterText().isEmpty()) {
        LbDefCon->setCaption(LbDefCon->caption() + q_brow->FielterText());
    } else {
        const QString none = GetFieldCaption(QStringLiteral("finsert"), QStringLiteral("copySqlVar"));
        LbDefCon->setCaption(LbDefCon->caption() + none);
        q_brow->SetFielterText(none);
    }
    // Closed before the parameters change, so that the open below reads the row for this user and
    // form.
    q_limit.close();
    q_limit.paramByName(QStringLiteral("usercode")).setValue(user);
    q_limit.paramByName(QStringLiteral("formname")).setValue(formName);
    try {
        q_limit.openOrExecute();
    } catch (const std::exception&) {
    }
    if (q_limit.isActive() && !q_limit.isEmpty()) {
        m_rightsRow = true;
        // The order of the array is a contract with TF_opdet::ApplyRights, which reads it by
        // index. Entries 3 and 4 have no button in this window and matter only to the detail
        // window.
        m_rights[0] = grantedTrimmed(q_limit, "opop");
        m_rights[1] = grantedTrimmed(q_limit, "naop");
        m_rights[2] = grantedTrimmed(q_limit, "fpop");
        m_rights[3] = grantedTrimmed(q_limit, "editop");
        m_rights[4] = grantedTrimmed(q_limit, "updateop");
        tbcancel->setEnabled(grantedTrimmed(q_limit, "detailop"));
        TbOp->setVisible(m_rights[0]);
        TbNa->setVisible(m_rights[1]);
        TbFp->setVisible(m_rights[2]);
    }
    // isHidden rather than isVisible: in Qt a child of a window not yet shown is never visible, so
    // isVisible would hide all three entries here.
    N1->setVisible(!TbOp->isHidden());
    N2->setVisible(!TbNa->isHidden());
    N3->setVisible(!TbFp->isHidden());
    // every repository read before the list's open: a long list returns from its open with its
    // first rows, and a statement after it would wait for the last one
    const QList<QPair<QString, bool>> columns = ReadColVisible(formName);
    TranslateWindow();
    ReopenWithCommand(*q_brow, q_brow->BeWhere());
    ApplyColVisible(*db, columns);
    tbcancel->setVisible(hasDetail);
}

// True when the button is enabled and has not been hidden itself. The test does not depend on the
// window being on screen, as isVisible would.
bool TF_OpNa::runnable(const TToolButton* button) const
{
    return button->isEnabled() && !button->isHidden();
}

// Gives the status of a grid row, counted from 0, trimmed and in lower case, so a stored "NA "
// compares as "na". It reads by row number because painting covers rows other than the current
// one. Closed lists, unknown columns and rows not fetched yet give an empty text and therefore no
// status colour.
QString TF_OpNa::rowStatus(int row) const
{
    if (!q_brow->isActive() || m_statusField.isEmpty())
        return QString();
    const db::Field* field = q_brow->findField(m_statusField);
    if (!field || row < 0 || row >= q_brow->fetchedRowCount())
        return QString();
    return q_brow->value(row, field->index()).toString().trimmed().toLower();
}

QColor TF_OpNa::RowBackground(int row) const
{
    const QString status = rowStatus(row);
    if (status == QLatin1String("na"))
        return QColor(166, 202, 240);
    if (status == QLatin1String("fp"))
        return QColor(192, 220, 192);
    return QColor();
}

// Must give a valid colour for every status RowBackground colours, since the draw hook tests only
// the background before it uses both.
QColor TF_OpNa::RowForeground(int row) const
{
    const QString status = rowStatus(row);
    if (status == QLatin1String("na"))
        return QColor(255, 0, 0);
    if (status == QLatin1String("fp"))
        return QColor(128, 0, 128);
    return QColor();
}

// Writes the code into each selected row, sends the rows as one batch and reads the list again.
// With three rows selected there are three posts in memory and one updateBatch.
void TF_OpNa::SetStatusOfSelected(const QString& code)
{
    // Any code other than OP and NA is tied to the audit button. A hidden button ends the command
    // silently, which also covers the popup and the keys.
    TToolButton* button = code == QLatin1String("OP") ? TbOp : code == QLatin1String("NA") ? TbNa : TbFp;
    if (button->isHidden())
        return;
    const QList<db::Bookmark> rows = db->selectedRows();
    if (rows.isEmpty() || !q_brow->isActive() || !q_brow->findField(m_statusField)) {
        ui::Prompts::showMessage(FixedText(QStringLiteral("fmessage"), QStringLiteral("NoStatusField"), kNoStatusField));
        return;
    }
    ui::CursorGuard hourglass;
    // the row the clerk is on stays the current one, and chosen, after the list is read again
    const db::Field* keyField = q_brow->fieldCount() > 0 ? q_brow->field(0) : nullptr;
    // Name and value are copied now because the loop below moves the current row and RefreshClick
    // closes the query. The list's first column serves as the key, so it should identify a row.
    const QString keyName = keyField ? keyField->fieldName() : QString();
    const QVariant key = keyField && !q_brow->isEmpty() ? keyField->value() : QVariant();
    // Has to run after RefreshClick, which clears the row selection. If the document is no longer
    // in the list, locate fails and the position RefreshClick restored stands.
    const auto keepCurrent = [this, &keyName, &key] {
        if (keyName.isEmpty() || key.isNull() || !q_brow->isActive() || !q_brow->locate(keyName, key))
            return;
        db->selectRow(q_brow->currentRow(), true);
    };
    try {
        for (const db::Bookmark& row : rows) {
            // A bookmark that can't be reached is skipped, and the other rows still get the code.
            if (!q_brow->gotoBookmark(row))
                continue;
            q_brow->edit();
            q_brow->fieldByName(m_statusField)->setAsString(code);
            q_brow->post();
        }
        // every selected row in one batch
        q_brow->updateBatch();
    } catch (const std::exception& error) {
        // nothing of the batch was written: the rows go back to what the server holds, so no
        // refused change goes out again with the next status change
        if (q_brow->isActive()) {
            if (q_brow->state() == db::DataSetState::Edit || q_brow->state() == db::DataSetState::Insert)
                q_brow->cancel();
            q_brow->cancelBatch();
        }
        LogAndShowError(error);
        RefreshClick();
        keepCurrent();
        return;
    }
    RefreshClick();
    keepCurrent();
}

// Reads the list again from the server, dropping the user's filter and the row selection but
// returning to the same record number where it still exists.
void TF_OpNa::RefreshClick()
{
    // Counts attempts, so a reopen that fails is included.
    ++m_refreshCount;
    // Taken before the close; 0 stands for a closed list and means there is no position to
    // restore.
    const int place = q_brow->isActive() ? q_brow->recNo() : 0;
    q_brow->disableControls();
    try {
        q_brow->close();
        // Cleared while the query is closed, so the reopened list comes back unfiltered.
        if (!q_brow->filter().isEmpty())
            q_brow->setFilter(QString());
        q_brow->open();
    } catch (const std::exception& error) {
        // The early return needs its own enableControls; without it the grid would stay frozen
        // after a failed open.
        q_brow->enableControls();
        LogAndShowError(error);
        return;
    }
    // The list may have shrunk: position 12 of a list that now has 10 rows is not restored, and
    // the cursor stays where the open left it.
    if (place > 0 && place <= q_brow->recordCount())
        q_brow->setRecNo(place);
    q_brow->enableControls();
    db->clearRowSelection();
}

// Opens the detail window for the current row without blocking the list. Returns null when the
// form has no detail.
TF_opdet* TF_OpNa::DetailClick()
{
    if (tbcancel->isHidden())
        return nullptr;
    auto* detail = createForm<TF_opdet>();
    // Linked before InitOpdet, because InitOpdet opens q_m and its statement takes its parameters
    // from the current row of this list.
    detail->q_m->setDataSource(Ds_Brow);
    detail->InitOpdet(m_formName, caption());
    detail->ApplyRights(m_rights);
    detail->show();
    return detail;
}

void TF_OpNa::tbprintClick()
{
    // the chosen documents with their lines, when the form names its lines; else the list
    if (Q_d->CommandText().trimmed().isEmpty() || !q_brow->isActive()) {
        RunReportHook(nullptr, q_brow, caption());
        return;
    }
    try {
        // Opened only for the report and closed again afterwards, also when the open fails, so the
        // next print reads the lines afresh.
        if (!Q_d->isActive())
            Q_d->open();
    } catch (const std::exception& error) {
        Q_d->close();
        LogAndShowError(error);
        return;
    }
    RunReportHook(q_brow, Q_d, caption(), ChosenDocuments(db, q_brow));
    Q_d->close();
}

void TF_OpNa::ColumnSettingsClick()
{
    // The dialog is modal and owned here, so it is freed when the method ends.
    std::unique_ptr<Tf_colvisible> dialog(createForm<Tf_colvisible>());
    dialog->colPop()->SetDbGrid(db);
    dialog->colPop()->SetDataSet(q_brow);
    dialog->SetFormName(m_formName);
    dialog->showModal();
}

void TF_OpNa::showFilterLine()
{
    // Reset first, so the next filtering can queue a new update. The list may have been closed
    // since this call was queued, hence the test for an active query below.
    m_filterLinePending = false;
    m_condition.ShowFiltered(q_brow->NewFielterText());
    m_condition.ShowRecordCount(q_brow->isActive() ? q_brow->recordCount() : 0);
}

namespace {

// Only Shift, Ctrl and Alt are compared, so the keypad flag does not matter: Ctrl+O matches,
// Ctrl+Shift+O does not.
bool ownKey(int key, Qt::KeyboardModifiers modifiers)
{
    const Qt::KeyboardModifiers mods = modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    return mods == Qt::ControlModifier && (key == Qt::Key_O || key == Qt::Key_N || key == Qt::Key_P || key == Qt::Key_S);
}

} // namespace

void TF_OpNa::doKeyDown(int& key, Qt::KeyboardModifiers modifiers)
{
    if (ownKey(key, modifiers)) {
        const int pressed = key;
        // Zero marks the key as used up. This happens even when the command then does nothing, for
        // example Ctrl+O with the approve button hidden, so the key does not go on to another
        // handler.
        key = 0;
        switch (pressed) {
        case Qt::Key_O: TbOpClick(); break;
        case Qt::Key_N: TbNaClick(); break;
        case Qt::Key_P:
            if (runnable(tbprint))
                tbprintClick();
            break;
        // Only Ctrl+S can arrive here, as ownKey lets just four keys through.
        default: ColumnSettingsClick(); break;
        }
        return;
    }
    Tf_basic::doKeyDown(key, modifiers);
}

void TF_OpNa::doClose(CloseAction& action)
{
    m_condition.ShowRecordCount(0);
    // The base class may change the action, so it is tested for caFree only after this call.
    Tf_basic::doClose(action);
    CloseStayOnTopForms();
    // the frame settles its children once this window is gone: the control panel comes back then
    if (action == caFree) {
        if (Tpic* pic = Tpic::instance())
            QMetaObject::invokeMethod(
                pic, [pic] { pic->setFormWindowState(wsMaximized); }, Qt::QueuedConnection);
    }
}

void TF_OpNa::doShow()
{
    Tf_basic::doShow();
    // translated once, before the list's open (a statement now would wait for all its rows)
    if (!m_translated)
        TranslateWindow();
    MaximiseInFrontOnceShown();
}

void TF_OpNa::TranslateWindow()
{
    m_translated = true;
    Translate(m_formName);
    // the tool bar and the filter line follow the language; traditional Chinese keeps the design's
    if (CurrentLanguage() != Language::Mudle) {
        ApplyWordCaptions(QStringLiteral("finsert"), {{Tbrefresh, QStringLiteral("Refresh")}, {tbcancel, QStringLiteral("Detail")},
                                                      {tbprint, QStringLiteral("Print")}, {tbexit, QStringLiteral("Exit")},
                                                      {Label2, QStringLiteral("Filter:")}});
        ApplyWordCaptions(QStringLiteral("fsinginsert"), {{TbOp, QStringLiteral("Approve")}, {TbNa, QStringLiteral("Unapprove")},
                                                          {TbFp, QStringLiteral("Audit")}});
        // the popup says what the buttons say
        for (const auto& [item, button] : {std::pair{N1, TbOp}, std::pair{N2, TbNa}, std::pair{N3, TbFp}, std::pair{N5, tbprint}})
            item->setCaption(button->text().trimmed());
    }
}
