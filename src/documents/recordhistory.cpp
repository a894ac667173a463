/*
 * Shows who changed which field of which record, in a dialog for one record and in a searchable
 * window over many. For the dialog, HistoryKeyOf works out the table and primary key of the
 * current record, and OpenFor passes them to a database function whose rows fill the grid. The
 * administrators' window fills its filter boxes first, then builds a query from whatever they
 * hold. Both start from the same column list and title their grids through SetHistoryTitles once
 * the query is open.
 */
#include "recordhistory.h"

#include "excelexport.h"
#include "fixedtexts.h"
#include "programdatamodule.h"
#include "tf_excel.h"
#include "tvqadoquery.h"
#include "tvqdbgrid.h"

#include "formdispatcher.h"

#include "connection.h"
#include "dataset.h"
#include "error.h"
#include "field.h"
#include "prompts.h"
#include "query.h"
#include "tableinfo.h"
#include "tbitbtn.h"
#include "tcombobox.h"
#include "tdatasource.h"
#include "tlabel.h"
#include "tpanel.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QJsonObject>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>
#include <set>

namespace {

// All captions and messages here go through this helper. The key is plain Latin-1, while the
// Traditional Chinese text is a UTF-8 literal and must be decoded as such.
QString text(const char* key, const char* traditional)
{
    return FixedText(QStringLiteral("fhistory"), QString::fromLatin1(key), QString::fromUtf8(traditional));
}

// Shared by both windows. SearchClick inserts columns by replacing "username," and "actionname,"
// in this text, so those two names must keep their trailing commas.
const char* const kFields =
    "select stamp as changetime, username, actionname, recordname, fieldcaption, oldvalue, newvalue";

} // namespace

// Walks the fields in order and tries each source table once. In a joined record the first table
// whose whole key is present and not null wins, so the order of the selected columns can decide
// which table is meant.
std::optional<HistoryKey> HistoryKeyOf(const db::DataSet& record)
{
    db::Connection* connection = record.connection();
    if (!connection || !record.isActive() || record.recordCount() == 0)
        return std::nullopt;
    std::set<unsigned> tried;
    for (int i = 0; i < record.fieldCount(); ++i) {
        const unsigned oid = record.field(i)->tableOid();
        // An oid of 0 counts as no table; a failed insert means an earlier field already had this
        // table tried.
        if (!oid || !tried.insert(oid).second)
            continue;
        const db::TableInfo& info = connection->tableInfo(oid);
        // Without this check a table with no key would match below, since an empty key has as many
        // columns as were found.
        if (!info.hasPrimaryKey())
            continue;
        QJsonObject key;
        for (const QString& column : info.primaryKey()) {
            const db::Field* found = nullptr;
            for (int f = 0; f < record.fieldCount() && !found; ++f) {
                const db::Field* field = record.field(f);
                // Matched by source table and column, not by the field's own name, so an alias in
                // the select does no harm, and a column of the same name from another table is not
                // taken.
                const db::TableInfo::Column* c = field->tableOid() == oid ? info.column(field->tableColumn()) : nullptr;
                if (c && c->name == column)
                    found = field;
            }
            // Stopping here leaves the key object short, and the size comparison below then
            // rejects this table.
            if (!found || found->isNull())
                break;
            key.insert(column, found->asString());
        }
        if (key.size() == info.primaryKey().size())
            return HistoryKey{info.name, QString::fromUtf8(QJsonDocument(key).toJson(QJsonDocument::Compact))};
    }
    return std::nullopt;
}

// One list serves both grids: a field the query does not have, such as usercode in the
// single-record dialog, is skipped. Both callers run it after open(), when the fields can be
// found.
void SetHistoryTitles(TVqADOQuery& query)
{
    const struct {
        const char* field;
        const char* key;
        const char* traditional;
        int width; // characters
    } titles[] = {
        {"changetime", "Time", "時間", 19},         {"username", "User", "用戶", 10},
        {"usercode", "User code", "用戶代碼", 10},  {"actionname", "Action", "動作", 14},
        {"tablecaption", "Table", "資料表", 24},    {"recordname", "Record", "記錄", 32},
        {"fieldcaption", "Field", "字段", 14},      {"oldvalue", "Old value", "原值", 24},
        {"newvalue", "New value", "新值", 24},
    };
    for (const auto& t : titles)
        if (db::Field* field = query.findField(QString::fromLatin1(t.field))) {
            field->setDisplayLabel(text(t.key, t.traditional));
            field->setDisplayWidth(t.width);
        }
}

// --- the history of one record

Tf_history::Tf_history(QWidget* owner)
    : Tf_CompBasic(owner)
{
    setObjectName(QStringLiteral("f_history"));
    setCaption(text("History", "歷史記錄"));
    setPosition(poScreenCenter);
    resize(1200, 480);
    QWidget* area = client();

    // Created without a connection; OpenFor sets the one the record came from.
    q_history = new TVqADOQuery(this);
    q_history->setObjectName(QStringLiteral("q_history"));
    q_history->setName(QStringLiteral("q_history"));
    ds_history = new TDataSource(this, q_history);
    dbg = new TVqdbgrid(area);
    dbg->setObjectName(QStringLiteral("dbg"));
    dbg->setDataSource(ds_history);
    dbg->setReadOnly(true);
    CANCEL = new TBitBtn(area);
    CANCEL->setObjectName(QStringLiteral("CANCEL"));
    CANCEL->setCaption(text("Close", "退出"));
    // At least 90 pixels wide, more when the translated caption plus 30 pixels of margin needs it.
    CANCEL->setMinimumSize(std::max(90, CANCEL->fontMetrics().horizontalAdvance(CANCEL->text()) + 30), 26);

    auto* layout = new QVBoxLayout(area);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(dbg, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(CANCEL);
    layout->addLayout(buttons);
    connect(CANCEL, &QAbstractButton::clicked, this, [this] { close(); });
}

// Can be called again for another record, since it closes the query before changing its connection
// and text. An empty caption leaves the window title as it is.
bool Tf_history::OpenFor(db::Connection& connection, const HistoryKey& key, const QString& caption)
{
    if (!caption.isEmpty())
        setCaption(text("History of", "歷史記錄 - %1").arg(caption));
    q_history->close();
    q_history->setConnection(&connection);
    q_history->SetCommandText(QString::fromLatin1(kFields)
                              + QStringLiteral(" from erp_record_history(:tab, cast(:rowkey as jsonb), :lang)"));
    q_history->paramByName(QStringLiteral("tab")).setValue(key.table);
    q_history->paramByName(QStringLiteral("rowkey")).setValue(key.key);
    q_history->paramByName(QStringLiteral("lang")).setValue(ProgramLanguageCode().trimmed().toLower());
    try {
        q_history->open();
    } catch (const db::Error&) {
        return false; // an installation without the history shows an empty grid
    }
    SetHistoryTitles(*q_history);
    return true;
}

void ShowRecordHistory(db::DataSet& record, QWidget* owner)
{
    const std::optional<HistoryKey> key = HistoryKeyOf(record);
    db::Connection* connection = record.connection();
    if (!key || !connection) {
        ui::Prompts::showMessage(text("No record", "當前沒有可以查看歷史記錄的數據......"));
        return;
    }
    // The pointer frees the dialog when this function ends, although it also has an owner; Qt then
    // takes it off the owner's list of children.
    std::unique_ptr<Tf_history> dialog(createForm<Tf_history>(owner));
    QString caption;
    // Joins the key values for the title. QJsonObject iterates in the order of its key names, not
    // of the primary key: {"po_no": "PO1", "line_no": "3"} gives "3 / PO1".
    for (const QJsonValue& value : QJsonDocument::fromJson(key->key.toUtf8()).object())
        caption += (caption.isEmpty() ? QString() : QStringLiteral(" / ")) + value.toString();
    dialog->OpenFor(*connection, *key, caption);
    dialog->showModal();
}

// --- the administrators' window

Tf_historyadmin::Tf_historyadmin(QWidget* owner)
    : Tf_basic(owner)
{
    setObjectName(QStringLiteral("fHistory"));
    setFormStyle(fsMDIChild);
    QWidget* area = client();
    db::Connection* connection = ProgramConnection();

    Panel1 = new TPanel(area);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto* row = new QHBoxLayout(Panel1);
    row->setContentsMargins(6, 4, 6, 4);
    // Adds the label to the row at once, so the calls below must stay in the order the controls
    // appear from left to right.
    auto label = [&](const char* name, const char* key, const char* traditional) {
        auto* l = new TLabel(Panel1);
        l->setObjectName(QString::fromLatin1(name));
        l->setCaption(text(key, traditional));
        row->addWidget(l);
    };
    label("lbUser", "User", "用戶");
    cbUser = new TComboBox(Panel1);
    cbUser->setObjectName(QStringLiteral("cbUser"));
    cbUser->setEditable(false);
    cbUser->setMinimumWidth(110);
    row->addWidget(cbUser);
    label("lbTable", "Table", "資料表");
    cbTable = new TComboBox(Panel1);
    cbTable->setObjectName(QStringLiteral("cbTable"));
    cbTable->setEditable(false);
    cbTable->setMinimumWidth(150);
    row->addWidget(cbTable);
    label("lbFrom", "From", "日期從");
    // The first search covers the last month up to today.
    deFrom = new QDateEdit(QDate::currentDate().addMonths(-1), Panel1);
    deFrom->setObjectName(QStringLiteral("deFrom"));
    deFrom->setCalendarPopup(true);
    row->addWidget(deFrom);
    label("lbTo", "To", "至");
    deTo = new QDateEdit(QDate::currentDate(), Panel1);
    deTo->setObjectName(QStringLiteral("deTo"));
    deTo->setCalendarPopup(true);
    row->addWidget(deTo);
    label("lbAction", "Action", "動作");
    cbAction = new TComboBox(Panel1);
    cbAction->setObjectName(QStringLiteral("cbAction"));
    cbAction->setEditable(false);
    cbAction->setMinimumWidth(100);
    row->addWidget(cbAction);
    btSearch = new TBitBtn(Panel1);
    btSearch->setObjectName(QStringLiteral("btSearch"));
    btSearch->setCaption(text("Search", "查詢"));
    btExport = new TBitBtn(Panel1);
    btExport->setObjectName(QStringLiteral("btExport"));
    btExport->setCaption(text("Export", "導出到 EXCEL"));
    btClose = new TBitBtn(Panel1);
    btClose->setObjectName(QStringLiteral("btClose"));
    btClose->setCaption(text("Close", "退出"));
    for (TBitBtn* button : {btSearch, btExport, btClose}) {
        // wide enough for the caption in every language
        button->setMinimumSize(std::max(90, button->fontMetrics().horizontalAdvance(button->text()) + 30), 26);
        row->addWidget(button);
    }
    lbCount = new TLabel(Panel1);
    lbCount->setObjectName(QStringLiteral("lbCount"));
    row->addWidget(lbCount);
    row->addStretch(1);

    q_history = new TVqADOQuery(this, connection);
    q_history->setObjectName(QStringLiteral("q_history"));
    q_history->setName(QStringLiteral("q_history"));
    ds_history = new TDataSource(this, q_history);
    dbg = new TVqdbgrid(area);
    dbg->setObjectName(QStringLiteral("dbg"));
    dbg->setDataSource(ds_history);
    dbg->setReadOnly(true);

    auto* layout = new QVBoxLayout(area);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Panel1);
    layout->addWidget(dbg, 1);

    connect(btSearch, &QAbstractButton::clicked, this, [this] { SearchClick(); });
    connect(btExport, &QAbstractButton::clicked, this, [this] { ExportClick(); });
    connect(btClose, &QAbstractButton::clicked, this, [this] { close(); });
}

// The grid goes first, while the query and data source it shows still exist; only then is the
// query closed. Left to Qt, the children would be deleted after this body, in an order not set
// here.
Tf_historyadmin::~Tf_historyadmin()
{
    delete dbg;
    q_history->close();
}

void Tf_historyadmin::Register()
{
    // The kind "history" leads to the class name, and the class name to the two functions below:
    // one creates the window, the other passes it the request's caption. The cast holds because
    // the first creates exactly this type.
    RegisterFormKind(FormKind{QStringLiteral("history"), QStringLiteral("Tf_historyadmin"), FormKind::Show::Show, {}, {}});
    RegisterFormWindowClass(QStringLiteral("Tf_historyadmin"),
                            FormWindowClass{[](const FormRequest&) -> TForm* { return createForm<Tf_historyadmin>(); },
                                            [](TForm* form, const FormRequest& request) {
                                                static_cast<Tf_historyadmin*>(form)->Init(request.caption);
                                            }});
}

void Tf_historyadmin::doShow()
{
    Tf_basic::doShow();
    MaximiseInFrontOnceShown();
}

// The boxes must be filled before the search, which reads its filters from their current entries.
void Tf_historyadmin::Init(const QString& caption)
{
    setCaption(caption.isEmpty() ? text("History", "歷史記錄") : caption);
    fillChoices();
    SearchClick();
}

// Each entry shows the second column and carries the first as its data, the value SearchClick
// filters by.
void Tf_historyadmin::fillChoices()
{
    const QString all = text("All", "全部");
    const QString lang = ProgramLanguageCode().trimmed().toLower();
    auto fill = [&](TComboBox* box, const QString& sql) {
        box->clear();
        // "All" carries an empty string, which SearchClick takes as no filter. It is added before
        // the query runs, so the box still has this entry when there is no connection or the query
        // fails.
        box->addItem(all, QString());
        if (!q_history->connection())
            return;
        db::Query rows(q_history->connection());
        rows.setSql(sql);
        // The user query has no :lang, so the parameter is set only where the SQL names it.
        if (rows.parameters().find(QStringLiteral("lang")))
            rows.paramByName(QStringLiteral("lang")).setValue(lang);
        try {
            rows.open();
        } catch (const db::Error&) {
            return;
        }
        for (rows.first(); !rows.eof(); rows.next())
            box->addItem(rows.field(1)->asString().trimmed(), rows.field(0)->asString().trimmed());
    };
    fill(cbUser, QStringLiteral("select usercode, usercode from zquser order by 1"));
    fill(cbTable, QStringLiteral("select s.fieldname, erp_history_word(s.fieldcaption, s.simpcap, s.engcap, s.fieldname, :lang) "
                                 "from sysfont s where s.formname = 'fhistoryrows' and s.tablename = 'table' order by 2"));
    fill(cbAction, QStringLiteral("select s.fieldname, erp_history_word(s.fieldcaption, s.simpcap, s.engcap, s.fieldname, :lang) "
                                  "from sysfont s where s.formname = 'fhistoryrows' and s.tablename = 'action' "
                                  "order by position(s.fieldname::text in 'IUSD')"));
}

void Tf_historyadmin::SearchClick()
{
    if (!q_history->connection())
        return;
    // The shared column list gains usercode after username and tablecaption after actionname, two
    // columns the single-record dialog does not show.
    QString sql = QString::fromLatin1(kFields).replace(QStringLiteral("username,"), QStringLiteral("username, usercode,"))
                      .replace(QStringLiteral("actionname,"), QStringLiteral("actionname, tablecaption,"))
        + QStringLiteral(" from erp_history_rows(:lang) where stamp >= cast(:since as date) "
                         "and stamp < cast(:until as date) + 1");
    const QString user = cbUser->currentData().toString();
    const QString table = cbTable->currentData().toString();
    const QString action = cbAction->currentData().toString();
    // A condition is added only for a chosen filter. The values are never put into the SQL text;
    // they are bound as parameters further down.
    if (!user.isEmpty())
        sql += QStringLiteral(" and lower(usercode) = lower(:usercode)");
    if (!table.isEmpty())
        sql += QStringLiteral(" and tablename = :tablename");
    if (!action.isEmpty())
        sql += QStringLiteral(" and action = :action");
    // Rows with the same id stay together, their fields sorted by name.
    sql += QStringLiteral(" order by id desc, fieldname");
    q_history->close();
    q_history->SetCommandText(sql);
    q_history->paramByName(QStringLiteral("lang")).setValue(ProgramLanguageCode().trimmed().toLower());
    q_history->paramByName(QStringLiteral("since")).setValue(deFrom->date().toString(Qt::ISODate));
    q_history->paramByName(QStringLiteral("until")).setValue(deTo->date().toString(Qt::ISODate));
    // These tests repeat the ones above, so a parameter is set only when its condition, and with
    // it the name, is in the SQL.
    if (!user.isEmpty())
        q_history->paramByName(QStringLiteral("usercode")).setValue(user);
    if (!table.isEmpty())
        q_history->paramByName(QStringLiteral("tablename")).setValue(table);
    if (!action.isEmpty())
        q_history->paramByName(QStringLiteral("action")).setValue(action);
    q_history->open();
    SetHistoryTitles(*q_history);
    lbCount->setCaption(text("Entries", "共 %1 條").arg(q_history->recordCount()));
}

void Tf_historyadmin::ExportClick()
{
    // Does nothing until a search has opened the query, for example when the window has no
    // connection.
    if (q_history->isActive())
        ExportQueryToExcel(q_history, dbg);
}
