-- Who the server believes: every user of zquser logs in as a role of their own,
-- and the server holds the rights of zquserline.
--
-- An installation's roles carry its role scope (SysRole.prefix, set once by
-- erp_rights_install), since roles belong to the whole server while the
-- database is one of many on it:
--   <scope>_<usercode>       the login of a user (user code in lower case)
--   <scope>:login            what the login dialog needs before anyone logs in
--   <scope>:clerks           every user: reading, and writing what their rights allow
--   <scope>:implementers     the repository, design modes, captions and field editors
--   <scope>:administrators   users, rights and groups
--   <scope>:sysadmin         the administrator check: a login whose password is the check's
-- A group name has a colon right after the scope, a user's login an underscore, so a user code
-- never names a group. Before erp_rights_install has run (SysRole empty) nothing here refuses
-- anything: a database made for a shared login keeps working until it is converted.
--
-- What a user may write is derived from the repository: a form writes the tables its rows
-- name (tablename, qbtablename, qd...tablename, image for a picture field, and the first
-- table of its q_m, q_d... and q_brow statements); a user gets insert, update or delete on such a table when their
-- zquserline row of that form grants insertop, updateop/editop or deleteop (a form's line
-- tables take any of its editing rights), and update of the status columns when it grants
-- opop, naop or fpop. The grants follow every change of zquser, zquserline, form and sql.

create table SysRole (
    prefix  char40 not null check (prefix::text ~ '^[a-z][a-z0-9_]{0,39}$')
);
create unique index sysrole_one_row on SysRole ((true));

-- membership of the implementers and administrators groups
create table SysUserGroup (
    usercode   char10 not null references zquser (usercode) on update cascade on delete cascade,
    groupname  char20 not null check (groupname::text in ('implementers', 'administrators')),
    primary key (usercode, groupname)
);

-- failed logins per user: from the fifth in a row the login is closed for a time that doubles
-- with each further one (waituntil); the tenth locks it until an administrator unlocks
create table SysLoginFail (
    usercode   char10 primary key references zquser (usercode) on update cascade on delete cascade,
    failures   integer not null default 0,
    lastfail   timestamp(0),
    waituntil  timestamp(0),
    locked     boolean not null default false
);

-- when each user's login password was last set (the server keeps only its verifier)
create table SysPasswordSet (
    usercode  char10 primary key references zquser (usercode) on update cascade on delete cascade,
    setdate   timestamp(0) not null default localtimestamp(0)
);

-- the user list of the login dialog: no password
create view erp_login_users as
    select usercode, username from zquser;

create function erp_role_prefix() returns text
    language sql stable as $$ select prefix::text from SysRole $$;

create function erp_user_role(code text) returns text
    language sql stable as $$
    select (select prefix::text from SysRole) || '_' || lower(trim(code))
$$;

create function erp_group_role(grp text) returns text
    language sql stable as $$ select (select prefix::text from SysRole) || ':' || grp $$;

-- the user code of the session's login; null for a login that is no user's
create function erp_session_user() returns text
    language sql stable security definer set search_path = public, pg_temp as $$
    select trim(u.usercode)::text from zquser u
     where (select prefix::text from SysRole) || '_' || lower(trim(u.usercode)) = session_user::text
$$;

-- true when the session is a user's login whose writes the rights decide
create function erp_rights_enforced() returns boolean
    language sql stable security definer set search_path = public, pg_temp as $$
    select case when exists (select 1 from SysRole s join pg_roles r on r.rolname = s.prefix::text || ':clerks')
                then pg_has_role(session_user, (select prefix::text from SysRole) || ':clerks', 'MEMBER')
                else false end
$$;

-- tables whose writes no form grants: the repository (written by its groups), the rights
-- layer, the closing's own records and what only the procedures write
create function erp_protected_tables() returns setof text
    language sql immutable as $$
    select unnest(array['form', 'sql', 'sysmenu', 'sysmenugroup', 'sysmodname', 'sysfont',
                        'sysconbtn', 'sysfactory', 'sysinf', 'syserror', 'syscustdefinefield',
                        'sysdbcolvisible', 'sysformproperty', 'syscustform', 'sysdefsql',
                        'zquser', 'zquserline', 'sysrole', 'sysusergroup', 'sysloginfail', 'syspasswordset',
                        'mondendline', 'monstock', 'stock', 'stockmove', 'erp_turn', 'bomexplode'])
$$;

-- whether the session is the installation's owner (or a role that is)
create function erp_session_is_owner() returns boolean
    language sql stable security definer set search_path = public, pg_temp as $$
    select pg_has_role(session_user, (select c.relowner from pg_class c where c.oid = 'sysrole'::regclass), 'MEMBER')
$$;

-- the tables each form writes
create view erp_form_tables as
    with named as (
        select f.name::text as formname, lower(trim(f.conid))::text as tablename,
               f.control::text ilike 'qd%' as detail
          from form f
         where lower(trim(f.control)) in ('tablename', 'qbtablename')
            or lower(trim(f.control)) ~ '^qd[a-z0-9]*tablename$'
        union
        -- the pictures of a form's records
        select f.name::text, 'image', true from form f where lower(trim(f.control)) = 'imagefield'
        union
        select f.name::text, lower(substring(s.sql::text from '(?i)\mfrom\s+([a-z_][a-z0-9_]*)')),
               lower(trim(f.control)) ~ '^q_d(one|two|three|four|five|[0-9]*)$'
          from form f join sql s on s.id = f.sqlid
         where lower(trim(f.control)) ~ '^(q_m|q_d(one|two|three|four|five|[0-9]*)|q_brow)$'
    )
    select distinct n.formname, n.tablename, n.detail
      from named n
      join pg_class c on c.relname = n.tablename and c.relkind in ('r', 'p')
                     and c.relnamespace = 'public'::regnamespace
     where n.tablename not in (select erp_protected_tables());

-- whether the session's user holds a right (a zquserline flag) on some form that writes a table
create function erp_holds_right_on_table(tab text, flag text) returns boolean
    language sql stable security definer set search_path = public, pg_temp as $$
    select exists (
        select 1 from zquserline l join erp_form_tables t on lower(t.formname) = lower(l.formname::text)
         where lower(trim(l.usercode)::text) = lower(erp_session_user())
           and t.tablename = tab
           and lower(rtrim(to_jsonb(l) ->> flag)) = 'y')
$$;

-- whether the session's user holds a right on some form of a form type
create function erp_holds_right_on_type(ftype text, flag text) returns boolean
    language sql stable security definer set search_path = public, pg_temp as $$
    select exists (
        select 1 from zquserline l
         where lower(trim(l.usercode)::text) = lower(erp_session_user())
           and lower(rtrim(to_jsonb(l) ->> flag)) = 'y'
           and exists (select 1 from form f where f.name = l.formname
                                              and lower(trim(f.type)) = ftype))
$$;

-- A status action needs its right: OP opop, NA naop, FP fpop (a new document starts open).
create function erp_status_right() returns trigger
    language plpgsql as $$
declare
    code text := upper(trim(to_jsonb(new) ->> 'status'));
    flag text;
begin
    if not erp_rights_enforced() then
        return new;
    end if;
    if tg_op = 'UPDATE' and code is not distinct from upper(trim(to_jsonb(old) ->> 'status')) then
        return new;
    end if;
    if tg_op = 'INSERT' and (code is null or code = 'NA') then
        return new;
    end if;
    flag := case code when 'OP' then 'opop' when 'NA' then 'naop' when 'FP' then 'fpop' end;
    if flag is null or not erp_holds_right_on_table(tg_table_name, flag) then
        raise exception '你沒有此單據狀態的操作權限,請聯系系統管理員......'
            using errcode = 'insufficient_privilege', table = tg_table_name;
    end if;
    return new;
end $$;

-- The month-end mark, the taken-in flag and the closing's runs are written by the
-- procedures alone (they run as the database's owner), whatever erp.closing says.
create function erp_closing_only() returns trigger
    language plpgsql as $$
declare
    owner name := (select c.relowner::regrole::name from pg_class c where c.oid = tg_relid);
    n jsonb;
    o jsonb;
begin
    if current_user = owner or not exists (select 1 from SysRole) then
        return coalesce(new, old);
    end if;
    if tg_table_name = 'mondendline' then
        -- the window names the clerk who ran the closing: the session's own user only
        if tg_op = 'UPDATE' and (to_jsonb(new) - 'operator') = (to_jsonb(old) - 'operator')
           and lower(trim(to_jsonb(new) ->> 'operator')) = lower(erp_session_user()) then
            return new;
        end if;
        raise exception '月結記錄只能由月結產生,不能修改或刪除......'
            using errcode = 'insufficient_privilege', table = tg_table_name;
    end if;
    -- a delete sets no mark (erp_doc_guard refuses the delete of a closed document)
    if tg_op = 'DELETE' then
        return old;
    end if;
    n := to_jsonb(new);
    o := case when tg_op = 'UPDATE' then to_jsonb(old) else '{}'::jsonb end;
    if (n ->> 'monend_code') is distinct from (o ->> 'monend_code')
       or (tg_op = 'UPDATE' and (n ->> 'initflag') is distinct from (o ->> 'initflag')) then
        raise exception '月結標記和初始化標記只能由月結和庫存初始化設定......'
            using errcode = 'insufficient_privilege', table = tg_table_name;
    end if;
    return new;
end $$;

-- the closing and the stock initialisation run for a user with the right on their form
create function erp_procedure_right() returns trigger
    language plpgsql as $$
begin
    if erp_rights_enforced() and not erp_holds_right_on_type(tg_argv[0], 'updateop') then
        raise exception '你沒有執行此功能的權限,請聯系系統管理員......'
            using errcode = 'insufficient_privilege', table = tg_table_name;
    end if;
    return new;
end $$;

-- Puts the checks on the tables and procedures they guard: the status right on every table
-- with a status column, the closing's own columns and runs, the right to run the closing and
-- the stock initialisation. Runs here and again at erp_rights_install, so tables and
-- procedures made by later scripts are guarded too.
create function erp_rights_attach() returns void
    language plpgsql set search_path = public, pg_temp as $$
declare
    t record;
begin
    for t in select c.relname from pg_class c
              where c.relnamespace = 'public'::regnamespace and c.relkind = 'r'
                and exists (select 1 from pg_attribute a where a.attrelid = c.oid
                                                       and a.attname = 'status' and not a.attisdropped)
                and not exists (select 1 from pg_trigger g where g.tgrelid = c.oid and g.tgname = 'erp_status_right')
    loop
        execute format('create trigger erp_status_right before insert or update on %I '
                       'for each row execute function erp_status_right()', t.relname);
    end loop;
    for t in select c.relname from pg_class c
              where c.relnamespace = 'public'::regnamespace and c.relkind = 'r'
                and (c.relname = 'mondendline'
                     or exists (select 1 from pg_attribute a where a.attrelid = c.oid
                                   and a.attname in ('monend_code', 'initflag') and not a.attisdropped))
                and not exists (select 1 from pg_trigger g where g.tgrelid = c.oid and g.tgname = 'erp_closing_only')
    loop
        execute format('create trigger erp_closing_only before insert or update or delete on %I '
                       'for each row execute function erp_closing_only()', t.relname);
    end loop;
    if not exists (select 1 from pg_trigger where tgrelid = 'mondendline'::regclass and tgname = 'erp_procedure_right') then
        create trigger erp_procedure_right before insert on mondendline
            for each row execute function erp_procedure_right('mondend');
    end if;
    if not exists (select 1 from pg_trigger where tgrelid = 'loca'::regclass and tgname = 'erp_procedure_right') then
        create trigger erp_procedure_right before update of initflag on loca
            for each row execute function erp_procedure_right('initstock');
    end if;
    -- the procedures run with the owner's rights; who may run them is checked above
    alter function prMonCalc(timestamp) security definer set search_path = public, pg_temp;
    alter function iniistock(char20) security definer set search_path = public, pg_temp;
    alter function erp_take_turn(integer, boolean) security definer set search_path = public, pg_temp;
end $$;
select erp_rights_attach();

-- The logins of some users from the repository, set-based: each login is created when missing
-- (without a password it cannot log in), its groups follow SysUserGroup, and the grants that
-- the rights give are compared with those the login holds, so that only the differences are
-- granted or revoked (revokes first: revoking a table's update also takes its columns').
create function erp_rights_sync_users(codes text[]) returns void
    language plpgsql security definer set search_path = public, pg_temp as $$
declare
    usr record;
    t record;
begin
    if not exists (select 1 from SysRole) or coalesce(cardinality(codes), 0) = 0 then
        return;
    end if;
    for usr in select trim(z.usercode)::text as code, erp_user_role(z.usercode) as r from zquser z
              where lower(trim(z.usercode)::text) in (select lower(trim(c)) from unnest(codes) c) loop
        if not exists (select 1 from pg_roles where rolname = usr.r) then
            execute format('create role %I login', usr.r);
        end if;
        for t in select g, g = 'clerks'
                            or exists (select 1 from SysUserGroup s where lower(trim(s.usercode)::text) = lower(usr.code)
                                                                      and s.groupname = g) as member,
                        exists (select 1 from pg_auth_members m
                                 where m.roleid = (select oid from pg_roles where rolname = erp_group_role(g))
                                   and m.member = (select oid from pg_roles where rolname = usr.r)) as now
                   from unnest(array['clerks', 'implementers', 'administrators']) g loop
            if t.member and not t.now then
                execute format('grant %I to %I', erp_group_role(t.g), usr.r);
            elsif t.now and not t.member then
                execute format('revoke %I from %I', erp_group_role(t.g), usr.r);
            end if;
        end loop;
    end loop;

    for t in
        with users as (
            select lower(trim(z.usercode)::text) as code, r.rolname::text as role, r.oid as roleoid
              from zquser z join pg_roles r on r.rolname = erp_user_role(z.usercode)
             where lower(trim(z.usercode)::text) in (select lower(trim(c)) from unnest(codes) c)),
        writable as (
            select c.oid, c.relname::text as tablename from pg_class c
             where c.relnamespace = 'public'::regnamespace and c.relkind in ('r', 'p')
               and c.relname not in (select erp_protected_tables())),
        lines as (
            select u.role, ft.tablename, ft.detail,
                   coalesce(lower(rtrim(l.insertop)) = 'y', false) as ins,
                   coalesce(lower(rtrim(l.editop)) = 'y', false) or coalesce(lower(rtrim(l.updateop)) = 'y', false) as upd,
                   coalesce(lower(rtrim(l.deleteop)) = 'y', false) as del,
                   coalesce(lower(rtrim(l.opop)) = 'y', false) or coalesce(lower(rtrim(l.naop)) = 'y', false)
                       or coalesce(lower(rtrim(l.fpop)) = 'y', false) as stat
              from users u
              join zquserline l on lower(trim(l.usercode)::text) = u.code
              join erp_form_tables ft on lower(ft.formname) = lower(l.formname::text)),
        rights as (
            select role, tablename,
                   bool_or(ins or (detail and upd)) as ins,
                   bool_or(upd) as upd,
                   bool_or(del or (detail and (ins or upd))) as del,
                   bool_or(stat) as stat
              from lines group by role, tablename),
        wanted as (
            select role, tablename, 'INSERT'::text as priv, ''::text as col from rights where ins
            union all select role, tablename, 'UPDATE', '' from rights where upd
            union all select role, tablename, 'DELETE', '' from rights where del
            union all
            select r.role, r.tablename, 'UPDATE', a.attname::text
              from rights r join writable w on w.tablename = r.tablename
              join pg_attribute a on a.attrelid = w.oid and not a.attisdropped
                                 and a.attname in ('status', 'opdate', 'fpdate', 'modiuser')
             where r.stat and not r.upd),
        held as (
            select u.role, w.tablename, x.privilege_type::text as priv, ''::text as col
              from users u cross join writable w
              join pg_class c on c.oid = w.oid
              cross join lateral aclexplode(c.relacl) x
             where x.grantee = u.roleoid and x.privilege_type in ('INSERT', 'UPDATE', 'DELETE')
            union all
            select u.role, w.tablename, x.privilege_type::text, a.attname::text
              from users u cross join writable w
              join pg_attribute a on a.attrelid = w.oid and a.attacl is not null and not a.attisdropped
              cross join lateral aclexplode(a.attacl) x
             where x.grantee = u.roleoid and x.privilege_type = 'UPDATE')
        select 'revoke' as verb, g.* from (select * from held except select * from wanted) g
        union all
        select 'grant', g.* from (select * from wanted except select * from held) g
        order by 1 desc
    loop
        execute format('%s %s %s on %I %s %I', t.verb, t.priv,
                       case when t.col = '' then '' else format('(%I)', t.col) end, t.tablename,
                       case t.verb when 'grant' then 'to' else 'from' end, t.role);
    end loop;
end $$;

create function erp_rights_sync_user(code text) returns void
    language sql security definer set search_path = public, pg_temp as $$
    select erp_rights_sync_users(array[code])
$$;

create function erp_rights_sync() returns void
    language sql security definer set search_path = public, pg_temp as $$
    select erp_rights_sync_users(array(select trim(usercode)::text from zquser))
$$;

-- The grants follow every change of the users, their rights and groups, the forms and their
-- statements: the logins of the users whose rights the changed rows touch are synchronised.
create function erp_rights_follow() returns trigger
    language plpgsql security definer set search_path = public, pg_temp as $$
declare
    changed jsonb[] := '{}';
    codes text[];
begin
    if not exists (select 1 from SysRole) then
        return null;
    end if;
    if tg_op = 'TRUNCATE' then
        perform erp_rights_sync();
        return null;
    end if;
    if tg_op in ('INSERT', 'UPDATE') then
        changed := changed || array(select to_jsonb(n) from newrows n);
    end if;
    if tg_op in ('UPDATE', 'DELETE') then
        changed := changed || array(select to_jsonb(o) from oldrows o);
    end if;
    if tg_table_name in ('zquser', 'zquserline', 'sysusergroup') then
        codes := array(select distinct trim(r ->> 'usercode') from unnest(changed) r);
    elsif tg_table_name = 'form' then
        codes := array(select distinct trim(l.usercode)::text from zquserline l
                        where lower(trim(l.formname)::text) in (select lower(trim(r ->> 'name')) from unnest(changed) r));
    elsif tg_table_name = 'sql' then
        codes := array(select distinct trim(l.usercode)::text from zquserline l join form f on lower(trim(f.name)::text) = lower(trim(l.formname)::text)
                        where f.sqlid in (select (r ->> 'id')::integer from unnest(changed) r));
    end if;
    perform erp_rights_sync_users(codes);
    return null;
end $$;

do $$
declare
    t text;
begin
    foreach t in array array['zquser', 'zquserline', 'sysusergroup', 'form', 'sql'] loop
        execute format('create trigger erp_rights_follow_insert after insert on %I referencing new table as newrows '
                       'for each statement execute function erp_rights_follow()', t);
        execute format('create trigger erp_rights_follow_update after update on %I referencing old table as oldrows '
                       'new table as newrows for each statement execute function erp_rights_follow()', t);
        execute format('create trigger erp_rights_follow_delete after delete on %I referencing old table as oldrows '
                       'for each statement execute function erp_rights_follow()', t);
        execute format('create trigger erp_rights_follow_truncate after truncate on %I '
                       'for each statement execute function erp_rights_follow()', t);
    end loop;
end $$;

-- a removed user's login goes with them
create function erp_user_removed() returns trigger
    language plpgsql security definer set search_path = public, pg_temp as $$
declare
    r text := erp_user_role(old.usercode);
begin
    if r is not null and exists (select 1 from pg_roles where rolname = r)
       and (tg_op = 'DELETE' or erp_user_role(new.usercode) <> r) then
        execute format('grant %I to %I', r, current_user);
        execute format('drop owned by %I', r);
        execute format('drop role %I', r);
    end if;
    return null;
end $$;
create trigger erp_user_removed after delete or update of usercode on zquser
    for each row execute function erp_user_removed();

-- A user's password, as a SCRAM verifier computed by the client (the password itself never
-- reaches the server): by the user for themselves or by an administrator. Clears the lock.
create function erp_set_password(code text, verifier text) returns void
    language plpgsql security definer set search_path = public, pg_temp as $$
declare
    r text := erp_user_role(code);
begin
    if r is null or not exists (select 1 from zquser where lower(trim(usercode)::text) = lower(trim(code))) then
        raise exception '用戶不存在......' using errcode = 'undefined_object';
    end if;
    if lower(erp_session_user()) is distinct from lower(trim(code)) and not erp_session_is_owner()
       and not pg_has_role(session_user, erp_group_role('administrators'), 'MEMBER') then
        raise exception '你沒有修改此用戶密碼的權限......' using errcode = 'insufficient_privilege';
    end if;
    if verifier !~ '^SCRAM-SHA-256\$[0-9]+:[A-Za-z0-9+/=]+\$[A-Za-z0-9+/=]+:[A-Za-z0-9+/=]+$' then
        raise exception 'a password is set by its SCRAM verifier only' using errcode = 'invalid_password';
    end if;
    perform erp_rights_sync_user(trim(code));
    execute format('alter role %I login password %L', r, verifier);
    insert into SysPasswordSet (usercode)
        select usercode from zquser where lower(trim(usercode)::text) = lower(trim(code))
    on conflict (usercode) do update set setdate = excluded.setdate;
    delete from SysLoginFail where lower(trim(usercode)::text) = lower(trim(code));
end $$;

-- the administrator check's password, the same way (administrators only)
create function erp_set_admin_password(verifier text) returns void
    language plpgsql security definer set search_path = public, pg_temp as $$
begin
    if not pg_has_role(session_user, erp_group_role('administrators'), 'MEMBER')
       and not erp_session_is_owner() then
        raise exception '你沒有系統管理員權限，不能運行此功能' using errcode = 'insufficient_privilege';
    end if;
    if verifier !~ '^SCRAM-SHA-256\$[0-9]+:[A-Za-z0-9+/=]+\$[A-Za-z0-9+/=]+:[A-Za-z0-9+/=]+$' then
        raise exception 'a password is set by its SCRAM verifier only' using errcode = 'invalid_password';
    end if;
    execute format('alter role %I login password %L', erp_group_role('sysadmin'), verifier);
end $$;

-- the pre-login role's password, the same way: the one credential the clerks' machines store
create function erp_set_login_password(verifier text) returns void
    language plpgsql security definer set search_path = public, pg_temp as $$
begin
    if not pg_has_role(session_user, erp_group_role('administrators'), 'MEMBER')
       and not erp_session_is_owner() then
        raise exception '你沒有系統管理員權限，不能運行此功能' using errcode = 'insufficient_privilege';
    end if;
    if verifier !~ '^SCRAM-SHA-256\$[0-9]+:[A-Za-z0-9+/=]+\$[A-Za-z0-9+/=]+:[A-Za-z0-9+/=]+$' then
        raise exception 'a password is set by its SCRAM verifier only' using errcode = 'invalid_password';
    end if;
    execute format('alter role %I login password %L', erp_group_role('login'), verifier);
end $$;

-- Login throttling. The login dialog reports a refused password through the pre-login role.
-- From the fifth refusal in a row the server closes the user's login (nologin) for
-- erp_login_delay(failures): 30 seconds, doubling with each further refusal; the tenth locks it
-- until an administrator unlocks it. Returns the failures counted so far.
create function erp_login_delay(failures integer) returns interval
    language sql immutable as $$
    select case when failures < 5 then interval '0'
                else least(interval '30 seconds' * power(2, least(failures - 5, 20)), interval '1 hour') end
$$;

create function erp_login_failed(code text) returns integer
    language plpgsql security definer set search_path = public, pg_temp as $$
declare
    n integer;
    r text := erp_user_role(code);
begin
    if r is null or not exists (select 1 from zquser where lower(trim(usercode)::text) = lower(trim(code))) then
        return 0;
    end if;
    insert into SysLoginFail as f (usercode, failures, lastfail)
        select usercode, 1, localtimestamp(0) from zquser where lower(trim(usercode)::text) = lower(trim(code))
    on conflict (usercode) do update set failures = f.failures + 1, lastfail = excluded.lastfail
    returning failures into n;
    if n >= 5 then
        update SysLoginFail set locked = n >= 10,
                                waituntil = case when n >= 10 then null else localtimestamp(0) + erp_login_delay(n) end
         where lower(trim(usercode)::text) = lower(trim(code));
        if exists (select 1 from pg_roles where rolname = r) then
            execute format('alter role %I nologin', r);
        end if;
    end if;
    return n;
end $$;

-- whether a user's login is locked until an administrator unlocks it (the login dialog tells it
-- apart from a wrong password)
create function erp_login_locked(code text) returns boolean
    language sql stable security definer set search_path = public, pg_temp as $$
    select coalesce((select locked from SysLoginFail where lower(trim(usercode)::text) = lower(trim(code))), false)
$$;

-- The seconds a user's login stays closed after refused passwords; 0 when it is open. A login
-- whose time is over is opened again here (the login dialog asks before each attempt).
create function erp_login_wait(code text) returns integer
    language plpgsql security definer set search_path = public, pg_temp as $$
declare
    f record;
    r text := erp_user_role(code);
begin
    select * into f from SysLoginFail where lower(trim(usercode)::text) = lower(trim(code)) for update;
    if not found or f.locked or f.waituntil is null then
        return 0;
    end if;
    if f.waituntil > localtimestamp(0) then
        return greatest(1, ceil(extract(epoch from f.waituntil - localtimestamp(0)))::integer);
    end if;
    update SysLoginFail set waituntil = null where usercode = f.usercode;
    if exists (select 1 from pg_roles where rolname = r) then
        execute format('alter role %I login', r);
    end if;
    return 0;
end $$;

-- a successful login starts the count again
create function erp_login_succeeded() returns void
    language sql security definer set search_path = public, pg_temp as $$
    delete from SysLoginFail where lower(trim(usercode)::text) = lower(erp_session_user())
$$;

create function erp_unlock_user(code text) returns void
    language plpgsql security definer set search_path = public, pg_temp as $$
begin
    if not pg_has_role(session_user, erp_group_role('administrators'), 'MEMBER') and not erp_session_is_owner() then
        raise exception '你沒有系統管理員權限，不能運行此功能' using errcode = 'insufficient_privilege';
    end if;
    delete from SysLoginFail where lower(trim(usercode)::text) = lower(trim(code));
    if exists (select 1 from pg_roles where rolname = erp_user_role(code)) then
        execute format('alter role %I login', erp_user_role(code));
    end if;
end $$;

revoke execute on function erp_rights_sync_users(text[]), erp_rights_sync_user(text), erp_rights_sync(),
    erp_rights_follow(), erp_user_removed() from public;

-- Converts the database to a login per user: run once by the database's owner, who needs
-- CREATEROLE. Creates the groups and the users' logins (without passwords: set them with
-- erp_set_password and erp_set_admin_password), moves the password hashes out of reach
-- (the server checks passwords from now on) and grants each group what it needs.
-- Running it again with the same scope only renews the grants.
create function erp_rights_install(scope text) returns void
    language plpgsql set search_path = public, pg_temp as $$
declare
    g text;
    t text;
begin
    -- a copy of a converted database from another server: its logins are not here
    if exists (select 1 from SysRole s where s.prefix::text <> scope
                                        and not exists (select 1 from pg_roles r where r.rolname = s.prefix::text || ':clerks')) then
        delete from SysRole;
        delete from SysPasswordSet;
    end if;
    if exists (select 1 from SysRole where prefix::text <> scope) then
        raise exception 'the roles of this database are already scoped %', (select prefix::text from SysRole)
            using errcode = 'duplicate_object';
    end if;
    insert into SysRole (prefix) select scope where not exists (select 1 from SysRole);
    perform erp_rights_attach();

    foreach g in array array['login', 'clerks', 'implementers', 'administrators', 'sysadmin'] loop
        if not exists (select 1 from pg_roles where rolname = scope || ':' || g) then
            execute format('create role %I %s', scope || ':' || g,
                           case when g in ('login', 'sysadmin') then 'login' else 'nologin' end);
        end if;
    end loop;
    execute format('grant %I to %I', scope || ':login', scope || ':clerks');

    if not exists (select 1 from pg_tables where schemaname = 'public' and tablename = 'sysdefsql') then
        create table SysDefSql (usercode char(10) not null, sqlid char(10) not null,
                                defsql text not null, deffielter ntext null);
    end if;
    -- the server checks the passwords now: no hash stays in the database
    if exists (select 1 from information_schema.columns
                where table_schema = 'public' and table_name = 'sysinf' and column_name = 'admin') then
        alter table SysInf drop column admin;
    end if;
    update zquser set usermask = null where usermask is not null;

    execute format('revoke connect, temporary on database %I from public', current_database());
    execute format('grant connect on database %I to %I', current_database(), scope || ':login');
    execute format('grant connect on database %I to %I', current_database(), scope || ':sysadmin');
    execute format('grant temporary on database %I to %I', current_database(), scope || ':clerks');
    execute format('grant usage on schema public to %I, %I', scope || ':login', scope || ':sysadmin');

    -- before the login: the windows' definitions, captions and the firm; no user's data
    foreach t in array array['form', 'sql', 'sysmenu', 'sysmenugroup', 'sysmodname', 'sysfont',
                             'sysfactory', 'sysinf', 'sysrole', 'erp_login_users'] loop
        execute format('grant select on %I to %I', t, scope || ':login');
    end loop;

    -- every user: reading (no password), their own settings, the error log
    for t in select c.relname from pg_class c
              where c.relnamespace = 'public'::regnamespace and c.relkind in ('r', 'p', 'v', 'm')
                and c.relname not in ('zquser', 'sysloginfail', 'syspasswordset')
    loop
        execute format('grant select on %I to %I', t, scope || ':clerks');
    end loop;
    execute format('grant select (usercode, username, dept_code) on zquser to %I', scope || ':clerks');
    execute format('grant insert on syserror to %I', scope || ':clerks');
    execute format('grant select, insert, update, delete on bomexplode to %I', scope || ':clerks');
    -- a closing run names the user who ran it (the procedure runs as the owner)
    execute format('grant update (operator) on mondendline to %I', scope || ':clerks');
    alter table mondendline alter column operator set default coalesce(erp_session_user(), current_user::text);
    execute format('grant usage, select on all sequences in schema public to %I', scope || ':clerks');
    execute format('alter default privileges in schema public grant select on tables to %I', scope || ':clerks');
    foreach t in array array['sysdefsql', 'syscustdefinefield', 'sysdbcolvisible', 'sysformproperty',
                             'sysconbtn'] loop
        execute format('grant select, insert, update, delete on %I to %I', t, scope || ':clerks');
        execute format('alter table %I enable row level security', t);
        if exists (select 1 from pg_policies where tablename = t and policyname = 'erp_own_rows') then
            continue;
        end if;
        execute format('create policy erp_everyone_reads on %I for select using (true)', t);
        execute format('create policy erp_own_rows on %I for all to %I '
                       'using (lower(trim(usercode)::text) = lower(erp_session_user())) '
                       'with check (lower(trim(usercode)::text) = lower(erp_session_user()))', t, scope || ':clerks');
    end loop;

    -- implementers: the repository and the designs
    foreach t in array array['form', 'sql', 'sysmenu', 'sysmenugroup', 'sysmodname', 'sysfont',
                             'sysfactory', 'sysinf', 'syscustform'] loop
        execute format('grant select, insert, update, delete on %I to %I', t, scope || ':implementers');
    end loop;
    -- administrators: users, rights and groups (never a password: erp_set_password sets it)
    execute format('grant insert (usercode, username, dept_code), update (usercode, username, dept_code), '
                   'delete on zquser to %I', scope || ':administrators');
    execute format('grant select, insert, update, delete on zquserline, sysusergroup to %I',
                   scope || ':administrators');
    execute format('grant select on sysloginfail to %I', scope || ':administrators');

    -- functions only for those they are for
    revoke execute on function erp_unlock_user(text), erp_set_admin_password(text), erp_set_login_password(text)
        from public;
    execute format('grant execute on function erp_unlock_user(text), erp_set_admin_password(text), '
                   'erp_set_login_password(text) to %I',
                   scope || ':administrators');
    revoke execute on function prMonCalc(timestamp), iniistock(char20) from public;
    execute format('grant execute on function prMonCalc(timestamp), iniistock(char20) to %I',
                   scope || ':clerks');

    perform erp_rights_sync();
end $$;

-- Undoes erp_rights_install: drops the installation's roles (their rights in this database go
-- with them). The database's owner runs it, e.g. before the database itself is dropped.
create function erp_rights_uninstall() returns void
    language plpgsql set search_path = public, pg_temp as $$
declare
    scope text := (select prefix::text from SysRole);
    r record;
begin
    if scope is null then
        return;
    end if;
    for r in select erp_user_role(usercode) as rolname, 0 as o from zquser
             union all
             select scope || ':' || g, 1 from unnest(array['clerks', 'implementers', 'administrators',
                                                           'sysadmin', 'login']) g
             order by 2
    loop
        if exists (select 1 from pg_roles where rolname = r.rolname) then
            execute format('grant %I to %I', r.rolname, current_user);
            execute format('drop owned by %I', r.rolname);
            execute format('drop role %I', r.rolname);
        end if;
    end loop;
    delete from SysRole;
    execute format('grant connect, temporary on database %I to public', current_database());
end $$;
revoke execute on function erp_rights_install(text), erp_rights_uninstall(), erp_rights_attach() from public;

-- the demo's administrator implements and administers
insert into SysUserGroup (usercode, groupname)
    select usercode, g from zquser, unnest(array['implementers', 'administrators']) g
     where usercode = 'admin';

-- the refusals of the rights as the clerk reads them (see 097_rule_captions.sql)
insert into SysFont (formname, tablename, fieldname, fieldcaption, SimpCap, EngCap) values
    ('fdberror', 'rule', 'No right to this status',
     '你沒有此單據狀態的操作權限,請聯系系統管理員......', '你没有此单据状态的操作权限,请联系系统管理员......',
     'You have no right to give the document this status; please ask the administrator......'),
    ('fdberror', 'rule', 'No right to run this',
     '你沒有執行此功能的權限,請聯系系統管理員......', '你没有执行此功能的权限,请联系系统管理员......',
     'You have no right to run this function; please ask the administrator......'),
    ('fdberror', 'rule', 'Only the procedures close',
     '月結標記和初始化標記只能由月結和庫存初始化設定......', '月结标记和初始化标记只能由月结和库存初始化设定......',
     'Only the month-end closing and the stock initialisation set their marks......'),
    ('fdberror', 'rule', 'No such user',
     '用戶不存在......', '用户不存在......', 'There is no such user......'),
    ('fdberror', 'rule', 'No right to this password',
     '你沒有修改此用戶密碼的權限......', '你没有修改此用户密码的权限......',
     'You have no right to change this user''s password......');

-- a right the clerk's login does not hold, naming the window that keeps the table or runs the
-- function (%1); another user's own settings
insert into SysFont (formname, tablename, fieldname, fieldcaption, SimpCap, EngCap) values
    ('fdberror', 'deniedselect', 'No right to read %1',
     '你沒有查看「%1」資料的權限,請聯系系統管理員......', '你没有查看「%1」资料的权限,请联系系统管理员......',
     'You have no right to read %1; please ask the administrator......'),
    ('fdberror', 'deniedinsert', 'No right to add to %1',
     '你沒有在「%1」中新增資料的權限,請聯系系統管理員......', '你没有在「%1」中新增资料的权限,请联系系统管理员......',
     'You have no right to add to %1; please ask the administrator......'),
    ('fdberror', 'deniedupdate', 'No right to change %1',
     '你沒有修改「%1」資料的權限,請聯系系統管理員......', '你没有修改「%1」资料的权限,请联系系统管理员......',
     'You have no right to change %1; please ask the administrator......'),
    ('fdberror', 'denieddelete', 'No right to delete from %1',
     '你沒有刪除「%1」資料的權限,請聯系系統管理員......', '你没有删除「%1」资料的权限,请联系系统管理员......',
     'You have no right to delete from %1; please ask the administrator......'),
    ('fdberror', 'deniedrun', 'No right to run %1',
     '你沒有執行「%1」的權限,請聯系系統管理員......', '你没有执行「%1」的权限,请联系系统管理员......',
     'You have no right to run %1; please ask the administrator......'),
    ('fdberror', 'ownrows', 'Only your own settings',
     '這是其他用戶的個人設定,只能由其本人修改......', '这是其他用户的个人设定,只能由其本人修改......',
     'These are another user''s own settings: only they can change them......'),
    ('fdberror', 'denied0', 'No right to do this',
     '你沒有執行此操作的權限,請聯系系統管理員......', '你没有执行此操作的权限,请联系系统管理员......',
     'You have no right to do this; please ask the administrator......');

-- a login closed for a while after refused passwords (%1: the seconds left)
insert into SysFont (formname, tablename, fieldname, fieldcaption, SimpCap, EngCap) values
    ('fmessage', 'message', 'LoginClosed',
     '登錄失敗次數太多,此用戶暫時不能登錄,請%1秒後再試......', '登录失败次数太多,此用户暂时不能登录,请%1秒后再试......',
     'Too many wrong passwords: this user cannot log in for %1 seconds......');
