#include "tvqadoquery.h"

#include "serverrefusal.h"

#include "batchwriter.h"
#include "captionlanguage.h"

#include "keptregistryvalue.h"
#include "programdatamodule.h"
#include "prompts.h"
#include "tapplication.h"

#include "connection.h"
#include "datasource.h"
#include "error.h"
#include "field.h"
#include "parameters.h"
#include "readpipeline.h"
#include "registry.h"
#include "tableinfo.h"

#include <QRegularExpression>
#include <QSet>


#include <map>
#include <utility>

namespace {

const QString kLanguageKey = QStringLiteral("System\\CurrentControlSet\\SERVICES\\Language");
const QString kInternationalKey = QStringLiteral("Control Panel\\International");

// Delphi's Copy(s, index, count) on 0-based positions: nothing for a negative count.
QString copyText(const QString& text, int from, int count)
{
    if (from < 0 || count <= 0 || from >= text.size())
        return {};
    return text.mid(from, count);
}

QString trimRight(const QString& text)
{
    int end = text.size();
    while (end > 0 && text.at(end - 1).isSpace())
        --end;
    return text.left(end);
}

bool isHiddenFlag(const QString& value)
{
    const QString flag = trimRight(value);
    return flag == QLatin1String("Y") || flag == QLatin1String("y");
}

// Controls show nothing of a loop over the records until it ends, also when it throws.
struct ControlsGuard {
    explicit ControlsGuard(db::DataSet& dataSet) : m_dataSet(dataSet) { m_dataSet.disableControls(); }
    ~ControlsGuard() { m_dataSet.enableControls(); }
    db::DataSet& m_dataSet;
};

} // namespace

TVqADOQuery::TVqADOQuery(QObject* owner, db::Connection* connection)
    : QObject(owner), db::Query(connection)
{
    connect(this, &QObject::objectNameChanged, this, [this](const QString& name) { setName(name); });
    const core::Registry user(core::RegistryRoot::CurrentUser);
    m_dateMaster = user.readString(kInternationalKey, QStringLiteral("sShortDate"));
    m_timeMaster = user.readString(kInternationalKey, QStringLiteral("sTimeFormat"));
    m_dateTimeMaster = m_dateMaster + QLatin1Char(' ') + m_timeMaster;
}

TVqADOQuery::~TVqADOQuery()
{
    // the data set closes in its own destructor; the owned connection must outlive it
    close();
}

void TVqADOQuery::SetConnectionString(const QString& text)
{
    if (m_connectionString == text)
        return;
    m_connectionString = text;
    if (text.isEmpty()) {
        if (m_ownConnection && connection() == m_ownConnection.get())
            setConnection(nullptr);
        m_ownConnection.reset();
        return;
    }
    if (!m_ownConnection)
        m_ownConnection = std::make_unique<db::Connection>();
    m_ownConnection->setConnectionString(text);
    if (!connection())
        setConnection(m_ownConnection.get());
}

db::Connection* TVqADOQuery::activeConnection()
{
    return connection();
}

// --- clause operations

QString TVqADOQuery::GetHeadClause() const
{
    const QString& text = sql();
    if (text.isEmpty())
        return {};
    const QString lower = text.toLower();
    int p = lower.indexOf(QLatin1String("where"));
    if (p < 0)
        p = lower.indexOf(QLatin1String("group"));
    if (p < 0)
        p = lower.indexOf(QLatin1String("order"));
    if (p < 0)
        p = lower.size() - 1;
    return lower.left(p) + QLatin1Char(' ');
}

QString TVqADOQuery::GetWhereClause() const
{
    const QString lower = sql().toLower();
    const int w = lower.indexOf(QLatin1String("where"));
    if (w < 0)
        return {};
    int e = lower.indexOf(QLatin1String("group"));
    if (e < 0)
        e = lower.indexOf(QLatin1String("order"));
    if (e < 0)
        e = lower.size() - 1;
    return QLatin1Char(' ') + copyText(lower, w, e - w) + QLatin1Char(' ');
}

QString TVqADOQuery::GetGroupClause() const
{
    const QString lower = sql().toLower();
    const int g = lower.indexOf(QLatin1String("group"));
    if (g < 0)
        return {};
    int e = lower.indexOf(QLatin1String("order"));
    if (e < 0)
        e = lower.size() - 1;
    return QLatin1Char(' ') + copyText(lower, g, e - g - 1) + QLatin1Char(' ');
}

QString TVqADOQuery::GetOrderClause() const
{
    const QString lower = sql().toLower();
    const int o = lower.indexOf(QLatin1String("order"));
    if (o < 0)
        return {};
    return QLatin1Char(' ') + copyText(lower, o, lower.size() - o - 1) + QLatin1Char(' ');
}

// --- text operations

QString TVqADOQuery::GetSelectList(const QString& statement)
{
    const int f = statement.toLower().indexOf(QLatin1String("from"));
    if (f < 0)
        return {};
    return copyText(statement, 6, f - 6);
}

QString TVqADOQuery::GetFromPart(const QString& statement)
{
    const int f = statement.toLower().indexOf(QLatin1String("from"));
    if (f < 0)
        return {};
    return statement.mid(f);
}

QString TVqADOQuery::CustomSelectItem(const QString& aliasEqualsExpression)
{
    const int eq = aliasEqualsExpression.indexOf(QLatin1Char('='));
    if (eq < 0)
        return aliasEqualsExpression;
    const QString alias = aliasEqualsExpression.left(eq).trimmed();
    const QString expression = aliasEqualsExpression.mid(eq + 1).trimmed();
    if (alias.isEmpty())
        return expression;
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    const QString name = identifier.match(alias).hasMatch() ? alias : db::quoteIdentifier(alias);
    return expression + QLatin1String(" AS ") + name;
}

// --- lists

QString TVqADOQuery::ReadOnlyValue(const QString& fieldName) const
{
    for (const QString& line : m_readOnlyList) {
        const int eq = line.indexOf(QLatin1Char('='));
        if (eq >= 0 && line.left(eq).compare(fieldName, Qt::CaseInsensitive) == 0)
            return line.mid(eq + 1);
    }
    return {};
}

QStringList TVqADOQuery::CustomFieldNames() const
{
    QStringList names;
    for (const QString& item : m_customFieldList) {
        const int eq = item.indexOf(QLatin1Char('='));
        names << (eq < 0 ? item : item.left(eq)).trimmed();
    }
    return names;
}

// --- statements

QString TVqADOQuery::SysDefSqlCreateStatement()
{
    return QStringLiteral("CREATE TABLE SysDefSql(usercode char(10) NOT NULL,sqlid char(10) NOT NULL,defsql text NOT NULL ,")
        + QStringLiteral("\r\n") + QStringLiteral("deffielter ntext NULL )");
}

QString TVqADOQuery::FontStatement(const QString& language, bool withFormName)
{
    const QString code = language.toLower();
    QString select;
    if (code.isEmpty() || code == QLatin1String("lgmudle"))
        select = QStringLiteral("Select FormName,TableName,FieldName,FieldCaption,ReadOnly,Visible,VisibleWidth,EditMask From Sysfont ");
    else if (code == QLatin1String("lgsimp"))
        select = QStringLiteral("Select FormName,TableName,FieldName,SimpCap as FieldCaption,ReadOnly,Visible,VisibleWidth,EditMask From Sysfont ");
    else if (code == QLatin1String("lgenglish"))
        select = QStringLiteral("Select FormName,TableName,FieldName,") + EnglishCaptionExpression(kSysFontCaptions)
            + QStringLiteral(" as FieldCaption,ReadOnly,Visible,VisibleWidth,EditMask From Sysfont ");
    else
        return {};
    const QString condition = withFormName
        ? QStringLiteral("where formname=:formname and tablename=:tablename")
        : QStringLiteral("where tablename=:tablename");
    return select + QLatin1Char(' ') + condition;
}

// --- open steps

namespace {

// Which of the repository tables the connection's session sees (by the name a statement uses).
QString tablesStatement()
{
    return QStringLiteral("select to_regclass('sysfont') is not null as sysfont,"
                          " to_regclass('sysdefsql') is not null as sysdefsql,"
                          " to_regclass('syscustdefinefield') is not null as syscustdefinefield");
}

// The repository tables do not come and go while the client runs: which of them the session
// sees is read at the first open on it and kept by its cache number (a reconnect or
// Connection::clearCaches() forgets it). Only the list of tables is kept; their rows are read
// at every open.
std::map<std::uint64_t, QStringList>& sessionTables()
{
    static std::map<std::uint64_t, QStringList> tables;
    return tables;
}

void keepSessionTables(const db::Connection* connection, const QStringList& names)
{
    const std::uint64_t serial = connection ? connection->cacheSerial() : 0;
    if (serial == 0)
        return;
    auto& tables = sessionTables();
    // numbers only grow: the oldest sessions go first
    while (tables.size() >= 64)
        tables.erase(tables.begin());
    tables[serial] = names;
}

const QStringList* knownSessionTables(const db::Connection* connection)
{
    const std::uint64_t serial = connection ? connection->cacheSerial() : 0;
    if (serial == 0)
        return nullptr;
    const auto& tables = sessionTables();
    const auto it = tables.find(serial);
    return it == tables.end() ? nullptr : &it->second;
}

// The user's statements (default statements, computed columns) that the session has run: their
// next opens need no protection against a refusal, and fetch in chunks like any list.
std::map<std::uint64_t, QSet<QString>>& acceptedStatements()
{
    static std::map<std::uint64_t, QSet<QString>> accepted;
    return accepted;
}

bool wasAccepted(const db::Connection* connection, const QString& statement)
{
    const std::uint64_t serial = connection ? connection->cacheSerial() : 0;
    const auto& accepted = acceptedStatements();
    const auto it = accepted.find(serial);
    return serial != 0 && it != accepted.end() && it->second.contains(statement);
}

void noteAccepted(const db::Connection* connection, const QString& statement)
{
    const std::uint64_t serial = connection ? connection->cacheSerial() : 0;
    if (serial == 0)
        return;
    auto& accepted = acceptedStatements();
    while (accepted.size() >= 64 && accepted.find(serial) == accepted.end())
        accepted.erase(accepted.begin());
    QSet<QString>& statements = accepted[serial];
    if (statements.size() >= 256)
        statements.clear();
    statements.insert(statement);
}

// A read failed on a missing table although the session's list has it (renamed or dropped by
// hand while the client ran): the list is read again.
bool missesKeptTable(const db::ReadPipeline& reads, std::initializer_list<int> indexes)
{
    for (const int index : indexes) {
        if (index < 0 || !reads.failed(index))
            continue;
        try {
            reads.rethrow(index);
        } catch (const db::Error& error) {
            if (error.sqlState() == QLatin1String("42P01"))
                return true;
        }
    }
    return false;
}

} // namespace

void TVqADOQuery::refreshTableNames()
{
    db::Connection* conn = activeConnection();
    m_tableNames = conn ? conn->tableNames() : QStringList();
    keepSessionTables(conn, m_tableNames);
}

void TVqADOQuery::readTableNames(const db::ReadPipeline& reads, int index)
{
    if (reads.failed(index))
        reads.rethrow(index);
    m_tableNames.clear();
    for (const char* name : {"sysfont", "sysdefsql", "syscustdefinefield"})
        if (reads.text(index, 0, reads.column(index, name)) == QLatin1String("t"))
            m_tableNames << QString::fromLatin1(name);
    keepSessionTables(activeConnection(), m_tableNames);
}

bool TVqADOQuery::hasTable(const QString& name) const
{
    return m_tableNames.contains(name, Qt::CaseInsensitive);
}

QString TVqADOQuery::defaultSqlStatement(bool ofAllLists)
{
    return ofAllLists ? QStringLiteral("select * from SysDefSql where usercode=:usercode")
                      : QStringLiteral("select * from SysDefSql where usercode=:usercode and sqlid=:sqlid");
}

QString TVqADOQuery::customFieldsStatement(bool ofAllLists)
{
    return ofAllLists ? QStringLiteral("select * from SysCustDefineField where usercode=:usercode order by id")
                      : QStringLiteral("select * from SysCustDefineField where usercode=:usercode and sqlid=:sqlid order by id");
}

db::Parameters TVqADOQuery::userKeys(bool ofAllLists) const
{
    db::Parameters keys;
    keys.parseSql(ofAllLists ? QStringLiteral(":usercode") : QStringLiteral(":usercode :sqlid"));
    keys.byName(QStringLiteral("usercode")).setValue(m_userName.trimmed());
    if (!ofAllLists)
        keys.byName(QStringLiteral("sqlid")).setValue(m_sqlId);
    return keys;
}

template <class Reads>
TVqADOQuery::OpenReads TVqADOQuery::addOpenReads(Reads& reads, bool ofAllLists)
{
    OpenReads r;
    r.ofAllLists = ofAllLists;
    if (const QStringList* known = knownSessionTables(activeConnection()))
        m_tableNames = *known;
    else
        r.tables = reads.add(tablesStatement(), db::Parameters());
    // the captions' read of the form and table carries the read-only flags of the same rows
    const bool captionsCarryReadOnly = !FontStatement(m_language, true).isEmpty();
    if (!m_fontName.isEmpty() && !m_tableName.isEmpty() && !captionsCarryReadOnly) {
        db::Parameters keys;
        keys.parseSql(QStringLiteral(":formname :tablename"));
        keys.byName(QStringLiteral("formname")).setValue(m_fontName);
        keys.byName(QStringLiteral("tablename")).setValue(m_tableName);
        r.readOnly = reads.add(QStringLiteral("Select FieldName,ReadOnly From Sysfont ") + QLatin1Char(' ')
                                   + QStringLiteral("where formname=:formname and tablename=:tablename"),
                               keys);
    }
    const bool userRows = !m_userName.isEmpty() && (ofAllLists || !m_sqlId.isEmpty());
    if (userRows)
        r.custom = reads.add(customFieldsStatement(ofAllLists), userKeys(ofAllLists));
    r.font = addFontRead(reads);
    if (!m_fontName.isEmpty() && !m_tableName.isEmpty() && captionsCarryReadOnly)
        r.readOnly = r.font;
    // last: the table may be missing (the first open creates it), and reads sent ahead in one
    // segment skip what follows a failure
    if (userRows && !m_isNotDef)
        r.defSql = reads.add(defaultSqlStatement(ofAllLists), userKeys(ofAllLists));
    return r;
}

void TVqADOQuery::ReadOpenAhead(db::ReadAhead& ahead)
{
    // a query without a user reads no user's rows: its captions and flags still come ahead
    if (activeConnection() != &ahead.connection())
        return;
    ReadLanguageValue();
    addOpenReads(ahead, true);
}

// Whether a row of the user's default statements or computed columns belongs to this list: its
// sqlid compared as the server compares the column with the parameter (SysDefSql's character
// column without trailing blanks, SysCustDefineField's integer column as a number).
bool TVqADOQuery::isOwnSqlId(const QString& rowValue, bool integerColumn) const
{
    if (!integerColumn)
        return trimRight(rowValue) == trimRight(m_sqlId);
    bool number = false;
    const int own = m_sqlId.trimmed().toInt(&number);
    return number && rowValue.toInt() == own;
}

// All that the open reads from the repository goes to the server in one round trip, before the
// statement: the tables present, the read-only flags, the default statement, the computed
// columns and the captions (applied after the open). A read whose table is missing fails on its
// own and is taken as the missing table. The companions' reads travel in the same round trip.
void TVqADOQuery::doBeforeOpen()
{
    db::Query::doBeforeOpen();
    // the hold of an open that failed before its fields were made
    releaseControls();
    m_readOnlyList.clear();
    m_customFieldList.clear();
    m_fontRows.reset();
    m_fontError = nullptr;
    m_userPart = UserPart::None;
    m_withoutUserPart.clear();
    m_opening = false;
    const std::optional<CompanionReads> read = std::exchange(m_companionReads, std::nullopt);
    if (!activeConnection())
        return;
    // read by the master's open that this open is part of, for the same keys (the language as
    // the master read it, a moment ago)
    if (read && read->master && read->master->m_opening && read->master->isActive()
        && read->master->activeConnection() == activeConnection()) {
        m_language = read->master->m_language;
        if (read->keys == openReadKeys()) {
            applyOpenReads(*read->reads, read->at);
            return;
        }
    }
    ReadLanguageValue();

    auto reads = std::make_shared<db::ReadPipeline>(*activeConnection());
    const OpenReads at = addOpenReads(*reads, readsOfAllLists());
    QList<QPair<TVqADOQuery*, OpenReads>> companions;
    for (const QPointer<TVqADOQuery>& companion : m_companions) {
        if (!companion || companion == this || companion->activeConnection() != activeConnection())
            continue;
        companion->m_language = m_language;
        companions.append({companion.data(), companion->addOpenReads(*reads, companion->readsOfAllLists())});
    }
    reads->run();
    m_opening = true;
    for (const auto& [companion, theirs] : companions)
        companion->m_companionReads = CompanionReads{reads, theirs, this, companion->openReadKeys()};
    applyOpenReads(*reads, at);
}

// the default statements and computed columns of all the user's lists, when the work this open is
// part of read them ahead (before it knew this list's sqlid)
bool TVqADOQuery::readsOfAllLists()
{
    return !m_userName.isEmpty() && !m_sqlId.isEmpty() && activeConnection() && db::ReadAhead::any()
        && db::ReadAhead::holds(*activeConnection(), customFieldsStatement(true), userKeys(true));
}

QStringList TVqADOQuery::openReadKeys() const
{
    return {m_fontName, m_tableName, m_userName, m_sqlId, m_isNotDef ? QStringLiteral("1") : QStringLiteral("0"), m_language};
}

void TVqADOQuery::applyOpenReads(const db::ReadPipeline& reads, const OpenReads& at)
{
    if (at.tables >= 0)
        readTableNames(reads, at.tables);
    else if (missesKeptTable(reads, {at.readOnly, at.defSql, at.custom, at.font}))
        refreshTableNames();
    const bool sysDefSqlExisted = hasTable(QStringLiteral("SysDefSql"));
    if (at.readOnly >= 0)
        LoadReadOnlyList(reads, at.readOnly);
    CreateSysDefSqlWhenMissing();
    if (at.defSql >= 0 && sysDefSqlExisted)
        ApplyDefaultSql(reads, at.defSql, at.ofAllLists);
    if (at.custom >= 0)
        ApplyCustomFields(reads, at.custom, at.ofAllLists);
    // A list opens with its first rows at once and the rest in chunks, unless a refusal needs
    // fetchResult(). A data set that follows a master (the lines of a document) is fetched whole:
    // it is opened again at every move of the master, and its rows are wanted all at once.
    setAsyncFetch(m_userPart == UserPart::None && !dataSource() && !m_followsMaster);
    if (at.font >= 0 && hasTable(QStringLiteral("SysFont"))) {
        if (reads.failed(at.font)) {
            try {
                reads.rethrow(at.font);
            } catch (...) {
                m_fontError = std::current_exception();
            }
        } else {
            m_fontRows = readFontRows(reads, at.font);
        }
    }
    // the controls see the new fields once, with their captions: not the open and then each
    // caption, width and visibility in turn
    if (m_fontRows && !m_fontRows->empty())
        holdControls();
}

void TVqADOQuery::holdControls()
{
    if (m_holdingControls)
        return;
    disableControls();
    m_holdingControls = true;
}

void TVqADOQuery::releaseControls()
{
    if (!m_holdingControls)
        return;
    m_holdingControls = false;
    enableControls();
}

void TVqADOQuery::doAfterClose()
{
    releaseControls();
    db::Query::doAfterClose();
}

void TVqADOQuery::LoadReadOnlyList(const db::ReadPipeline& reads, int index)
{
    if (!hasTable(QStringLiteral("SysFont")))
        return;
    if (reads.failed(index))
        reads.rethrow(index);
    const int name = reads.column(index, "FieldName");
    const int readOnly = reads.column(index, "ReadOnly");
    for (int row = 0; row < reads.rowCount(index); ++row) {
        if (reads.isNull(index, row, readOnly))
            continue;
        m_readOnlyList << reads.text(index, row, name).trimmed() + QLatin1Char('=') + reads.text(index, row, readOnly).trimmed();
    }
}

void TVqADOQuery::CreateSysDefSqlWhenMissing()
{
    if (hasTable(QStringLiteral("SysDefSql")))
        return;
    try {
        // within a savepoint: the failure swallowed here must not abort a caller's transaction
        db::Connection* connection = activeConnection();
        connection->attempt([&] { connection->execute(SysDefSqlCreateStatement()); });
    } catch (const db::Error&) {
        // another client may have created it meanwhile
        refreshTableNames();
        if (!hasTable(QStringLiteral("SysDefSql")))
            throw;
    }
    m_tableNames << QStringLiteral("sysdefsql");
    keepSessionTables(activeConnection(), m_tableNames);
}

void TVqADOQuery::ApplyDefaultSql(const db::ReadPipeline& reads, int index, bool ofAllLists)
{
    // an error of the read is swallowed: the statement stays as it was
    if (reads.failed(index))
        return;
    const int sqlid = reads.column(index, "sqlid");
    for (int row = 0; row < reads.rowCount(index); ++row) {
        if (ofAllLists && !isOwnSqlId(reads.text(index, row, sqlid), false))
            continue;
        const QString stored = reads.text(index, row, reads.column(index, "defsql"));
        // refused at an earlier open and reported then: the list opens on its own statement
        // until the user stores another
        if (stored == m_refusedDefaultSql)
            return;
        m_defWhere = stored;
        m_newFielterText = reads.text(index, row, reads.column(index, "deffielter"));
        if (!wasAccepted(activeConnection(), stored)) {
            m_userPart = UserPart::DefaultStatement;
            m_withoutUserPart = sql();
        }
        setSql(m_defWhere);
        return;
    }
}

QString TVqADOQuery::StatementWithCustomFields(const QString& base, const QStringList& items)
{
    QStringList selectItems;
    for (const QString& item : items)
        selectItems << CustomSelectItem(item);
    return QStringLiteral("Select ") + GetSelectList(base) + QLatin1Char(',') + selectItems.join(QLatin1Char(','))
        + QLatin1Char(' ') + GetFromPart(base);
}

void TVqADOQuery::ApplyCustomFields(const db::ReadPipeline& reads, int index, bool ofAllLists)
{
    if (reads.failed(index))
        return;
    QStringList items;
    const int column = reads.column(index, "CustorEhStr");
    const int sqlid = reads.column(index, "sqlid");
    for (int row = 0; row < reads.rowCount(index); ++row) {
        if (ofAllLists && !isOwnSqlId(reads.text(index, row, sqlid), true))
            continue;
        const QString item = reads.text(index, row, column).trimmed();
        m_customFieldList << item;
        items << item;
    }
    if (items.isEmpty())
        return;
    // a window that gives no base statement has its command text taken as one
    const QString base = m_beWhere.trimmed().isEmpty() ? sql() : m_beWhere;
    const QString statement = StatementWithCustomFields(base, items);
    if (statement == m_refusedCustomStatement) {
        // refused at an earlier open and reported then: the list opens without the columns
        // until the user changes them
        m_customFieldList.clear();
        return;
    }
    // the window's base statement (a default statement has no effect beside computed columns)
    if (wasAccepted(activeConnection(), statement)) {
        m_userPart = UserPart::None;
        m_withoutUserPart.clear();
    } else {
        if (m_userPart != UserPart::DefaultStatement || !m_beWhere.trimmed().isEmpty())
            m_withoutUserPart = m_beWhere.trimmed().isEmpty() ? sql() : m_beWhere;
        m_userPart = UserPart::ComputedColumns;
    }
    setSql(statement);
}

// With a default statement or computed columns the statement is the user's own: when the server
// refuses it (a value of the wrong type, a formula naming a column that is gone), the user is
// told which part was left out and why, once, and the list opens on the statement without it,
// so that the tools that mend it stay at hand. The stored rows stay, for the user to correct.
PGresult* TVqADOQuery::fetchResult()
{
    if (m_userPart == UserPart::None)
        return db::Query::fetchResult();
    const UserPart part = std::exchange(m_userPart, UserPart::None);
    const QString fallback = std::exchange(m_withoutUserPart, QString());
    const QString statement = sql();
    db::Connection* connection = activeConnection();
    PGresult* result = nullptr;
    try {
        // within a savepoint: the refusal must not abort a caller's transaction
        connection->attempt([&] { result = db::Query::fetchResult(); });
        noteAccepted(connection, statement);
        if (part == UserPart::ComputedColumns)
            m_refusedCustomStatement.clear();
        else
            m_refusedDefaultSql.clear();
        return result;
    } catch (const db::LostConnectionError&) {
        throw;
    } catch (const db::Error& error) {
        if (part == UserPart::ComputedColumns) {
            m_refusedCustomStatement = statement;
            m_customFieldList.clear();
        } else {
            m_refusedDefaultSql = statement;
            m_defWhere.clear();
            m_newFielterText.clear();
        }
        setSql(fallback);
        reportRefusedPart(part, error);
    }
    return db::Query::fetchResult();
}

void TVqADOQuery::reportRefusedPart(UserPart part, const db::Error& error)
{
    const QString form = QStringLiteral("fquery");
    const bool columns = part == UserPart::ComputedColumns;
    const QString what = columns
        ? ProgramMessage(form, QStringLiteral("Your computed columns"), QStringLiteral("本表單的用戶自定義字段"))
        : ProgramMessage(form, QStringLiteral("Your default filter"), QStringLiteral("本表單的默認過濾條件"));
    const QString refused = ProgramMessage(form, QStringLiteral("were refused and are left out:"),
                                           QStringLiteral("被服務器拒絕,已暫不使用:"));
    const QString mend = columns
        ? ProgramMessage(form, QStringLiteral("Mend them in the custom fields"),
                         QStringLiteral("請在用戶自定義字段中修改或刪除......"))
        : ProgramMessage(form, QStringLiteral("Mend it in the data filter"),
                         QStringLiteral("請在數據過濾器中重新設為默認值或導入系統值......"));
    ui::Prompts::warning(what + QLatin1Char(' ') + refused + QLatin1Char('\n') + ShownErrorText(error) + QLatin1Char('\n') + mend);
}

void TVqADOQuery::doAfterOpen()
{
    // what was read for the companions serves only their opens within this one
    struct EndOfOpen {
        TVqADOQuery* query;
        ~EndOfOpen()
        {
            query->m_opening = false;
            for (const QPointer<TVqADOQuery>& companion : query->m_companions)
                if (companion)
                    companion->m_companionReads.reset();
        }
    } end{this};
    if (m_fontError) {
        releaseControls();
        const std::exception_ptr error = m_fontError;
        m_fontError = nullptr;
        std::rethrow_exception(error);
    }
    if (m_fontRows) {
        try {
            applyFontRows(*m_fontRows);
        } catch (...) {
            releaseControls();
            throw;
        }
        m_fontRows.reset();
    }
    releaseControls();
    db::Query::doAfterOpen();
}

void TVqADOQuery::ReadLanguageValue()
{
    // kept until this program writes the registry or another one changes its file
    const std::optional<QString> value = KeptRegistryValue(core::RegistryRoot::CurrentConfig, kLanguageKey, QStringLiteral("Language"));
    m_language = value && !value->isEmpty() ? *value : QStringLiteral("lgmudle");
}

template <class Reads>
int TVqADOQuery::addFontRead(Reads& reads) const
{
    // Rows of no table are the forms' fixed texts: a query named after neither a form nor a table
    // has no captions, and must not take every form's texts for its fields.
    if (m_fontName.isEmpty() && m_tableName.trimmed().isEmpty())
        return -1;
    const QString statement = FontStatement(m_language, !m_fontName.isEmpty());
    if (statement.isEmpty())
        return -1;
    db::Parameters keys;
    keys.parseSql(statement);
    if (!m_fontName.isEmpty())
        keys.byName(QStringLiteral("formname")).setValue(m_fontName);
    keys.byName(QStringLiteral("tablename")).setValue(m_tableName);
    return reads.add(statement, keys);
}

std::vector<TVqADOQuery::FontRow> TVqADOQuery::readFontRows(const db::ReadPipeline& reads, int index)
{
    const int nameCol = reads.column(index, "FieldName");
    const int captionCol = reads.column(index, "FieldCaption");
    const int visibleCol = reads.column(index, "Visible");
    const int widthCol = reads.column(index, "VisibleWidth");
    const int maskCol = reads.column(index, "EditMask");
    std::vector<FontRow> rows;
    rows.reserve(size_t(reads.rowCount(index)));
    for (int row = 0; row < reads.rowCount(index); ++row) {
        FontRow r;
        r.name = reads.text(index, row, nameCol);
        r.caption = reads.text(index, row, captionCol);
        r.visible = reads.text(index, row, visibleCol);
        r.width = reads.isNull(index, row, widthCol) ? 0 : reads.text(index, row, widthCol).toInt();
        r.hasMask = !reads.isNull(index, row, maskCol);
        r.mask = reads.text(index, row, maskCol);
        rows.push_back(std::move(r));
    }
    return rows;
}

void TVqADOQuery::ApplyFieldSettings()
{
    if (!activeConnection() || !isActive())
        return;
    db::ReadPipeline reads(*activeConnection());
    int tables = -1;
    if (const QStringList* known = knownSessionTables(activeConnection()))
        m_tableNames = *known;
    else
        tables = reads.add(tablesStatement());
    const int font = addFontRead(reads);
    reads.run();
    if (tables >= 0)
        readTableNames(reads, tables);
    else if (missesKeptTable(reads, {font}))
        refreshTableNames();
    if (font < 0 || !hasTable(QStringLiteral("SysFont")))
        return;
    if (reads.failed(font))
        reads.rethrow(font);
    applyFontRows(readFontRows(reads, font));
}

void TVqADOQuery::applyFontRows(const std::vector<FontRow>& rows)
{
    for (const FontRow& row : rows) {
        db::Field* field = findField(trimRight(row.name));
        if (!field)
            continue;
        const QString caption = trimRight(row.caption);
        // an empty caption shows the field name, as a field without a label does
        field->setDisplayLabel(caption.isEmpty() ? field->fieldName() : caption);
        if (row.width != 0)
            field->setDisplayWidth(row.width);
        if (row.hasMask) {
            const QString mask = row.mask.trimmed();
            if (!mask.isEmpty())
                field->setEditMask(mask);
        }
        field->setVisible(!isHiddenFlag(row.visible));
    }
}

// --- record steps

db::Field* TVqADOQuery::maxField() const
{
    return m_maxField.isEmpty() ? nullptr : findField(m_maxField);
}

void TVqADOQuery::doOnNewRecord()
{
    if (db::DataSource* master = dataSource()) {
        db::DataSet* masterSet = master->dataSet();
        if (masterSet && (masterSet->state() == db::DataSetState::Edit || masterSet->state() == db::DataSetState::Insert))
            masterSet->post();
    }
    for (int i = 0; i < fieldCount(); ++i)
        field(i)->setReadOnly(false);
    db::Query::doOnNewRecord();
    if (db::Field* number = maxField())
        number->setAsString(QString::number(recordCount() + 1));
}

void TVqADOQuery::doAfterDelete()
{
    db::Query::doAfterDelete();
    db::Field* number = maxField();
    if (!number || isEmpty())
        return;
    const db::Bookmark current = bookmark();
    // a line number shown read-only is still the query's to rewrite
    const bool readOnly = number->isReadOnly();
    number->setReadOnly(false);
    try {
        ControlsGuard guard(*this);
        while (!eof()) {
            const QString text = QString::number(recNo());
            if (number->isNull() || number->asString() != text) {
                edit();
                number->setAsString(text);
                post();
            }
            next();
        }
    } catch (...) {
        number->setReadOnly(readOnly);
        throw;
    }
    number->setReadOnly(readOnly);
    gotoBookmark(current);
}

void TVqADOQuery::RenumberMaxField()
{
    ControlsGuard guard(*this);
    const db::Bookmark before = bookmark();
    const int beforeRecNo = recNo();
    close();
    open();
    db::Field* number = maxField();
    if (number) {
        const bool readOnly = number->isReadOnly();
        number->setReadOnly(false);
        try {
            first();
            while (!eof()) {
                const QString text = QString::number(recNo());
                if (number->isNull() || number->asString() != text) {
                    edit();
                    number->setAsString(text);
                    post();
                }
                next();
            }
            if (hasPendingChanges())
                updateBatch();
        } catch (...) {
            number->setReadOnly(readOnly);
            throw;
        }
        number->setReadOnly(readOnly);
    }
    // back to the record; when it is gone, to the one that took its place
    if (!(before.isValid() && gotoBookmark(before)) && beforeRecNo > 0 && !isEmpty())
        setRecNo(qMin(beforeRecNo, recordCount()));
}

QString TVqADOQuery::BuildDeleteSql()
{
    if (m_keyFields.isEmpty() || m_deleteTableName.isEmpty()) {
        ui::Prompts::showMessage(QStringLiteral("Delete Error:Form Parameters Is Error Pls Back-Check......"));
        return {};
    }
    QString keys = m_keyFields.trimmed();
    if (!keys.endsWith(QLatin1Char(',')))
        keys += QLatin1Char(',');
    QString condition;
    int start = 0;
    bool firstName = true;
    for (int comma = keys.indexOf(QLatin1Char(',')); comma >= 0; comma = keys.indexOf(QLatin1Char(','), start)) {
        const QString name = keys.mid(start, comma - start).trimmed();
        start = comma + 1;
        if (!firstName)
            condition += QLatin1String(" and ");
        condition += name + QLatin1String("=:") + name;
        firstName = false;
    }
    return QLatin1String("delete from ") + m_deleteTableName + QLatin1String(" where ") + condition;
}

int TVqADOQuery::DeleteByKeyFields()
{
    const QString statement = BuildDeleteSql();
    if (statement.isEmpty() || isEmpty())
        return 0;
    // the row on the server is the one read, whatever the user has typed since, and only while
    // it still holds what was read: a row another user changed or deleted since is a conflict
    QStringList keys;
    for (const QString& key : m_keyFields.split(QLatin1Char(',')))
        if (!key.trimmed().isEmpty())
            keys << key.trimmed();
    return db::BatchWriter::deleteRead(*this, m_deleteTableName.trimmed(), keys);
}
