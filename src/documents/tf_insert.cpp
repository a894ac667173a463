/*
 * Shows the records of one form in a read-only grid over a list query and starts the commands on
 * them: entry, deletion, printing, column settings. The form dispatcher creates the window, passes
 * the form's name and kind, applies the user's rights and opens the list with SQL from the form
 * definition. The lines query Q_d follows the list's current record through Ds_Brow. Insert, edit
 * and detail build an entry window from a registry keyed by form kind, and one file-level pointer
 * tracks the current entry window, whichever list opened it. Button states double as rights, so
 * ApplyRights must run before the commands.
 */
#include "tf_insert.h"

#include "livelist.h"

#include "documentwrite.h"
#include "fixedtexts.h"

#include "conditionpanel.h"
#include "detailfollow.h"
#include "shortcut.h"
#include "tf_singbasic.h"
#include "wordcaptions.h"

#include "tf_colvisible.h"
#include "tcolpop.h"
#include "translateform.h"
#include "tvqadoquery.h"
#include "tvqdbgrid.h"

#include "formdispatcher.h"
#include "preparewindow.h"
#include "repository.h"
#include "sqltext.h"
#include "sysdatamodule.h"
#include "tmain.h"
#include "tpic.h"

#include "error.h"
#include "field.h"
#include "readpipeline.h"
#include "prompts.h"
#include "taction.h"
#include "tapplication.h"
#include "tcolumn.h"
#include "tdatasource.h"
#include "tlabel.h"
#include "shortcut.h"
#include "tmenuitem.h"
#include "tpanel.h"
#include "tpopupmenu.h"
#include "ttoolbar.h"
#include "ttoolbutton.h"

#include <QApplication>
#include <QResizeEvent>
#include <QKeySequence>
#include <QList>
#include <QVBoxLayout>

#include <memory>

namespace {

// The list is built on first use, so a registration made during static initialisation finds it
// ready.
QList<EntryWindowClass>& entryClasses()
{
    static QList<EntryWindowClass> classes;
    return classes;
}

// Shared by all TF_insert windows. As a QPointer it turns null when the entry window is destroyed
// by any path, and the code below relies on that to notice a window that is gone.
QPointer<Tf_singbasic> g_currentEntry;

ReportHook& reportHook()
{
    static ReportHook hook;
    return hook;
}

QString lowerType(const QString& type)
{
    return type.toLower();
}

} // namespace

// A second registration of the same type replaces the row in place, so the last one counts and the
// order of the others stays. The comparison is case-sensitive here.
void RegisterEntryWindowClass(const EntryWindowClass& entry)
{
    for (EntryWindowClass& row : entryClasses()) {
        if (row.type == entry.type) {
            row = entry;
            return;
        }
    }
    entryClasses().append(entry);
}

// Returns null for an unknown kind. The pointer leads into the registry list, so it must not be
// kept across a later registration, which may move the rows. Example: "moduleedit" is looked up as
// "moduleinsert", and the first matching row is returned.
const EntryWindowClass* FindEntryWindowClass(const QString& formType)
{
    QString type = formType;
    // the edit-only kinds open the window of their insert kind
    if (type == QLatin1String("singedit"))
        type = QStringLiteral("singinsert");
    else if (type == QLatin1String("moduleedit"))
        type = QStringLiteral("moduleinsert");
    for (const EntryWindowClass& row : entryClasses()) {
        // With lowerCaseMatch just the asked type is lowered, so such a row must be registered in
        // lower case: "Image" finds a row "image", but a row "Image" would not be found.
        if (row.lowerCaseMatch ? lowerType(type) == row.type : type == row.type)
            return &row;
    }
    return nullptr;
}

Tf_singbasic* CurrentEntryWindow()
{
    return g_currentEntry.data();
}

void SetReportHook(ReportHook hook)
{
    reportHook() = std::move(hook);
}

// detail may be null, as tbprintClick passes on what DetailLines returns; a hook has to cope with
// that. With no hook set, nothing is printed.
void RunReportHook(TVqADOQuery* master, TVqADOQuery* detail, const QString& title, const std::vector<int>& documents)
{
    // a detail still waiting for its master's last move prints the lines of that record
    db::Query::followAllMastersNow();
    if (reportHook())
        reportHook()(master, detail, title, documents);
}

// Turns the grid's marks into row numbers counted from 0, in the order of the marks. A mark whose
// row is no longer in the list gives a negative number and is dropped. If no row is left, the
// current row stands in: three marks with one stale give two rows, no marks give the current row.
// A closed list, or one with no current row, gives an empty result.
std::vector<int> ChosenDocuments(TDBGrid* grid, db::DataSet* list)
{
    std::vector<int> rows;
    if (!list || !list->isActive())
        return rows;
    if (grid)
        for (const db::Bookmark& mark : grid->selectedRows())
            if (const int row = list->rowOf(mark); row >= 0)
                rows.push_back(row);
    if (rows.empty() && list->currentRow() >= 0)
        rows.push_back(list->currentRow());
    return rows;
}

// The order matters: the queries and data sources exist before the grid that shows them, and the
// buttons before the popup items and handlers that refer to them. No statement is run for the list
// here; OpenBrowse does that once the form name is known.
TF_insert::TF_insert(QWidget* owner)
    : Tf_basic(owner)
{
    setObjectName(QStringLiteral("F_insert"));
    setFormStyle(fsMDIChild);
    setBorderIcons(0);
    setKeyPreview(true);

    db::Connection* connection = TSysDataModule::instance() ? &TSysDataModule::instance()->SysConnect : nullptr;

    ToolBar1 = new TToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setShowCaptions(true);
    addToolBar(ToolBar1);
    Tbfirst = ToolBar1->addButton(QStringLiteral("Tbfirst"), FixedText(QStringLiteral("fnavigator"), QStringLiteral("First"), QStringLiteral("首筆")));
    Tbprior = ToolBar1->addButton(QStringLiteral("Tbprior"), FixedText(QStringLiteral("fnavigator"), QStringLiteral("Prior"), QStringLiteral("上一筆")));
    Tbnext = ToolBar1->addButton(QStringLiteral("Tbnext"), FixedText(QStringLiteral("fnavigator"), QStringLiteral("Next"), QStringLiteral("下一筆")));
    tblast = ToolBar1->addButton(QStringLiteral("tblast"), FixedText(QStringLiteral("fnavigator"), QStringLiteral("Last"), QStringLiteral("末筆")));
    Tbrefresh = ToolBar1->addButton(QStringLiteral("Tbrefresh"), QStringLiteral("刷新"));
    Tbinsert = ToolBar1->addButton(QStringLiteral("Tbinsert"), QStringLiteral("新增"));
    Tbedit = ToolBar1->addButton(QStringLiteral("Tbedit"), QStringLiteral("編輯"));
    ebdelete = ToolBar1->addButton(QStringLiteral("ebdelete"), QStringLiteral("刪除"));
    // off the tool bar: hiding a tool-bar button would also disable it
    ebpost = new TToolButton(client());
    ebpost->setObjectName(QStringLiteral("ebpost"));
    ebpost->setCaption(QStringLiteral("保存"));
    // Stays hidden in this window. Its enabled state just carries the "updateop" right, which
    // OpenEntryWindow passes on to the entry window's own ebpost.
    ebpost->hide();
    // Whatever the name says, this button shows the detail: its click, F4, F5, the popup item and
    // a double click in the grid all end in DetailClick.
    tbcancel = ToolBar1->addButton(QStringLiteral("tbcancel"), QStringLiteral("明細"));
    tbcancel->setHint(FixedText(QStringLiteral("fnavigator"), QStringLiteral("Show the detail (F4)"), QStringLiteral("顯示當前行的詳細內容(F4)")));
    tbprint = ToolBar1->addButton(QStringLiteral("tbprint"), QStringLiteral("列印"));
    tbexit = ToolBar1->addButton(QStringLiteral("tbexit"), QStringLiteral("退出"));
    Tbrefresh->setHint(FixedText(QStringLiteral("fnavigator"), QStringLiteral("Refresh the list"), QStringLiteral("重新讀取列表數據")));
    Tbinsert->setHint(FixedText(QStringLiteral("fnavigator"), QStringLiteral("New record (F2)"), QStringLiteral("新增一條記綠(F2)")));
    Tbedit->setHint(FixedText(QStringLiteral("fnavigator"), QStringLiteral("Edit record (F3)"), QStringLiteral("編輯當前記綠(F3)")));
    ebdelete->setHint(FixedText(QStringLiteral("fnavigator"), QStringLiteral("Delete the record"), QStringLiteral("刪除當前記綠")));
    tbprint->setHint(FixedText(QStringLiteral("fnavigator"), QStringLiteral("Print the list"), QStringLiteral("列印當前內容")));
    tbexit->setHint(FixedText(QStringLiteral("fnavigator"), QStringLiteral("Exit (Esc)"), QStringLiteral("退出當前窗體(ESC)")));
    // the keys of doKeyDown, shown in the hints
    ui::setKeys(Tbinsert, {QKeySequence(Qt::Key_F2)});
    ui::setKeys(Tbedit, {QKeySequence(Qt::Key_F3)});
    ui::setKeys(tbcancel, {QKeySequence(Qt::Key_F4), QKeySequence(Qt::Key_F5)});
    ui::setKeys(tbprint, {QKeySequence(Qt::CTRL | Qt::Key_P)});
    ui::setKeys(tbexit, {QKeySequence(Qt::Key_Escape)});

    q_brow = new TVqADOQuery(this, connection);
    q_brow->setObjectName(QStringLiteral("q_brow"));
    q_brow->setName(QStringLiteral("q_brow"));
    q_brow->SetTableName(QStringLiteral("Q_brow"));
    q_brow->setCursorType(db::CursorType::Static);
    Ds_Brow = new TDataSource(this, q_brow);
    Ds_Brow->setObjectName(QStringLiteral("Ds_Brow"));
    Q_d = new TVqADOQuery(this, connection);
    Q_d->setObjectName(QStringLiteral("Q_d"));
    Q_d->setName(QStringLiteral("Q_d"));
    // Q_d takes its link values from the list's current record. With the follow delay, the lines
    // can lag behind the list for a moment, so commands that depend on them call
    // followAllMastersNow first.
    Q_d->setDataSource(Ds_Brow);
    Q_d->setFollowDelay(kDetailFollowDelay);
    Ds_d = new TDataSource(this, Q_d);
    Ds_d->setObjectName(QStringLiteral("Ds_d"));
    Q_dbcolvisio.setConnection(connection);
    Q_dbcolvisio.setName(QStringLiteral("Q_dbcolvisio"));
    Q_dbcolvisio.setSql(QStringLiteral("select * from SysDbColVisible where formname=:formname and usercode=:usercode"));

    m_condition = NewConditionPanel(client());
    Panel1 = m_condition.Panel1;
    LbDefCon = m_condition.LbDefCon;
    Label2 = m_condition.Label2;
    LbFilter = m_condition.LbFilter;

    Db = new TVqdbgrid(client());
    Db->setObjectName(QStringLiteral("Db"));
    Db->setReadOnly(true);
    Db->setDataSource(Ds_Brow);

    auto* layout = new QVBoxLayout(client());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Panel1);
    layout->addWidget(Db, 1);

    // the popup: the commands run only while their button is enabled
    PopupMenu1 = new TPopupMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    // the keys the window answers itself (doKeyDown), shown beside the items
    auto addItem = [this](const char* name, const QString& caption, int key, std::function<void()> run) {
        return PopupMenu1->addItem(this, QString::fromLatin1(name), caption, key, std::move(run));
    };
    addItem("N1", FixedText(QStringLiteral("fnavigator"), QStringLiteral("New"), QStringLiteral("新增")), Qt::Key_F2, [this] { if (runnable(Tbinsert)) TbinsertClick(); });
    addItem("N2", FixedText(QStringLiteral("fnavigator"), QStringLiteral("Edit"), QStringLiteral("編輯")), Qt::Key_F3, [this] { if (runnable(Tbedit)) TbeditClick(); });
    addItem("N3", FixedText(QStringLiteral("fnavigator"), QStringLiteral("Detail"), QStringLiteral("明細")), Qt::Key_F5, [this] { if (runnable(tbcancel)) DetailClick(); });
    addItem("N4", FixedText(QStringLiteral("fnavigator"), QStringLiteral("Delete"), QStringLiteral("刪除")), 0, [this] { if (runnable(ebdelete)) ebdeleteClick(); });
    addItem("N5", FixedText(QStringLiteral("fnavigator"), QStringLiteral("Print"), QStringLiteral("列印")), int(Qt::CTRL | Qt::Key_P), [this] { if (runnable(tbprint)) tbprintClick(); });
    // No button stands behind this command, so unlike the others it has no enabled state to test.
    addItem("N6", FixedText(QStringLiteral("fnavigator"), QStringLiteral("Column settings"), QStringLiteral("顯示列屬性設定")), int(Qt::CTRL | Qt::Key_S), [this] { ColumnSettingsClick(); });
    if (Tpic* pic = Tpic::instance()) {
        // the shared actions act on the grid's data set
        for (TAction* action : {pic->acFind, pic->acFielter, pic->showimageaction, pic->showDetailData})
            PopupMenu1->addAction(this, action);
        // The four navigation buttons get their command from these shared actions; no click
        // handler is connected for them below.
        Tbfirst->setAction(pic->first);
        Tbprior->setAction(pic->prior);
        Tbnext->setAction(pic->next);
        tblast->setAction(pic->last);
    }
    TPopupMenu::assign(Db, PopupMenu1);

    connect(Tbrefresh, &QAbstractButton::clicked, this, [this] { TbrefreshClick(); });
    connect(Tbinsert, &QAbstractButton::clicked, this, [this] { TbinsertClick(); });
    connect(Tbedit, &QAbstractButton::clicked, this, [this] { TbeditClick(); });
    connect(ebdelete, &QAbstractButton::clicked, this, [this] { ebdeleteClick(); });
    connect(tbcancel, &QAbstractButton::clicked, this, [this] { DetailClick(); });
    connect(tbprint, &QAbstractButton::clicked, this, [this] { tbprintClick(); });
    connect(tbexit, &QAbstractButton::clicked, this, [this] { close(); });
    connect(Db, &QAbstractItemView::doubleClicked, this, [this] {
        if (runnable(tbcancel))
            DetailClick();
    });

    q_brow->afterOpen = [this](db::DataSet&) { q_browAfterOpen(); };
    // Accepts every row it is asked about. The handler serves as a signal that a filtering is
    // running, so that the filter text and the record count are shown anew.
    q_brow->onFilterRecord = [this](db::DataSet&, bool& accept) {
        accept = true;
        q_browFilterRecord();
    };
}

// Entry windows go first and are unlinked from Ds_Brow before their deletion, so that tearing them
// down does not reach back into this list. The data source test spares an entry window that
// belongs to another list.
TF_insert::~TF_insert()
{
    // an entry window linked to this list must not outlive the list's data source
    if (g_currentEntry && g_currentEntry->q_m->dataSource() == Ds_Brow) {
        g_currentEntry->q_m->setDataSource(nullptr);
        delete g_currentEntry.data();
    }
    // Catches the entry window that the test above misses: one left unlinked because the list had
    // no rows, or one that another list's OpenBrowse has dropped from g_currentEntry. If both
    // pointers named the same window, m_entry is null by now and nothing is deleted twice.
    if (m_entry) {
        m_entry->q_m->setDataSource(nullptr);
        delete m_entry.data();
    }
    // The grid is deleted before the queries are closed, so that no grid is left to react to the
    // closing.
    delete Db;
    Q_d->close();
    q_brow->close();
}

// Gives the dispatcher three steps: create the window, fill and open it, and queue its reads ahead
// of the opening.
void TF_insert::Register()
{
    RegisterFormWindowClass(QStringLiteral("TF_insert"),
                            FormWindowClass{[](const FormRequest&) -> TForm* { return createForm<TF_insert>(); },
                                            [](TForm* form, const FormRequest& request) {
                                                auto* window = static_cast<TF_insert*>(form);
                                                // The order is fixed: ApplyRights looks up the
                                                // rights by m_formName and sets m_userCode, and
                                                // OpenBrowse needs both for the list and the column
                                                // settings.
                                                window->SetFormName(request.formName);
                                                window->SetFormType(request.type);
                                                window->setCaption(request.caption);
                                                window->ApplyRights();
                                                window->OpenBrowse();
                                            },
                                            [](TForm* form, const FormRequest& request, db::ReadAhead& ahead) {
                                                auto* window = static_cast<TF_insert*>(form);
                                                window->SetFormName(request.formName);
                                                window->ReadPreparationAhead(ahead);
                                            }});
}

// Queues the statements that ApplyRights and OpenBrowse are going to run, with the same parameter
// values. A statement or parameter changed there has to be changed here as well. Does nothing when
// the read-ahead belongs to another connection than SysConnect.
void TF_insert::ReadPreparationAhead(db::ReadAhead& ahead)
{
    TSysDataModule* module = TSysDataModule::instance();
    if (!module || &ahead.connection() != &module->SysConnect)
        return;
    // Asked for directly, because m_userCode is not set until ApplyRights runs.
    const QString user = CurrentUserCode();
    // ApplyRights
    db::Query& limit = module->q_limit;
    limit.close();
    limit.paramByName(QStringLiteral("usercode")).setValue(user);
    limit.paramByName(QStringLiteral("formname")).setValue(m_formName);
    ahead.add(limit.sql(), limit.parameters());
    // OpenBrowse
    m_condition.ReadTextsAhead(ahead);
    // The definition of the detail is stored under the form name with a "d" in front: form "abc"
    // has its detail in "dabc". OpenBrowse opens it by the same rule.
    ReadFormDefByNameAhead(ahead, QLatin1Char('d') + m_formName);
    Q_dbcolvisio.close();
    Q_dbcolvisio.paramByName(QStringLiteral("formname")).setValue(m_formName);
    Q_dbcolvisio.paramByName(QStringLiteral("usercode")).setValue(user);
    ahead.add(Q_dbcolvisio.sql(), Q_dbcolvisio.parameters());
    ReadTranslateFormAhead(ahead, QStringLiteral("finsert"));
    ReadWordCaptionsAhead(ahead, QStringLiteral("finsert"));
    q_brow->SetUserName(user);
    q_brow->SetCurUser(user);
    q_brow->ReadOpenAhead(ahead);
}

// The name is the key for the rights row, the column settings and the detail definition, so it has
// to be set before any of them is read. It also replaces the object name given in the constructor.
void TF_insert::SetFormName(const QString& name)
{
    m_formName = name;
    setObjectName(name);
    q_brow->SetFontName(name);
}

// Reads the user's rights row for this form and stores it as button states and flags. The user
// code is set even when there is no data module, as later reads depend on it.
void TF_insert::ApplyRights()
{
    TSysDataModule* module = TSysDataModule::instance();
    m_userCode = CurrentUserCode();
    if (!module)
        return;
    db::Query& limit = module->q_limit;
    limit.close();
    limit.paramByName(QStringLiteral("usercode")).setValue(m_userCode);
    limit.paramByName(QStringLiteral("formname")).setValue(m_formName);
    if (!limit.openOrExecute() || !limit.isActive() || limit.isEmpty())
        return; // no row: every button keeps its design state, every flag stays off
    // A column that is missing from the row or null counts as not granted.
    auto granted = [&limit](const char* column) {
        const db::Field* field = limit.findField(QString::fromLatin1(column));
        return field && !field->isNull() && RightGranted(field->asString());
    };
    // These enabled states are read again by OpenEntryWindow as the user's rights. Disabling a
    // button for some other reason would also hide its counterpart in the entry window.
    Tbinsert->setEnabled(granted("insertop"));
    Tbedit->setEnabled(granted("editop"));
    ebdelete->setEnabled(granted("deleteop"));
    ebpost->setEnabled(granted("updateop"));
    tbcancel->setEnabled(granted("detailop"));
    tbprint->setEnabled(granted("printop"));
    m_approve = granted("opop");
    m_cancel = granted("naop");
    m_audit = granted("fpop");
    const char* tabs[5] = {"tsone", "tstwo", "tsthree", "tsfour", "tsfive"};
    for (int i = 0; i < 5; ++i)
        m_tabs[i] = granted(tabs[i]);
}

// Prepares the list from the form definition and opens it last. The steps lean on each other: the
// texts and settings are taken from the definition first, then the detail definition is opened,
// and only then does the list run its statement.
void TF_insert::OpenBrowse()
{
    PrepareWindowGuard wait;
    repaint();
    // May be null. The uses below test it directly, or by way of detailSql, which stays empty
    // without a definition.
    db::Query* definition = FormDefQuery();

    m_condition.ReadTexts();
    // what a failed save says must be at hand when the connection is not
    KeepDocumentWriteTexts();

    q_brow->SetCurUser(m_userCode);
    q_brow->SetImageField(definition ? GetControlConid(*definition, QStringLiteral("imagefield")) : QString());
    q_brow->SetFontName(m_formName);
    q_brow->SetUserName(m_userCode);
    // Only forgets the current entry window, without closing it; the list that opened it still
    // holds it in m_entry.
    g_currentEntry = nullptr;

    QString listSql;
    if (definition && HasControlRow(*definition, QStringLiteral("q_brow"))) {
        q_brow->SetSqlId(GetControlSqlId(*definition, QStringLiteral("q_brow")));
        listSql = GetControlSql(*definition, QStringLiteral("q_brow"));
    } else {
        q_brow->SetSqlId(QString());
        ui::Prompts::showMessage(GetFieldCaption(QStringLiteral("finsert"), QString()));
    }
    // the setting is read before the definition of the entry windows replaces the form's
    ApplyLiveList(*q_brow, *Db, definition, false, [this] { TbrefreshClick(); });
    // The stored text holds the statement and the key columns together. The front part becomes the
    // statement opened at the end of this method, the rest the comma-separated key fields by which
    // RefreshShowing finds a row again.
    q_brow->SetBeWhere(SqlBeforePrim(listSql));
    if (!listSql.isEmpty())
        q_brow->SetkeyFields(SqlAfterPrim(listSql));
    q_brow->SetdeleteTableName(definition ? GetControlConid(*definition, QStringLiteral("qbtablename")) : QString());
    const QString detailSql = definition ? GetControlSql(*definition, QStringLiteral("q_d")) : QString();
    // A form without detail SQL leaves Q_d with no command text. deleteRows and DetailLines test
    // for exactly that and then work with the header alone.
    if (!detailSql.isEmpty()) {
        Q_d->SetdeleteTableName(GetControlConid(*definition, QStringLiteral("qdtablename")));
        Q_d->SetkeyFields(SqlAfterPrim(detailSql));
        Q_d->close();
        // read by the commands that need the lines (DetailLines)
        Q_d->SetCommandText(SqlBeforePrim(detailSql));
        q_brow->SetLinkSql(Q_d->CommandText());
    }
    // Every repository read the window needs comes before the list's open: a long list returns
    // from its open with its first rows, and any statement after it would wait for the last one.
    // the entry windows read the detail definition
    OpenFormDefByName(QLatin1Char('d') + m_formName);
    const QList<QPair<QString, bool>> visibility = ReadColumnVisibility();
    TranslateWindow();
    // With an empty statement the list stays closed, and ApplyColumnVisibility then tells the user
    // so instead of touching the grid.
    ReopenWithUserParams(*q_brow, q_brow->BeWhere());
    ApplyColumnVisibility(visibility);
}

// Replaces the statement and opens the query. If the new text has parameters, the user library's
// data source is attached to supply their values, so this has to come after SetCommandText and
// before the open. An empty text leaves the query closed; a failed open closes it and shows the
// error.
void TF_insert::ReopenWithUserParams(TVqADOQuery& query, const QString& sql)
{
    query.close();
    query.SetCommandText(sql);
    TSysDataModule* module = TSysDataModule::instance();
    if (!query.parameters().isEmpty() && module)
        query.setDataSource(&module->Ds_UserLib);
    if (sql.trimmed().isEmpty())
        return;
    try {
        query.open();
    } catch (const std::exception& error) {
        // the clerk must not take a failed list for an empty one
        query.close();
        LogAndShowError(error);
    }
}

// Returns one pair of field name and visibility for each stored row of this user and form. Only a
// "Y" after trimming means visible: "Y " shows the column, while "N", "y" or an empty value hides
// it.
QList<QPair<QString, bool>> TF_insert::ReadColumnVisibility()
{
    QList<QPair<QString, bool>> rows;
    Q_dbcolvisio.close();
    Q_dbcolvisio.paramByName(QStringLiteral("formname")).setValue(m_formName);
    Q_dbcolvisio.paramByName(QStringLiteral("usercode")).setValue(m_userCode);
    Q_dbcolvisio.open();
    for (Q_dbcolvisio.first(); !Q_dbcolvisio.eof(); Q_dbcolvisio.next())
        rows.append({Q_dbcolvisio.fieldByName(QStringLiteral("fieldname"))->asString().trimmed(),
                     Q_dbcolvisio.fieldByName(QStringLiteral("visible"))->asString().trimmed() == QLatin1String("Y")});
    return rows;
}

void TF_insert::ApplyColumnVisibility()
{
    ApplyColumnVisibility(ReadColumnVisibility());
}

// Columns without a stored row keep their visibility, and stored rows whose field has no grid
// column are passed over.
void TF_insert::ApplyColumnVisibility(const QList<QPair<QString, bool>>& rows)
{
    if (!q_brow->isActive()) {
        ui::Prompts::showMessage(QStringLiteral("Q_brow is not in active (finsert.setDef procedure),pls back-check......"));
        return;
    }
    for (const auto& [fieldname, visible] : rows)
        if (TColumn* column = Db->columnByField(fieldname))
            column->setVisible(visible);
}

bool TF_insert::runnable(const TToolButton* button) const
{
    // isHidden rather than isVisible: isVisible is also false while the window itself is not
    // shown, whereas isHidden tells whether the button was hidden itself.
    return button->isEnabled() && !button->isHidden();
}

void TF_insert::TbinsertClick()
{
    // The mode must be set before the call, because OpenEntryWindow reads it at its end to choose
    // between inserting, editing and plain showing.
    m_entryMode = QStringLiteral("insert");
    OpenEntryWindow(m_formType);
}

void TF_insert::TbeditClick()
{
    m_entryMode = QStringLiteral("edit");
    OpenEntryWindow(m_formType);
}

void TF_insert::DetailClick()
{
    // An empty mode leaves the entry window in its browse state on the current record.
    m_entryMode.clear();
    OpenEntryWindow(m_formType);
}

// Replaces the current entry window with a new one for the given kind, links it to this list,
// hands over the rights and starts the mode in m_entryMode. The old window is gone even when the
// kind turns out to be unknown and no new one is opened.
void TF_insert::OpenEntryWindow(const QString& type)
{
    db::Query::followAllMastersNow();
    if (g_currentEntry) {
        delete g_currentEntry.data();
        g_currentEntry = nullptr;
    }
    const EntryWindowClass* entry = FindEntryWindowClass(type);
    if (!entry || !entry->create)
        return;
    Tf_singbasic* window = entry->create();
    if (!window)
        return;
    g_currentEntry = window;
    m_entry = window;
    // Kinds with linkOnlyWithRows stay unlinked while the list is closed or empty; the others are
    // linked in any case. With 0 rows, a flag of true leaves q_m without a data source, a flag of
    // false attaches Ds_Brow.
    if (!entry->linkOnlyWithRows || (q_brow->isActive() && !q_brow->isEmpty()))
        window->q_m->setDataSource(Ds_Brow);
    if (entry->init)
        entry->init(window, *this);
    // init may have closed and destroyed the window. The raw pointer would not show that, so the
    // guarded one is asked.
    if (!g_currentEntry)
        return;

    // Enabled here becomes visible there: a right the user lacks removes the button from the entry
    // window instead of greying it.
    window->Tbinsert->setVisible(Tbinsert->isEnabled());
    window->Tbedit->setVisible(Tbedit->isEnabled());
    window->ebdelete->setVisible(ebdelete->isEnabled());
    window->ebpost->setVisible(ebpost->isEnabled());
    window->tbprint->setVisible(tbprint->isEnabled());
    // The approve, cancel and audit buttons are optional: a window without one returns null and
    // the flag has no effect.
    if (TToolButton* button = window->ApproveButton())
        button->setVisible(m_approve);
    if (TToolButton* button = window->CancelApproveButton())
        button->setVisible(m_cancel);
    if (TToolButton* button = window->AuditButton())
        button->setVisible(m_audit);

    // showing and hiding tool-bar buttons touches their enabled state: start from the browse state
    window->EndEditState();

    if (m_entryMode == QLatin1String("insert"))
        window->TbinsertClick();
    else if (m_entryMode == QLatin1String("edit"))
        window->TbeditClick();
    // Starting the insert or edit may also have ended the window, so the pointer is tested once
    // more before it is shown.
    if (g_currentEntry)
        window->show();
}

void TF_insert::ebdeleteClick()
{
    ui::CursorGuard hourglass;
    // the lines deleted with the header are those of the current row, not of a row passed over
    db::Query::followAllMastersNow();
    // an approved or audited document is refused by the database, which holds its status now
    if (ui::Prompts::ask(ui::Prompts::Kind::Information, QStringLiteral("確定要刪除當前記錄嗎....?"),
                         ui::Prompts::Buttons::YesNo)
        != ui::mrYes)
        return;
    // The kind decides whether lines go with the header: "ModuleInsert" is lowered to
    // "moduleinsert" and deletes header and lines, "image" the header alone. A kind in neither
    // group deletes nothing.
    const QString type = m_formType.toLower();
    if (type == QLatin1String("singinsert") || type == QLatin1String("singedit") || type == QLatin1String("image"))
        deleteRows(false);
    else if (type == QLatin1String("moduleinsert") || type == QLatin1String("moduleedit") || type == QLatin1String("f_threequ"))
        deleteRows(true);
}

// Hands the current record, and Q_d if the form has detail SQL, to DeleteDocument. Without a
// connection, or with a closed or empty list, it returns quietly.
void TF_insert::deleteRows(bool withDetail)
{
    db::Connection* connection = q_brow->connection();
    if (!connection || !q_brow->isActive() || q_brow->isEmpty())
        return;
    // the lines deleted with the header are every line of the row, read now: lines that cannot
    // be read delete nothing, and a line the list row does not know of is a conflict
    QList<TVqADOQuery*> lines;
    if (withDetail && !Q_d->CommandText().trimmed().isEmpty())
        lines << Q_d;
    try {
        DeleteDocument(*q_brow, lines);
        // Closed after success and failure alike, so that the next command that needs the lines
        // reads them afresh.
        Q_d->close();
    } catch (const std::exception& error) {
        Q_d->close();
        // A record without lines gets a short plain message, except for a conflict or a lost
        // connection. Those, and every failure of a header with lines, go to ReportWriteFailure,
        // whose answer may ask for the list to be read again.
        if (!withDetail && !dynamic_cast<const db::ConflictError*>(&error)
            && !dynamic_cast<const db::LostConnectionError*>(&error)) {
            ui::Prompts::showMessage(QStringLiteral("刪除數據錯誤......"));
            return;
        }
        if (ReportWriteFailure(*this, error, q_brow) == WriteFailure::ShowSaved)
            TbrefreshClick();
    }
}

void TF_insert::TbrefreshClick()
{
    // the row is found again by its key columns (its place when the list has no keys)
    if (q_brow->isActive() && !q_brow->isEmpty())
        RefreshShowing(*q_brow);
    else
        RefreshList({}, {}, 0);
}

// Rereads the list and returns to the row with the same keys as the given record, which may come
// from another data set than the list. A closed or empty record gives no keys, and then the
// present row number is used.
void TF_insert::RefreshShowing(const db::DataSet& record)
{
    QStringList keys;
    QVariantList values;
    const int place = q_brow->isActive() && !q_brow->isEmpty() ? q_brow->recNo() : 0;
    if (record.isActive() && !record.isEmpty()) {
        for (const QString& key : q_brow->keyFields().split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            const db::Field* field = record.findField(key.trimmed());
            if (!field) {
                // A partial key could lead to a wrong row, so one missing field discards them all.
                // With key fields "a,b" and a record that has just "a", both lists end up empty
                // and the row number decides.
                keys.clear();
                values.clear();
                break;
            }
            // The values are copied out now because the record can be q_brow itself, which
            // RefreshList closes before it searches.
            keys << field->fieldName();
            values << field->value();
        }
    }
    RefreshList(keys, values, place);
}

// Reopens the list without its filter and puts the cursor back. Keys take precedence over place;
// with neither, the cursor stays where the open leaves it. If the open fails, the list remains
// closed and the error is shown.
void TF_insert::RefreshList(const QStringList& keys, const QVariantList& values, int place)
{
    // read before the open, which returns with the first rows while the rest arrive
    const QList<QPair<QString, bool>> columns = ReadColumnVisibility();
    q_brow->disableControls();
    try {
        q_brow->close();
        if (!q_brow->filter().isEmpty())
            q_brow->setFilter(QString());
        q_brow->open();
    } catch (const std::exception& error) {
        // Has to match disableControls on this path too, or the grid would stay frozen after a
        // failed open.
        q_brow->enableControls();
        q_brow->close();
        LogAndShowError(error);
        return;
    }
    // locate takes the names joined by semicolons, so the keys "a" and "b" are passed as "a;b".
    // The place counts from 1 and is tried just when there are no keys; place 12 in a list that
    // has shrunk to 10 rows is ignored.
    if (!keys.isEmpty())
        q_brow->locate(keys.join(QLatin1Char(';')), values);
    else if (place > 0 && place <= q_brow->recordCount())
        q_brow->setRecNo(place);
    q_brow->enableControls();
    ApplyColumnVisibility(columns);
}

// Passes the marked documents and the detail lines to the report hook, then closes Q_d so that it
// does not go on reading lines as the user moves through the list.
void TF_insert::tbprintClick()
{
    RunReportHook(q_brow, DetailLines(), caption(), ChosenDocuments(Db, q_brow));
    Q_d->close();
}

// Returns the open lines query, or null if the form has no detail SQL or the read failed; the
// error has been shown by then. An already open Q_d is returned as it is, without a new read.
TVqADOQuery* TF_insert::DetailLines()
{
    if (Q_d->CommandText().trimmed().isEmpty())
        return nullptr;
    if (!Q_d->isActive()) {
        try {
            Q_d->open();
        } catch (const std::exception& error) {
            Q_d->close();
            LogAndShowError(error);
            return nullptr;
        }
    }
    return Q_d;
}

void TF_insert::ColumnSettingsClick()
{
    // The dialog is handed this window's own grid and query. It runs modally and is deleted when
    // the method returns.
    std::unique_ptr<Tf_colvisible> dialog(createForm<Tf_colvisible>());
    dialog->colPop()->SetDbGrid(Db);
    dialog->colPop()->SetDataSet(q_brow);
    dialog->SetFormName(m_formName);
    dialog->showModal();
}

// Runs after each successful open of the list, from OpenBrowse as well as from a refresh, so those
// methods need not update the texts and the count themselves.
void TF_insert::q_browAfterOpen()
{
    m_condition.ShowOpened(q_brow->NewFielterText());
    showRecordCount(q_brow->recordCount());
}

void TF_insert::q_browFilterRecord()
{
    // the handler runs once per row: the line is shown once after the filtering
    if (m_filterLinePending)
        return;
    m_filterLinePending = true;
    // Runs once control is back in the event loop, when the rows have been gone through: filtering
    // 500 rows posts one call. With this window as the context, Qt drops the call if the window is
    // destroyed first.
    QMetaObject::invokeMethod(this, [this] { showFilterLine(); }, Qt::QueuedConnection);
}

void TF_insert::showFilterLine()
{
    m_filterLinePending = false;
    m_condition.ShowFiltered(q_brow->NewFielterText());
    // The list may have been closed between the posting and this call; the count is then 0.
    showRecordCount(q_brow->isActive() ? q_brow->recordCount() : 0);
}

void TF_insert::showRecordCount(int count)
{
    m_condition.ShowRecordCount(count);
}

void TF_insert::TranslateWindow()
{
    Translate(QStringLiteral("finsert"));
    ApplyWordCaptions(QStringLiteral("finsert"),
                      {{Tbrefresh, QStringLiteral("Refresh")}, {Tbinsert, QStringLiteral("Insert")},
                       {Tbedit, QStringLiteral("Edit")}, {ebdelete, QStringLiteral("Delete")},
                       {tbcancel, QStringLiteral("Detail")}, {tbprint, QStringLiteral("Print")},
                       {tbexit, QStringLiteral("Exit")}, {Label2, QStringLiteral("Filter:")}});
    m_translated = true;
}

void TF_insert::doShow()
{
    Tf_basic::doShow();
    // translated once, before the list's open (a statement now would wait for all its rows)
    if (!m_translated)
        TranslateWindow();
    MaximiseInFrontOnceShown();
}

void TF_insert::doClose(CloseAction& action)
{
    showRecordCount(0);
    // The base class may change the action, so the test for caFree below has to come after this
    // call.
    Tf_basic::doClose(action);
    CloseStayOnTopForms();
    if (g_currentEntry)
        g_currentEntry->close();
    // the frame settles its children once this window is gone: the control panel comes back then
    if (action == caFree) {
        // The call is bound to pic and not to this window, since it has to run after this window
        // has been deleted.
        if (Tpic* pic = Tpic::instance())
            QMetaObject::invokeMethod(
                pic, [pic] { pic->setFormWindowState(wsMaximized); }, Qt::QueuedConnection);
    }
}

// Looks up the command for the key and runs it if its button allows. A key whose button is
// disabled or hidden leaves run empty and goes on to the base class like an unknown key.
void TF_insert::doKeyDown(int& key, Qt::KeyboardModifiers modifiers)
{
    // Other modifier bits, such as the keypad flag, are masked off so that they do not defeat the
    // comparisons. Shift+F2 matches neither branch and goes to the base class.
    const Qt::KeyboardModifiers mods = modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    std::function<void()> run;
    if (mods == Qt::NoModifier) {
        switch (key) {
        case Qt::Key_F2:
            if (runnable(Tbinsert))
                run = [this] { TbinsertClick(); };
            break;
        case Qt::Key_F3:
            if (runnable(Tbedit))
                run = [this] { TbeditClick(); };
            break;
        case Qt::Key_F4:
        case Qt::Key_F5:
            if (runnable(tbcancel))
                run = [this] { DetailClick(); };
            break;
        case Qt::Key_Escape:
            run = [this] { close(); };
            break;
        default:
            break;
        }
    } else if (mods == Qt::ControlModifier) {
        if (key == Qt::Key_P && runnable(tbprint))
            run = [this] { tbprintClick(); };
        else if (key == Qt::Key_S)
            run = [this] { ColumnSettingsClick(); };
    }
    if (run) {
        // The key is marked as used before the command runs, because Escape closes the window;
        // afterwards the method returns without touching any member.
        key = 0;
        run();
        return;
    }
    Tf_basic::doKeyDown(key, modifiers);
}

// Closes the stay-on-top forms when the user changes the window's size. The first valid size, an
// unchanged size, a resize while hidden or under a modal dialog, and one reported by the window
// system are left out.
void TF_insert::resizeEvent(QResizeEvent* event)
{
    Tf_basic::resizeEvent(event);
    // a resize inside the frame (the user's); the platform settling a top-level window's
    // geometry later, while a dialog is up, closes nothing
    if (!isVisible() || event->spontaneous() || !event->oldSize().isValid() || event->oldSize() == event->size()
        || QApplication::activeModalWidget() || m_closeOnTopPending)
        return;
    // once the resize is done: a close may ask about pending edits, and a dialog's event loop run
    // from here would let the frame lay out its windows again under the layout still running
    m_closeOnTopPending = true;
    // A series of resizes posts one call, as m_closeOnTopPending holds back the others until it
    // has run.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared first, so that a resize caused by the closing can post its own call. The
            // conditions are tested again because the window may have been hidden or a dialog
            // opened since the posting.
            m_closeOnTopPending = false;
            if (isVisible() && !QApplication::activeModalWidget())
                CloseStayOnTopForms();
        },
        Qt::QueuedConnection);
}
