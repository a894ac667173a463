#include "tvqadoquery.h"

#include "prompts.h"

#include "connection.h"
#include "datasource.h"
#include "error.h"
#include "field.h"
#include "registry.h"
#include "tableinfo.h"

#include <QRegularExpression>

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
    setAsyncFetch(true); // a list shows its first rows while the rest arrives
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
        select = QStringLiteral("Select FormName,TableName,FieldName,FieldName as FieldCaption,ReadOnly,Visible,VisibleWidth,EditMask From Sysfont ");
    else
        return {};
    const QString condition = withFormName
        ? QStringLiteral("where formname=:formname and tablename=:tablename")
        : QStringLiteral("where tablename=:tablename");
    return select + QLatin1Char(' ') + condition;
}

// --- open steps

void TVqADOQuery::refreshTableNames()
{
    db::Connection* conn = activeConnection();
    m_tableNames = conn ? conn->tableNames() : QStringList();
}

bool TVqADOQuery::hasTable(const QString& name) const
{
    return m_tableNames.contains(name, Qt::CaseInsensitive);
}

void TVqADOQuery::doBeforeOpen()
{
    db::Query::doBeforeOpen();
    m_readOnlyList.clear();
    m_customFieldList.clear();
    if (!activeConnection())
        return;
    refreshTableNames();
    LoadReadOnlyList();
    CreateSysDefSqlWhenMissing();
    ApplyDefaultSql();
    ApplyCustomFields();
}

void TVqADOQuery::LoadReadOnlyList()
{
    if (m_fontName.isEmpty() || m_tableName.isEmpty() || !hasTable(QStringLiteral("SysFont")))
        return;
    db::Query font(activeConnection());
    font.setSql(QStringLiteral("Select FieldName,ReadOnly From Sysfont ") + QLatin1Char(' ')
                + QStringLiteral("where formname=:formname and tablename=:tablename"));
    font.paramByName(QStringLiteral("formname")).setValue(m_fontName);
    font.paramByName(QStringLiteral("tablename")).setValue(m_tableName);
    font.open();
    db::Field* name = font.fieldByName(QStringLiteral("FieldName"));
    db::Field* readOnly = font.fieldByName(QStringLiteral("ReadOnly"));
    for (int row = 0; row < font.rowCount(); ++row) {
        if (font.isNull(row, readOnly->index()))
            continue;
        m_readOnlyList << font.value(row, name->index()).toString().trimmed() + QLatin1Char('=')
                + font.value(row, readOnly->index()).toString().trimmed();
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
}

void TVqADOQuery::ApplyDefaultSql()
{
    if (m_userName.isEmpty() || m_sqlId.isEmpty() || m_isNotDef)
        return;
    try {
        db::Query def(activeConnection());
        def.setSql(QStringLiteral("select * from SysDefSql where usercode=:usercode and sqlid=:sqlid"));
        def.paramByName(QStringLiteral("usercode")).setValue(m_userName.trimmed());
        def.paramByName(QStringLiteral("sqlid")).setValue(m_sqlId);
        activeConnection()->attempt([&] { def.open(); });
        if (def.isEmpty())
            return;
        m_defWhere = def.fieldByName(QStringLiteral("defsql"))->asString();
        m_newFielterText = def.fieldByName(QStringLiteral("deffielter"))->asString();
        setSql(m_defWhere);
    } catch (const db::Error&) {
        // the statement stays as it was
    }
}

void TVqADOQuery::ApplyCustomFields()
{
    if (m_userName.isEmpty() || m_sqlId.isEmpty())
        return;
    QStringList items;
    try {
        db::Query custom(activeConnection());
        custom.setSql(QStringLiteral("select * from SysCustDefineField where usercode=:usercode and sqlid=:sqlid order by id"));
        custom.paramByName(QStringLiteral("usercode")).setValue(m_userName.trimmed());
        custom.paramByName(QStringLiteral("sqlid")).setValue(m_sqlId);
        activeConnection()->attempt([&] { custom.open(); });
        const int column = custom.fieldByName(QStringLiteral("CustorEhStr"))->index();
        for (int row = 0; row < custom.rowCount(); ++row) {
            const QString item = custom.value(row, column).toString().trimmed();
            m_customFieldList << item;
            items << CustomSelectItem(item);
        }
    } catch (const db::Error&) {
        return;
    }
    if (items.isEmpty())
        return;
    setSql(QStringLiteral("Select ") + GetSelectList(m_beWhere) + QLatin1Char(',') + items.join(QLatin1Char(','))
           + QLatin1Char(' ') + GetFromPart(m_beWhere));
}

void TVqADOQuery::doAfterOpen()
{
    ReadLanguageValue();
    applyFieldSettings(false);
    db::Query::doAfterOpen();
}

void TVqADOQuery::ReadLanguageValue()
{
    core::Registry config(core::RegistryRoot::CurrentConfig);
    const std::optional<QString> value = config.value(kLanguageKey, QStringLiteral("Language"));
    // opening the key creates it; only a missing key costs the write
    if (!value && !config.keyExists(kLanguageKey))
        config.createKey(kLanguageKey);
    m_language = value && !value->isEmpty() ? *value : QStringLiteral("lgmudle");
}

void TVqADOQuery::ApplyFieldSettings()
{
    applyFieldSettings(true);
}

void TVqADOQuery::applyFieldSettings(bool listTables)
{
    if (!activeConnection() || !isActive())
        return;
    if (listTables)
        refreshTableNames();
    if (!hasTable(QStringLiteral("SysFont")))
        return;
    const QString statement = FontStatement(m_language, !m_fontName.isEmpty());
    if (statement.isEmpty())
        return;
    db::Query font(activeConnection());
    font.setSql(statement);
    if (!m_fontName.isEmpty())
        font.paramByName(QStringLiteral("formname")).setValue(m_fontName);
    font.paramByName(QStringLiteral("tablename")).setValue(m_tableName);
    if (!font.openOrExecute())
        return;
    const int nameCol = font.fieldByName(QStringLiteral("FieldName"))->index();
    const int captionCol = font.fieldByName(QStringLiteral("FieldCaption"))->index();
    const int visibleCol = font.fieldByName(QStringLiteral("Visible"))->index();
    const int widthCol = font.fieldByName(QStringLiteral("VisibleWidth"))->index();
    const int maskCol = font.fieldByName(QStringLiteral("EditMask"))->index();
    for (int row = 0; row < font.rowCount(); ++row) {
        db::Field* field = findField(trimRight(font.value(row, nameCol).toString()));
        if (!field)
            continue;
        const QString caption = trimRight(font.value(row, captionCol).toString());
        // an empty caption shows the field name, as a field without a label does
        field->setDisplayLabel(caption.isEmpty() ? field->fieldName() : caption);
        const int width = font.isNull(row, widthCol) ? 0 : font.value(row, widthCol).toInt();
        if (width != 0)
            field->setDisplayWidth(width);
        if (!font.isNull(row, maskCol)) {
            const QString mask = font.value(row, maskCol).toString().trimmed();
            if (!mask.isEmpty())
                field->setEditMask(mask);
        }
        field->setVisible(!isHiddenFlag(font.value(row, visibleCol).toString()));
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
    db::Query remove(activeConnection());
    remove.setSql(statement);
    for (db::Parameter& parameter : remove.parameters()) {
        db::Field* key = fieldByName(parameter.name());
        // the row on the server is the one read, whatever the user has typed since
        const QVariant value = key->oldValue();
        if (value.isNull())
            continue;
        parameter.setValue(value.toString().trimmed());
    }
    return remove.execSql();
}
