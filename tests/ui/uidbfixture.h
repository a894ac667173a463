/*
 * Gives each test fresh data, a connection, a query and a form to put controls on. The constructor
 * fills the table, opens the connection and ties the query to the form through the data source. It
 * neither opens the query nor shows the form; showForm() does the latter when a test calls it.
 */
#pragma once

#include "connection.h"
#include "dataset.h"
#include "field.h"
#include "query.h"
#include "scriptedprompts.h"
#include "tdatasource.h"
#include "testdatabase.h"
#include "tform.h"
#include "uievents.h"

#include <QTest>
#include <gtest/gtest.h>

#include <memory>

// A database of its own with a small table of items, a batch-optimistic query over it, a data
// source and a shown, active form to put controls on; message boxes go to scripted prompts.
class UiDbFixture : public ::testing::Test {
protected:
    UiDbFixture()
        : database(support::TestDatabase::Empty)
    {
        // The insert names no columns, so its values must follow the column order of the table.
        database.exec("create table item (id int primary key, name varchar(20) not null, qty int, note text, "
                      "active boolean, pic bytea);"
                      "insert into item values (1, 'bolt', 5, 'steel', true, null), (2, 'nut', 12, null, false, null), "
                      "(3, 'washer', 30, 'zinc', null, null), (4, 'screw', 7, 'long', true, null)");
        connection.setConnectionString(QString::fromStdString(database.adoConnectionString()));
        connection.open();
        query = makeQuery(QStringLiteral("select id, name, qty, note, active, pic from item order by id"));
        source = new TDataSource(&form, query.get());
        form.resize(800, 600);
    }

    std::unique_ptr<db::Query> makeQuery(const QString& sql)
    {
        auto q = std::make_unique<db::Query>(&connection);
        q->setLockType(db::LockType::BatchOptimistic);
        q->setSql(sql);
        return q;
    }

    // ASSERT_TRUE returns from this function only, so the calling test runs on after a failure.
    void showForm()
    {
        form.show();
        form.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    }

    std::string scalar(const std::string& sql) { return database.scalar(sql); }
    db::Field* field(const char* name) { return query->fieldByName(QString::fromLatin1(name)); }

    // Members are destroyed in reverse order: the form goes before the query, the query before its
    // connection and database, and prompts last.
    support::ScriptedPrompts prompts;
    support::TestDatabase database;
    db::Connection connection;
    std::unique_ptr<db::Query> query;
    TForm form;
    TDataSource* source = nullptr;
};
