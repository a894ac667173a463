/*
 * Runs an SQL statement as a data set and reopens it when the values it takes from a master
 * change. Opening goes through sendForFetch, which sends a single select for row-by-row arrival,
 * or through fetchResult, which uses a result read ahead or executes the statement. Both first
 * call takeMasterValues, which fills the parameters and remembers the master's values. The
 * listener set up in setDataSource compares against those remembered values to decide on a reopen.
 * A delayed move sits in a list shared by the queries until its timer, followMasterNow or
 * followAllMastersNow settles it.
 */
#include "query.h"

#include "connection.h"
#include "connectionaccess.h"
#include "datasource.h"
#include "error.h"
#include "field.h"
#include "datasetprivate.h"
#include "liverows.h"
#include "parsedstatement.h"
#include "readpipeline.h"

#include <QCoreApplication>
#include <QTimer>

#include <libpq-fe.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace db {

struct Query::Private {
    QString sql;
    Parameters parameters;
    DataSource* master = nullptr;
    int listener = 0;
    int rowsAffected = 0;
    QVariantList masterValues; // the master values of the last opening
    // Set while follow closes and opens the query, so that notifications raised meanwhile do not
    // start a second reopen.
    bool following = false;
    int followDelay = 0;
    std::unique_ptr<QTimer> followTimer; // made at the first delayed move
    // Passing true reopens even when the master's values are unchanged.
    std::function<void(bool)> follow;
    std::unique_ptr<LiveRows> live;
};

namespace {

// the queries whose master moved and whose timer has not run yet (user-interface thread only)
std::vector<Query*>& waitingFollowers()
{
    static std::vector<Query*> queries;
    return queries;
}

int g_browsing = 0; // BrowsingScope depth

void stopWaiting(Query* query, QTimer* timer)
{
    if (timer)
        timer->stop();
    auto& waiting = waitingFollowers();
    // The list holds plain pointers, so a query must be removed from it before it is destroyed.
    waiting.erase(std::remove(waiting.begin(), waiting.end(), query), waiting.end());
}

} // namespace

Query::Query(Connection* connection) : DataSet(connection), q(std::make_unique<Private>()) {}

Query::~Query()
{
    setLive(false);
    // Takes out the listener, whose callbacks capture this query. It returns early when there is
    // no master, so the wait is ended separately below.
    setDataSource(nullptr);
    stopWaiting(this, q->followTimer.get());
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
        // A parameter without a matching field gives an invalid value, which keeps the list as
        // long as the parameters and lets two lists be compared position by position.
        values << (f ? f->value() : QVariant());
    }
    return values;
}

} // namespace

void Query::setDataSource(DataSource* master)
{
    if (master == q->master)
        return;
    stopWaiting(this, q->followTimer.get());
    if (q->master)
        q->master->removeListener(q->listener);
    q->master = master;
    q->listener = 0;
    q->follow = nullptr;
    if (!master)
        return;
    DataSource::Listener l;
    // reopen when the values the parameters take from the master have changed
    q->follow = [this](bool always) {
        // Ends any wait first, so a move followed here is not followed again when the timer would
        // have run out.
        stopWaiting(this, q->followTimer.get());
        if (!isActive() || q->following)
            return;
        const QVariantList values = masterValuesOf(q->master, q->parameters);
        if (!always && values == q->masterValues)
            return;
        q->following = true;
        // the controls see the rows of the new master record once, not the closing, the
        // opening and each field setting of the open in turn
        disableControls();
        // A failed open must still enable the controls and clear the flag; otherwise the controls
        // would stay disabled and later moves would be ignored.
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
    l.recordChanged = [this](const Field* field) {
        if (!field) {
            // the master moved (or its record was reloaded)
            if (q->followDelay > 0 && BrowsingScope::active() && QCoreApplication::instance() && isActive()) {
                if (!q->followTimer) {
                    q->followTimer = std::make_unique<QTimer>();
                    q->followTimer->setSingleShot(true);
                    QObject::connect(q->followTimer.get(), &QTimer::timeout, q->followTimer.get(), [this] {
                        if (q->follow)
                            q->follow(false);
                    });
                }
                // Starting a running timer restarts it: with a delay of 300 ms, moves at 0, 100
                // and 200 ms lead to one reopen at about 500 ms.
                q->followTimer->start(q->followDelay);
                auto& waiting = waitingFollowers();
                if (std::find(waiting.begin(), waiting.end(), this) == waiting.end())
                    waiting.push_back(this);
                return;
            }
            q->follow(false);
        } else if (q->parameters.find(field->fieldName()) != nullptr
                   && q->master->dataSet()->state() == DataSetState::Browse) {
            q->follow(false);
        }
    };
    l.leaving = [this] {
        if (isActive() && beforeMasterLeave)
            beforeMasterLeave(*this);
    };
    l.dataSetChanged = [this] { q->follow(false); };
    l.activeChanged = [this] { q->follow(true); };
    l.stateChanged = [this] {
        // a posted master record may carry new key values
        if (q->master->dataSet() && q->master->dataSet()->state() == DataSetState::Browse)
            q->follow(false);
    };
    l.destroyed = [this] {
        // Forgets the master without removeListener, since the source itself is going away.
        // Clearing follow also leaves a late timer call with nothing to do.
        stopWaiting(this, q->followTimer.get());
        q->master = nullptr;
        q->listener = 0;
        q->follow = nullptr;
    };
    q->listener = master->addListener(l);
}

void Query::setFollowDelay(int milliseconds)
{
    milliseconds = std::max(milliseconds, 0);
    if (q->followDelay == milliseconds)
        return;
    q->followDelay = milliseconds;
    // Without a delay no move may stay waiting, so one that was pending under the old delay is
    // followed now.
    if (milliseconds == 0)
        followMasterNow();
}

int Query::followDelay() const
{
    return q->followDelay;
}

bool Query::isFollowPending() const
{
    return q->followTimer && q->followTimer->isActive();
}

bool Query::followMasterNow()
{
    if (!isFollowPending())
        return false;
    // True reports that a move was waiting, not that the query reopened: follow does nothing more
    // than end the wait when the values are equal.
    if (q->follow)
        q->follow(false);
    else
        stopWaiting(this, q->followTimer.get());
    return true;
}

Query::BrowsingScope::BrowsingScope()
{
    // A depth rather than a flag, so the end of an inner scope does not end the outer one.
    ++g_browsing;
}

Query::BrowsingScope::~BrowsingScope()
{
    --g_browsing;
}

bool Query::BrowsingScope::active()
{
    return g_browsing > 0;
}

void Query::followAllMastersNow()
{
    // following one may open another's master and so start or settle its wait
    while (!waitingFollowers().empty()) {
        // Takes the front entry afresh each time, because following a query changes the list and
        // would invalidate an iterator.
        Query* query = waitingFollowers().front();
        // An entry whose timer is not running is removed here, or the loop would meet it again
        // forever.
        if (!query->followMasterNow())
            stopWaiting(query, query->q->followTimer.get());
    }
}

void Query::takeMasterValues()
{
    if (!connection())
        throw Error(QStringLiteral("The query has no connection"));
    if (q->sql.trimmed().isEmpty())
        throw Error(QStringLiteral("The query has no statement"));
    if (q->master) {
        DataSet* ds = q->master->dataSet();
        for (Parameter& p : q->parameters) {
            // Only parameters that match a field of an open master are overwritten; the others
            // keep the value set by the caller.
            const Field* f = ds && ds->isActive() ? ds->findField(p.name()) : nullptr;
            if (f)
                p.setValue(f->value());
        }
    }
    // This is the baseline for the next comparison in follow, so it must be taken at each opening.
    q->masterValues = masterValuesOf(q->master, q->parameters);
}

PGresult* Query::fetchResult()
{
    // Must come before the read-ahead lookup, which matches on the parameter values as well as the
    // text.
    takeMasterValues();
    // read ahead by the work this open is part of: no round trip
    ResultPtr r = ReadAhead::take(*connection(), q->sql, q->parameters);
    if (!r)
        r = ConnectionAccess::execParsed(*connection(), q->sql, q->parameters);
    // The count comes as text; a command that reports none gives 0.
    q->rowsAffected = QByteArray(PQcmdTuples(r.get())).toInt();
    // Ownership of the raw result passes to the caller.
    return r.release();
}

namespace {

// One select statement (what a row set comes from, and what a cancel cannot leave half done):
// begins with "select" after blanks, comments and parentheses, and holds no ";" but at its end.
bool fetchableInChunks(const QString& sql)
{
    int i = 0;
    const int n = int(sql.size());
    while (i < n) {
        const QChar c = sql.at(i);
        if (c.isSpace() || c == QLatin1Char('(')) {
            ++i;
        } else if (sql.mid(i, 2) == QLatin1String("--")) {
            while (i < n && sql.at(i) != QLatin1Char('\n'))
                ++i;
        } else if (sql.mid(i, 2) == QLatin1String("/*")) {
            const int end = sql.indexOf(QLatin1String("*/"), i + 2);
            if (end < 0)
                return false;
            i = end + 2;
        } else {
            break;
        }
    }
    if (sql.mid(i, 6).compare(QLatin1String("select"), Qt::CaseInsensitive) != 0)
        return false;
    // The keyword must end here, so a word such as "selection" does not qualify.
    if (i + 6 < n && (sql.at(i + 6).isLetterOrNumber() || sql.at(i + 6) == QLatin1Char('_')))
        return false;
    // Leaves trailing blanks and semicolons out: "select 1 ;" has end 8 and its semicolon at 9, so
    // it passes, while "select 1; delete from t" has one at 8, before end 23, and fails. A
    // semicolon inside a literal counts too, which merely rules out fetching in chunks.
    int end = n;
    while (end > i && (sql.at(end - 1).isSpace() || sql.at(end - 1) == QLatin1Char(';')))
        --end;
    return sql.indexOf(QLatin1Char(';'), i) < 0 || sql.indexOf(QLatin1Char(';'), i) >= end;
}

} // namespace

PGconn* Query::sendForFetch()
{
    // Null means that nothing was sent, and it is returned here before any parameter is touched.
    if (!fetchableInChunks(q->sql))
        return nullptr;
    takeMasterValues();
    if (ReadAhead::holds(*connection(), q->sql, q->parameters))
        return nullptr; // its rows are here already (fetchResult)
    // the rows' metadata must not need the connection while they arrive
    ConnectionAccess::loadColumnWidths(*connection());
    // The text and the names must come from the same parse, since the first name belongs to $1.
    const ParsedStatement parsed = ParsedStatement::parse(q->sql);
    q->rowsAffected = 0;
    return ConnectionAccess::sendSingleRow(*connection(), parsed.sql().toUtf8(),
                                           ConnectionAccess::bind(parsed.names(), q->parameters), q->sql);
}

QString Query::statementText() const
{
    return q->sql;
}

void Query::setLive(bool on)
{
    if (on == bool(q->live))
        return;
    DataSet::Private& data = DataSetAccess::of(static_cast<DataSet&>(*this));
    if (on) {
        q->live = std::make_unique<LiveRows>(*this);
        data.live = q->live.get();
        // A query that is already open has passed its opening, so the new live list is told of it
        // here.
        if (isActive())
            q->live->opened();
    } else {
        // The data set holds only a plain pointer to the live list, so it is cleared before the
        // object is destroyed.
        data.live = nullptr;
        q->live.reset();
        if (data.behind) {
            data.behind = false;
            data.notifyBehind();
        }
    }
}

bool Query::isLive() const
{
    return bool(q->live);
}

LiveRows* Query::live() const
{
    return q->live.get();
}

int Query::execSql()
{
    close();
    if (!connection())
        throw Error(QStringLiteral("The query has no connection"));
    // Uses the parameters as they are set: unlike an opening, it takes no values from the master
    // and never uses a result read ahead, so the command does run.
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
