#include "query.h"

#include "connection.h"
#include "connectionaccess.h"
#include "datasource.h"
#include "error.h"
#include "field.h"

#include <libpq-fe.h>

namespace db {

struct Query::Private {
    QString sql;
    Parameters parameters;
    DataSource* master = nullptr;
    int listener = 0;
    int rowsAffected = 0;
    QVariantList masterValues; // the master values of the last opening
    bool following = false;
};

Query::Query(Connection* connection) : DataSet(connection), q(std::make_unique<Private>()) {}

Query::~Query()
{
    setDataSource(nullptr);
}

const QString& Query::sql() const
{
    return q->sql;
}

void Query::setSql(const QString& sql)
{
    close();
    q->sql = sql;
    q->parameters.parseSql(sql);
}

Parameters& Query::parameters()
{
    return q->parameters;
}

const Parameters& Query::parameters() const
{
    return q->parameters;
}

DataSource* Query::dataSource() const
{
    return q->master;
}

namespace {

QVariantList masterValuesOf(DataSource* master, const Parameters& parameters)
{
    QVariantList values;
    DataSet* ds = master ? master->dataSet() : nullptr;
    for (const Parameter& p : parameters) {
        const Field* f = ds && ds->isActive() ? ds->findField(p.name()) : nullptr;
        values << (f ? f->value() : QVariant());
    }
    return values;
}

} // namespace

void Query::setDataSource(DataSource* master)
{
    if (master == q->master)
        return;
    if (q->master)
        q->master->removeListener(q->listener);
    q->master = master;
    q->listener = 0;
    if (!master)
        return;
    DataSource::Listener l;
    // reopen when the values the parameters take from the master have changed
    auto follow = [this](bool always) {
        if (!isActive() || q->following)
            return;
        const QVariantList values = masterValuesOf(q->master, q->parameters);
        if (!always && values == q->masterValues)
            return;
        q->following = true;
        // the controls see the rows of the new master record once, not the closing, the
        // opening and each field setting of the open in turn
        disableControls();
        try {
            close();
            open();
        } catch (...) {
            enableControls();
            q->following = false;
            throw;
        }
        enableControls();
        q->following = false;
    };
    l.recordChanged = [this, follow](const Field* field) {
        if (!field || (q->parameters.find(field->fieldName()) != nullptr
                       && q->master->dataSet()->state() == DataSetState::Browse))
            follow(false);
    };
    l.dataSetChanged = [follow] { follow(false); };
    l.activeChanged = [follow] { follow(true); };
    l.stateChanged = [this, follow] {
        // a posted master record may carry new key values
        if (q->master->dataSet() && q->master->dataSet()->state() == DataSetState::Browse)
            follow(false);
    };
    l.destroyed = [this] {
        q->master = nullptr;
        q->listener = 0;
    };
    q->listener = master->addListener(l);
}

PGresult* Query::fetchResult()
{
    if (!connection())
        throw Error(QStringLiteral("The query has no connection"));
    if (q->sql.trimmed().isEmpty())
        throw Error(QStringLiteral("The query has no statement"));
    if (q->master) {
        DataSet* ds = q->master->dataSet();
        for (Parameter& p : q->parameters) {
            const Field* f = ds && ds->isActive() ? ds->findField(p.name()) : nullptr;
            if (f)
                p.setValue(f->value());
        }
    }
    q->masterValues = masterValuesOf(q->master, q->parameters);
    ResultPtr r = ConnectionAccess::execParsed(*connection(), q->sql, q->parameters);
    q->rowsAffected = QByteArray(PQcmdTuples(r.get())).toInt();
    return r.release();
}

int Query::execSql()
{
    close();
    if (!connection())
        throw Error(QStringLiteral("The query has no connection"));
    ResultPtr r = ConnectionAccess::execParsed(*connection(), q->sql, q->parameters);
    q->rowsAffected = QByteArray(PQcmdTuples(r.get())).toInt();
    return q->rowsAffected;
}

bool Query::openOrExecute()
{
    return openOrExecuteResult();
}

int Query::rowsAffected() const
{
    return q->rowsAffected;
}

} // namespace db
