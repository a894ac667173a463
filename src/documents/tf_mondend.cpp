/*
 * Runs the month-end closing through a stored procedure and shows the most recent run from
 * mondendline in a read-only grid. The one query, q_mondend, feeds the grid and also supplies the
 * last closing date against which a new date is checked. A closing goes from the typed date
 * through that check and the clerk's confirmation to the procedure, whose return value picks the
 * run row that receives the clerk's code. The query is opened before the check, so that the
 * comparison uses current data, and once more after the commit, so that the grid shows the new
 * run.
 */
#include "tf_mondend.h"

#include "glyphbutton.h"

#include "tf_pickdate.h"
#include "tvqadoquery.h"
#include "tvqadostoredproc.h"
#include "tvqdbgrid.h"

#include "formdispatcher.h"
#include "repository.h"
#include "sysdatamodule.h"

#include "error.h"
#include "field.h"
#include "formatsettings.h"
#include "connection.h"
#include "parameter.h"
#include "parameters.h"
#include "prompts.h"
#include "tbitbtn.h"
#include "tdatasource.h"
#include "tedit.h"
#include "tlabel.h"
#include "tpanel.h"
#include "tspeedbutton.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include <memory>

// Day zero of the Delphi date type, used here as the mark for "no closing yet". It is earlier than
// real closing dates, so the comparison in ExecuteClick needs no separate branch for an empty
// table.
const QDate& Tf_mondend::ZeroDate()
{
    static const QDate zero(1899, 12, 30);
    return zero;
}

// The latest run is the one with the highest end_code, not the one with the latest mondate. On an
// empty table max() gives null, which equals nothing, so the result has no rows and LatestClosing
// falls back to ZeroDate.
QString Tf_mondend::LatestRunSql()
{
    return QStringLiteral("select * from  mondendline where end_code=(select max(end_code) from  mondendline) ");
}

Tf_mondend::Tf_mondend(QWidget* owner)
    : Tf_basic(owner)
{
    setObjectName(QStringLiteral("f_mondend"));
    setFormStyle(fsMDIChild);
    setKeyPreview(true);
    resize(820, 480);

    // Without a data module the query and the procedure are created with a null connection.
    db::Connection* connection = TSysDataModule::instance() ? &TSysDataModule::instance()->SysConnect : nullptr;

    Panel1 = new TPanel(client());
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(37);
    auto makeButton = [this](const char* name, const QString& caption) {
        auto* button = new TBitBtn(Panel1);
        button->setObjectName(QString::fromLatin1(name));
        button->setCaption(caption);
        return button;
    };
    Execute = makeButton("Execute", QStringLiteral("執行"));
    Refresh = makeButton("Refresh", QStringLiteral("刷新"));
    Exit = makeButton("Exit", QStringLiteral("退出"));
    ClosingDate = new TLabel(Panel1);
    ClosingDate->setObjectName(QStringLiteral("ClosingDate"));
    ClosingDate->setCaption(QStringLiteral("月結日期："));
    edDate = new TEdit(Panel1);
    edDate->setObjectName(QStringLiteral("edDate"));
    edDate->setFixedWidth(110);
    btnDate = new TSpeedButton(Panel1);
    btnDate->setObjectName(QStringLiteral("btnDate"));
    btnDate->setCaption(QStringLiteral("23"));
    // the date button shows a calendar picture; "23" stays its caption
    btnDate->setIcon(ui::calendarIcon());
    btnDate->setToolButtonStyle(Qt::ToolButtonIconOnly);
    btnDate->setFixedWidth(24);

    auto* row = new QHBoxLayout(Panel1);
    row->setContentsMargins(4, 4, 4, 4);
    row->addWidget(Execute);
    row->addWidget(Refresh);
    row->addWidget(Exit);
    row->addSpacing(16);
    row->addWidget(ClosingDate);
    row->addWidget(edDate);
    row->addWidget(btnDate);
    row->addStretch(1);

    q_mondend = new TVqADOQuery(this, connection);
    q_mondend->setObjectName(QStringLiteral("q_mondend"));
    q_mondend->SetTableName(QStringLiteral("mondendline"));
    q_mondend->SetFontName(objectName());
    q_mondend->SetCommandText(LatestRunSql());
    ds_mondend = new TDataSource(this, q_mondend);
    ds_mondend->setObjectName(QStringLiteral("ds_mondend"));
    dbg_mondend = new TVqdbgrid(client());
    dbg_mondend->setObjectName(QStringLiteral("dbg_mondend"));
    // the runs are the database's record: shown, never edited here
    dbg_mondend->setReadOnly(true);
    dbg_mondend->setDataSource(ds_mondend);

    sp_moncalc = new TVqAdoStoredProc(this, connection);
    sp_moncalc->setObjectName(QStringLiteral("sp_moncalc"));
    sp_moncalc->setProcedureName(QStringLiteral("prMonCalc"));

    auto* layout = new QVBoxLayout(client());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Panel1);
    layout->addWidget(dbg_mondend, 1);

    connect(Execute, &QAbstractButton::clicked, this, [this] { ExecuteClick(); });
    connect(Refresh, &QAbstractButton::clicked, this, [this] { RefreshClick(); });
    connect(Exit, &QAbstractButton::clicked, this, [this] { close(); });
    connect(btnDate, &QAbstractButton::clicked, this, [this] { DateButtonClick(); });

    // Comes last, because the query, its data source and the grid must exist before the first run
    // is loaded.
    ReopenLatestRun();
}

// The grid goes first, so it is no longer attached when the query beneath it closes.
Tf_mondend::~Tf_mondend()
{
    delete dbg_mondend;
    q_mondend->close();
}

void Tf_mondend::Register()
{
    RegisterFormWindowClass(QStringLiteral("Tf_mondend"),
                            FormWindowClass{[](const FormRequest&) -> TForm* { return createForm<Tf_mondend>(); },
                                            [](TForm* form, const FormRequest& request) { form->setCaption(request.caption); }});
}

void Tf_mondend::ReopenLatestRun()
{
    q_mondend->disableControls();
    // Switches the controls back on when the scope ends, also when reopening throws; otherwise the
    // grid would stay cut off from the query.
    struct Enable {
        TVqADOQuery* query;
        ~Enable() { query->enableControls(); }
    } enable{q_mondend};
    ReopenWithCommand(*q_mondend, LatestRunSql());
}

// A closed query, an empty result, an absent mondate column and a null mondate all give ZeroDate
// at midnight, so callers get a valid date in every case.
QDateTime Tf_mondend::LatestClosing() const
{
    if (q_mondend->isActive() && !q_mondend->isEmpty()) {
        const db::Field* date = q_mondend->findField(QStringLiteral("mondate"));
        if (date && !date->isNull())
            return date->asDateTime();
    }
    return QDateTime(ZeroDate(), QTime(0, 0));
}

// Parses with the same format settings DateButtonClick writes with, so a picked date reads back.
// Empty or unreadable text throws, which ends ExecuteClick before anything is written.
QDate Tf_mondend::TypedDate() const
{
    const QString text = edDate->text().trimmed();
    const QDate date = db::FormatSettings::current().parseDate(text);
    if (!date.isValid())
        throw db::ConversionError(QStringLiteral("'%1'不是有效的日期,請檢查......").arg(text));
    return date;
}

void Tf_mondend::ExecuteClick()
{
    // the latest run as the database has it now, also when another client closed meanwhile
    ReopenLatestRun();
    const QDate latest = LatestClosing().date();
    const QDate newDate = TypedDate();
    const db::FormatSettings& formats = db::FormatSettings::current();
    const QString latestText = formats.formatDate(latest);
    // A closing must move forward by at least one day. With a last closing of 31 January, typing
    // 31 January or earlier is refused, while 1 February goes on to the question.
    if (latest >= newDate) {
        ui::Prompts::showMessage(QStringLiteral("你") + latestText + QStringLiteral("已經月結過,請檢查......"));
        return;
    }
    // the first closing closes everything up to its day: there is no earlier closing to name
    const QString question = LatestClosing().date() == ZeroDate()
        ? QStringLiteral("請注意!月結以後,交易日期在") + formats.formatDate(newDate)
            + QStringLiteral("(含)以前的所有單據(狀態=OP or NA )將不能做任何變更(隻能查詢),請確認......")
        : QStringLiteral("請注意!月結以後,交易日期在") + latestText + QStringLiteral("----") + formats.formatDate(newDate)
            + QStringLiteral("之間的所有單據(狀態=OP or NA )將不能做任何變更(隻能查詢),請確認......");
    if (ui::Prompts::confirm(question, ui::Prompts::Buttons::YesNo) != ui::mrYes)
        return;
    sp_moncalc->paramByName(QStringLiteral("@enddate")).setValue(QDateTime(newDate, QTime(0, 0)));
    // the run names the clerk who closed, not the database login; both in one transaction
    db::Connection* connection = sp_moncalc->connection();
    // A transaction already open on the connection is joined, and its commit or rollback is left
    // to whoever began it.
    const bool own = connection && !connection->inTransaction();
    if (own)
        connection->beginTrans();
    try {
        sp_moncalc->execProc();
        // The procedure's return value is taken as the end_code of the run. Without a value, a
        // user code or a connection the operator is left as the procedure wrote it, and the
        // closing still stands.
        const QVariant code = sp_moncalc->paramByName(QStringLiteral("@RETURN_VALUE")).value();
        const QString user = CurrentUserCode();
        if (connection && code.isValid() && !user.isEmpty()) {
            db::Parameters parameters;
            // parseSql creates the named parameters that byName then fills. The same statement is
            // passed again to execute, so a change to one text must be made in the other.
            parameters.parseSql(QStringLiteral("update mondendline set operator=:operator where end_code=:end_code"));
            parameters.byName(QStringLiteral("operator")).setValue(user);
            parameters.byName(QStringLiteral("end_code")).setValue(code.toInt());
            connection->execute(QStringLiteral("update mondendline set operator=:operator where end_code=:end_code"), parameters);
        }
        if (own)
            connection->commitTrans();
    } catch (...) {
        // The transaction may already have ended when the error arrives, so it is checked before
        // rolling back. The error is then passed on, and the reopening below is skipped.
        if (own && connection->inTransaction())
            connection->rollbackTrans();
        throw;
    }
    ReopenLatestRun();
}

void Tf_mondend::RefreshClick()
{
    ReopenLatestRun();
}

void Tf_mondend::DateButtonClick()
{
    std::unique_ptr<TF_pickdate> picker(createForm<TF_pickdate>(this));
    // Cancelling the picker leaves the typed text as it was.
    if (picker->showModal() == ui::mrOk)
        edDate->setText(db::FormatSettings::current().formatDate(picker->SelectedDate().date()));
}

void Tf_mondend::doShow()
{
    Tf_basic::doShow();
    Translate(objectName());
    // Maximises on the first show alone, so a window size the user chooses later survives further
    // shows.
    if (!m_maximised) {
        m_maximised = true;
        setFormWindowState(wsMaximized);
    }
}
