-- The status of a document is the database's own rule, checked at the moment of
-- the write, whoever writes:
--   * a document (or a bill of materials) is entered open (NA);
--   * the header and the lines of an approved (OP) or audited (FP) document
--     can be neither entered, changed nor deleted;
--   * the status changes only by itself, with what the status actions stamp
--     with it (opdate, fpdate, modiuser): approving, cancelling or auditing
--     writes nothing else of the document.
-- The month-end mark and the taken-in flag stay the closing's and the
-- taking-in's (erp_doc_guard): setting them is no change of the document here.
-- Refusals: SQLSTATE 23514 (check_violation), constraint
--   erp_doc_approved   a change or a delete of an approved or audited document or
--                      its lines (a delete has a wording of its own)
--   erp_doc_new_status a document entered other than open
--   erp_doc_status     a status change together with other changes
--
-- Line numbers do not collide between clerks: a line entered under a number its
-- document already has (another clerk saved one meanwhile) takes the next free
-- number of the document; writers of one document's lines take turns, so two
-- at the same moment cannot pick the same number. The client reads the number
-- back with the saved row.
--
-- Headers are the tables whose status is kept by erp_clean_status; their lines
-- are the tables whose key refers to a header and goes with it when it is
-- deleted.

create function erp_status_guard() returns trigger
    language plpgsql as $$
declare
    o jsonb;
    n jsonb;
    changed text[];
begin
    if tg_op = 'INSERT' then
        if new.status::text <> 'NA' then
            raise exception '新單據只能以未批準狀態(NA)建立......'
                using errcode = 'check_violation', constraint = 'erp_doc_new_status', table = tg_table_name;
        end if;
        return new;
    end if;
    if tg_op = 'DELETE' then
        if old.status::text in ('OP', 'FP') then
            raise exception '單據已經批準(審核),不能刪除......'
                using errcode = 'check_violation', constraint = 'erp_doc_approved', table = tg_table_name;
        end if;
        return old;
    end if;
    o := to_jsonb(old) - 'monend_code' - 'initflag';
    n := to_jsonb(new) - 'monend_code' - 'initflag';
    select coalesce(array_agg(k), '{}') into changed
      from jsonb_object_keys(n) k
     where n->k is distinct from o->k;
    if changed = '{}' then
        return new;
    end if;
    if new.status::text is distinct from old.status::text then
        if exists (select 1 from unnest(changed) c where c not in ('status', 'opdate', 'fpdate', 'modiuser')) then
            raise exception '單據狀態只能由批準、取消或審核單獨變更,請先保存或放棄修改......'
                using errcode = 'check_violation', constraint = 'erp_doc_status', table = tg_table_name;
        end if;
        return new;
    end if;
    if old.status::text in ('OP', 'FP') then
        raise exception '單據已經批準(審核),不能進行修改操作......'
            using errcode = 'check_violation', constraint = 'erp_doc_approved', table = tg_table_name;
    end if;
    return new;
end $$;

-- Lines: tg_argv[0] the header table, tg_argv[1] the key column the lines share
-- with it. The header row is locked for the rest of the transaction, so that a
-- status action waits for the lines being written and the lines written after
-- it see the new status.
-- It runs with the owner's rights: the lock is no right of the clerk's to change the header.
create function erp_status_line_guard() returns trigger
    language plpgsql security definer set search_path = public, pg_temp as $$
declare
    keys text[] := '{}';
    k text;
    st text;
begin
    if tg_op <> 'INSERT' then
        keys := keys || (to_jsonb(old)->>tg_argv[1]);
    end if;
    if tg_op <> 'DELETE' then
        keys := keys || (to_jsonb(new)->>tg_argv[1]);
    end if;
    foreach k in array keys loop
        execute format('select h.status::text from %I h where h.%I = $1::citext for no key update',
                       tg_argv[0], tg_argv[1])
            into st using k;
        if st in ('OP', 'FP') and tg_op = 'DELETE' then
            raise exception '單據已經批準(審核),不能刪除......'
                using errcode = 'check_violation', constraint = 'erp_doc_approved', table = tg_table_name;
        end if;
        if st in ('OP', 'FP') then
            raise exception '單據已經批準(審核),不能進行修改操作......'
                using errcode = 'check_violation', constraint = 'erp_doc_approved', table = tg_table_name;
        end if;
    end loop;
    if tg_op = 'DELETE' then
        return old;
    end if;
    return new;
end $$;

-- tg_argv[0] the key column the lines of one document share, tg_argv[1] the
-- line number column.
create function erp_line_number() returns trigger
    language plpgsql security definer set search_path = public, pg_temp as $$
declare
    doc text := to_jsonb(new)->>tg_argv[0];
    taken boolean;
    last integer;
begin
    if doc is null or to_jsonb(new)->>tg_argv[1] is null then
        return new;
    end if;
    perform pg_advisory_xact_lock(hashtextextended(tg_table_name || ':' || lower(doc), 0));
    execute format('select exists (select 1 from %I where %I = $1::citext and %I = $2)',
                   tg_table_name, tg_argv[0], tg_argv[1])
        into taken using doc, (to_jsonb(new)->>tg_argv[1])::integer;
    if taken then
        execute format('select max(%I) from %I where %I = $1::citext', tg_argv[1], tg_table_name, tg_argv[0])
            into last using doc;
        new := jsonb_populate_record(new, jsonb_build_object(tg_argv[1], last + 1));
    end if;
    return new;
end $$;

do $$
declare
    h record;
    l record;
begin
    for h in select distinct c.oid, c.relname::text as name
               from pg_trigger t join pg_class c on c.oid = t.tgrelid
              where t.tgfoid = 'erp_clean_status'::regproc and not t.tgisinternal
    loop
        execute format('create trigger %I before insert or update or delete on %I '
                       'for each row execute function erp_status_guard()', h.name || '_status_guard', h.name);
        for l in select lc.relname::text as name, a.attname::text as keycol
                   from pg_constraint f
                   join pg_class lc on lc.oid = f.conrelid
                   join pg_attribute a on a.attrelid = f.conrelid and a.attnum = f.conkey[1]
                  where f.contype = 'f' and f.confrelid = h.oid and f.confdeltype = 'c'
                    and array_length(f.conkey, 1) = 1
        loop
            execute format('create trigger %I before insert or update or delete on %I '
                           'for each row execute function erp_status_line_guard(%L, %L)',
                           l.name || '_status_guard', l.name, h.name, l.keycol);
            if exists (select 1 from pg_attribute a join pg_class c on c.oid = a.attrelid
                        where c.relname = l.name and a.attname = 'line_no' and not a.attisdropped) then
                execute format('create trigger %I before insert on %I '
                               'for each row execute function erp_line_number(%L, %L)',
                               l.name || '_line_number', l.name, l.keycol, 'line_no');
            end if;
        end loop;
    end loop;
end $$;

insert into SysFont (formname, tablename, fieldname, fieldcaption, SimpCap, EngCap) values
    ('fdberror', 'rule', 'Approved document is frozen', '單據已經批準(審核),不能進行修改操作......', '单据已经批准(审核),不能进行修改操作......',
     'The document is approved (audited) and cannot change......'),
    ('fdberror', 'rule', 'Approved: cannot delete', '單據已經批準(審核),不能刪除......', '单据已经批准(审核),不能删除......',
     'The document is approved (audited) and cannot be deleted......'),
    ('fdberror', 'rule', 'New documents are entered NA', '新單據只能以未批準狀態(NA)建立......', '新单据只能以未批准状态(NA)建立......',
     'A new document is entered as not approved (NA)......'),
    ('fdberror', 'rule', 'Change the status alone', '單據狀態只能由批準、取消或審核單獨變更,請先保存或放棄修改......', '单据状态只能由批准、取消或审核单独变更,请先保存或放弃修改......',
     'The status changes alone (approve, cancel, audit): save or cancel the changes first......');

insert into SysFont (formname, tablename, fieldname, fieldcaption, SimpCap) values
    ('fdberror', 'rule', 'Table %1 has no closing guard', '單據表%1沒有月結檢查,不能月結......', '单据表%1没有月结检查,不能月结......');

-- the texts of the document writes (documentwrite.cpp), under their English text
insert into SysFont (formname, tablename, fieldname, fieldcaption, SimpCap) values
    ('fdocwrite', 'caption', 'Changed by another user.', '單據已經被其他用戶修改或刪除,您的修改沒有保存......', '单据已经被其他用户修改或删除,您的修改没有保存......'),
    ('fdocwrite', 'caption', 'Deleted by another user.', '單據已經被其他用戶刪除,您的修改沒有保存......', '单据已经被其他用户删除,您的修改没有保存......'),
    ('fdocwrite', 'caption', 'Changed by: %1', '修改人:%1', '修改人:%1'),
    ('fdocwrite', 'caption', 'Status: %1', '當前狀態:%1', '当前状态:%1'),
    ('fdocwrite', 'caption', 'At: %1', '日期:%1', '日期:%1'),
    ('fdocwrite', 'caption', 'Show the saved version?', '是否顯示已保存的單據(放棄您的修改)?選「否」繼續編輯......', '是否显示已保存的单据(放弃您的修改)?选「否」继续编辑......'),
    ('fdocwrite', 'caption', 'Connection lost, not saved.', '與服務器的連接已經中斷,數據沒有保存,請再保存一次......', '与服务器的连接已经中断,数据没有保存,请再保存一次......'),
    ('fdocwrite', 'caption', 'Saved? Unknown: refresh.', '保存時與服務器的連接中斷,無法確定數據是否已經保存,請刷新後查看......', '保存时与服务器的连接中断,无法确定数据是否已经保存,请刷新后查看......');
