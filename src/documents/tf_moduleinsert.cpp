#include "tf_moduleinsert.h"

#include "documentwrite.h"
#include "fixedtexts.h"

#include "recordpanel.h"
#include "tf_insert.h"

#include "tvqadoquery.h"
#include "tvqdbgrid.h"

#include "tcolpop.h"
#include "tf_colvisible.h"

#include "gridcolumns.h"
#include "repository.h"
#include "sysdatamodule.h"
#include "tpic.h"

#include "abort.h"
#include "connection.h"
#include "error.h"
#include "field.h"
#include "prompts.h"
#include "query.h"
#include "readpipeline.h"
#include "appevents.h"
#include "tapplication.h"
#include "tcolumn.h"
#include "tdatasource.h"
#include "shortcut.h"
#include "tmenuitem.h"
#include "tpagecontrol.h"
#include "tpopupmenu.h"
#include "ttabsheet.h"
#include "ttoolbutton.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QScopedValueRollback>
#include <QFocusEvent>
#include <QTimer>
#include <QSplitter>
#include <QVBoxLayout>

#include <cmath>

namespace {

db::Connection* systemConnection()
{
    TSysDataModule* module = TSysDataModule::instance();
    return module ? &module->SysConnect : nullptr;
}

bool editing(const db::DataSet& set)
{
    return set.state() == db::DataSetState::Edit || set.state() == db::DataSetState::Insert;
}

bool integerType(db::FieldType type)
{
    return type == db::FieldType::SmallInt || type == db::FieldType::Integer || type == db::FieldType::LargeInt;
}

// Writes a value into a field whose read-only flag is lifted for the write.
void writeField(db::Field* field, const QVariant& value)
{
    const bool readOnly = field->isReadOnly();
    field->setReadOnly(false);
    try {
        field->setValue(value);
    } catch (...) {
        field->setReadOnly(readOnly);
        throw;
    }
    field->setReadOnly(readOnly);
}

// The column set the user saved for the lines (the column dialog's default, under "d" + form
// name); none when it cannot be read.
QList<QPair<QString, bool>> savedLineColumns(const QString& formName)
{
    TSysDataModule* module = TSysDataModule::instance();
    if (!module || !module->SysConnect.isConnected())
        return {};
    QList<QPair<QString, bool>> fields;
    try {
        // within a savepoint: a missing table must not abort a caller's transaction
        module->SysConnect.attempt([&] { fields = ReadColVisible(QLatin1Char('d') + formName); });
    } catch (const db::Error&) {
    }
    return fields;
}


} // namespace

Tf_moduleinsert::Tf_moduleinsert(QWidget* owner)
    : TF_singinsert(owner)
{
    setObjectName(QStringLiteral("f_moduleinsert"));
    setBounds(0, 74, 801, 475);
    // Ctrl+S in the lines is their column settings
    SetCtrlSSaves(false);
    db::Connection* connection = systemConnection();

    QWidget* panel = RecordPanelWidget(dbgm);
    QLayout* tabLayout = TabSheet1->layout();
    tabLayout->removeWidget(panel);
    Splitter1 = new QSplitter(Qt::Vertical, TabSheet1);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    Splitter1->addWidget(panel);
    PageControl2 = new TPageControl(Splitter1);
    PageControl2->setObjectName(QStringLiteral("PageControl2"));
    Splitter1->addWidget(PageControl2);
    Splitter1->setSizes({129, 300});
    tabLayout->addWidget(Splitter1);

    auto makeLines = [&](const QString& name, const QString& tableKey, TTabSheet*& tab, TVqdbgrid*& grid, TVqADOQuery*& query,
                         TDataSource*& source, const char* gridName) {
        tab = new TTabSheet(PageControl2);
        tab->setObjectName(QStringLiteral("ts") + name);
        PageControl2->addPage(tab);
        tab->setTabVisible(false);
        query = new TVqADOQuery(this, connection);
        query->setObjectName(name);
        query->setName(name);
        query->SetTableName(tableKey);
        query->setLockType(db::LockType::BatchOptimistic);
        query->SetFollowsMaster(true); // opened with the header, every line at once
        source = new TDataSource(this, query);
        grid = new TVqdbgrid(tab);
        grid->setObjectName(QString::fromLatin1(gridName));
        grid->setDataSource(source);
        grid->setReadOnly(true);
        // a line deleted while the document is edited goes with the document's save
        grid->SetDeleteJoinsPending(true);
        auto* layout = new QVBoxLayout(tab);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(grid);
    };
    makeLines(QStringLiteral("Q_d"), QStringLiteral("Q_d"), TabSheet2, Dbgd, Q_d, Ds_d, "Dbgd");
    TabSheet2->setObjectName(QStringLiteral("TabSheet2"));
    const char* names[4] = {"q_dOne", "q_dtwo", "q_dthree", "q_dfour"};
    const char* keys[4] = {"q_done", "q_dtwo", "q_dthree", "q_dfour"};
    const char* grids[4] = {"dbgdOne", "dbgdTwo", "dbgdThree", "dbgdFour"};
    for (int i = 0; i < 4; ++i) {
        makeLines(QString::fromLatin1(names[i]), QString::fromLatin1(keys[i]), TabExtra[i], dbgdExtra[i], q_dExtra[i], Ds_dExtra[i],
                  grids[i]);
        q_dExtra[i]->onNewRecord = [this](db::DataSet& set) { CopyHeaderKeys(set); };
    }
    Ds_d->setObjectName(QStringLiteral("Ds_d"));
    // what was read ahead for the header's open serves the lines' opens within it, no other
    for (TVqADOQuery* lines : {Q_d, q_dExtra[0], q_dExtra[1], q_dExtra[2], q_dExtra[3]})
        lines->beforeOpen = [this](db::DataSet&) {
            if (!m_inHeaderOpen)
                m_ahead.reset();
        };

    Q_d->onNewRecord = [this](db::DataSet& set) { CopyHeaderKeys(set); };
    Q_d->beforePost = [this](db::DataSet& set) { CheckLine(set); };
    q_m->afterInsert = [this](db::DataSet&) {
        q_mAfterInsert();
        if (db::Field* status = q_m->findField(QStringLiteral("status")))
            status->setAsString(QStringLiteral("NA"));
        m_filledFor.clear();
        FollowHeader();
    };
    // the lines open within each open of the header: their repository reads go with the header's
    q_m->AddCompanion(Q_d);
    q_m->beforeOpen = [this](db::DataSet&) {
        ++m_headerOpens;
        ReadHeaderOpenAhead();
    };
    q_m->afterOpen = [this](db::DataSet&) {
        // what was read ahead serves this open of the lines only
        struct Done {
            Tf_moduleinsert* window;
            ~Done() { window->m_ahead.reset(); }
        } done{this};
        const QScopedValueRollback inOpen(m_inHeaderOpen, true);
        FollowHeader();
    };
    q_m->afterScroll = [this](db::DataSet&) { FollowHeader(); };

    Dbgd->setOnKeyDown([this](QObject*, int& key, Qt::KeyboardModifiers modifiers) {
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !(modifiers & Qt::ControlModifier) && !Dbgd->readOnly()) {
            key = 0;
            // Enter typed into a cell's editor reaches the grid too: that lookup is on its way
            if (!m_enterPending)
                LookupCurrentColumn();
        }
    });
    Dbgd->setOnDblClick([this](TDBGrid*) { ExpandBillOfMaterials(); });
    // a code typed into a line and the cell left: its lookup runs as Enter runs it
    Dbgd->setOnCellTyped([this](TDBGrid*, db::Field& field) {
        if (field.dataSet() == Q_d)
            LookupColumn(field, true);
    });
    PopupMenu1 = new TPopupMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    if (Tpic* pic = Tpic::instance()) {
        for (TAction* action : {pic->acFind, pic->acFielter, pic->showimageaction})
            PopupMenu1->addAction(this, action);
    }
    N6 = new TMenuItem(this);
    N6->setObjectName(QStringLiteral("N6"));
    N6->setCaption(FixedText(QStringLiteral("fnavigator"), QStringLiteral("Column settings"), QStringLiteral("顯示列屬性設定")));
    N6->setShortCut(ui::ShortCut::Ctrl | 'S');
    N6->setOnClick([this](TMenuItem*) { LineColumnsClick(); });
    PopupMenu1->items()->add(N6);
    TPopupMenu::assign(Dbgd, PopupMenu1);
    connect(Dbgd->selectionModel(), &QItemSelectionModel::currentColumnChanged, this, [this] { LineColumnEntered(); });
    // the lines' own events and Enter in a cell's editor (the editor commits the text, then the
    // lookup runs on it): one filter on the application sees each event once
    qApp->installEventFilter(this);

    disconnect(tbexit, &QAbstractButton::clicked, nullptr, nullptr);
    connect(tbexit, &QAbstractButton::clicked, this, [this] { tbexitClick(); });
}

Tf_moduleinsert::~Tf_moduleinsert()
{
    q_m->beforeOpen = nullptr;
    q_m->afterOpen = nullptr;
    q_m->afterScroll = nullptr;
    q_m->afterInsert = nullptr;
    Q_d->beforePost = nullptr;
    for (TVqADOQuery* lines : {Q_d, q_dExtra[0], q_dExtra[1], q_dExtra[2], q_dExtra[3]})
        lines->beforeOpen = nullptr;
}

void Tf_moduleinsert::Register()
{
    const auto create = []() -> Tf_singbasic* { return createForm<Tf_moduleinsert>(); };
    const auto init = [](Tf_singbasic* window, TF_insert& browse) {
        auto* entry = static_cast<Tf_moduleinsert*>(window);
        entry->m_editOnly = browse.FormType() == QLatin1String("moduleedit");
        entry->InitEntry(browse.FormName(), browse.caption());
    };
    RegisterEntryWindowClass(EntryWindowClass{QStringLiteral("moduleinsert"), false, true, create, init});
}

void Tf_moduleinsert::InitEntry(const QString& formName, const QString& caption)
{
    TF_singinsert::InitEntry(formName, caption);
    m_lineLookups = ControlLookupList(QStringLiteral("dbgd")).value_or(QStringList());
    Dbgd->SetLookupList(m_lineLookups);
    Q_d->SetBeWhere(BasePartOf(ControlSql(QStringLiteral("q_d"))));
    db::Query* definition = FormDefQuery();
    Q_d->SetSqlId(definition ? GetControlSqlId(*definition, QStringLiteral("q_d")) : QString());
    Q_d->SetCurUser(CurrentUserCode());
    // the user's computed columns of the lines come back with every open
    Q_d->SetUserName(CurrentUserCode());
    Q_d->setSql(BasePartOf(ControlSqlTrimmed(QStringLiteral("q_d"))));
    // the lines' columns as the user saved them; the grid keeps its columns from one document
    // to the next, and a new set of columns takes these again
    Dbgd->setDefaultColumnVisibility(savedLineColumns(m_formName));
    FollowHeader();
    if (q_m->isActive())
        q_m->first();
}

void Tf_moduleinsert::SetupCaptions()
{
    TF_singinsert::SetupCaptions();
    Q_d->SetFontName(q_m->FontName());
}

void Tf_moduleinsert::SetupDeleteKeys()
{
    TF_singinsert::SetupDeleteKeys();
    Q_d->SetdeleteTableName(ControlConid(QStringLiteral("qdtablename")));
    Q_d->SetkeyFields(KeyPartOfControl(QStringLiteral("q_d")));
}

void Tf_moduleinsert::SetupAndOpen()
{
    TF_singinsert::SetupAndOpen();
    Q_d->SetImageField(ControlConid(QStringLiteral("imagefield")));
    m_bomMapping.clear();
    m_bomQuery.clear();
    const QString bom = ControlSqlTrimmed(QStringLiteral("bomsql"));
    if (!bom.isEmpty())
        SplitMapping(bom, m_bomQuery, m_bomMapping);
    m_fillMapping.clear();
    m_fillQuery.clear();
    const QString fill = ControlSqlTrimmed(QStringLiteral("q_dfill"));
    if (!fill.isEmpty())
        SplitMapping(fill, m_fillQuery, m_fillMapping);
    m_lineRequiredList = ControlConid(QStringLiteral("QdIsNull"));
    m_qtyField = ControlConid(QStringLiteral("q_dqty")).trimmed();
    Q_d->SetMaxField(ControlConid(QStringLiteral("q_dline")).trimmed());
}

void Tf_moduleinsert::doShow()
{
    TF_singinsert::doShow();
    if (m_editOnly)
        Tbinsert->setVisible(false);
}

void Tf_moduleinsert::doKeyDown(int& key, Qt::KeyboardModifiers modifiers)
{
    const Qt::KeyboardModifiers mods = modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    if (mods == Qt::ControlModifier && key == Qt::Key_S && Dbgd->hasFocus()) {
        key = 0;
        LineColumnsClick();
        return;
    }
    TF_singinsert::doKeyDown(key, modifiers);
}

void Tf_moduleinsert::LineColumnsClick()
{
    std::unique_ptr<Tf_colvisible> dialog(createForm<Tf_colvisible>());
    dialog->colPop()->SetDbGrid(Dbgd);
    dialog->colPop()->SetDataSet(Q_d);
    dialog->SetFormName(QLatin1Char('d') + m_formName);
    dialog->showModal();
    // a default saved in the dialog is what new columns take from now on
    Dbgd->setDefaultColumnVisibility(savedLineColumns(m_formName));
}

void Tf_moduleinsert::LineColumnEntered()
{
    const TColumn* column = Dbgd->selectedColumn();
    if (!column || column->buttonStyle() != TColumn::cbsEllipsis) {
        Dbgd->setHint(QString());
        return;
    }
    Dbgd->setHint(QStringLiteral("按F9或者單擊右邊按鈕查詢數據"));
    if (Dbgd->isVisible()) {
        const QRect cell = Dbgd->visualRect(Dbgd->currentIndex());
        ui::AppEvents::instance()->showHint(Dbgd, Dbgd->viewport()->mapToGlobal(cell.topLeft()));
    }
}

// --- following the header

bool Tf_moduleinsert::OpenWithHeader(TVqADOQuery& lines, bool reportMissing)
{
    if (lines.sql().trimmed().isEmpty())
        return false;
    lines.disableControls();
    lines.close();
    const bool header = q_m->isActive() && (!q_m->isEmpty() || editing(*q_m));
    for (db::Parameter& parameter : lines.parameters()) {
        db::Field* field = q_m->isActive() ? q_m->findField(parameter.name()) : nullptr;
        if (!field) {
            lines.enableControls();
            if (reportMissing)
                ui::Prompts::showMessage(GetFieldCaption(QStringLiteral("fmoduleinsert"), QStringLiteral("qdParError")));
            return false;
        }
        parameter.setValue(header ? field->value() : QVariant());
    }
    try {
        lines.open();
    } catch (const std::exception&) {
        // a list that cannot open stays closed
    }
    lines.enableControls();
    return lines.isActive();
}

void Tf_moduleinsert::ReadHeaderOpenAhead()
{
    m_ahead.reset();
    db::Connection* connection = q_m->connection();
    db::DataSource* master = q_m->dataSource();
    db::DataSet* list = master ? master->dataSet() : nullptr;
    if (!connection || !list || !list->isActive() || q_m->sql().trimmed().isEmpty())
        return;
    // the header takes the list's values for its parameters, as its open does
    db::Parameters header = q_m->parameters();
    for (db::Parameter& parameter : header)
        if (const db::Field* field = list->findField(parameter.name()))
            parameter.setValue(field->value());
    m_ahead = std::make_unique<db::ReadAhead>(*connection);
    q_m->ReadOpenAhead(*m_ahead);
    m_ahead->add(q_m->sql(), header);
    for (TVqADOQuery* lines : HeaderFollowers()) {
        // pending lines stay as they are: the header's move does not read them again
        if (lines->sql().trimmed().isEmpty() || lines->connection() != connection
            || (lines->isActive() && (editing(*lines) || lines->hasPendingChanges())))
            continue;
        lines->ReadOpenAhead(*m_ahead);
        // the lines take the header's columns of their names; a column that is one of the
        // header's parameters comes back with its value (a header that answers otherwise has its
        // lines send their own statement). The statement is that of the lines' last open: the
        // user's computed columns and default statement are those of each open.
        db::Parameters values = lines->parameters();
        bool keyed = !values.isEmpty();
        for (db::Parameter& parameter : values) {
            const db::Parameter* key = header.find(parameter.name());
            if (!key) {
                keyed = false;
                break;
            }
            parameter.setValue(key->value());
        }
        if (keyed)
            m_ahead->add(lines->sql(), values);
    }
    m_ahead->run();
}

void Tf_moduleinsert::FollowHeader()
{
    if (m_following || !Q_d)
        return;
    // pending lines belong to the header shown: they are never thrown away by a move
    if (Q_d->isActive() && (editing(*Q_d) || Q_d->hasPendingChanges()))
        return;
    // the open of the header and its first scroll read the lines once
    QVariantList values;
    const bool header = q_m->isActive() && (!q_m->isEmpty() || editing(*q_m));
    for (const db::Parameter& parameter : Q_d->parameters()) {
        const db::Field* field = q_m->isActive() ? q_m->findField(parameter.name()) : nullptr;
        values << (field && header ? field->value() : QVariant());
    }
    if (Q_d->isActive() && m_followedOpens == m_headerOpens && values == m_followedValues)
        return;
    m_following = true;
    m_filledFor.clear();
    m_lastLookup.clear();
    // the grid applies the lines' read-only columns at every open
    OpenWithHeader(*Q_d, true);
    m_following = false;
    m_followedOpens = m_headerOpens;
    m_followedValues = values;
}

void Tf_moduleinsert::CopyHeaderKeys(db::DataSet& lines)
{
    auto* query = dynamic_cast<db::Query*>(&lines);
    if (!query || !q_m->isActive())
        return;
    for (const db::Parameter& parameter : query->parameters()) {
        const db::Field* header = q_m->findField(parameter.name());
        db::Field* line = lines.findField(parameter.name());
        if (header && line)
            writeField(line, header->value());
    }
}

void Tf_moduleinsert::CheckLine(db::DataSet& lines)
{
    for (const int position : RequiredPositions(m_lineRequiredList)) {
        if (position >= lines.fieldCount())
            continue;
        db::Field* field = lines.field(position);
        if (!field->text().trimmed().isEmpty())
            continue;
        ui::Prompts::showMessage(QStringLiteral("字段：") + field->displayLabel() + QStringLiteral("的內容不能為空,請輸入"));
        Dbgd->setSelectedIndex(position);
        throw ui::Abort();
    }
}

bool Tf_moduleinsert::EnterLines()
{
    if (!q_m->isActive())
        return false;
    // a code just typed into the header is looked up before the header is checked
    LookUpTypedCode(dbgm);
    for (const int position : RequiredPositions(m_requiredList)) {
        if (position >= q_m->fieldCount() || (q_m->isEmpty() && !editing(*q_m)))
            continue;
        db::Field* field = q_m->field(position);
        if (!field->text().trimmed().isEmpty())
            continue;
        ui::Prompts::showMessage(QStringLiteral("字段：") + field->displayLabel() + QStringLiteral("的內容不能為空,請輸入"));
        if (QWidget* control = RecordPanelControl(dbgm, field->fieldName()))
            control->setFocus();
        return false;
    }
    // the header is posted (kept in the client) so that its lines refer to it
    if (editing(*q_m))
        q_m->post();
    FillLinesFromHeader();
    return true;
}

bool Tf_moduleinsert::FillLinesFromHeader()
{
    if (m_fillQuery.trimmed().isEmpty() || Dbgd->readOnly() || !Q_d->isActive() || !q_m->isActive()
        || (q_m->isEmpty() && !editing(*q_m)))
        return false;
    db::Query fill(Q_d->connection());
    fill.setSql(m_fillQuery);
    QVariantList values;
    for (db::Parameter& parameter : fill.parameters()) {
        const db::Field* header = q_m->findField(parameter.name());
        if (!header || header->isNull() || header->asString().trimmed().isEmpty())
            return false;
        parameter.setValue(header->value());
        values << header->value();
    }
    if (values == m_filledFor)
        return false;
    m_filledFor = values;
    // an untouched new line is no line of the clerk's
    if (Q_d->state() == db::DataSetState::Insert && !Q_d->isModified())
        Q_d->cancel();
    if (editing(*Q_d) || Q_d->recordCount() > 0)
        return false;
    try {
        fill.open();
    } catch (const std::exception& error) {
        LogAndShowError(error);
        return false;
    }
    bool added = false;
    try {
        for (fill.first(); !fill.eof(); fill.next()) {
            Q_d->append();
            for (const auto& [target, source] : m_fillMapping) {
                db::Field* line = Q_d->findField(target);
                const db::Field* value = fill.findField(source);
                if (line && value && !value->isNull())
                    writeField(line, value->value());
            }
            Q_d->post();
            added = true;
        }
    } catch (const ui::Abort&) {
        return added; // the refused line stays open, the message was shown
    }
    if (added)
        Q_d->first();
    return added;
}

bool Tf_moduleinsert::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && watched != Dbgd && !Dbgd->readOnly()) {
        auto* key = static_cast<QKeyEvent*>(event);
        auto* widget = qobject_cast<QWidget*>(watched);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && !(key->modifiers() & Qt::ControlModifier) && widget
            && widget != Dbgd->viewport() && Dbgd->isAncestorOf(widget)) {
            // the typed text goes into the line first, once the key has been delivered (the
            // editor may close on it)
            auto* edit = qobject_cast<QLineEdit*>(widget);
            const QString text = edit ? edit->text() : QString();
            const QPersistentModelIndex index(Dbgd->currentIndex());
            // one lookup per key, however many of the editor's parents see it
            if (m_enterPending)
                return TF_singinsert::eventFilter(watched, event);
            m_enterPending = true;
            QTimer::singleShot(0, this, [this, edit = QPointer<QLineEdit>(edit), text, index] {
                m_enterPending = false;
                if (!Dbgd->readOnly() && index.isValid() && (edit || !text.isEmpty()))
                    Dbgd->commitCell(index, text);
                LookupCurrentColumn();
            });
        }
    }
    // the header is checked when the clerk moves to the lines; the lines taking the focus back
    // with their window (a message about the header closing) check nothing again
    if (watched == Dbgd && event->type() == QEvent::FocusIn && !Dbgd->readOnly()
        && static_cast<QFocusEvent*>(event)->reason() != Qt::ActiveWindowFocusReason) {
        try {
            EnterLines();
        } catch (const std::exception& error) {
            LogAndShowError(error);
        }
    }
    return TF_singinsert::eventFilter(watched, event);
}

// --- lists

bool Tf_moduleinsert::HoldsLines(const TVqADOQuery* lines) const
{
    for (const TVqADOQuery* query : LineQueries())
        if (query == lines)
            return true;
    return false;
}

QList<TVqADOQuery*> Tf_moduleinsert::LineQueries() const
{
    return {Q_d};
}

QList<TVqADOQuery*> Tf_moduleinsert::HeaderFollowers() const
{
    return {Q_d};
}

void Tf_moduleinsert::LinesReadOnly(bool readOnly)
{
    Dbgd->setReadOnly(readOnly);
    Dbgd->SetCustDeleteRecord(!readOnly);
}

bool Tf_moduleinsert::LinesChanged() const
{
    for (TVqADOQuery* lines : LineQueries())
        if (lines->hasUnsavedChanges())
            return true;
    return false;
}

bool Tf_moduleinsert::HasPendingChanges() const
{
    return TF_singinsert::HasPendingChanges() || LinesChanged();
}

// --- commands

void Tf_moduleinsert::TbinsertClick()
{
    if (!q_m->isActive() || m_editOnly)
        return;
    q_m->insert();
    BeginEditState();
    LinesReadOnly(false);
}

void Tf_moduleinsert::TbeditClick()
{
    if (!q_m->isActive())
        return;
    q_m->edit();
    // an empty line list starts a new line, numbered and keyed to the header
    for (TVqADOQuery* lines : LineQueries())
        if (lines->isActive())
            lines->edit();
    BeginEditState();
    LinesReadOnly(false);
}

void Tf_moduleinsert::tbcancelClick()
{
    for (TVqADOQuery* lines : LineQueries()) {
        if (!lines->isActive())
            continue;
        if (editing(*lines))
            lines->cancel();
        lines->cancelBatch();
    }
    if (editing(*q_m))
        q_m->cancel();
    q_m->cancelBatch();
    EndEditState();
    LinesReadOnly(true);
    ReloadAfterRefusal();
    FollowHeader();
}

bool Tf_moduleinsert::SaveDocument()
{
    m_lastWriteOk = false;
    // what is saved is what the windows show for the current records
    db::Query::followAllMastersNow();
    db::Connection* connection = q_m->connection();
    if (!connection)
        return false;
    const bool own = !connection->inTransaction();
    try {
        // an edit that changed nothing writes nothing: no header update, no false conflict
        if (q_m->state() == db::DataSetState::Edit && !q_m->isModified())
            q_m->cancel();
        if (editing(*q_m))
            q_m->post();
        // a change of the header, posted now or already when the clerk went on to the lines,
        // names its clerk as the last modifier
        if (q_m->isActive() && !q_m->isEmpty() && q_m->updateStatus() == db::UpdateStatus::Modified)
            if (db::Field* modifier = q_m->findField(QStringLiteral("modiuser"))) {
                // a stamp: two clerks changing different columns do not conflict over it
                modifier->setCompared(false);
                if (modifier->asString().trimmed() != CurrentUserCode()) {
                    q_m->edit();
                    modifier->setAsString(CurrentUserCode());
                    q_m->post();
                }
            }
        if (own)
            connection->beginTrans();
        for (TVqADOQuery* lines : LineQueries())
            if (lines->isActive() && lines->hasPendingChanges())
                lines->updateBatch();
        if (q_m->hasPendingChanges())
            q_m->updateBatch();
        if (own)
            connection->commitTrans();
    } catch (const ui::Abort&) {
        if (own && connection->inTransaction())
            connection->rollbackTrans();
        return false;
    } catch (const std::exception& error) {
        // nothing of the document is written; every edit stays pending for another try
        if (own && connection->inTransaction()) {
            try {
                connection->rollbackTrans();
            } catch (const std::exception&) {
            }
        }
        NoteWriteFailure(ReportWriteFailure(*this, error, q_m));
        return false;
    }
    m_lastWriteOk = true;
    NoteWriteSucceeded();
    return true;
}

void Tf_moduleinsert::ShowSavedVersion()
{
    tbcancelClick();
    try {
        ReopenMaster();
        FollowHeader();
    } catch (const std::exception& error) {
        LogAndShowError(error);
    }
}

void Tf_moduleinsert::ebpostClick()
{
    ui::CursorGuard hourglass;
    LookUpTypedCode(dbgm);
    // an approved or audited document is refused by the database at the save, which keeps the
    // edits: the status the window read may no longer be the server's
    if (q_m->isActive() && (editing(*q_m) || !q_m->isEmpty())) {
        for (const int position : RequiredPositions(m_requiredList)) {
            if (position >= q_m->fieldCount())
                continue;
            db::Field* field = q_m->field(position);
            if (!field->text().trimmed().isEmpty())
                continue;
            ui::Prompts::showMessage(QStringLiteral("字段：") + field->displayLabel() + QStringLiteral("的內容不能為空,請輸入"));
            if (QWidget* control = RecordPanelControl(dbgm, field->fieldName()))
                control->setFocus();
            return;
        }
    }
    try {
        // a document saved straight from its header takes the lines its header names
        if (editing(*q_m) || q_m->hasPendingChanges())
            FillLinesFromHeader();
        for (TVqADOQuery* lines : LineQueries()) {
            if (!lines->isActive() || !editing(*lines))
                continue;
            // an untouched new line is dropped, not refused
            if (lines->state() == db::DataSetState::Insert && !lines->isModified())
                lines->cancel();
            else
                lines->post();
        }
    } catch (const ui::Abort&) {
        return; // the line stays in edit, the message was shown
    } catch (const std::exception& error) {
        LogAndShowError(error);
        return;
    }
    if (!SaveDocument())
        return;
    LinesReadOnly(true);
    if (SaveAfRef() && q_m->dataSource())
        RefreshAfterChange();
    if (SaveAfPrint())
        tbprintClick();
    EndEditState();
}

void Tf_moduleinsert::ebdeleteClick()
{
    m_lastWriteOk = false;
    if (!q_m->isActive() || q_m->isEmpty())
        return;
    if (ui::Prompts::ask(ui::Prompts::Kind::Information, QStringLiteral("確定要刪除當前記錄嗎....?"), ui::Prompts::Buttons::YesNo)
        != ui::mrYes)
        return;
    // the lines as read, the header as read, and nothing the window did not see; the database
    // refuses an approved or closed document
    QList<TVqADOQuery*> lists;
    for (TVqADOQuery* lines : LineQueries())
        if (lines->isActive())
            lists << lines;
    try {
        DeleteDocument(*q_m, lists);
    } catch (const std::exception& error) {
        // the document stays whole, and the clerk is told
        NoteWriteFailure(ReportWriteFailure(*this, error, q_m));
        return;
    }
    m_lastWriteOk = true;
    try {
        ReopenMaster();
    } catch (const std::exception& error) {
        LogAndShowError(error);
    }
    if (DeleAfRef() && q_m->dataSource())
        RefreshAfterChange();
}

void Tf_moduleinsert::tbprintClick()
{
    // the entry window prints the document it shows
    RunReportHook(q_m, Q_d, caption(), ChosenDocuments(nullptr, q_m));
}

void Tf_moduleinsert::tbexitClick()
{
    if (!HasPendingChanges()) {
        close();
        return;
    }
    if (ui::Prompts::ask(ui::Prompts::Kind::Information, QStringLiteral("數據已經修改,是否保存?"), ui::Prompts::Buttons::YesNo)
        == ui::mrYes) {
        ebpostClick();
        return;
    }
    tbcancelClick();
    close();
}

bool Tf_moduleinsert::closeQuery()
{
    if (LinesChanged() && !HeaderChanged()) {
        if (ui::Prompts::ask(ui::Prompts::Kind::Information, QStringLiteral("數據已經修改,是否保存?"), ui::Prompts::Buttons::YesNo)
            == ui::mrYes) {
            ebpostClick();
            return false;
        }
        tbcancelClick();
    }
    return TF_singinsert::closeQuery();
}

// --- mapping texts

void Tf_moduleinsert::SplitMapping(const QString& text, QString& query, Mapping& mapping)
{
    mapping.clear();
    const int into = text.indexOf(QLatin1String("into"), 0, Qt::CaseInsensitive);
    query = into < 0 ? text : text.left(into);
    if (into < 0)
        return;
    for (const QString& item : text.mid(into + 4).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const int equals = item.indexOf(QLatin1Char('='));
        if (equals < 0)
            continue;
        const QString target = item.left(equals).trimmed();
        const QString source = item.mid(equals + 1).trimmed();
        if (!target.isEmpty() && !source.isEmpty())
            mapping.append({target, source});
    }
}

void Tf_moduleinsert::fillLine(const db::Query& result, const Mapping& mapping)
{
    if (!editing(*Q_d))
        Q_d->edit();
    for (const auto& [target, source] : mapping) {
        db::Field* line = Q_d->findField(target);
        const db::Field* value = result.findField(source);
        if (line && value)
            writeField(line, value->value());
    }
}

// --- the Enter lookup

void Tf_moduleinsert::LookupCurrentColumn()
{
    if (Dbgd->readOnly() || !Q_d->isActive())
        return;
    if (db::Field* cell = Dbgd->selectedField())
        LookupColumn(*cell, false);
}

void Tf_moduleinsert::LookupColumn(db::Field& cell, bool typed)
{
    if (Dbgd->readOnly() || !Q_d->isActive())
        return;
    const QString column = cell.fieldName();
    // the code just looked up on this line (the editor's commit and its Enter on one key) is
    // not looked up again
    const QString done = QString::number(Q_d->recNo()) + QLatin1Char('\n') + column + QLatin1Char('\n') + cell.asString().trimmed();
    if (done == m_lastLookup)
        return;
    if (typed) {
        // only a column with a lookup row looks up what is typed into it
        bool found = false;
        for (const QString& entry : m_lineLookups)
            if (entry.section(QLatin1Char('='), 0, 0).trimmed().compare(column, Qt::CaseInsensitive) == 0)
                found = true;
        if (!found)
            return;
    }
    if (typed && cell.asString().trimmed().isEmpty())
        return;
    QString text;
    {
        std::unique_ptr<db::Query> rows = NewFormControlQuery(m_formName);
        if (!rows || !rows->isActive())
            return;
        for (rows->first(); !rows->eof(); rows->next()) {
            if (rows->fieldByName(QStringLiteral("control"))->asString().trimmed() == QLatin1String("dbgd")
                && rows->fieldByName(QStringLiteral("conid"))->asString().trimmed().compare(column, Qt::CaseInsensitive) == 0) {
                text = rows->fieldByName(QStringLiteral("sql"))->asString().trimmed();
                break;
            }
        }
    }
    if (text.isEmpty())
        return;
    QString statement;
    Mapping mapping;
    SplitMapping(text, statement, mapping);
    // a parameter written :d.name is the line's column name
    const int prefixed = statement.indexOf(QLatin1String(":d."), 0, Qt::CaseInsensitive);
    if (prefixed >= 0)
        statement.remove(prefixed + 1, 2);
    auto bindLine = [this](db::Query& query) {
        for (db::Parameter& parameter : query.parameters()) {
            if (parameter.name() == QLatin1String("erp_lookup_key"))
                continue;
            const db::Field* line = Q_d->findField(parameter.name());
            parameter.setValue(line ? line->value() : QVariant());
        }
    };
    db::Connection* connection = Q_d->connection();
    QString key;
    {
        db::Query probe(connection);
        probe.setSql(QStringLiteral("select * from (") + statement + QStringLiteral(") erp_lookup where (1=0)"));
        bindLine(probe);
        try {
            probe.open();
        } catch (const std::exception&) {
        }
        if (!probe.isActive() || probe.fieldCount() == 0) {
            ui::Prompts::showMessage(QStringLiteral("數據輸入錯誤,查找數據失敗......"));
            return;
        }
        key = probe.field(0)->fieldName();
    }
    db::Query lookup(connection);
    // the typed text is a parameter of the statement, never part of it
    lookup.setSql(QStringLiteral("select * from (") + statement + QStringLiteral(") erp_lookup where (erp_lookup.\"")
                  + QString(key).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QStringLiteral("\" = :erp_lookup_key)"));
    bindLine(lookup);
    lookup.paramByName(QStringLiteral("erp_lookup_key")).setValue(cell.asString().trimmed());
    m_lastLookup = done;
    try {
        lookup.open();
    } catch (const std::exception&) {
    }
    if (!lookup.isActive() || lookup.isEmpty()) {
        ui::Prompts::showMessage(QStringLiteral("數據輸入錯誤,查找數據失敗......"));
        return;
    }
    if (lookup.recordCount() == 1) {
        fillLine(lookup, mapping);
        return;
    }
    for (lookup.first(); !lookup.eof(); lookup.next()) {
        fillLine(lookup, mapping);
        Q_d->append();
    }
}

// --- the bill-of-materials expansion

void Tf_moduleinsert::ExpandBillOfMaterials()
{
    if (m_bomQuery.trimmed().isEmpty() || Dbgd->readOnly() || !Q_d->isActive() || Q_d->isEmpty())
        return;
    db::Query bom(Q_d->connection());
    bom.setSql(m_bomQuery);
    for (db::Parameter& parameter : bom.parameters()) {
        const db::Field* line = Q_d->findField(parameter.name());
        parameter.setValue(line ? line->value() : QVariant());
    }
    try {
        bom.open();
    } catch (const std::exception& error) {
        LogAndShowError(error);
        return;
    }
    if (bom.isEmpty())
        return;
    const db::Field* qtyField = m_qtyField.isEmpty() ? nullptr : Q_d->findField(m_qtyField);
    // the quantity keeps its fractions: a per-unit 0.5 kg times 3 is 1.5 kg
    const double lineQty = qtyField && !qtyField->isNull() ? qtyField->asFloat() : 0.0;
    const int position = Q_d->recNo();
    try {
        for (bom.first(); !bom.eof(); bom.next()) {
            Q_d->append();
            for (const auto& [target, source] : m_bomMapping) {
                db::Field* line = Q_d->findField(target);
                if (!line)
                    continue;
                const int star = source.indexOf(QLatin1Char('*'));
                if (star < 0) {
                    if (const db::Field* value = bom.findField(source))
                        writeField(line, value->value());
                    continue;
                }
                const QString a = source.left(star).trimmed();
                const QString b = source.mid(star + 1).trimmed();
                const bool aIsQty = a.compare(m_qtyField, Qt::CaseInsensitive) == 0;
                const bool bIsQty = b.compare(m_qtyField, Qt::CaseInsensitive) == 0;
                const db::Field* factor = bom.findField(aIsQty ? b : a);
                if (!factor)
                    continue;
                double product = factor->isNull() ? 0.0 : factor->asFloat();
                if (aIsQty || bIsQty)
                    product *= lineQty;
                if (integerType(line->dataType()))
                    writeField(line, QVariant(qlonglong(std::trunc(product))));
                else
                    writeField(line, QVariant(std::round(product * 1e6) / 1e6));
            }
            Q_d->post();
        }
    } catch (const ui::Abort&) {
        return; // a refused line stays open, the message was shown
    }
    // new lines go to the end: the position still names the expanded line
    Q_d->setRecNo(position);
    Q_d->deleteRecord();
}
