#pragma once

#include "parameters.h"

#include <QString>

namespace db {

class Connection;

// A statement run for its effect (ADO's Command): :name parameters, execute() returns the rows
// affected.
class Command {
public:
    explicit Command(Connection* connection = nullptr, const QString& sql = {});

    Connection* connection() const { return m_connection; }
    void setConnection(Connection* connection) { m_connection = connection; } // not owned
    const QString& sql() const { return m_sql; }
    void setSql(const QString& sql);
    Parameters& parameters() { return m_parameters; }
    const Parameters& parameters() const { return m_parameters; }

    int execute();
    int rowsAffected() const { return m_rowsAffected; }

private:
    Connection* m_connection;
    QString m_sql;
    Parameters m_parameters;
    int m_rowsAffected = 0;
};

} // namespace db
