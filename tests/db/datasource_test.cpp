/*
 * Checks what a DataSource passes on from a Query to its listener. In the first test the callbacks
 * write to one shared list, so the order of the notices is compared as well as their presence, and
 * the list is cleared between the steps. The second test destroys the query before the source that
 * was built on it.
 */
#include "dbfixture.h"

#include "datasource.h"

using namespace db;

class DbDataSource : public DbFixture {};

TEST_F(DbDataSource, TellsItsListenersWhatHappened)
{
    exec("create table t (id int primary key, name text); insert into t values (1, 'a'), (2, 'b'), (3, 'c')");
    auto q = query(QStringLiteral("select * from t order by id"));
    DataSource source(q.get());
    QStringList events;
    DataSource::Listener l;
    l.activeChanged = [&] { events << QStringLiteral("active"); };
    l.stateChanged = [&] { events << QStringLiteral("state"); };
    l.recordChanged = [&](const Field* f) {
        events << (f ? QStringLiteral("field:") + f->fieldName() : QStringLiteral("record"));
    };
    l.dataSetChanged = [&] { events << QStringLiteral("dataset"); };
    QString pendingText; // what a control would hold while the user types
    // Called during post() while the edit is still open: "update" is followed by "field:name" in
    // the expected list, and the typed text is part of what gets posted.
    l.updateData = [&] {
        events << QStringLiteral("update");
        if (!pendingText.isEmpty())
            source.dataSet()->fieldByName(QStringLiteral("name"))->setValue(pendingText);
    };
    // The callbacks hold references to locals of this test; the id is what takes them off the
    // source again further down.
    const int id = source.addListener(l);

    q->open();
    q->next();
    q->edit();
    pendingText = QStringLiteral("typed");
    q->post();
    EXPECT_EQ(q->fieldByName(QStringLiteral("name"))->asString(), QStringLiteral("typed"));
    pendingText.clear();
    q->setSort(QStringLiteral("name desc"));
    EXPECT_EQ(events, QStringList({"active", "record", "state", "update", "field:name", "state", "record",
                                   "dataset"}));
    events.clear();

    // disabled controls hear nothing until enabled, then one refresh
    q->disableControls();
    q->first();
    q->last();
    q->setFilter(QStringLiteral("id > 1"));
    q->setFiltered(true);
    EXPECT_TRUE(events.isEmpty());
    q->enableControls();
    EXPECT_EQ(events, QStringList({"active", "dataset"}));
    events.clear();

    // a data source that is not enabled sends nothing
    source.setEnabled(false);
    EXPECT_EQ(source.state(), DataSetState::Inactive);
    // Drops whatever the switch itself sent, so the check below concerns next() alone.
    events.clear();
    q->next();
    EXPECT_TRUE(events.isEmpty());
    source.setEnabled(true);
    EXPECT_EQ(source.state(), DataSetState::Browse);

    source.removeListener(id);
    events.clear();
    q->close();
    EXPECT_TRUE(events.isEmpty());
}

TEST_F(DbDataSource, SurvivesItsDataSetAndTellsWhenItGoes)
{
    // Declared before the source, so it outlives the callback that writes to it.
    bool gone = false;
    auto q = std::make_unique<Query>(&connection);
    auto source = std::make_unique<DataSource>(q.get());
    DataSource::Listener l;
    l.destroyed = [&] { gone = true; };
    source->addListener(l);
    q.reset();
    EXPECT_EQ(source->dataSet(), nullptr);
    EXPECT_EQ(source->state(), DataSetState::Inactive);
    source.reset();
    EXPECT_TRUE(gone);
}
