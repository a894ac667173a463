#pragma once

#include "query.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace db {
class Connection;
class Error;
class Field;
class Parameters;
class ReadAhead;
class ReadPipeline;
}

// The data set of every data window: a command-text query that
//  - before each open swaps in the user's default statement (SysDefSql, created when the
//    database lacks it) and adds the user's computed columns (SysCustDefineField);
//  - after each open gives its fields captions, widths, edit masks and visibility from SysFont
//    in the current language, and keeps the SysFont read-only flags in a list that the grid and
//    the record panel apply (the fields themselves stay writable);
//  - cuts its command text into head, where, group and order clauses for windows that rebuild
//    statements;
//  - keeps an optional running line number in one column (MaxField) and deletes the current
//    record on the server by its key columns.
//
// Both a QObject (its objectName is the component name windows look for, kept equal to the
// data set's name) and a db::Query (command text = sql()).
//
// The SysFont statements take the form and table keys as parameters. Computed columns are
// stored as "alias=expression" and enter the select list as "expression AS alias".
//
// An open costs two server round trips: every repository read of the open (the tables present,
// the read-only flags, the default statement, the computed columns and the captions) goes in one
// pipeline, then the statement runs; one when its window read them ahead with its own reads
// (ReadOpenAhead). Nothing of the repository is kept between opens, so what any client saved
// shows at the next open. A companion (the lines of a document, opened again within each open
// of its header) has its repository reads sent in the same pipeline. The controls see an open
// once, its captions applied.
class TVqADOQuery : public QObject, public db::Query {
    Q_OBJECT
    Q_PROPERTY(bool ShowProgressbar READ ShowProgressbar WRITE SetShowProgressbar)
    Q_PROPERTY(QString FielterText READ FielterText WRITE SetFielterText)
    Q_PROPERTY(QString MaxField READ MaxField WRITE SetMaxField)
    Q_PROPERTY(QString FontName READ FontName WRITE SetFontName)
    Q_PROPERTY(QString SqlId READ SqlId WRITE SetSqlId)
    Q_PROPERTY(QString BeWhere READ BeWhere WRITE SetBeWhere)
    Q_PROPERTY(QString DefWhere READ DefWhere WRITE SetDefWhere)
    Q_PROPERTY(QString ImageField READ ImageField WRITE SetImageField)
    Q_PROPERTY(QString TableName READ TableName WRITE SetTableName)
    Q_PROPERTY(QString UserName READ UserName WRITE SetUserName)
    Q_PROPERTY(QString NewFielterText READ NewFielterText WRITE SetNewFielterText)
    Q_PROPERTY(bool IsNotDef READ IsNotDef WRITE SetIsNotDef)
    Q_PROPERTY(QString Language READ Language WRITE SetLanguage)
    Q_PROPERTY(QString DateTimeMaster READ DateTimeMaster WRITE SetDateTimeMaster)
    Q_PROPERTY(QString dateMaster READ dateMaster WRITE SetdateMaster)
    Q_PROPERTY(QString timeMaster READ timeMaster WRITE SettimeMaster)
    Q_PROPERTY(QObject* DataBase READ DataBase WRITE SetDataBase)
    Q_PROPERTY(QString keyFields READ keyFields WRITE SetkeyFields)
    Q_PROPERTY(QString deleteTableName READ deleteTableName WRITE SetdeleteTableName)
    Q_PROPERTY(QString LinkSql READ LinkSql WRITE SetLinkSql)
    Q_PROPERTY(QString ExcelName READ ExcelName WRITE SetExcelName)

public:
    explicit TVqADOQuery(QObject* owner = nullptr, db::Connection* connection = nullptr);
    ~TVqADOQuery() override;

    // --- properties
    bool ShowProgressbar() const { return m_showProgressbar; } // stored only
    void SetShowProgressbar(bool value) { m_showProgressbar = value; }
    const QString& FielterText() const { return m_fielterText; }
    void SetFielterText(const QString& value) { m_fielterText = value; }
    const QString& MaxField() const { return m_maxField; }
    void SetMaxField(const QString& value) { m_maxField = value; }
    const QString& FontName() const { return m_fontName; }
    void SetFontName(const QString& value) { m_fontName = value; }
    const QString& SqlId() const { return m_sqlId; }
    void SetSqlId(const QString& value) { m_sqlId = value; }
    const QString& BeWhere() const { return m_beWhere; }
    void SetBeWhere(const QString& value) { m_beWhere = value; }
    const QString& DefWhere() const { return m_defWhere; }
    void SetDefWhere(const QString& value) { m_defWhere = value; }
    const QString& ImageField() const { return m_imageField; }
    void SetImageField(const QString& value) { m_imageField = value; }
    const QString& TableName() const { return m_tableName; }
    void SetTableName(const QString& value) { m_tableName = value; }
    const QString& UserName() const { return m_userName; }
    void SetUserName(const QString& value) { m_userName = value; }
    const QString& NewFielterText() const { return m_newFielterText; }
    void SetNewFielterText(const QString& value) { m_newFielterText = value; }
    bool IsNotDef() const { return m_isNotDef; }
    void SetIsNotDef(bool value) { m_isNotDef = value; }
    const QString& Language() const { return m_language; }
    void SetLanguage(const QString& value) { m_language = value; }
    const QString& DateTimeMaster() const { return m_dateTimeMaster; }
    void SetDateTimeMaster(const QString& value) { m_dateTimeMaster = value; }
    const QString& dateMaster() const { return m_dateMaster; }
    void SetdateMaster(const QString& value) { m_dateMaster = value; }
    const QString& timeMaster() const { return m_timeMaster; }
    void SettimeMaster(const QString& value) { m_timeMaster = value; }
    QObject* DataBase() const { return m_dataBase; } // stored only, not owned
    void SetDataBase(QObject* value) { m_dataBase = value; }
    const QString& keyFields() const { return m_keyFields; }
    void SetkeyFields(const QString& value) { m_keyFields = value; }
    const QString& deleteTableName() const { return m_deleteTableName; }
    void SetdeleteTableName(const QString& value) { m_deleteTableName = value; }
    const QString& LinkSql() const { return m_linkSql; }
    void SetLinkSql(const QString& value) { m_linkSql = value; }
    const QString& ExcelName() const { return m_excelName; }
    void SetExcelName(const QString& value) { m_excelName = value; }
    // the user under which the filter builder and the custom-field editor save rows
    // Opened again at every move of a master (the lines of a document): fetched whole, never in
    // chunks. Lists that follow a data source through dataSource() are so without it.
    bool FollowsMaster() const { return m_followsMaster; }
    void SetFollowsMaster(bool value) { m_followsMaster = value; }
    const QString& CurUser() const { return m_curUser; }
    void SetCurUser(const QString& value) { m_curUser = value; }
    // A query opened within this one's open (from its after-open event: the lines of a
    // document follow its header): its repository reads go to the server in this query's
    // pipeline, and its open within this one's takes them from there. Not owned.
    void AddCompanion(TVqADOQuery* query) { m_companions << QPointer<TVqADOQuery>(query); }

    // The command text, as the windows call it.
    const QString& CommandText() const { return sql(); }
    void SetCommandText(const QString& text) { setSql(text); }

    // When the query has no connection, one made on this text is used (owned by the query).
    const QString& ConnectionString() const { return m_connectionString; }
    void SetConnectionString(const QString& text);

    // --- clause operations on the command text (lower-cased; the text is expected to end with
    // a line break, whose characters are what the cuts drop)
    QString GetHeadClause() const;
    QString GetWhereClause() const;
    QString GetGroupClause() const;
    QString GetOrderClause() const;

    // --- text operations on a given statement (letter case kept)
    static QString GetSelectList(const QString& statement);
    static QString GetFromPart(const QString& statement);
    // The statement an open runs for computed columns: "Select " + the select list of base + ","
    // + the items (each "alias=expression") + " " + the from part of base.
    static QString StatementWithCustomFields(const QString& base, const QStringList& items);
    // "alias=expression" (as stored) -> "expression AS alias"; an item without "=" unchanged
    static QString CustomSelectItem(const QString& aliasEqualsExpression);

    // --- record operations
    // "delete from <deleteTableName> where k1=:k1 and k2=:k2"; empty (after the message) when
    // the key fields or the table are missing
    QString BuildDeleteSql();
    // Deletes the current record's row on the server by its key columns (the values as read
    // from the server), only while the columns of the delete table read into the record still
    // hold what was read; otherwise (changed or deleted by another user since) db::ConflictError
    // and nothing is deleted. The local record stays; returns the rows deleted.
    int DeleteByKeyFields();
    void RenumberMaxField();
    // Captions, widths, masks and visibility from SysFont (run after every open).
    void ApplyFieldSettings();

    // --- lists
    // "fieldname=readonly" lines of this query's SysFont rows (rebuilt at every open)
    const QStringList& ReadOnlyList() const { return m_readOnlyList; }
    // the SysFont read-only value of a field (names compare without regard to case)
    QString ReadOnlyValue(const QString& fieldName) const;
    bool IsReadOnlyField(const QString& fieldName) const { return ReadOnlyValue(fieldName) == QLatin1String("Y"); }
    // the computed-column items "alias=expression" added at the last open
    const QStringList& CustomFieldList() const { return m_customFieldList; }
    QStringList CustomFieldNames() const;

    // Adds the repository reads of the next open to a scope that the caller runs before it, with
    // the reads of its window, so that the open sends only its statement. Given before the list's
    // sqlid is known (it may come from the same scope), the scope reads the default statements and
    // computed columns of all the user's lists, and the open takes its own among them. Needs the
    // form, table and user names of the open (without a user, no user's rows are read); an open
    // that differs reads for itself.
    void ReadOpenAhead(db::ReadAhead& ahead);

    // The statements of the open steps.
    static QString SysDefSqlCreateStatement();
    static QString FontStatement(const QString& language, bool withFormName);

protected:
    PGresult* fetchResult() override;
    void doBeforeOpen() override;
    void doAfterOpen() override;
    void doAfterClose() override;
    void doOnNewRecord() override;
    void doAfterDelete() override;

private:
    // a SysFont row as the caption step applies it
    struct FontRow {
        QString name;
        QString caption;
        QString visible;
        int width = 0;
        bool hasMask = false;
        QString mask;
    };

    // the indexes of the open's repository reads in the pipeline (-1: not read); ofAllLists:
    // the default statements and computed columns were read for all the user's lists
    struct OpenReads {
        int tables = -1, readOnly = -1, defSql = -1, custom = -1, font = -1;
        bool ofAllLists = false;
    };
    // what a master's open read for this query's open within it
    struct CompanionReads {
        std::shared_ptr<const db::ReadPipeline> reads;
        OpenReads at;
        QPointer<TVqADOQuery> master;
        QStringList keys;
    };
    void applyOpenReads(const db::ReadPipeline& reads, const OpenReads& at);
    QStringList openReadKeys() const;
    bool readsOfAllLists();

    db::Connection* activeConnection();
    bool hasTable(const QString& name) const;
    void refreshTableNames();
    void readTableNames(const db::ReadPipeline& reads, int index);
    void LoadReadOnlyList(const db::ReadPipeline& reads, int index);
    void CreateSysDefSqlWhenMissing();
    // the repository reads of an open, added to a db::ReadPipeline or a db::ReadAhead
    template <class Reads>
    OpenReads addOpenReads(Reads& reads, bool ofAllLists);
    static QString defaultSqlStatement(bool ofAllLists);
    static QString customFieldsStatement(bool ofAllLists);
    db::Parameters userKeys(bool ofAllLists) const;
    bool isOwnSqlId(const QString& rowValue, bool integerColumn) const;
    void ApplyDefaultSql(const db::ReadPipeline& reads, int index, bool ofAllLists);
    void ApplyCustomFields(const db::ReadPipeline& reads, int index, bool ofAllLists);
    void ReadLanguageValue();
    template <class Reads>
    int addFontRead(Reads& reads) const;
    static std::vector<FontRow> readFontRows(const db::ReadPipeline& reads, int index);
    void applyFontRows(const std::vector<FontRow>& rows);
    db::Field* maxField() const;
    // controls held from the end of doBeforeOpen until the captions are applied
    void holdControls();
    void releaseControls();

    bool m_showProgressbar = false;
    QString m_fielterText;
    QString m_maxField;
    QString m_fontName;
    QString m_sqlId;
    QString m_beWhere;
    QString m_defWhere;
    QString m_imageField;
    QString m_tableName;
    QString m_userName;
    QString m_newFielterText;
    bool m_isNotDef = false;
    QString m_language;
    QString m_dateTimeMaster;
    QString m_dateMaster;
    QString m_timeMaster;
    QObject* m_dataBase = nullptr;
    QString m_keyFields;
    QString m_deleteTableName;
    QString m_linkSql;
    QString m_excelName;
    QString m_curUser;
    bool m_followsMaster = false;
    bool m_holdingControls = false;
    QString m_connectionString;

    QList<QPointer<TVqADOQuery>> m_companions;
    std::optional<CompanionReads> m_companionReads;
    bool m_opening = false; // from the repository reads to the end of the after-open event

    std::unique_ptr<db::Connection> m_ownConnection;
    QStringList m_tableNames;
    QStringList m_readOnlyList;
    QStringList m_customFieldList;
    // the captions read with the open's other repository reads, applied after the open
    std::optional<std::vector<FontRow>> m_fontRows;
    std::exception_ptr m_fontError;
    // The user's own part of this open's statement (the default statement, or the computed
    // columns, which replace it), and the statement without it: what the open falls back to
    // when the server refuses the user's part.
    enum class UserPart { None, DefaultStatement, ComputedColumns };
    UserPart m_userPart = UserPart::None;
    QString m_withoutUserPart;
    // what the server refused at an earlier open, reported then: left out until it changes
    QString m_refusedDefaultSql;
    QString m_refusedCustomStatement;
    void reportRefusedPart(UserPart part, const db::Error& error);
};
