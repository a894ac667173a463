// Re-granting after a rights change. One clerk's right changed in the rights window is followed
// by the grants of the users that the change touches, and only by the grants that differ; the
// way it was done before (every user's login: every table revoked, then granted again) is
// loaded into the same database as the baseline. Both run in transactions rolled back, so every
// iteration finds the same rights. Prints the ratio before / after for kUsers users.

#include "benchsetup.h"

#include "tempdirs.h"
#include "testdatabase.h"

#include "connection.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

namespace {

// The setup adds kUsers - 3 = 57 clerks, rb1 to rb57, and counts on three users already being in
// the database. The figure is also printed in the result.
constexpr int kUsers = 60;

// the synchronisation of every login as the rights layer did it before
const char* kBefore = R"SQL(
create function bench_old_sync_user(code text) returns void
    language plpgsql security definer set search_path = public, pg_temp as $$
declare
    r text := erp_user_role(code);
    t record;
    cols text;
begin
    if r is null then
        return;
    end if;
    if not exists (select 1 from pg_roles where rolname = r) then
        execute format('create role %I login', r);
    end if;
    for t in select g, g = 'clerks'
                        or exists (select 1 from SysUserGroup s where lower(trim(s.usercode)::text) = lower(trim(code))
                                                                  and s.groupname = g) as member,
                    exists (select 1 from pg_auth_members m
                             where m.roleid = (select oid from pg_roles where rolname = erp_group_role(g))
                               and m.member = (select oid from pg_roles where rolname = r)) as now
               from unnest(array['clerks', 'implementers', 'administrators']) g loop
        if t.member and not t.now then
            execute format('grant %I to %I', erp_group_role(t.g), r);
        elsif t.now and not t.member then
            execute format('revoke %I from %I', erp_group_role(t.g), r);
        end if;
    end loop;

    for t in select c.relname::text as tab from pg_class c
              where c.relnamespace = 'public'::regnamespace and c.relkind in ('r', 'p')
                and c.relname not in (select erp_protected_tables())
    loop
        execute format('revoke insert, update, delete on %I from %I', t.tab, r);
    end loop;

    for t in
        with rights as (
            select ft.tablename, ft.detail,
                   coalesce(lower(rtrim(l.insertop)) = 'y', false) as ins,
                   coalesce(lower(rtrim(l.editop)) = 'y', false) or coalesce(lower(rtrim(l.updateop)) = 'y', false) as upd,
                   coalesce(lower(rtrim(l.deleteop)) = 'y', false) as del,
                   coalesce(lower(rtrim(l.opop)) = 'y', false) or coalesce(lower(rtrim(l.naop)) = 'y', false)
                       or coalesce(lower(rtrim(l.fpop)) = 'y', false) as stat
              from zquserline l join erp_form_tables ft on lower(ft.formname) = lower(l.formname::text)
             where lower(trim(l.usercode)::text) = lower(trim(code)))
        select tablename,
               bool_or(ins or (detail and upd)) as ins,
               bool_or(upd) as upd,
               bool_or(del or (detail and (ins or upd))) as del,
               bool_or(stat) as stat
          from rights group by tablename
    loop
        if t.ins then execute format('grant insert on %I to %I', t.tablename, r); end if;
        if t.upd then execute format('grant update on %I to %I', t.tablename, r); end if;
        if t.del then execute format('grant delete on %I to %I', t.tablename, r); end if;
        if t.stat and not t.upd then
            select string_agg(quote_ident(a.attname), ', ') into cols
              from pg_attribute a
             where a.attrelid = t.tablename::regclass and not a.attisdropped
               and a.attname in ('status', 'opdate', 'fpdate', 'modiuser');
            if cols is not null then
                execute format('grant update (%s) on %I to %I', cols, t.tablename, r);
            end if;
        end if;
    end loop;
end $$;

create function bench_old_sync() returns void
    language plpgsql security definer set search_path = public, pg_temp as $$
declare
    u record;
begin
    if not exists (select 1 from SysRole) then
        return;
    end if;
    for u in select trim(usercode)::text as code from zquser loop
        perform bench_old_sync_user(u.code);
    end loop;
end $$;
)SQL";

// Holds the test database with its clerks and a separate connection for the measured statements.
// The connection is declared after the database, so it is destroyed first, while the database it
// talks to still exists.
struct Setup {
    support::TempDirs dirs;
    support::TestDatabase database;
    db::Connection connection;
    std::string tables;

    Setup()
    {
        // clerks with the rights of the purchasing clerk
        database.exec("insert into zquser (usercode, username) select 'rb' || i, 'clerk ' || i"
                      " from generate_series(1, " + std::to_string(kUsers - 3) + ") i;"
                      "insert into zquserline (usercode, formname, insertop, editop, updateop, deleteop, opop, naop, fpop)"
                      " select u.usercode, l.formname, l.insertop, l.editop, l.updateop, l.deleteop, l.opop, l.naop, l.fpop"
                      " from zquser u, zquserline l where u.usercode like 'rb%' and l.usercode = 'amy'");
        // The clerks are inserted before this, so their rows are there when the rights are
        // installed. The database's name goes in as the argument, and checkWork() looks for a role
        // of the form name_rb1.
        database.exec("select erp_rights_install('" + database.name() + "')");
        database.exec(kBefore);
        // Ordinary and partitioned tables, the same kinds the old synchronisation walks through
        // when it revokes. The number is kept as text because it is only printed.
        tables = database.scalar("select count(*) from pg_class where relnamespace = 'public'::regnamespace"
                                 " and relkind in ('r', 'p')");
        connection.setConnectionString(QString::fromStdString(database.adoConnectionString()));
        connection.open();
    }
    // PostgreSQL roles belong to the whole server and not to one database, so dropping the
    // database would leave them behind. This body runs before the members are destroyed, so the
    // database can still be used.
    ~Setup()
    {
        // An exception leaving a destructor would end the program, so a failure is reported and
        // the teardown goes on.
        try {
            database.exec("select erp_rights_uninstall()");
        } catch (const std::exception& error) {
            std::fprintf(stderr, "the bench's roles stay: %s\n", error.what());
        }
    }
};
Setup* setup = nullptr;

// Flips one right of one clerk: Y becomes N, and anything else becomes Y. Running it a second time
// turns Y to N to Y again, which checkWork() uses to undo the change.
const QString kChange = QStringLiteral(
    "update zquserline set deleteop = case when deleteop = 'Y' then 'N' else 'Y' end"
    " where usercode = 'rb1' and formname = 'fSuppliers'");

// The trigger is disabled so that the update does not re-grant by itself and the old
// synchronisation does the work alone. PostgreSQL rolls back the alter table too, so the trigger
// is on again after each iteration.
void BM_RegrantBefore(benchmark::State& state)
{
    db::Connection& c = setup->connection;
    for (auto _ : state) {
        c.beginTrans();
        c.execute(QStringLiteral("alter table zquserline disable trigger erp_rights_follow_update"));
        c.execute(kChange);
        // Goes through each user in zquser, revoking on the unprotected tables and then granting
        // again from the user's rights. It returns at once while SysRole is empty, so that table
        // needs a row for the timing to mean anything.
        c.execute(QStringLiteral("select bench_old_sync()"));
        c.rollbackTrans();
    }
}
BENCHMARK(BM_RegrantBefore)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3)->ReportAggregatesOnly(true);

// There is no call to a synchronisation here: the update itself sets off the trigger that the
// other benchmark disables, so its cost is inside the execute. Beginning and rolling back are
// timed in both.
void BM_RegrantAfter(benchmark::State& state)
{
    db::Connection& c = setup->connection;
    for (auto _ : state) {
        c.beginTrans();
        c.execute(kChange);
        c.rollbackTrans();
    }
}
// The same fixed count as the other way: three iterations, repeated three times, with just the
// aggregates reported.
BENCHMARK(BM_RegrantAfter)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3)->ReportAggregatesOnly(true);

// Both ways give the clerk the same right: checked once, outside the measurement.
bool checkWork()
{
    db::Connection& c = setup->connection;
    // aclexplode gives one row for each grantee and privilege, so this counts the relations on
    // which rb1's role holds DELETE. A relation without an access list adds no rows.
    const QString granted = QStringLiteral(
        "select count(*) from pg_class c, aclexplode(c.relacl) x"
        " where x.grantee = (select oid from pg_roles where rolname = '%1_rb1') and x.privilege_type = 'DELETE'")
                                .arg(QString::fromStdString(setup->database.name()));
    // Read through the fixture's database object and not through c, which is why the changes below
    // are committed before each count.
    const auto count = [&] { return setup->database.scalar(granted.toStdString()); };
    const std::string before = count();
    // First the new way: the update is committed with the trigger on, so the count after it shows
    // what the trigger granted or revoked.
    c.beginTrans();
    c.execute(kChange);
    c.commitTrans();
    const std::string after = count();
    // Now the old way. The two flips cancel out, so the rights row stays as the first change left
    // it, and the full synchronisation has to arrive at the same grants as the trigger did.
    c.beginTrans();
    c.execute(QStringLiteral("alter table zquserline disable trigger erp_rights_follow_update"));
    c.execute(kChange);
    c.execute(kChange);
    c.execute(QStringLiteral("select bench_old_sync()"));
    // This transaction is committed, not rolled back, so the trigger has to be switched on by
    // hand. The undo below and BM_RegrantAfter both depend on it.
    c.execute(QStringLiteral("alter table zquserline enable trigger erp_rights_follow_update"));
    c.commitTrans();
    const std::string old = count();
    // the change undone again
    c.execute(kChange);
    // Equal counts before and after would mean that the change reached no grant, and then
    // agreement between the two ways would prove nothing. With 5 before, 4 after and 4 the old
    // way, the check passes.
    if (before == after || after != old) {
        std::fprintf(stderr, "the ways differ: delete rights %s, after the change %s, the old way %s\n", before.c_str(),
                     after.c_str(), old.c_str());
        return false;
    }
    return true;
}

} // namespace

// The check comes before the timings, so no ratio is printed for two ways that disagree. On that
// early return the fixture is still destroyed, and its roles with it.
int main(int argc, char** argv)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    Setup shared;
    setup = &shared;
    if (!checkWork())
        return 1;
    bench::Collector reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Old time over new time, so larger is better: 600 ms against 40 ms gives 15.0 and meets the
    // target of 10. The names have to match the registered functions.
    const double ratio = reporter.ratio("BM_RegrantBefore", "BM_RegrantAfter");
    std::printf("\nre-granting after one clerk's right changed, %d users x %s tables: every login %.1f ms,"
                " the changed ones' differences %.1f ms, ratio before / after %.1f (target >= 10: %s)\n",
                kUsers, shared.tables.c_str(), reporter.time("BM_RegrantBefore"), reporter.time("BM_RegrantAfter"), ratio,
                bench::verdict(ratio >= 10));
    benchmark::Shutdown();
    return 0;
}
