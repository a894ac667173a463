-- Business tables of the firm: master data (units, items, customers,
-- suppliers, warehouses), stock, bills of materials, and the documents
-- (purchase orders, goods receipts, sales orders, opening stock).
--
-- Names avoid the words the client looks for inside statements (where, order,
-- group, from, into, prim): it splits and rebuilds statements at the first
-- occurrence of those letters, also inside a longer name.
--
-- Every document header carries
--   status       NA open, OP approved, FP audited (OP and FP documents are
--                frozen by the triggers of 110_document_status.sql)
--   opdate       date of approval, fpdate date of audit
--   operator     user code of the clerk who entered it, modiuser of the last change
--   monend_code  the month-end run that closed it (null while open)
-- A document closed by a month-end run, or an opening-stock document taken
-- into stock, can no longer be changed: the triggers at the end refuse it.
-- The status is kept upper-cased and trimmed, whatever the client sends.
-- The rules refuse with SQLSTATE 23514 (check_violation) and name the rule in
-- the error's constraint field, so that a client can tell them apart:
--   <table>_status_check  a status other than NA, OP, FP
--   erp_doc_closed        change or delete of a document closed by a month-end run
--   erp_doc_taken_in      change or delete of an opening-stock document taken in
--   erp_doc_period        a document entered or changed in a closed period
--   erp_doc_monend        a month-end mark set other than by the closing, or cleared
--   erp_doc_initflag      the taken-in flag of an opening-stock document reset
--   erp_line_closed       lines of a closed or taken-in document
--   loca_initflag         the initialised flag of a warehouse reset
--   inistock_loca_taken_in  an opening-stock document for an initialised warehouse
--   bomline_no_loop       a bill of materials containing its own parent
--   mondendline_frozen    a month-end run moved or removed
--   erp_turn_kept         a row of erp_turn removed or renumbered
-- Lines refer to their header through a deferred key, because the client
-- saves the lines of a document before its header, in one transaction.

create table unit (
    unit_code   char10 primary key,
    unit_name   char20,
    unit_ename  char20
);

create table item (
    item_code   char20 primary key,
    item_name   char40 not null,
    item_ename  char60,
    specs        char60,
    unit_code   char10 references unit (unit_code) on update cascade,
    item_type   char1,            -- P purchased, M made here
    price       numeric(14,4),    -- sales price
    cost        numeric(14,4),    -- purchase price
    safe_qty    numeric(14,3),
    imageno     char20,
    remark      char100,
    operator    char10,
    createdate  timestamp(0)
);
create index item_name on item (item_name);

create table customer (
    cust_code     char10 primary key,
    cust_name     char40 not null,
    cust_ename    char60,
    contact       char20,
    tel           char30,
    fax           char30,
    address       char60,
    email         char50,
    credit_limit  numeric(14,2),
    pay_terms     char20,
    remark        char100
);

create table supplier (
    supp_code   char10 primary key,
    supp_name   char40 not null,
    supp_ename  char60,
    contact     char20,
    tel         char30,
    fax         char30,
    address     char60,
    email       char50,
    pay_terms   char20,
    remark      char100
);

-- Warehouses. initflag "Y" once the opening stock has been taken in.
create table loca (
    loca_code  char20 primary key,
    loca_name  char30 not null,
    address    char60,
    keeper     char10,
    initflag   char1 not null default 'N',
    initdate   date
);

create table stock (
    item_code  char20 not null references item (item_code) on update cascade,
    loca_code  char20 not null references loca (loca_code) on update cascade,
    qty        numeric(14,3) not null default 0,
    lastdate   timestamp(0),
    primary key (item_code, loca_code)
);

-- Writers take turns on a row of erp_turn where a rule reads rows that another
-- transaction may be writing at the same moment (each transaction sees only
-- committed rows, so two checks at once would each miss the other's rows):
--   turn 1  frozen documents: a month-end closing and the taking-in of opening
--           stock update the row; every check of a closed period or of a
--           frozen header locks it for share. The closing waits for the
--           documents being written, and they wait for the closing.
--   turn 2  bills of materials: every writer of a bill line updates the row, so
--           the loop check of one writer sees the lines of the writer before.
-- Under read committed the later writer waits and then checks the rows of the
-- earlier one; a transaction of a stricter isolation whose snapshot is older
-- than the other writer's commit fails with SQLSTATE 40001 and may try again.
create table erp_turn (
    turn   integer primary key,
    taken  bigint not null default 0
);
insert into erp_turn (turn) values (1), (2);

-- The rows stay: without them every document write would fail.
create function erp_turn_guard() returns trigger
    language plpgsql as $$
begin
    if tg_op = 'UPDATE' and new.turn = old.turn then
        return new;
    end if;
    raise exception '系統資料不能刪除或修改......'
        using errcode = 'check_violation', constraint = 'erp_turn_kept', table = 'erp_turn';
end $$;
create trigger erp_turn_guard before update or delete on erp_turn
    for each row execute function erp_turn_guard();
create trigger erp_turn_truncate before truncate on erp_turn
    for each statement execute function erp_turn_guard();

create function erp_take_turn(turn integer, exclusive boolean) returns void
    language plpgsql as $$
#variable_conflict use_column
begin
    if exclusive then
        update erp_turn t set taken = t.taken + 1 where t.turn = erp_take_turn.turn;
    else
        perform 1 from erp_turn t where t.turn = erp_take_turn.turn for share;
    end if;
    if not found then
        raise exception 'erp_turn has no row %', erp_take_turn.turn
            using errcode = 'no_data_found', table = 'erp_turn';
    end if;
end $$;

-- Bills of materials: one header per parent item, one line per component
-- with the quantity needed for one unit of the parent.
create table bom (
    cprn_code  char20 primary key references item (item_code) on update cascade,
    bom_name   char40,
    version    char10,
    bom_date   timestamp(0),
    remark     char100,
    status     char2 not null default 'NA'
        constraint bom_status_check check (status::text in ('NA', 'OP', 'FP')),
    opdate     date,
    fpdate     date,
    operator   char10,
    modiuser   char10
);

create table bomline (
    cprn_code  char20 not null references bom (cprn_code)
               on update cascade on delete cascade deferrable initially deferred,
    line_no    integer not null,
    item_code  char20 not null references item (item_code) on update cascade,
    qty        numeric(14,4) not null default 1,
    scrap      numeric(6,2) default 0,   -- loss in percent
    remark     char60,
    primary key (cprn_code, line_no),
    constraint bomline_no_loop check (item_code <> cprn_code)
);
create index bomline_item on bomline (item_code);

-- A component may not contain its own parent at any depth. Writers take turn 2,
-- so that two lines written at the same time cannot close a loop between them.
create function bomline_no_loop() returns trigger
    language plpgsql as $$
begin
    perform erp_take_turn(2, true);
    if exists (with recursive below (code) as (
                   select new.item_code::citext
                   union
                   select b.item_code from below w join bomline b on b.cprn_code = w.code)
               select 1 from below where code = new.cprn_code) then
        raise exception '物料清單不能循環:%已經是%的下階物料......', new.cprn_code, new.item_code
            using errcode = 'check_violation', constraint = 'bomline_no_loop', table = 'bomline';
    end if;
    return new;
end $$;
create trigger bomline_no_loop before insert or update of cprn_code, item_code on bomline
    for each row execute function bomline_no_loop();

-- Month-end runs: one row per closing; end_code grows with every run.
create table mondendline (
    end_code   integer generated by default as identity primary key,
    mondate    timestamp(0) not null,   -- the closing date of this run
    begdate    timestamp(0),            -- the closing date of the run before
    operator   char30 default current_user,
    rundate    timestamp(0) default localtimestamp(0),
    pocount    integer default 0,       -- documents closed by this run
    grncount   integer default 0,
    socount    integer default 0,
    inicount   integer default 0,
    remark     char100
);

-- Runs are made by the closing (prMonCalc) only and stay as it made them:
-- moving or removing one would reopen its period. Its counts and remark may
-- change, and the transaction that made a run may name the clerk who ran it.
-- The closing says it is running through the setting erp.closing.
create function mondendline_guard() returns trigger
    language plpgsql as $$
begin
    if tg_op = 'INSERT' and current_setting('erp.closing', true) = 'run' then
        return new;
    end if;
    if tg_op = 'UPDATE' and old.xmin::text::bigint = txid_current() % 4294967296
       and (new.end_code, new.mondate, new.begdate, new.rundate)
           is not distinct from (old.end_code, old.mondate, old.begdate, old.rundate) then
        return new;
    end if;
    if tg_op = 'UPDATE' and (new.end_code, new.mondate, new.begdate, new.operator, new.rundate)
                            is not distinct from (old.end_code, old.mondate, old.begdate, old.operator, old.rundate) then
        return new;
    end if;
    raise exception '月結記錄只能由月結產生,不能修改或刪除......'
        using errcode = 'check_violation', constraint = 'mondendline_frozen', table = 'mondendline';
end $$;
create trigger mondendline_guard before insert or update or delete on mondendline
    for each row execute function mondendline_guard();

-- The stock of every item and warehouse at each closing.
create table monstock (
    end_code   integer not null references mondendline (end_code) on delete cascade,
    item_code  char20 not null,
    loca_code  char20 not null,
    qty        numeric(14,3) not null,
    primary key (end_code, item_code, loca_code)
);

-- Purchase orders.
create table po (
    po_no        char20 primary key,
    po_date      timestamp(0) not null default localtimestamp(0),
    supp_code    char10 not null references supplier (supp_code) on update cascade,
    loca_code    char20 references loca (loca_code) on update cascade,
    deli_date    date,
    pay_terms    char20,
    remark       char100,
    status       char2 not null default 'NA'
        constraint po_status_check check (status::text in ('NA', 'OP', 'FP')),
    opdate       date,
    fpdate       date,
    operator     char10,
    modiuser     char10,
    monend_code  integer references mondendline (end_code)
);
create index po_supp on po (supp_code);

create table poline (
    po_no      char20 not null references po (po_no)
               on update cascade on delete cascade deferrable initially deferred,
    line_no    integer not null,
    item_code  char20 not null references item (item_code) on update cascade,
    qty        numeric(14,3) not null default 0,
    price      numeric(14,4) default 0,
    deli_date  date,
    remark     char60,
    primary key (po_no, line_no)
);

-- Goods receipts, usually against a purchase order.
create table grn (
    grn_no       char20 primary key,
    grn_date     timestamp(0) not null default localtimestamp(0),
    supp_code    char10 not null references supplier (supp_code) on update cascade,
    loca_code    char20 not null references loca (loca_code) on update cascade,
    po_no        char20 references po (po_no) on update cascade,
    invoice_no   char20,
    remark       char100,
    status       char2 not null default 'NA'
        constraint grn_status_check check (status::text in ('NA', 'OP', 'FP')),
    opdate       date,
    fpdate       date,
    operator     char10,
    modiuser     char10,
    monend_code  integer references mondendline (end_code)
);

create table grnline (
    grn_no     char20 not null references grn (grn_no)
               on update cascade on delete cascade deferrable initially deferred,
    line_no    integer not null,
    item_code  char20 not null references item (item_code) on update cascade,
    qty        numeric(14,3) not null default 0,
    price      numeric(14,4) default 0,
    po_no      char20,
    po_line    integer,
    remark     char60,
    primary key (grn_no, line_no)
);

-- Sales orders: the lines, a delivery schedule and further charges.
create table so (
    so_no        char20 primary key,
    so_date      timestamp(0) not null default localtimestamp(0),
    cust_code    char10 not null references customer (cust_code) on update cascade,
    cust_po      char20,      -- the customer's own reference
    loca_code    char20 references loca (loca_code) on update cascade,
    deli_date    date,
    sales_man    char10,
    pay_terms    char20,
    remark       char100,
    status       char2 not null default 'NA'
        constraint so_status_check check (status::text in ('NA', 'OP', 'FP')),
    opdate       date,
    fpdate       date,
    operator     char10,
    modiuser     char10,
    monend_code  integer references mondendline (end_code)
);
create index so_cust on so (cust_code);

create table soline (
    so_no      char20 not null references so (so_no)
               on update cascade on delete cascade deferrable initially deferred,
    line_no    integer not null,
    item_code  char20 not null references item (item_code) on update cascade,
    qty        numeric(14,3) not null default 0,
    price      numeric(14,4) default 0,
    discount   numeric(5,2) default 0,   -- percent
    deli_date  date,
    remark     char60,
    primary key (so_no, line_no)
);

create table sodeli (
    so_no      char20 not null references so (so_no)
               on update cascade on delete cascade deferrable initially deferred,
    line_no    integer not null,
    deli_date  date,
    item_code  char20 references item (item_code) on update cascade,
    qty        numeric(14,3) default 0,
    address    char60,
    remark     char60,
    primary key (so_no, line_no)
);

create table socharge (
    so_no        char20 not null references so (so_no)
                 on update cascade on delete cascade deferrable initially deferred,
    charge_code  char10 not null,
    charge_name  char30,
    amount       numeric(14,2) default 0,
    remark       char60,
    primary key (so_no, charge_code)
);

-- Opening stock of a warehouse, taken into stock once by iniistock.
create table inistock (
    ini_no       char20 primary key,
    ini_date     timestamp(0) not null default localtimestamp(0),
    loca_code    char20 not null references loca (loca_code) on update cascade,
    remark       char100,
    initflag     char1 not null default 'N',   -- "Y": taken into stock
    status       char2 not null default 'NA'
        constraint inistock_status_check check (status::text in ('NA', 'OP', 'FP')),
    opdate       date,
    fpdate       date,
    operator     char10,
    modiuser     char10,
    monend_code  integer references mondendline (end_code)
);

create table inistockline (
    ini_no     char20 not null references inistock (ini_no)
               on update cascade on delete cascade deferrable initially deferred,
    line_no    integer not null,
    item_code  char20 not null references item (item_code) on update cascade,
    qty        numeric(14,3) not null default 0,
    price      numeric(14,4) default 0,
    remark     char60,
    primary key (ini_no, line_no)
);

-- Guard of a document header. tg_argv[0] names its document date.
-- A closed document (monend_code set, or initflag "Y") may not be deleted or
-- changed. The month-end mark is set by the closing only (it says so through
-- the setting erp.closing), once, on a document dated in its period, and never
-- cleared; the taken-in flag, once "Y", stays. A document may not be entered,
-- moved into or changed in a period that a month-end run has closed; the check
-- takes turn 1 (see erp_turn), so that a closing running at the same time
-- cannot miss it.
create function erp_doc_guard() returns trigger
    language plpgsql as $$
declare
    o jsonb;
    n jsonb;
    closed timestamp;
begin
    if tg_op = 'DELETE' then
        o := to_jsonb(old);
        if o->>'monend_code' is not null then
            raise exception '單據已經月結,不能進行修改操作......'
                using errcode = 'check_violation', constraint = 'erp_doc_closed', table = tg_table_name;
        end if;
        if upper(isnull(o->>'initflag', 'N')) = 'Y' then
            raise exception '開倉單已經初始化,不能進行修改操作......'
                using errcode = 'check_violation', constraint = 'erp_doc_taken_in', table = tg_table_name;
        end if;
        return old;
    end if;

    n := to_jsonb(new);
    if tg_op = 'INSERT' then
        if n->>'monend_code' is not null then
            raise exception '新單據不能帶月結標記,月結標記只能由月結設定......'
                using errcode = 'check_violation', constraint = 'erp_doc_monend', table = tg_table_name;
        end if;
    else
        o := to_jsonb(old);
        if (n->>'monend_code') is distinct from (o->>'monend_code') then
            if o->>'monend_code' is not null then
                raise exception '單據已經月結,月結標記不能清除或更改......'
                    using errcode = 'check_violation', constraint = 'erp_doc_monend', table = tg_table_name;
            end if;
            if (n->>'monend_code') is distinct from current_setting('erp.closing', true) then
                raise exception '月結標記只能由月結設定......'
                    using errcode = 'check_violation', constraint = 'erp_doc_monend', table = tg_table_name;
            end if;
            if not exists (select 1 from mondendline m
                            where m.end_code = (n->>'monend_code')::integer
                              and (n->>tg_argv[0])::timestamp < m.mondate::date + 1) then
                raise exception '單據日期不在此次月結的期間內,不能設定月結標記......'
                    using errcode = 'check_violation', constraint = 'erp_doc_monend', table = tg_table_name;
            end if;
        end if;
        if upper(isnull(o->>'initflag', 'N')) = 'Y' and upper(isnull(n->>'initflag', 'N')) <> 'Y' then
            raise exception '開倉單已經初始化,初始化標記不能重置......'
                using errcode = 'check_violation', constraint = 'erp_doc_initflag', table = tg_table_name;
        end if;
        -- setting the mark or the flag alone is the closing or the taking-in
        if (n - 'monend_code' - 'initflag') = (o - 'monend_code' - 'initflag') then
            return new;
        end if;
        if o->>'monend_code' is not null then
            raise exception '單據已經月結,不能進行修改操作......'
                using errcode = 'check_violation', constraint = 'erp_doc_closed', table = tg_table_name;
        end if;
        if upper(isnull(o->>'initflag', 'N')) = 'Y' then
            raise exception '開倉單已經初始化,不能進行修改操作......'
                using errcode = 'check_violation', constraint = 'erp_doc_taken_in', table = tg_table_name;
        end if;
    end if;

    if n->>tg_argv[0] is not null then
        perform erp_take_turn(1, false);
        select max(mondate) into closed from mondendline;
        if closed is not null and (n->>tg_argv[0])::timestamp < closed::date + 1 then
            raise exception '交易日期在已月結的期間內(%),不能新增或修改單據......', closed::date
                using errcode = 'check_violation', constraint = 'erp_doc_period', table = tg_table_name;
        end if;
    end if;
    return new;
end $$;

-- Guard of a document's lines: tg_argv[0] is the header table, tg_argv[1] the
-- key column the lines share with it. Lines of a closed document are frozen;
-- the check takes turn 1, as the header's does.
create function erp_line_guard() returns trigger
    language plpgsql as $$
declare
    keys text[] := '{}';
    k text;
    locked boolean;
begin
    if tg_op <> 'INSERT' then
        keys := keys || (to_jsonb(old)->>tg_argv[1]);
    end if;
    if tg_op <> 'DELETE' then
        keys := keys || (to_jsonb(new)->>tg_argv[1]);
    end if;
    perform erp_take_turn(1, false);
    foreach k in array keys loop
        execute format('select h.monend_code is not null or upper(isnull(to_jsonb(h)->>''initflag'', ''N'')) = ''Y''
                          from %I h where h.%I = $1::citext', tg_argv[0], tg_argv[1])
            into locked using k;
        if locked then
            raise exception '單據已經月結或初始化,明細不能進行修改操作......'
                using errcode = 'check_violation', constraint = 'erp_line_closed', table = tg_table_name;
        end if;
    end loop;
    if tg_op = 'DELETE' then
        return old;
    end if;
    return new;
end $$;

-- The status of a document or a bill is kept upper-cased and trimmed; the
-- table's check then takes NA, OP and FP only. The trigger's name sorts before
-- the guard's, so the guard sees the status as it is kept.
create function erp_clean_status() returns trigger
    language plpgsql as $$
begin
    new.status := upper(btrim(new.status, E' \t\r\n'));
    return new;
end $$;
create trigger bom_clean_status before insert or update of status on bom
    for each row execute function erp_clean_status();
create trigger po_clean_status before insert or update of status on po
    for each row execute function erp_clean_status();
create trigger grn_clean_status before insert or update of status on grn
    for each row execute function erp_clean_status();
create trigger so_clean_status before insert or update of status on so
    for each row execute function erp_clean_status();
create trigger inistock_clean_status before insert or update of status on inistock
    for each row execute function erp_clean_status();

create trigger po_guard before insert or update or delete on po
    for each row execute function erp_doc_guard('po_date');
create trigger grn_guard before insert or update or delete on grn
    for each row execute function erp_doc_guard('grn_date');
create trigger so_guard before insert or update or delete on so
    for each row execute function erp_doc_guard('so_date');
create trigger inistock_guard before insert or update or delete on inistock
    for each row execute function erp_doc_guard('ini_date');

create trigger poline_guard before insert or update or delete on poline
    for each row execute function erp_line_guard('po', 'po_no');
create trigger grnline_guard before insert or update or delete on grnline
    for each row execute function erp_line_guard('grn', 'grn_no');
create trigger soline_guard before insert or update or delete on soline
    for each row execute function erp_line_guard('so', 'so_no');
create trigger sodeli_guard before insert or update or delete on sodeli
    for each row execute function erp_line_guard('so', 'so_no');
create trigger socharge_guard before insert or update or delete on socharge
    for each row execute function erp_line_guard('so', 'so_no');
create trigger inistockline_guard before insert or update or delete on inistockline
    for each row execute function erp_line_guard('inistock', 'ini_no');

-- A warehouse whose opening stock has been taken in takes no further
-- opening-stock documents: they would never reach the stock. (It runs after
-- inistock_guard, which has taken turn 1.)
create function inistock_loca_guard() returns trigger
    language plpgsql as $$
begin
    if (tg_op = 'INSERT' or new.loca_code is distinct from old.loca_code)
       and exists (select 1 from loca l where l.loca_code = new.loca_code and upper(l.initflag) = 'Y') then
        raise exception '倉區:%:已經初始化,不能再新增開倉單......', new.loca_code
            using errcode = 'check_violation', constraint = 'inistock_loca_taken_in', table = 'inistock';
    end if;
    return new;
end $$;
create trigger inistock_loca_guard before insert or update on inistock
    for each row execute function inistock_loca_guard();

-- Once a warehouse's opening stock has been taken in, its flag stays "Y":
-- resetting it would let the same opening stock be taken in again.
create function loca_initflag_guard() returns trigger
    language plpgsql as $$
begin
    if upper(isnull(old.initflag, 'N')) = 'Y' and upper(isnull(new.initflag, 'N')) <> 'Y' then
        raise exception '倉區:%:已經初始化,初始化標記不能重置......', old.loca_code
            using errcode = 'check_violation', constraint = 'loca_initflag', table = 'loca';
    end if;
    return new;
end $$;
create trigger loca_initflag_guard before update on loca
    for each row execute function loca_initflag_guard();
