-- The history of the business rows and of the users and their rights: who inserted, changed,
-- approved or deleted which row, when, and from what to what. The database writes it for every
-- statement, whichever client or psql session runs it; no value the client sends takes part.
--
-- SysHistory holds one entry per changed row:
--   batch        one number per statement that wrote the entries (all rows of one statement
--                are written by one insert, from the statement's transition tables)
--   stamp        the time of the statement
--   usercode     the session's user (erp_session_user), else the session's role
--   tablename    the table of the row; rowkey its primary key {"column": value, ...} (each value
--                of its column's type); oldkey the key before an update that changed it
--   parenttable, parentkey  for a line: the document (or master row) it belongs to, found by
--                the line's cascading key to it (poline -> po, zquserline -> zquser ...), made of
--                columns of the line's key named as in the parent
--   action       I insert, U update, S status change (an update of the status column), D delete
--   oldvalues, newvalues  the changed columns: all non-null columns of an inserted (new) or
--                deleted (old) row, the columns an update changed (both); a password hash or a
--                picture is written as "******"
-- No role of the system may change or delete an entry: the table grants nothing but reading
-- (row-level security: a user reads the history of the tables of the windows they may open,
-- administrators everything), and a guard refuses every update, delete and truncate, even the
-- owner's, except the deletes of erp_history_purge, which an administrator runs for the entries
-- older than a date.
--
-- erp_history_attach() puts the triggers on every table of the firm's data that has none yet;
-- a script that creates such a table later runs it again.

create sequence syshistory_batch;

create table SysHistory (
    id           bigint generated always as identity primary key,
    batch        bigint not null,
    stamp        timestamp(3) not null default statement_timestamp(),
    usercode     char60 not null,
    tablename    char60 not null,
    rowkey       jsonb not null,
    oldkey       jsonb,
    parenttable  char60,
    parentkey    jsonb,
    action       char1 not null check (action::text in ('I', 'U', 'S', 'D')),
    oldvalues    jsonb,
    newvalues    jsonb
);
create index syshistory_row on SysHistory (tablename, rowkey);
create index syshistory_parent on SysHistory (parenttable, parentkey) where parenttable is not null;
create index syshistory_stamp on SysHistory using brin (stamp);

revoke all on SysHistory from public;
revoke all on sequence syshistory_batch from public;

-- the user an entry names
create function erp_history_user() returns text
    language sql stable security definer set search_path = public, pg_temp as $$
    select coalesce(erp_session_user(), session_user::text)
$$;

-- the values that are never written into the history (password hashes, pictures): "******"
create function erp_history_mask(j jsonb, masked text[]) returns jsonb
    language sql immutable parallel safe as $$
    select j || coalesce((select jsonb_object_agg(m, '"******"'::jsonb) from unnest(masked) m
                           where j ? m and j -> m <> 'null'::jsonb), '{}'::jsonb)
$$;

-- The trigger functions. Their arguments (set by erp_history_attach), each a comma-separated
-- list of columns: the columns outside the key, the columns outside the key to the parent (the
-- parent's key columns have the same names; empty without a parent) after the parent table,
-- the masked columns. A key is the row's jsonb without the other columns: {"po_no": "PO1",
-- "line_no": 3}, each value of the column's type.
create function erp_history_inserted() returns trigger
    language plpgsql security definer set search_path = public, pg_temp as $$
declare
    nonkey text[] := string_to_array(tg_argv[0], ',');
    ptab text := nullif(tg_argv[1], '');
    nonparent text[] := string_to_array(tg_argv[2], ',');
    masked text[] := string_to_array(nullif(tg_argv[3], ''), ',');
begin
    insert into SysHistory (batch, usercode, tablename, rowkey, parenttable, parentkey, action, newvalues)
    select b.batch, b.who, tg_table_name, s.j - nonkey, ptab, case when ptab is not null then s.j - nonparent end, 'I',
           case when masked is null then jsonb_strip_nulls(s.j) else erp_history_mask(jsonb_strip_nulls(s.j), masked) end
      from (select nextval('syshistory_batch') as batch, erp_history_user() as who) b,
           (select to_jsonb(n) as j from erp_new n) s;
    return null;
end $$;

-- Old and new rows of an update pair up by their place in the transition tables (the server
-- fills both in the same order), so an update that changes a key is paired as well.
create function erp_history_updated() returns trigger
    language plpgsql security definer set search_path = public, pg_temp as $$
declare
    nonkey text[] := string_to_array(tg_argv[0], ',');
    ptab text := nullif(tg_argv[1], '');
    nonparent text[] := string_to_array(tg_argv[2], ',');
    masked text[] := string_to_array(nullif(tg_argv[3], ''), ',');
begin
    insert into SysHistory (batch, usercode, tablename, rowkey, oldkey, parenttable, parentkey, action,
                            oldvalues, newvalues)
    select b.batch, b.who, tg_table_name, n.j - nonkey, nullif(o.j - nonkey, n.j - nonkey), ptab,
           case when ptab is not null then n.j - nonparent end,
           case when (n.j -> 'status') is distinct from (o.j -> 'status') then 'S' else 'U' end,
           case when masked is null then d.oldv else erp_history_mask(d.oldv, masked) end,
           case when masked is null then d.newv else erp_history_mask(d.newv, masked) end
      from (select nextval('syshistory_batch') as batch, erp_history_user() as who) b,
           (select row_number() over () as rn, to_jsonb(t) as j from erp_old t) o
      join (select row_number() over () as rn, to_jsonb(t) as j from erp_new t) n on n.rn = o.rn
      cross join lateral (
          select jsonb_object_agg(e.key, o.j -> e.key) as oldv, jsonb_object_agg(e.key, e.value) as newv
            from jsonb_each(n.j) e
           where e.value is distinct from (o.j -> e.key)) d
     where d.newv is not null;
    return null;
end $$;

create function erp_history_deleted() returns trigger
    language plpgsql security definer set search_path = public, pg_temp as $$
declare
    nonkey text[] := string_to_array(tg_argv[0], ',');
    ptab text := nullif(tg_argv[1], '');
    nonparent text[] := string_to_array(tg_argv[2], ',');
    masked text[] := string_to_array(nullif(tg_argv[3], ''), ',');
begin
    insert into SysHistory (batch, usercode, tablename, rowkey, parenttable, parentkey, action, oldvalues)
    select b.batch, b.who, tg_table_name, s.j - nonkey, ptab, case when ptab is not null then s.j - nonparent end, 'D',
           case when masked is null then jsonb_strip_nulls(s.j) else erp_history_mask(jsonb_strip_nulls(s.j), masked) end
      from (select nextval('syshistory_batch') as batch, erp_history_user() as who) b,
           (select to_jsonb(o) as j from erp_old o) s;
    return null;
end $$;

-- a truncate deletes every row: each is written as deleted before it goes
create function erp_history_truncated() returns trigger
    language plpgsql security definer set search_path = public, pg_temp as $$
declare
    nonkey text[] := string_to_array(tg_argv[0], ',');
    ptab text := nullif(tg_argv[1], '');
    nonparent text[] := string_to_array(tg_argv[2], ',');
    masked text[] := string_to_array(nullif(tg_argv[3], ''), ',');
begin
    execute format('insert into SysHistory (batch, usercode, tablename, rowkey, parenttable, parentkey, action, oldvalues) '
                   'select $1, $2, %L, s.j - $3, $4, case when $4 is not null then s.j - $5 end, ''D'', '
                   'erp_history_mask(jsonb_strip_nulls(s.j), coalesce($6, ''{}'')) '
                   'from (select to_jsonb(t) as j from %I.%I t) s',
                   tg_table_name, tg_table_schema, tg_table_name)
        using nextval('syshistory_batch'), erp_history_user(), nonkey, ptab, nonparent, masked;
    return null;
end $$;

-- the tables whose rows have no history: the repository and the client's settings, the login
-- counters, the rows the system takes turns on, the scratch rows of a report, the history itself
create function erp_history_untracked() returns setof text
    language sql immutable as $$
    select unnest(array['form', 'sql', 'sysmenu', 'sysmenugroup', 'sysmodname', 'sysfont', 'sysconbtn',
                        'sysinf', 'syserror', 'syscustdefinefield', 'sysdbcolvisible', 'sysformproperty',
                        'syscustform', 'sysdefsql', 'sysrole', 'sysloginfail', 'erp_turn', 'bomexplode',
                        'syshistory'])
$$;

create function erp_history_attach() returns void
    language plpgsql set search_path = public, pg_temp as $$
declare
    t record;
    args text;
begin
    for t in
        select c.relname::text as tab,
               (select coalesce(string_agg(a.attname::text, ',' order by a.attnum), '')
                  from pg_attribute a
                 where a.attrelid = c.oid and a.attnum > 0 and not a.attisdropped
                   and a.attnum <> all (pk.conkey)) as nonkey,
               (select string_agg(a.attname::text, ',' order by a.attnum)
                  from pg_attribute a
                 where a.attrelid = c.oid and a.attnum > 0 and not a.attisdropped
                   and (a.atttypid = 'bytea'::regtype or (c.relname = 'zquser' and a.attname = 'usermask'))) as masked,
               parent.tab as ptab,
               (select coalesce(string_agg(a.attname::text, ',' order by a.attnum), '')
                  from pg_attribute a
                 where a.attrelid = c.oid and a.attnum > 0 and not a.attisdropped
                   and a.attnum <> all (parent.conkey)) as nonparent
          from pg_class c
          join pg_constraint pk on pk.conrelid = c.oid and pk.contype = 'p'
          left join lateral (
              -- a line's document: the key it cascades with, made of columns of its own key
              -- named as in the document
              select f.confrelid::regclass::text as tab, f.conkey
                from pg_constraint f
               where f.conrelid = c.oid and f.contype = 'f' and f.confdeltype = 'c' and f.confrelid <> c.oid
                 and f.conkey <@ pk.conkey
                 and (select array_agg(a.attname order by k.n) from unnest(f.conkey) with ordinality k(att, n)
                        join pg_attribute a on a.attrelid = c.oid and a.attnum = k.att)
                     = (select array_agg(a.attname order by k.n) from unnest(f.confkey) with ordinality k(att, n)
                          join pg_attribute a on a.attrelid = f.confrelid and a.attnum = k.att)
               order by f.conname
               limit 1) parent on true
         where c.relnamespace = 'public'::regnamespace and c.relkind = 'r'
           and c.relname not in (select erp_history_untracked())
           and not exists (select 1 from pg_trigger g where g.tgrelid = c.oid and g.tgname = 'erp_history_i')
    loop
        args := format('%L, %L, %L, %L', t.nonkey, coalesce(t.ptab, ''), coalesce(t.nonparent, ''),
                       coalesce(t.masked, ''));
        execute format('create trigger erp_history_i after insert on %I referencing new table as erp_new '
                       'for each statement execute function erp_history_inserted(%s)', t.tab, args);
        execute format('create trigger erp_history_u after update on %I referencing old table as erp_old '
                       'new table as erp_new for each statement execute function erp_history_updated(%s)', t.tab, args);
        execute format('create trigger erp_history_d after delete on %I referencing old table as erp_old '
                       'for each statement execute function erp_history_deleted(%s)', t.tab, args);
        execute format('create trigger erp_history_t before truncate on %I '
                       'for each statement execute function erp_history_truncated(%s)', t.tab, args);
    end loop;
end $$;
revoke execute on function erp_history_attach() from public;
select erp_history_attach();

-- The entries stay as written. Only erp_history_purge deletes (as the owner, in its own
-- transaction, which it marks); nothing updates or truncates them.
create function erp_history_guard() returns trigger
    language plpgsql as $$
begin
    if tg_op = 'DELETE' and current_setting('erp.history_purge', true) = txid_current()::text
       and current_user = (select c.relowner::regrole::name from pg_class c where c.oid = tg_relid) then
        return null;
    end if;
    raise exception '歷史記錄不能修改或刪除......'
        using errcode = 'insufficient_privilege', table = 'syshistory';
end $$;
create trigger erp_history_guard before update or delete or truncate on SysHistory
    for each statement execute function erp_history_guard();

-- whether the session reads every entry: administrators, the owner, and every session of a
-- database not converted to a login per user
create function erp_history_sees_all() returns boolean
    language sql stable security definer set search_path = public, pg_temp as $$
    select not exists (select 1 from SysRole)
        or erp_session_is_owner()
        or coalesce((select pg_has_role(session_user, r.oid, 'MEMBER') from pg_roles r
                      where r.rolname = erp_group_role('administrators')), false)
$$;

-- the tables each form shows: those its rows name and the first table of its statements
create view erp_history_form_tables as
    select distinct n.formname, n.tablename
      from (select f.name::text as formname, lower(trim(f.conid))::text as tablename
              from form f
             where lower(trim(f.control)) in ('tablename', 'qbtablename')
                or lower(trim(f.control)) ~ '^qd[a-z0-9]*tablename$'
            union
            select f.name::text, 'image' from form f where lower(trim(f.control)) = 'imagefield'
            union
            select f.name::text, lower(substring(s.sql::text from '(?i)\mfrom\s+([a-z_][a-z0-9_]*)'))
              from form f join sql s on s.id = f.sqlid
             where lower(trim(f.control)) ~ '^(q_m|q_d(one|two|three|four|five|[0-9]*)|q_brow)$') n
     where n.tablename is not null;

-- the tables whose history the session's user reads: those of the windows they may open
create function erp_history_tables() returns text[]
    language sql stable security definer set search_path = public, pg_temp as $$
    select coalesce(array_agg(distinct t.tablename), '{}')
      from zquserline l join erp_history_form_tables t on lower(t.formname) = lower(l.formname::text)
     where lower(trim(l.usercode)::text) = lower(erp_session_user())
$$;

alter table SysHistory enable row level security;
create policy erp_history_reads on SysHistory for select
    using ((select erp_history_sees_all()) or tablename = any ((select erp_history_tables())::text[]));

-- Deletes the entries older than a date (administrators only) and notes the deletion itself
-- in the history. Answers the entries deleted.
create function erp_history_purge(older_than timestamp) returns bigint
    language plpgsql security definer set search_path = public, pg_temp as $$
declare
    n bigint;
begin
    if not erp_session_is_owner()
       and not coalesce((select pg_has_role(session_user, r.oid, 'MEMBER') from pg_roles r
                          where r.rolname = erp_group_role('administrators')), false) then
        raise exception '你沒有系統管理員權限，不能運行此功能' using errcode = 'insufficient_privilege';
    end if;
    if older_than is null then
        raise exception 'erp_history_purge needs a date' using errcode = 'null_value_not_allowed';
    end if;
    perform set_config('erp.history_purge', txid_current()::text, true);
    delete from SysHistory where stamp < older_than;
    get diagnostics n = row_count;
    perform set_config('erp.history_purge', '', true);
    insert into SysHistory (batch, usercode, tablename, rowkey, action, oldvalues)
        values (nextval('syshistory_batch'), erp_history_user(), 'syshistory',
                jsonb_build_object('before', older_than::text), 'D', jsonb_build_object('entries', n));
    return n;
end $$;

-- Captions of the fields of each table, in the three languages: the rows of 942_history_rows.sql
-- for the table first, then those of the entry window (q_m, q_d, q_done ...) of a form that writes the table,
-- then those of its list, then those 942_history_rows.sql gives for every table.
create view erp_history_captions as
    select distinct on (c.tablename, c.fieldname) c.tablename, c.fieldname, c.fieldcaption, c.simpcap, c.engcap
      from (select lower(trim(s.tablename))::text as tablename, lower(trim(s.fieldname))::text as fieldname,
                   trim(s.fieldcaption)::text as fieldcaption, trim(s.simpcap)::text as simpcap,
                   trim(s.engcap)::text as engcap, 0 as rank
              from SysFont s
             where s.formname = 'fhistoryrows' and s.tablename not in ('table', 'action', '*')
            union all
            select lower(trim(f.conid))::text, lower(trim(s.fieldname))::text, trim(s.fieldcaption)::text,
                   trim(s.simpcap)::text, trim(s.engcap)::text,
                   case when lower(trim(f.control)) = 'qbtablename' then 2 else 1 end
              from form f
              join SysFont s
                on (lower(trim(f.control)) = 'qbtablename' and s.formname = f.name and s.tablename = 'q_brow')
                or (lower(trim(f.control)) = 'tablename' and s.formname = 'd' || f.name::text and s.tablename = 'q_m')
                or (lower(trim(f.control)) ~ '^qd[a-z0-9]*tablename$' and s.formname = 'd' || f.name::text
                    and s.tablename = 'q_d' || substring(lower(trim(f.control)) from '^qd([a-z0-9]*)tablename$'))
             where trim(s.fieldname) <> ''
            union all
            -- the columns every document has, for every table
            select t.relname::text, lower(trim(s.fieldname))::text, trim(s.fieldcaption)::text,
                   trim(s.simpcap)::text, trim(s.engcap)::text, 3
              from SysFont s
              join pg_class t on t.relnamespace = 'public'::regnamespace and t.relkind = 'r'
              join pg_attribute a on a.attrelid = t.oid and a.attname = lower(trim(s.fieldname)) and not a.attisdropped
             where s.formname = 'fhistoryrows' and s.tablename = '*') c
     order by c.tablename, c.fieldname, c.rank;

-- a caption in a language (lgmudle, lgsimp, lgenglish); the name itself when there is none
create function erp_history_word(trad text, simp text, eng text, name text, lang text) returns text
    language sql immutable as $$
    select coalesce(nullif(case lower(lang) when 'lgsimp' then simp when 'lgenglish' then eng else trad end, ''), name)
$$;

-- a value as the history shows it: a time as date and time, not in JSON's form
create function erp_history_shown(v text) returns text
    language sql immutable as $$
    select regexp_replace(v, '^(\d{4}-\d{2}-\d{2})T(\d{2}:\d{2}:\d{2}(\.\d+)?)$', '\1 \2')
$$;

-- One row per changed field of the entries the session may read, with the captions of a
-- language: time, user name, action, record, field, old and new value. The key and the other
-- columns of the entry come along for filtering and ordering.
create function erp_history_rows(lang text) returns table (
    id bigint, batch bigint, stamp timestamp(3), usercode text, username text, action text, actionname text,
    tablename text, tablecaption text, rowkey jsonb, parenttable text, parentkey jsonb, recordname text,
    fieldname text, fieldcaption text, oldvalue text, newvalue text)
    language sql stable as $$
    select h.id, h.batch, h.stamp, h.usercode::text, coalesce(nullif(trim(u.username), ''), h.usercode)::text,
           h.action::text, erp_history_word(a.fieldcaption, a.simpcap, a.engcap, h.action::text, lang),
           h.tablename::text, erp_history_word(t.fieldcaption, t.simpcap, t.engcap, h.tablename::text, lang),
           h.rowkey, h.parenttable::text, h.parentkey,
           -- the table and the key: a line's document first, then the line's own part
           erp_history_word(t.fieldcaption, t.simpcap, t.engcap, h.tablename::text, lang) || ' '
               || concat_ws(' / ', (select string_agg(e.value, ' / ') from jsonb_each_text(h.parentkey) e),
                            (select string_agg(e.value, ' / ') from jsonb_each_text(h.rowkey) e
                              where h.parentkey is null or not h.parentkey ? e.key)),
           f.name, erp_history_word(c.fieldcaption, c.simpcap, c.engcap, f.name, lang),
           erp_history_shown(h.oldvalues ->> f.name), erp_history_shown(h.newvalues ->> f.name)
      from SysHistory h
      cross join lateral (select k as name from jsonb_object_keys(coalesce(h.newvalues, '{}'::jsonb)
                                                                  || coalesce(h.oldvalues, '{}'::jsonb)) k) f
      left join zquser u on lower(trim(u.usercode)::text) = lower(h.usercode)
      left join SysFont a on a.formname = 'fhistoryrows' and a.tablename = 'action' and a.fieldname = h.action::text
      left join SysFont t on t.formname = 'fhistoryrows' and t.tablename = 'table' and t.fieldname = h.tablename
      left join erp_history_captions c on c.tablename = h.tablename and c.fieldname = f.name
$$;

-- A record's key as the entries keep it, from the key's values as text ({"po_no": "PO1",
-- "line_no": "3"}): each value of its column's type, the other columns left out. A name that is
-- no table gives the values as they are.
create function erp_history_key(tab text, k jsonb) returns jsonb
    language plpgsql stable set search_path = public, pg_temp as $$
declare
    rel regclass := to_regclass(tab);
    r jsonb;
begin
    if rel is null or k is null then
        return k;
    end if;
    execute format('select to_jsonb(jsonb_populate_record(null::%s, $1))', rel) into r using k;
    return r - coalesce((select array_agg(a.attname::text)
                           from pg_attribute a join pg_constraint p on p.conrelid = rel and p.contype = 'p'
                          where a.attrelid = rel and a.attnum > 0 and not a.attisdropped
                            and a.attnum <> all (p.conkey)), '{}');
end $$;

-- The history of one record and of its lines: the record by its table and key ({"column":
-- "value"}, see erp_history_key), also under the keys it had before a change of key, and
-- the lines whose parent it is. The record's own entries first, then the lines', each in the
-- order they were written.
create function erp_record_history(tab text, rowkey jsonb, lang text) returns table (
    id bigint, stamp timestamp(3), usercode text, username text, action text, actionname text,
    tablename text, recordname text, fieldname text, fieldcaption text, oldvalue text, newvalue text,
    isline boolean)
    language sql stable as $$
    with recursive keys (k) as (
        select erp_history_key(tab, erp_record_history.rowkey)
        union
        select h.oldkey from SysHistory h join keys on h.rowkey = keys.k
         where h.tablename = lower(tab)::citext and h.oldkey is not null
    ),
    entries (id) as (
        select h.id from SysHistory h where h.tablename = lower(tab)::citext and h.rowkey in (select k from keys)
        union
        select h.id from SysHistory h where h.parenttable = lower(tab)::citext and h.parentkey in (select k from keys)
    )
    select r.id, r.stamp, r.usercode, r.username, r.action, r.actionname, r.tablename, r.recordname,
           r.fieldname, r.fieldcaption, r.oldvalue, r.newvalue, r.parenttable is not distinct from lower(tab)
      from erp_history_rows(lang) r
     where r.id in (select e.id from entries e)
     order by 13, r.tablename, r.id, r.fieldname
$$;
