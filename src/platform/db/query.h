#pragma once

#include "dataset.h"
#include "parameters.h"

#include <QString>

namespace db {

class DataSource;
class LiveRows;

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

    // With a delay, a move of the master to another record made while a user browses (inside a
    // BrowsingScope) reopens this query only when the master has stayed on one record for that
    // many milliseconds (a single-shot timer restarted by every move), so scrolling through a
    // master list reopens a detail once, where the movement stops. Moves made by code outside
    // any scope, and other changes of the master (opened, closed, refreshed, posted), are
    // followed at once, as without a delay. 0, the default: every move at once. The timer needs
    // the Qt event loop; without an application object moves are followed at once.
    void setFollowDelay(int milliseconds);
    int followDelay() const;
    // true while a move of the master waits for its timer
    bool isFollowPending() const;
    // Follows a waiting move of the master now; true when there was one.
    bool followMasterNow();
    // Follows every waiting move now: whatever reads a detail right after a move (a save, a
    // print, an action) calls this first.
    static void followAllMastersNow();

    // Marks the moves made while it lives as a user's browsing (the grid's keys and clicks, the
    // navigation buttons), the moves a follow delay applies to. Scopes nest.
    class BrowsingScope {
    public:
        BrowsingScope();
        ~BrowsingScope();
        BrowsingScope(const BrowsingScope&) = delete;
        BrowsingScope& operator=(const BrowsingScope&) = delete;
        static bool active();
    };

    // Runs while this query is open and its master is about to leave its record (a move, an
    // insert, a delete, its close): the reopen that follows would drop what this query holds,
    // so a handler may save or drop it first, or throw to keep the master where it is.
    Event beforeMasterLeave;

    // A live list follows the server's changes to the tables it shows while it is open (see
    // LiveRows): rows inserted, changed and deleted by anyone show within moments, the cursor
    // and every pending edit kept. Off by default; takes effect at once (at the next open for the
    // tables to listen to).
    void setLive(bool on);
    bool isLive() const;
    LiveRows* live() const; // nullptr while not live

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
