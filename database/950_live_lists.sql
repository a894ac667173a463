-- Lists that follow the tables they show.
--
-- Every statement that inserts, changes or deletes rows of a watched table
-- tells the clients listening on the table's channel which keys it touched:
-- statement-level triggers read the statement's transition tables and send
-- the primary keys, a few hundred to a notification, with the transaction's
-- commit (a rolled-back statement tells nothing).
--
--   channel   erp_live_<table name>
--   payload   a JSON array of keys, each key an array of the key columns'
--             values as text, in the order of the primary key:
--             [["PO0001"],["PO0002"]]  or  [["PO0001","1"],["PO0001","2"]]
--             An update that changes a key sends the old key and the new.
--             A table without a primary key, and a truncate of any table,
--             send "*": anything may have changed.
--
-- Payloads carry keys only, never the values of other columns: a client
-- reads the rows again through its own statement, under its own role, so a
-- notification shows nobody a row their rights hide.

create or replace function live_list_key_columns(tbl oid) returns text
language sql stable as $$
    select string_agg(format('%I::text', a.attname), ',' order by k.ord)
    from pg_index i
    cross join lateral unnest(i.indkey) with ordinality as k(attnum, ord)
    join pg_attribute a on a.attrelid = i.indrelid and a.attnum = k.attnum
    where i.indrelid = tbl and i.indisprimary
$$;

create or replace function live_list_notify() returns trigger
language plpgsql as $$
declare
    channel text := 'erp_live_' || tg_table_name;
    keys text := live_list_key_columns(tg_relid);
    source text;
    payload text;
begin
    -- a truncate has no transition tables: it names no keys
    if keys is null or tg_op = 'TRUNCATE' then
        perform pg_notify(channel, '*');
        return null;
    end if;
    if tg_op = 'INSERT' then
        source := format('select json_build_array(%s)::text as k from live_new', keys);
    elsif tg_op = 'DELETE' then
        source := format('select json_build_array(%s)::text as k from live_old', keys);
    else
        source := format('select json_build_array(%1$s)::text as k from live_new'
                         ' union select json_build_array(%1$s)::text from live_old', keys);
    end if;
    -- parts of at most about 7,000 bytes: the server refuses a payload of 8,000
    for payload in execute
        'select ''['' || string_agg(k, '','' order by n) || '']''
           from (select k, n, (sum(length(k) + 1) over (order by n)) / 7000 as part
                   from (select k, row_number() over () as n from (' || source || ') s) numbered) parts
          group by part order by part'
    loop
        perform pg_notify(channel, payload);
    end loop;
    return null;
end
$$;

-- Watches a table: four triggers, one per kind of statement (a trigger with
-- transition tables serves one event). Named after this file's concern, so
-- that other triggers on the same tables keep their own names and order.
create or replace function live_list_watch(tbl regclass) returns void
language plpgsql as $$
begin
    execute format('create or replace trigger zz_live_list_ins after insert on %s referencing new table as live_new'
                   ' for each statement execute function live_list_notify()', tbl);
    execute format('create or replace trigger zz_live_list_upd after update on %s referencing old table as live_old'
                   ' new table as live_new for each statement execute function live_list_notify()', tbl);
    execute format('create or replace trigger zz_live_list_del after delete on %s referencing old table as live_old'
                   ' for each statement execute function live_list_notify()', tbl);
    execute format('create or replace trigger zz_live_list_trunc after truncate on %s'
                   ' for each statement execute function live_list_notify()', tbl);
end
$$;

-- the tables the lists of the installation show
do $$
declare
    name text;
begin
    foreach name in array array[
        'unit', 'item', 'customer', 'supplier', 'loca', 'stock', 'bom', 'bomline',
        'po', 'poline', 'grn', 'grnline', 'so', 'soline', 'sodeli', 'socharge',
        'inistock', 'inistockline', 'mo', 'moline', 'dn', 'dnline', 'stockmove']
    loop
        if to_regclass(name) is not null then
            perform live_list_watch(to_regclass(name));
        end if;
    end loop;
end
$$;

-- The lists that follow the server: the form-definition row "livelist" with
-- conid Y (N keeps a list as read at its opening). Approval lists follow it
-- without a row; the document lists of the installation are set to follow.
insert into form (name, type, control, conid, sqlid)
select f.name, f.type, 'livelist', 'Y', 0
from (values ('fPurchaseOrders'), ('fGoodsReceipts'), ('fSalesOrders'), ('fDeliveryNotes'),
             ('fProductionOrders'), ('fPurchaseInquiry'), ('fSalesInquiry')) as wanted(name)
join (select distinct name, type from form where control in ('q_brow', 'q_m')) f on f.name = wanted.name
on conflict do nothing;

-- the mark of a list that is behind the server, and its button
insert into SysFont (formname, tablename, fieldname, fieldcaption, SimpCap, EngCap) values
    ('fdbgrid', 'text', 'List behind', '清單已有變更未能顯示', '清单已有变更未能显示', 'The list has changes it cannot show'),
    ('fdbgrid', 'text', 'Refresh', '刷新', '刷新', 'Refresh')
on conflict do nothing;
