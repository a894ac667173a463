#pragma once

// What the benchmarks of the platform layers share: the 200,000-row table they measure on, the
// open of a data set over it, and the reporter that keeps each benchmark's time for the ratios
// printed at the end.

#include "collector.h"
#include "connection.h"
#include "query.h"
#include "testdatabase.h"

#include <benchmark/benchmark.h>

#include <QString>

#include <map>
#include <string>
#include <vector>

namespace bench {

constexpr int kRows = 200000;

// Table bench (id, code, name, qty, price, made, flag, note) of kRows rows (another name and
// count when given): code and name are citext through domains of 20 and 40 characters, note is
// null in every fifth row. The arithmetic is 64-bit, so any number of rows fits.
inline void createBenchTable(support::TestDatabase& database, int rows = kRows, const std::string& table = "bench")
{
    database.exec(
        "do $$ begin"
        " if not exists (select 1 from pg_type where typname = 'vc20') then"
        "  create domain vc20 as citext check (length(value) <= 20); end if;"
        " if not exists (select 1 from pg_type where typname = 'vc40') then"
        "  create domain vc40 as citext check (length(value) <= 40); end if;"
        " end $$;"
        "create table " + table + " (id int primary key, code vc20 not null, name vc40, qty int,"
        " price numeric(10,2), made date, flag boolean, note text);"
        "insert into " + table + " select i, 'C' || lpad(i::text, 7, '0'),"
        " initcap(substr(md5(i::text), 1, 6) || ' ' || substr(md5((i * 7)::text), 1, 8)),"
        " (i * 7919) % 1000, ((i * 31) % 100000) / 100.0, date '2020-01-01' + (i % 1500)::int,"
        " i % 3 = 0, case when i % 5 = 0 then null else 'note ' || i end"
        " from generate_series(1::bigint, " + std::to_string(rows) + "::bigint) i;"
        "analyze " + table);
}

// Opens the statement once, so the table's metadata (read once per connection) is not part of
// any measured open.
inline void warmUp(db::Connection& connection, const char* sql)
{
    db::Query warm(&connection);
    warm.setSql(QString::fromLatin1(sql));
    warm.open();
}

// open and close of a data set over the statement, the figure the other benchmarks compare with
inline void openAndClose(benchmark::State& state, db::Connection& connection, const char* sql)
{
    db::Query q(&connection);
    q.setSql(QString::fromLatin1(sql));
    for (auto _ : state) {
        q.open();
        benchmark::DoNotOptimize(q.recordCount());
        q.close();
    }
}

inline const char* verdict(bool ok)
{
    return ok ? "meets" : "MISSES";
}

} // namespace bench
