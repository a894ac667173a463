#pragma once

#include "dataset.h"
#include "parameters.h"

#include <QString>

namespace db {

// A stored procedure (ADO's StoredProc) on a PostgreSQL function or procedure.
//
// refreshParameters() reads the arguments from the server's catalog (pg_proc): "@RETURN_VALUE"
// first (the function's result; for a function returning a set or a row type it stays null),
// then "@name" for every argument in server order with its type and direction (IN, OUT, INOUT).
// Values may be given as text and are converted to the parameter's type. execProc() runs the
// procedure and fills the output parameters and the return value; open() runs a set-returning
// function and shows its rows. An unknown procedure raises db::Error "Procedure 'x' does not
// exist". Names ignore case, as the original server's did.
class StoredProc : public DataSet {
public:
    explicit StoredProc(Connection* connection = nullptr);
    ~StoredProc() override;

    const QString& procedureName() const { return m_procedureName; }
    void setProcedureName(const QString& name); // closes; parameters are read again on use
    Parameters& parameters();
    const Parameters& parameters() const { return m_parameters; }
    Parameter& paramByName(const QString& name);

    void refreshParameters();
    void execProc();

protected:
    PGresult* fetchResult() override;

private:
    void ensureParameters();
    QString callText(bool forRows, QList<int>* inputs) const;

    QString m_procedureName;
    Parameters m_parameters;
    bool m_parametersRead = false;
    bool m_isProcedure = false; // CALL rather than SELECT
    bool m_returnsSet = false;
    bool m_returnsRecord = false;
    QString m_qualifiedName;
};

} // namespace db
