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

-- failed logins per user; locked after the fifth in a row, until an administrator unlocks
create table SysLoginFail (
    usercode  char10 primary key references zquser (usercode) on update cascade on delete cascade,
    failures  integer not null default 0,
    lastfail  timestamp(0),
    locked    boolean not null default false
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

-- Grants of one user's login from the repository; the login is created when missing
-- (without a password it cannot log in), and its groups follow SysUserGroup.
create function erp_rights_sync_user(code text) returns void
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

create function erp_rights_sync() returns void
    language plpgsql security definer set search_path = public, pg_temp as $$
declare
    u record;
begin
    if not exists (select 1 from SysRole) then
        return;
    end if;
    for u in select trim(usercode)::text as code from zquser loop
        perform erp_rights_sync_user(u.code);
    end loop;
end $$;

create function erp_rights_follow() returns trigger
    language plpgsql security definer set search_path = public, pg_temp as $$
begin
    perform erp_rights_sync();
    return null;
end $$;

create trigger erp_rights_follow after insert or update or delete or truncate on zquser
    for each statement execute function erp_rights_follow();
create trigger erp_rights_follow after insert or update or delete or truncate on zquserline
    for each statement execute function erp_rights_follow();
create trigger erp_rights_follow after insert or update or delete or truncate on SysUserGroup
    for each statement execute function erp_rights_follow();
create trigger erp_rights_follow after insert or update or delete or truncate on form
    for each statement execute function erp_rights_follow();
create trigger erp_rights_follow after insert or update or delete or truncate on sql
    for each statement execute function erp_rights_follow();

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

-- Login throttling. The login dialog reports a refused password through the pre-login role;
-- the fifth in a row locks the user's login (nologin) until an administrator unlocks it.
-- Returns the failures counted so far; a locked user answers 5 or more.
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
        update SysLoginFail set locked = true where lower(trim(usercode)::text) = lower(trim(code));
        if exists (select 1 from pg_roles where rolname = r) then
            execute format('alter role %I nologin', r);
        end if;
    end if;
    return n;
end $$;

-- whether a user's login is locked (the login dialog tells it apart from a wrong password)
create function erp_login_locked(code text) returns boolean
    language sql stable security definer set search_path = public, pg_temp as $$
    select coalesce((select locked from SysLoginFail where lower(trim(usercode)::text) = lower(trim(code))), false)
$$;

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

revoke execute on function erp_rights_sync_user(text), erp_rights_sync(), erp_rights_follow(),
    erp_user_removed() from public;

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
