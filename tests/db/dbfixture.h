#pragma once

#include "connection.h"
#include "query.h"
#include "testdatabase.h"

#include <gtest/gtest.h>

#include <memory>

// A test database of its own (empty but for citext) and an open connection to it.
class DbFixture : public ::testing::Test {
protected:
    DbFixture() : database(support::TestDatabase::Empty)
    {
        connection.setConnectionString(QString::fromStdString(database.adoConnectionString()));
        connection.open();
    }

    void exec(const std::string& sql) { database.exec(sql); }
    std::string scalar(const std::string& sql) { return database.scalar(sql); }

    std::unique_ptr<db::Query> query(const QString& sql, db::LockType lock = db::LockType::BatchOptimistic)
    {
        auto q = std::make_unique<db::Query>(&connection);
        q->setLockType(lock);
        q->setSql(sql);
        return q;
    }

    // the values of one column in the data set's current order
    static QStringList column(db::DataSet& ds, const QString& name)
    {
        QStringList values;
        const int c = ds.fieldByName(name)->index();
        for (int row = 0; row < ds.rowCount(); ++row)
            values << (ds.isNull(row, c) ? QStringLiteral("<null>") : ds.value(row, c).toString());
        return values;
    }

    support::TestDatabase database;
    db::Connection connection;
};
