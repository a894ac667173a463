#pragma once

#include "dataset.h"
#include "parameters.h"

#include <QString>

namespace db {

class DataSource;

// A DataSet whose rows come from an SQL statement (ADO's Query/DataSet with a command text).
//
// setSql() parses the :name references into parameters(). On open each parameter whose name
// (case-insensitive) is a field of the master data source's data set takes that field's current
// value; the others keep the value given. With a master, the query reopens whenever the master
// moves to another record, is refreshed or opens, and closes when the master closes.
class Query : public DataSet {
public:
    explicit Query(Connection* connection = nullptr);
    ~Query() override;

    const QString& sql() const;
    void setSql(const QString& sql); // closes an open query
    Parameters& parameters();
    const Parameters& parameters() const;
    Parameter& paramByName(const QString& name) { return parameters().byName(name); }

    DataSource* dataSource() const; // the master, not owned
    void setDataSource(DataSource* master);

    // Runs the statement as a command (ADO ExecSQL) and returns the rows affected.
    int execSql();
    // Opens the query when the statement returns rows; a statement that returns none has then
    // run exactly once and the query stays closed. Returns true when it opened.
    bool openOrExecute();
    int rowsAffected() const; // of the last execSql/openOrExecute

protected:
    PGresult* fetchResult() override;
    PGconn* sendForFetch() override;
    QString statementText() const override;

private:
    void takeMasterValues();
    struct Private;
    std::unique_ptr<Private> q;
};

} // namespace db
