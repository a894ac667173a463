-- Stored procedures the windows call, as functions returning an integer, and a
-- generator of test data. The client reports a function's arguments as
-- @name in the order declared here. Arguments of a character domain take
-- their value untyped (or cast to the declared domain): a value typed as text
-- finds no function.

-- prMonCalc(@enddate): month-end closing. Records a run in mondendline, closes
-- every document dated on or before the closing day that no run has closed
-- yet (the document guards then refuse any change to them), and keeps in
-- monstock the balance of every item and warehouse at the end of the closing
-- day, from the stock ledger. A closing day on or before the last one is
-- refused. Returns the new run's end_code. It takes turn 1 (see erp_turn):
-- documents being written when it starts are waited for and closed with the
-- others, documents written while it runs wait for it and are then refused.
-- Only this function makes runs and sets month-end marks: it says so to the
-- guards through the setting erp.closing, for its own transaction only.
-- Refusals: no date SQLSTATE 22004; a day not after the last closing 23514
-- with the constraint name mondendline_after_last.
create function prMonCalc(enddate timestamp) returns integer
    language plpgsql as $$
declare
    last_date timestamp;
    code integer;
    upto date;
    doc record;
    datecol text;
    n integer;
    counts jsonb := '{}';
begin
    if enddate is null then
        raise exception '月結日期不能為空,請輸入月結日期......'
            using errcode = 'null_value_not_allowed';
    end if;
    -- one closing at a time, and none while documents are being written
    perform erp_take_turn(1, true);
    lock table mondendline in share row exclusive mode;
    select max(mondate) into last_date from mondendline;
    if last_date is not null and last_date::date >= enddate::date then
        raise exception '你%已經月結過,請檢查......', last_date::date
            using errcode = 'check_violation', constraint = 'mondendline_after_last', table = 'mondendline';
    end if;
    upto := enddate::date + 1;

    perform set_config('erp.closing', 'run', true);
    insert into mondendline (mondate, begdate) values (enddate, last_date)
        returning end_code into code;
    perform set_config('erp.closing', code::text, true);

    -- every document table: the tables with a month-end mark, each dated by the
    -- column its guard names; a table with the mark but no guard is refused
    for doc in select c.oid, c.relname::text as name
                 from pg_attribute a join pg_class c on c.oid = a.attrelid
                where a.attname = 'monend_code' and not a.attisdropped and c.relkind = 'r'
                  and c.relnamespace = 'public'::regnamespace
                order by c.relname
    loop
        select substring(pg_get_triggerdef(t.oid) from 'erp_doc_guard\(''([^'']+)''\)') into datecol
          from pg_trigger t
         where t.tgrelid = doc.oid and t.tgfoid = 'erp_doc_guard'::regproc and not t.tgisinternal;
        if datecol is null then
            raise exception '單據表%沒有月結檢查,不能月結......', doc.name
                using errcode = 'check_violation', constraint = 'mondendline_unguarded', table = doc.name;
        end if;
        execute format('update %I set monend_code = $1 where monend_code is null and %I < $2', doc.name, datecol)
            using code, upto;
        get diagnostics n = row_count;
        counts := counts || jsonb_build_object(doc.name, n);
    end loop;

    update mondendline
       set pocount = isnull((counts->>'po')::integer, 0), grncount = isnull((counts->>'grn')::integer, 0),
           socount = isnull((counts->>'so')::integer, 0), inicount = isnull((counts->>'inistock')::integer, 0)
     where end_code = code;

    perform set_config('erp.closing', '', true);

    insert into monstock (end_code, item_code, loca_code, qty)
        select code, b.item_code, b.loca_code, b.qty from stock_balance_at(upto) b;
    return code;
end $$;

-- iniistock(@loca_code): takes the opening-stock documents of one warehouse
-- into stock. Returns -1 when the warehouse was initialised before, 1 on
-- success; an unknown warehouse is an error (SQLSTATE P0002). Afterwards the
-- documents are frozen and the warehouse takes no further opening-stock
-- documents; the flags cannot be reset. It takes turn 1 (see erp_turn), so no
-- line or document of the warehouse is written while it runs.
create function iniistock(loca_code char20) returns integer
    language plpgsql as $$
#variable_conflict use_column
declare
    flag text;
begin
    perform erp_take_turn(1, true);
    select l.initflag into flag from loca l where l.loca_code = iniistock.loca_code for update;
    if not found then
        raise exception '倉區:%:不存在,初始化失敗......', iniistock.loca_code
            using errcode = 'no_data_found', table = 'loca';
    end if;
    if upper(isnull(flag, 'N')) = 'Y' then
        return -1;
    end if;

    -- taken in, each document writes its movements to the stock ledger
    -- (120_stock_ledger.sql), which keeps the balances
    update inistock h set initflag = 'Y'
     where h.loca_code = iniistock.loca_code and h.initflag <> 'Y';
    update loca l set initflag = 'Y', initdate = current_date
     where l.loca_code = iniistock.loca_code;
    return 1;
end $$;

-- PrGetChItem(@item_code): explodes the bill of materials of a parent item
-- over all levels into bomexplode, the rows the bill-of-materials report
-- shows. The rows belong to the calling session (spid), so clerks running the
-- report at the same time do not see each other's rows. total_qty is the
-- quantity needed for one unit of the parent, loss included. Rows are in the
-- order of the tree (each component followed by its own components). Should
-- the bills ever contain a loop, the explosion stops where an item would
-- reappear under itself. Returns the number of rows.
create table bomexplode (
    spid         integer not null default pg_backend_pid(),
    seq          integer not null,
    lvl          integer not null,
    cprn_code    char20 not null,   -- the parent item asked for
    parent_code  char20 not null,   -- the item this component goes into
    item_code    char20 not null,
    item_name    char40,
    specs         char60,
    unit_code    char10,
    item_type    char1,
    qty          numeric(14,4),     -- per unit of parent_code
    total_qty    numeric(18,4),     -- per unit of cprn_code
    primary key (spid, seq)
);

create function PrGetChItem(item_code char20) returns integer
    language plpgsql as $$
#variable_conflict use_column
declare
    n integer;
begin
    delete from bomexplode b
     where b.spid = pg_backend_pid()
        or b.spid not in (select a.pid from pg_stat_activity a where a.pid is not null);

    insert into bomexplode (spid, seq, lvl, cprn_code, parent_code, item_code, item_name,
                            specs, unit_code, item_type, qty, total_qty)
    with recursive tree (lvl, parent_code, item_code, qty, total_qty, sortkey, visited) as (
        select 1, b.cprn_code, b.item_code, b.qty,
               (b.qty * (1 + isnull(b.scrap, 0) / 100))::numeric(18,4),
               array[b.line_no],
               array[lower(b.cprn_code::text), lower(b.item_code::text)]
          from bomline b
         where b.cprn_code = PrGetChItem.item_code
        union all
        select t.lvl + 1, b.cprn_code, b.item_code, b.qty,
               (t.total_qty * b.qty * (1 + isnull(b.scrap, 0) / 100))::numeric(18,4),
               t.sortkey || b.line_no,
               t.visited || lower(b.item_code::text)
          from tree t join bomline b on b.cprn_code = t.item_code
         where lower(b.item_code::text) <> all (t.visited)
    )
    select pg_backend_pid(), row_number() over (order by t.sortkey), t.lvl,
           PrGetChItem.item_code, t.parent_code, t.item_code, i.item_name,
           i.specs, i.unit_code, i.item_type, t.qty, t.total_qty
      from tree t left join item i on i.item_code = t.item_code;
    get diagnostics n = row_count;
    return n;
end $$;

-- erp_generate_items(n): adds n items with the codes G00000001, G00000002, ...
-- following the highest such code already present, in one statement, and
-- returns n. Used by the benchmarks for a large item list
-- (select erp_generate_items(200000)); the scripts never call it.
create function erp_generate_items(n integer) returns integer
    language plpgsql as $$
declare
    first_no integer;
    units text[];
begin
    select isnull(max(substr(i.item_code, 2)::integer), 0) + 1 into first_no
      from item i where i.item_code ~ '^G[0-9]{8}$';
    select array_agg(u.unit_code::text order by u.unit_code) into units from unit u;

    insert into item (item_code, item_name, item_ename, specs, unit_code, item_type,
                      price, cost, safe_qty, imageno, remark, operator, createdate)
    select 'G' || lpad(g::text, 8, '0'),
           '測試物料' || g,
           'Test item ' || g,
           'T-' || (g % 97) || 'x' || (g % 13),
           units[1 + g % greatest(cardinality(units), 1)],
           case when g % 4 = 0 then 'M' else 'P' end,
           round((g % 997) * 1.25 + 10, 2),
           round((g % 997) * 0.85 + 5, 2),
           g % 50,
           null,
           null,
           'admin',
           timestamp '2025-01-01' + (g % 365) * interval '1 day'
      from generate_series(first_no, first_no + n - 1) as g;
    return n;
end $$;
