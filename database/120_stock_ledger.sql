-- The stock ledger: every movement of goods is one row of stockmove, written
-- by the document that moves them, in the transaction that approves it:
--   INI  opening stock, when its warehouse takes it in (iniistock sets the
--        document's initflag to "Y"; taken in, it can no longer change)
--   GRN  goods receipt, when it is approved or audited (status OP or FP)
--   DN   delivery note (130_delivery_notes.sql), out, when approved or audited
--   PC   production completion (140_production_completion.sql), when approved or
--        audited: the product in, its components out
--   ADJ  stock correction (142_stock_corrections.sql), in or out by the sign of
--        each line, when approved or audited
-- A document whose approval is cancelled (back to NA) takes its movements out
-- again. Sales orders move nothing: an order is a promise, not a delivery.
--
-- The balance of an item in a warehouse (table stock) is kept from the ledger
-- by the ledger alone: each statement that writes movements adds their sum to
-- the balances in one ordered upsert, so two clerks approving documents that
-- move the same item at the same moment wait for each other's row and neither
-- increment is lost. Every window and report reads stock from here: 庫存查詢
-- and the item's stock read stock, 庫存異動表 reads stockmove, the closing
-- keeps the balance of its closing day (stock_balance_at).
--
-- Stock does not go below zero: a statement whose movements take a balance
-- below zero is refused (a delivery beyond the balance, or cancelling a receipt
-- whose goods have left already).
--
-- Refusals: SQLSTATE 23514 (check_violation), constraint
--   stock_not_negative a balance taken below zero
--   stock_by_ledger    a balance written other than by the ledger
--   stockmove_kept     a movement changed other than by its document

create table stockmove (
    move_id    bigint generated always as identity primary key,
    doc_type   char10 not null,      -- INI, GRN, DN, PC, ADJ
    doc_no     char20 not null,
    line_no    integer,
    move_date  timestamp(0) not null,   -- the document's date
    item_code  char20 not null references item (item_code) on update cascade,
    loca_code  char20 not null references loca (loca_code) on update cascade,
    qty        numeric(14,3) not null,  -- into the warehouse positive, out negative
    price      numeric(14,4),
    moved_at   timestamp(0) not null default localtimestamp(0)
);
create index stockmove_doc on stockmove (doc_type, doc_no);
create index stockmove_item on stockmove (item_code, move_date);

-- the balances: the signed sums of the movements written or taken out by one
-- statement, in the order of the balances' key (no two writers lock them in
-- opposite orders)
create function stockmove_balance() returns trigger
    language plpgsql as $$
declare
    short record;
begin
    perform set_config('erp.ledger', 'on', true);
    if tg_op = 'INSERT' then
        insert into stock as s (item_code, loca_code, qty, lastdate)
            select m.item_code, m.loca_code, sum(m.qty), localtimestamp(0)
              from moved m group by m.item_code, m.loca_code order by m.item_code, m.loca_code
        on conflict on constraint stock_pkey
            do update set qty = s.qty + excluded.qty, lastdate = excluded.lastdate;
        -- a balance the statement lowered stays at zero or above
        select b.item_code, b.loca_code into short
          from stock b
          join (select m.item_code, m.loca_code from moved m group by 1, 2 having sum(m.qty) < 0) t
            on t.item_code = b.item_code and t.loca_code = b.loca_code
         where b.qty < 0
         limit 1;
    else
        insert into stock as s (item_code, loca_code, qty, lastdate)
            select m.item_code, m.loca_code, -sum(m.qty), localtimestamp(0)
              from unmoved m group by m.item_code, m.loca_code order by m.item_code, m.loca_code
        on conflict on constraint stock_pkey
            do update set qty = s.qty + excluded.qty, lastdate = excluded.lastdate;
        select b.item_code, b.loca_code into short
          from stock b
          join (select m.item_code, m.loca_code from unmoved m group by 1, 2 having sum(m.qty) > 0) t
            on t.item_code = b.item_code and t.loca_code = b.loca_code
         where b.qty < 0
         limit 1;
    end if;
    perform set_config('erp.ledger', '', true);
    if short.item_code is not null then
        raise exception '物料%在倉區%的庫存不足,不能出庫......', short.item_code, short.loca_code
            using errcode = 'check_violation', constraint = 'stock_not_negative', table = 'stock';
    end if;
    return null;
end $$;
create trigger stockmove_in after insert on stockmove
    referencing new table as moved
    for each statement execute function stockmove_balance();
create trigger stockmove_out after delete on stockmove
    referencing old table as unmoved
    for each statement execute function stockmove_balance();

-- A movement stays as its document wrote it; a renamed item or warehouse
-- follows (the key's cascade, which renames the balance too).
create function stockmove_guard() returns trigger
    language plpgsql as $$
begin
    if pg_trigger_depth() > 1
       and (new.doc_type, new.doc_no, new.line_no, new.move_date, new.qty)
           is not distinct from (old.doc_type, old.doc_no, old.line_no, old.move_date, old.qty) then
        return new;
    end if;
    raise exception '庫存異動記錄只能由單據的批準或取消產生,不能修改......'
        using errcode = 'check_violation', constraint = 'stockmove_kept', table = 'stockmove';
end $$;
create trigger stockmove_guard before update on stockmove
    for each row execute function stockmove_guard();

create function stock_guard() returns trigger
    language plpgsql as $$
begin
    if current_setting('erp.ledger', true) = 'on'
       or (tg_op = 'UPDATE' and pg_trigger_depth() > 1
           and new.qty = old.qty and new.lastdate is not distinct from old.lastdate) then
        if tg_op = 'DELETE' then
            return old;
        end if;
        return new;
    end if;
    raise exception '庫存數量只能由單據的庫存異動產生,不能直接修改......'
        using errcode = 'check_violation', constraint = 'stock_by_ledger', table = 'stock';
end $$;
create trigger stock_guard before insert or update or delete on stock
    for each row execute function stock_guard();
create trigger stock_truncate before truncate on stock
    for each statement execute function stock_guard();

-- The movements of one document: its lines, signed and placed as the kind of
-- document says.
-- It runs with the owner's rights: a clerk who may approve a document moves its goods, though
-- no clerk writes the ledger or the balances directly.
create function erp_stock_post(kind text, doc citext) returns void
    language plpgsql security definer set search_path = public, pg_temp as $$
begin
    if kind = 'GRN' then
        insert into stockmove (doc_type, doc_no, line_no, move_date, item_code, loca_code, qty, price)
            select 'GRN', h.grn_no, l.line_no, h.grn_date, l.item_code, h.loca_code, l.qty, l.price
              from grn h join grnline l on l.grn_no = h.grn_no
             where h.grn_no = doc
             order by l.item_code, l.line_no;
    elsif kind = 'DN' then
        -- delivery notes (130_delivery_notes.sql): out of the note's warehouse
        insert into stockmove (doc_type, doc_no, line_no, move_date, item_code, loca_code, qty, price)
            select 'DN', h.dn_no, l.line_no, h.dn_date, l.item_code, h.loca_code, -l.qty, l.price
              from dn h join dnline l on l.dn_no = h.dn_no
             where h.dn_no = doc
             order by l.item_code, l.line_no;
    elsif kind = 'PC' then
        -- production completion (140_production_completion.sql): the product into the
        -- document's warehouse (line 0), each component out of the warehouse of its line
        insert into stockmove (doc_type, doc_no, line_no, move_date, item_code, loca_code, qty, price)
            select 'PC', m.pc_no, m.line_no, m.pc_date, m.item_code, m.loca_code, m.qty, null
              from (select h.pc_no, 0 as line_no, h.pc_date, h.item_code, h.loca_code, h.qty
                      from pc h where h.pc_no = doc
                    union all
                    select h.pc_no, l.line_no, h.pc_date, l.item_code, l.loca_code, -l.qty
                      from pc h join pcline l on l.pc_no = h.pc_no where h.pc_no = doc) m
             order by m.item_code, m.line_no;
    elsif kind = 'ADJ' then
        -- stock corrections (142_stock_corrections.sql): each line's signed quantity
        insert into stockmove (doc_type, doc_no, line_no, move_date, item_code, loca_code, qty, price)
            select 'ADJ', h.adj_no, l.line_no, h.adj_date, l.item_code, h.loca_code, l.qty, l.price
              from adj h join adjline l on l.adj_no = h.adj_no
             where h.adj_no = doc
             order by l.item_code, l.line_no;
    elsif kind = 'INI' then
        insert into stockmove (doc_type, doc_no, line_no, move_date, item_code, loca_code, qty, price)
            select 'INI', h.ini_no, l.line_no, h.ini_date, l.item_code, h.loca_code, l.qty, l.price
              from inistock h join inistockline l on l.ini_no = h.ini_no
             where h.ini_no = doc
             order by l.item_code, l.line_no;
    else
        raise exception 'no stock movements for documents of kind %', kind;
    end if;
end $$;

create function erp_stock_unpost(kind text, doc citext) returns void
    language plpgsql security definer set search_path = public, pg_temp as $$
begin
    delete from stockmove m where m.doc_type = kind and m.doc_no = doc;
end $$;

-- tg_argv[0] the kind of document, tg_argv[1] its key column. A document moves
-- its goods while it is approved or audited.
create function erp_stock_status() returns trigger
    language plpgsql as $$
declare
    was boolean := false;
    now_moved boolean;
begin
    if tg_op = 'UPDATE' then
        was := old.status::text in ('OP', 'FP');
    end if;
    now_moved := new.status::text in ('OP', 'FP');
    if now_moved and not was then
        perform erp_stock_post(tg_argv[0], (to_jsonb(new)->>tg_argv[1])::citext);
    elsif was and not now_moved then
        perform erp_stock_unpost(tg_argv[0], (to_jsonb(old)->>tg_argv[1])::citext);
    end if;
    return null;
end $$;
create trigger grn_stock after insert or update of status on grn
    for each row execute function erp_stock_status('GRN', 'grn_no');

-- Opening stock moves once, when it is taken in.
create function inistock_stock() returns trigger
    language plpgsql as $$
begin
    if upper(isnull(new.initflag, 'N')) = 'Y'
       and (tg_op = 'INSERT' or upper(isnull(old.initflag, 'N')) <> 'Y') then
        perform erp_stock_post('INI', new.ini_no);
    end if;
    return null;
end $$;
create trigger inistock_stock after insert or update of initflag on inistock
    for each row execute function inistock_stock();

-- The balance of every item and warehouse that has a balance, as it stood at
-- the end of a day (the movements dated before the next one).
create function stock_balance_at(upto date)
returns table (item_code varchar, loca_code varchar, qty numeric)
language sql stable as $$
    select s.item_code::varchar, s.loca_code::varchar,
           coalesce((select sum(m.qty) from stockmove m
                      where m.item_code = s.item_code and m.loca_code = s.loca_code
                        and m.move_date < upto), 0)::numeric(14,3)
      from stock s
$$;

insert into SysFont (formname, tablename, fieldname, fieldcaption, SimpCap, EngCap) values
    ('fdberror', 'rule', 'Stock is kept by the ledger',
     '庫存數量只能由單據的庫存異動產生,不能直接修改......', '库存数量只能由单据的库存异动产生,不能直接修改......',
     'Stock comes from the movements of approved documents only; it cannot be changed directly......'),
    ('fdberror', 'rule', 'Stock movements are kept',
     '庫存異動記錄只能由單據的批準或取消產生,不能修改......', '库存异动记录只能由单据的批准或取消产生,不能修改......',
     'Stock movements come from approving or cancelling documents only; they cannot be changed......');
