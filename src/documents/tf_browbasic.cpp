/*
 * Shows the rows of one query in a read-only grid, with a navigation toolbar, a popup menu and a
 * record count. Q_m feeds Dbgm through ds_m, and its open, close and filter callbacks all end in
 * showRecordCount. Column visibility is read from SysDbColVisible by form name and user code and
 * then laid over the grid's columns, which needs Q_m to be open. The two methods taking a
 * ReadAhead announce the same reads beforehand, so their keys must match those of the reading
 * methods.
 */
#include "tf_browbasic.h"

#include "fixedtexts.h"

#include "conditionpanel.h"

#include "tf_insert.h"

#include "tcolpop.h"
#include "tf_colvisible.h"
#include "tvqadoquery.h"
#include "tvqdbgrid.h"

#include "repository.h"
#include "shelllog.h"
#include "sysdatamodule.h"
#include "tmain.h"
#include "tpic.h"

#include "field.h"
#include "readpipeline.h"
#include "taction.h"
#include "tcolumn.h"
#include "tdatasource.h"
#include "shortcut.h"
#include "tmenuitem.h"
#include "tpanel.h"
#include "tpopupmenu.h"
#include "ttoolbar.h"
#include "ttoolbutton.h"

#include <QKeySequence>
#include <QVBoxLayout>

#include <memory>

TF_browbasic::TF_browbasic(QWidget* owner)
    : Tf_basic(owner)
{
    setObjectName(QStringLiteral("F_browbasic"));
    setBorderIcons(0);

    db::Connection* connection = TSysDataModule::instance() ? &TSysDataModule::instance()->SysConnect : nullptr;

    ToolBar1 = new TToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setShowCaptions(true);
    addToolBar(ToolBar1);
    Tbfirst = ToolBar1->addButton(QStringLiteral("Tbfirst"), FixedText(QStringLiteral("fnavigator"), QStringLiteral("First"), QStringLiteral("首筆")), {});
    Tbprior = ToolBar1->addButton(QStringLiteral("Tbprior"), FixedText(QStringLiteral("fnavigator"), QStringLiteral("Prior"), QStringLiteral("上一筆")), {});
    Tbnext = ToolBar1->addButton(QStringLiteral("Tbnext"), FixedText(QStringLiteral("fnavigator"), QStringLiteral("Next"), QStringLiteral("下一筆")), {});
    tblast = ToolBar1->addButton(QStringLiteral("tblast"), FixedText(QStringLiteral("fnavigator"), QStringLiteral("Last"), QStringLiteral("末筆")), {});
    Tbrefresh = ToolBar1->addButton(QStringLiteral("Tbrefresh"), QStringLiteral("刷新"),
                                    FixedText(QStringLiteral("fnavigator"), QStringLiteral("Refresh the list"), QStringLiteral("重新讀取列表數據")));
    ebexec = ToolBar1->addButton(QStringLiteral("ebexec"), QStringLiteral(" 制  表 "), FixedText(QStringLiteral("fnavigator"), QStringLiteral("Make table"), QStringLiteral("制  表")));
    tbprint = ToolBar1->addButton(QStringLiteral("tbprint"), QStringLiteral("報 表"), QStringLiteral("報表管理"));
    tbexit = ToolBar1->addButton(QStringLiteral("tbexit"), QStringLiteral(" 退 出 "), FixedText(QStringLiteral("fnavigator"), QStringLiteral("Close window"), QStringLiteral("退出當前窗體")));

    Q_m = new TVqADOQuery(this, connection);
    Q_m->setObjectName(QStringLiteral("Q_m"));
    Q_m->setName(QStringLiteral("Q_m"));
    Q_m->setCursorType(db::CursorType::Static);
    Q_m->SetDateTimeMaster(QStringLiteral("yyyy/mm/dd hh:mm:ss"));
    Q_m->SetdateMaster(QStringLiteral("yyyy/mm/dd"));
    Q_m->SettimeMaster(QStringLiteral("hh:mm:ss"));
    ds_m = new TDataSource(this, Q_m);
    ds_m->setObjectName(QStringLiteral("ds_m"));
    // Unlike Q_m, this query is a plain member of the window, so it gets its connection here and
    // not through a constructor call.
    Q_dbcolvisio.setConnection(connection);
    Q_dbcolvisio.setName(QStringLiteral("Q_dbcolvisio"));
    Q_dbcolvisio.setSql(QStringLiteral("select * from SysDbColVisible where formname=:formname and usercode=:usercode"));

    Panel2 = new TPanel(client());
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Dbgm = new TVqdbgrid(Panel2);
    Dbgm->setObjectName(QStringLiteral("Dbgm"));
    Dbgm->setReadOnly(true);
    Dbgm->setSelectionBehavior(QAbstractItemView::SelectRows);
    Dbgm->setDataSource(ds_m);
    auto* gridLayout = new QVBoxLayout(Panel2);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    gridLayout->addWidget(Dbgm);

    auto* layout = new QVBoxLayout(client());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Panel2, 1);

    PopupMenu1 = new TPopupMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Tpic* pic = Tpic::instance();
    auto addAction = [this](TAction* action) { return PopupMenu1->addAction(this, action); };
    // Stays null when there is no Tpic instance, so code using PrintItem must check it.
    PrintItem = nullptr;
    if (pic) {
        addAction(pic->acFind);
        addAction(pic->acFielter);
        PrintItem = addAction(pic->print);
        addAction(pic->showimageaction);
    }
    // Menu entries appear in the order they are added. This one belongs between the shared actions
    // above and showDetailData below, which is why the Tpic block is split in two.
    auto* columns = new TMenuItem(this);
    columns->setObjectName(QStringLiteral("N6"));
    columns->setCaption(FixedText(QStringLiteral("fnavigator"), QStringLiteral("Column settings"), QStringLiteral("顯示列屬性設定")));
    columns->setShortCut(ui::ShortCut::Ctrl | 'S');
    columns->setOnClick([this](TMenuItem*) { ColumnSettingsClick(); });
    PopupMenu1->items()->add(columns);
    if (pic) {
        addAction(pic->showDetailData);
        // The four navigation buttons have no click handler of their own here; they work through
        // these shared actions.
        Tbfirst->setAction(pic->first);
        Tbprior->setAction(pic->prior);
        Tbnext->setAction(pic->next);
        tblast->setAction(pic->last);
    }
    TPopupMenu::assign(Dbgm, PopupMenu1);

    connect(Tbrefresh, &QAbstractButton::clicked, this, [this] { TbrefreshClick(); });
    connect(tbprint, &QAbstractButton::clicked, this, [this] { tbprintClick(); });
    connect(tbexit, &QAbstractButton::clicked, this, [this] { close(); });

    Q_m->afterOpen = [this](db::DataSet&) { Q_mAfterOpen(); };
    Q_m->afterClose = [this](db::DataSet&) { showRecordCount(0); };
    // Accepts each row, so the handler itself hides nothing; it serves as the signal that a
    // filtering pass is under way and the count must be shown anew.
    Q_m->onFilterRecord = [this](db::DataSet&, bool& accept) {
        accept = true;
        Q_mFilterRecord();
    };
}

TF_browbasic::~TF_browbasic()
{
    // Cleared before the close below, which would otherwise call showRecordCount on a window being
    // destroyed.
    Q_m->afterClose = nullptr;
    // The grid goes before its data is closed, so it never has to follow that close. Deleting it
    // also takes it out of Panel2's children, so it is not deleted twice.
    delete Dbgm;
    Q_m->close();
}

void TF_browbasic::ApplyColumnVisibility()
{
    // Tested before reading, so a closed list costs no query; the other overload tests again
    // because it can be called with rows read earlier.
    if (!Q_m->isActive())
        return;
    ApplyColumnVisibility(ReadColumnVisibility());
}

void TF_browbasic::ReadColumnVisibilityAhead(db::ReadAhead& ahead)
{
    Q_dbcolvisio.close();
    Q_dbcolvisio.paramByName(QStringLiteral("formname")).setValue(columnFormName());
    Q_dbcolvisio.paramByName(QStringLiteral("usercode")).setValue(m_userCode.trimmed());
    // Only the statement and its values are handed over; nothing is opened here.
    // ReadColumnVisibility must bind the same form name and trimmed user code.
    ahead.add(Q_dbcolvisio.sql(), Q_dbcolvisio.parameters());
}

QList<QPair<QString, bool>> TF_browbasic::ReadColumnVisibility()
{
    QList<QPair<QString, bool>> rows;
    try {
        Q_dbcolvisio.close();
        Q_dbcolvisio.paramByName(QStringLiteral("formname")).setValue(columnFormName());
        Q_dbcolvisio.paramByName(QStringLiteral("usercode")).setValue(m_userCode.trimmed());
        Q_dbcolvisio.open();
    } catch (const std::exception& error) {
        LogAndShowError(error);
        // After a failed read the list is empty, so the columns simply keep their present
        // visibility.
        return rows;
    }
    // Only "Y" after trimming means visible: a row " qty " with "N", or with a blank, becomes
    // ("qty", false).
    for (Q_dbcolvisio.first(); !Q_dbcolvisio.eof(); Q_dbcolvisio.next())
        rows.append({Q_dbcolvisio.fieldByName(QStringLiteral("fieldname"))->asString().trimmed(),
                     Q_dbcolvisio.fieldByName(QStringLiteral("visible"))->asString().trimmed() == QLatin1String("Y")});
    return rows;
}

void TF_browbasic::ApplyColumnVisibility(const QList<QPair<QString, bool>>& rows)
{
    if (!Q_m->isActive())
        return;
    // A column without a row keeps its state, and a row whose field has no column in the grid is
    // skipped.
    for (const auto& [fieldname, visible] : rows)
        if (TColumn* column = Dbgm->columnByField(fieldname))
            column->setVisible(visible);
}

void TF_browbasic::TbrefreshClick()
{
    // a report not made yet has nothing to read again
    if (Q_m->CommandText().trimmed().isEmpty())
        return;
    // the row is found again by its place, the list having no key columns
    const int place = Q_m->isActive() && !Q_m->isEmpty() ? Q_m->recNo() : 0;
    // Keeps the grid from following the close and reopening; both the failure path and the normal
    // one must enable the controls again.
    Q_m->disableControls();
    try {
        Q_m->close();
        if (!Q_m->filter().isEmpty())
            Q_m->setFilter(QString());
        Q_m->open();
    } catch (const std::exception& error) {
        Q_m->enableControls();
        Q_m->close();
        LogAndShowError(error);
        return;
    }
    // Row 12 is selected again when the new list has at least 12 rows; with 11 the position stays
    // where open left it. A place of 0 means the list was closed or empty.
    if (place > 0 && place <= Q_m->recordCount())
        Q_m->setRecNo(place);
    Q_m->enableControls();
    // Reads the visibility rows anew, so settings changed since the last opening take effect too.
    ApplyColumnVisibility();
}

void TF_browbasic::tbprintClick()
{
    // a read-only list prints as the detail of a report without a master
    RunReportHook(nullptr, Q_m->isActive() ? Q_m : nullptr, caption());
}

void TF_browbasic::ColumnSettingsClick()
{
    // The pointer frees the dialog once showModal returns. Grid, data set and form name are handed
    // over before that call, and the name is the one ReadColumnVisibility reads by.
    std::unique_ptr<Tf_colvisible> dialog(createForm<Tf_colvisible>());
    dialog->colPop()->SetDbGrid(Dbgm);
    dialog->colPop()->SetDataSet(Q_m);
    dialog->SetFormName(columnFormName());
    dialog->showModal();
}

void TF_browbasic::Q_mAfterOpen()
{
    showRecordCount(Q_m->recordCount());
}

void TF_browbasic::Q_mFilterRecord()
{
    // the handler runs once per row: the count is shown once after the filtering
    if (m_countPending)
        return;
    // With 500 rows to filter, the first call posts the update and the other 499 return at once.
    m_countPending = true;
    // The queued call runs when control is back in the event loop, after the filtering. With the
    // window as its context, it is dropped if the window is destroyed first.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Reset so that the next filtering can post again; the list may have been closed in
            // between, hence the test below.
            m_countPending = false;
            showRecordCount(Q_m->isActive() ? Q_m->recordCount() : 0);
        },
        Qt::QueuedConnection);
}

void TF_browbasic::ReadCountPrefix()
{
    if (m_countPrefixRead)
        return;
    // Set before the read, so a failed read is logged once and not repeated at each count.
    m_countPrefixRead = true;
    try {
        m_countPrefix = GetFieldCaption(QStringLiteral("fmain"), QStringLiteral("panel4"));
    } catch (const std::exception& error) {
        // the count shows without its prefix
        qCWarning(lcShell) << "the record count's prefix cannot be read:" << error.what();
    }
}

void TF_browbasic::ReadCountPrefixAhead(db::ReadAhead& ahead)
{
    // The same form and field pair as in ReadCountPrefix; change both together.
    ReadFieldCaptionsAhead(ahead, {{QStringLiteral("fmain"), QStringLiteral("panel4")}});
}

void TF_browbasic::showRecordCount(int count)
{
    ReadCountPrefix();
    ::ShowRecordCount(m_countPrefix, count, this);
}

void TF_browbasic::doClose(CloseAction& action)
{
    // Sets the displayed count to zero before the base class handles the close, so it does not
    // outlast this list.
    showRecordCount(0);
    Tf_basic::doClose(action);
}
