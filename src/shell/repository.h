#pragma once

#include <QString>

#include <memory>

namespace db {
class Connection;
class DataSet;
class Query;
class ReadAhead;
}

// Lookups of the repository tables that every window uses. All of them run on the system
// connection SysConnect of TSysDataModule unless a connection is given. Names of forms, roles
// and fields always travel as query parameters.

// The shared form-definition query: the rows of table form for one window, each with its sql
// text. Columns name, type, control, conid, sql, sqlid (form left-joined to sql, so a role
// without a text comes back with a null sql). nullptr before the first OpenFormDef.
db::Query* FormDefQuery();
// Builds FormDefQuery anew (the previous one is freed) for the name and type.
void OpenFormDef(const QString& name, const QString& type);
// Reopens FormDefQuery for the name alone (any type).
void OpenFormDefByName(const QString& name);
// The same reads named ahead (db::ReadAhead): OpenFormDef and OpenFormDefByName take their rows
// from the scope while it lives.
void ReadFormDefAhead(db::ReadAhead& ahead, const QString& name, const QString& type);
void ReadFormDefByNameAhead(db::ReadAhead& ahead, const QString& name);
// A new open query owned by the caller: control, conid, id, sql of the form's roles that have a
// text (form joined to sql).
std::unique_ptr<db::Query> NewFormControlQuery(const QString& name);

// In a form-definition query: the first row whose control is the given role (whole name, exact
// letter case: q_d and Q_d are different roles of one form); its conid, its sqlid as text, or its
// sql, trimmed. Empty when the role is missing (or its sqlid points to no sql row). The conid of
// the two-key lookup compares without regard to case, as field names do.
bool HasControlRow(const db::DataSet& query, const QString& control);
QString GetControlConid(const db::DataSet& query, const QString& control);
QString GetControlSqlId(const db::DataSet& query, const QString& control);
QString GetControlSql(const db::DataSet& query, const QString& control);
// The sql of the first row with both the role and the conid (the dbgd roles).
QString GetControlSql(const db::DataSet& query, const QString& control, const QString& conid);

// Closes the query, gives it the statement and opens it; an error while opening is swallowed
// (logged under erp.shell) and leaves the query closed.
void ReopenWithCommand(db::Query& dataset, const QString& sql);
// Runs one statement on the system connection.
void ExecSysSql(const QString& sql);

// The trimmed usercode of the logged-in user (Q_UserLib), empty before the login.
QString CurrentUserCode();

// Gives a query component (TVqADOQuery) the current user code and then the sqlid of the role
// in the form-definition query.
template <class VqQuery>
void BindUserSqlId(const db::DataSet& query, VqQuery& vqquery, const QString& control)
{
    vqquery.SetCurUser(CurrentUserCode());
    vqquery.SetSqlId(GetControlSqlId(query, control));
}

// The caption of one SysFont row in the current language, trimmed; empty without a row.
QString GetFieldCaption(const QString& formname, const QString& fieldname);
QString GetFieldCaption(db::Connection& connection, const QString& formname, const QString& fieldname);
// The captions of several (form name, field name) pairs, each as GetFieldCaption gives it, read
// in one server round trip.
QStringList GetFieldCaptions(const QList<QPair<QString, QString>>& keys);
QStringList GetFieldCaptions(db::Connection& connection, const QList<QPair<QString, QString>>& keys);
// The reads of GetFieldCaptions named ahead (db::ReadAhead).
void ReadFieldCaptionsAhead(db::ReadAhead& ahead, const QList<QPair<QString, QString>>& keys);

// Applies the SysFont rows of the form and of the query's main table (MainTableOfQuery) to the
// query's fields: display label, read-only ("Y"/"y") and visible (hidden for "Y"/"y"). A row
// naming a field the query lacks shows "字段名稱:" + name + "錯誤......" and the rest go on.
void ApplyFieldCaptions(db::Query& query, const QString& formname);
// The main table of the query's statement.
QString MainTableOfQuery(const db::Query& query);

// True when a right flag of a zquserline row grants: right-trimmed and lower-cased it is "y".
bool RightGranted(const QString& flag);
