-- Two more reports on set-returning functions: the stock movements of one item
-- over a date range (Inventory), and the purchase order lines not yet fully
-- received, per supplier (Purchasing).
--
-- The movements are the stock ledger's (120_stock_ledger.sql): opening stock
-- once a warehouse has taken it in, goods receipts, deliveries, production
-- completions and stock corrections while approved or audited;
-- open documents (NA) are drafts and move nothing. The same rule counts what
-- has been received against a purchase order.

-- One row per movement of the item dated in the range, after a first row
-- (上期結存) with the balance brought forward from before the range; balance
-- runs over the rows in date order. Like the firm's other data, the kinds of
-- document are words of the firm's own language.
create function stock_movements(item_code varchar, date_from date, date_to date)
returns table (move_date date, doc_type varchar, doc_no varchar, loca_code varchar, partner varchar,
               qty_in numeric, qty_out numeric, balance numeric)
language plpgsql stable as $$
#variable_conflict use_column
declare
    code varchar := nullif(trim(stock_movements.item_code), '');
begin
    if code is null then
        raise exception '請輸入物料編號......';
    end if;
    if not exists (select 1 from item i where i.item_code = code) then
        raise exception '物料編號:%:不存在......', code;
    end if;
    if date_from is null or date_to is null then
        raise exception '請輸入起止日期......';
    end if;
    if date_from > date_to then
        raise exception '起始日期不能晚於截止日期......';
    end if;

    return query
        with moves (move_date, doc_type, doc_no, loca_code, partner, qty_in, qty_out, seq, moved, move_id) as (
            select m.move_date::date,
                   (case m.doc_type when 'INI' then '期初開倉' when 'GRN' then '進貨驗收' when 'DN' then '銷售出貨'
                         when 'PC' then case when m.qty >= 0 then '生產入庫' else '生產領料' end
                         when 'ADJ' then '庫存調整'
                         else m.doc_type end)::varchar,
                   m.doc_no::varchar, m.loca_code::varchar,
                   (case m.doc_type when 'INI' then i.remark when 'GRN' then s.supp_name
                         when 'DN' then c.cust_name when 'PC' then p.mo_no when 'ADJ' then a.remark end)::varchar,
                   (case when m.qty >= 0 then m.qty end)::numeric(14,3),
                   (case when m.qty < 0 then -m.qty end)::numeric(14,3),
                   case m.doc_type when 'INI' then 1 when 'GRN' then 2 else 3 end,
                   m.move_date, m.move_id
              from stockmove m
              left join inistock i on m.doc_type = 'INI' and i.ini_no = m.doc_no
              left join grn g on m.doc_type = 'GRN' and g.grn_no = m.doc_no
              left join supplier s on s.supp_code = g.supp_code
              left join dn d on m.doc_type = 'DN' and d.dn_no = m.doc_no
              left join customer c on c.cust_code = d.cust_code
              left join pc p on m.doc_type = 'PC' and p.pc_no = m.doc_no
              left join adj a on m.doc_type = 'ADJ' and a.adj_no = m.doc_no
             where m.item_code = code),
        opening (qty) as (
            select coalesce(sum(coalesce(m.qty_in, 0) - coalesce(m.qty_out, 0)), 0)::numeric(14,3)
              from moves m where m.move_date < stock_movements.date_from)
        select r.move_date, r.doc_type, r.doc_no, r.loca_code, r.partner, r.qty_in, r.qty_out, r.balance
          from (select stock_movements.date_from as move_date, '上期結存'::varchar as doc_type, null::varchar as doc_no,
                       null::varchar as loca_code, null::varchar as partner, null::numeric as qty_in,
                       null::numeric as qty_out, o.qty as balance, 0 as seq, 0::bigint as n
                  from opening o
                union all
                select m.move_date, m.doc_type, m.doc_no, m.loca_code, m.partner, m.qty_in, m.qty_out,
                       (o.qty + sum(coalesce(m.qty_in, 0) - coalesce(m.qty_out, 0)) over w)::numeric(14,3), m.seq,
                       row_number() over w
                  from moves m cross join opening o
                 where m.move_date >= stock_movements.date_from and m.move_date <= stock_movements.date_to
                window w as (order by m.moved, m.seq, m.doc_no, m.move_id
                             rows between unbounded preceding and current row)) r
         order by r.n;
end;
$$;

-- One row per purchase order line whose received quantity (approved or audited
-- receipts) is below the ordered one, of one supplier or (left blank) of all.
create function open_purchase_orders(supp_code varchar)
returns table (supplier varchar, supp_name varchar, po_no varchar, po_date date, deli_date date,
               status varchar, item_code varchar, item_name varchar, qty numeric, received numeric,
               open_qty numeric, open_amount numeric)
language plpgsql stable as $$
#variable_conflict use_column
declare
    code varchar := nullif(trim(open_purchase_orders.supp_code), '');
begin
    if code is not null and not exists (select 1 from supplier s where s.supp_code = code) then
        raise exception '供應商編號:%:不存在......', code;
    end if;
    -- a receipt line names the order line it receives (po_no, po_line); one that names none
    -- counts against the order of its receipt (or the order it names), the order's lines of
    -- its item taking it in line order
    return query
        with got as (
            select gl.po_no as line_po, gl.po_line, gl.item_code, g.po_no as head_po, gl.qty
              from grnline gl join grn g on g.grn_no = gl.grn_no
             where g.status in ('OP', 'FP')),
        lines as (
            select l.po_no, l.line_no, l.item_code, l.qty, l.price, l.deli_date,
                   coalesce((select sum(x.qty) from got x
                              where x.line_po = l.po_no and x.po_line = l.line_no), 0)::numeric(14,3) as named,
                   coalesce((select sum(x.qty) from got x
                              where x.po_line is null and coalesce(x.line_po, x.head_po) = l.po_no
                                and x.item_code = l.item_code), 0)::numeric(14,3) as unnamed
              from poline l),
        shares as (
            select n.*, greatest(n.qty - n.named, 0) as short,
                   coalesce(sum(greatest(n.qty - n.named, 0)) over (
                       partition by n.po_no, n.item_code order by n.line_no
                       rows between unbounded preceding and 1 preceding), 0) as taken_before
              from lines n),
        received as (
            select r.*, (r.named + least(greatest(r.unnamed - r.taken_before, 0), r.short))::numeric(14,3) as got_qty
              from shares r)
        select p.supp_code::varchar, s.supp_name::varchar, p.po_no::varchar, p.po_date::date,
               coalesce(l.deli_date, p.deli_date)::date, p.status::varchar, l.item_code::varchar,
               i.item_name::varchar, l.qty, l.got_qty, l.qty - l.got_qty,
               round((l.qty - l.got_qty) * coalesce(l.price, 0), 2)
          from po p
          join received l on l.po_no = p.po_no
          left join supplier s on s.supp_code = p.supp_code
          left join item i on i.item_code = l.item_code
         where (code is null or p.supp_code = code)
           and l.got_qty < l.qty
         order by p.supp_code, p.po_date, p.po_no, l.line_no;
end;
$$;

insert into sql (id, sql) values
    (10111, 'select item_code,item_name,specs,unit_code from item order by item_code into @item_code=item_code'),
    (10112, 'select @date_from="select date_trunc(''year'', current_date)::date";@date_to="select current_date"'),
    (10113, 'select supp_code,supp_name,contact from supplier order by supp_code into @supp_code=supp_code');

insert into form (name, type, control, conid, sqlid) values
    ('fStockMovements', 'formsp', 'q_sp', 'stock_movements', 0),
    ('fStockMovements', 'formsp', 'q_sppar', '@item_code', 10111),
    ('fStockMovements', 'formsp', 'q_mafterinsert', '', 10112),
    ('fOpenPurchaseOrders', 'formsp', 'q_sp', 'open_purchase_orders', 0),
    ('fOpenPurchaseOrders', 'formsp', 'q_sppar', '@supp_code', 10113);

insert into Sysmenu (prname, name, caption, simpcap, height, formname, haschild, shortcut) values
    ('InventoryWork', 'StockMovements', '庫存異動表', '库存异动表', 60, 'fStockMovements', '0', null),
    ('PurchaseWork', 'OpenPurchaseOrders', '未結採購訂單', '未结采购订单', 60, 'fOpenPurchaseOrders', '0', null);

-- reports: the clerks may look and print, not change
insert into zquserline (usercode, formname, forcaption,
                        insertop, editop, updateop, deleteop, detailop,
                        opop, naop, fpop, printop,
                        tsone, tstwo, tsthree, tsfour, tsfive) values
    ('admin', 'fStockMovements', '庫存異動表', 'Y', 'Y', 'Y', 'Y', 'Y', 'Y', 'Y', 'Y', 'Y', 'Y', 'Y', 'Y', 'Y', 'Y'),
    ('admin', 'fOpenPurchaseOrders', '未結採購訂單', 'Y', 'Y', 'Y', 'Y', 'Y', 'Y', 'Y', 'Y', 'Y', 'Y', 'Y', 'Y', 'Y', 'Y'),
    ('amy', 'fStockMovements', '庫存異動表', 'N', 'N', 'N', 'N', 'Y', null, null, null, 'Y', null, null, null, null, null),
    ('amy', 'fOpenPurchaseOrders', '未結採購訂單', 'N', 'N', 'N', 'N', 'Y', null, null, null, 'Y', null, null, null, null, null),
    ('ben', 'fStockMovements', '庫存異動表', 'N', 'N', 'N', 'N', 'Y', null, null, null, 'Y', null, null, null, null, null);

-- the parameters' captions (the procedure component sp) and the function's
-- columns (table key q_sp); English shows the names
insert into SysFont (formname, tablename, fieldname, fieldcaption, SimpCap, readonly, visible, VisibleWidth) values
    ('fStockMovements', 'sp', '@RETURN_VALUE', '返回值', '返回值', null, null, 0),
    ('fStockMovements', 'sp', '@item_code', '物料編號', '物料编号', null, null, 0),
    ('fStockMovements', 'sp', '@date_from', '起始日期', '起始日期', null, null, 0),
    ('fStockMovements', 'sp', '@date_to', '截止日期', '截止日期', null, null, 0),
    ('fStockMovements', 'q_sp', 'move_date', '日期', '日期', null, null, 0),
    ('fStockMovements', 'q_sp', 'doc_type', '單據類別', '单据类别', null, null, 0),
    ('fStockMovements', 'q_sp', 'doc_no', '單據編號', '单据编号', null, null, 0),
    ('fStockMovements', 'q_sp', 'loca_code', '倉區', '仓区', null, null, 0),
    ('fStockMovements', 'q_sp', 'partner', '往來單位/摘要', '往来单位/摘要', null, null, 20),
    ('fStockMovements', 'q_sp', 'qty_in', '入庫數量', '入库数量', null, null, 0),
    ('fStockMovements', 'q_sp', 'qty_out', '出庫數量', '出库数量', null, null, 0),
    ('fStockMovements', 'q_sp', 'balance', '結存數量', '结存数量', null, null, 0),
    ('fOpenPurchaseOrders', 'sp', '@RETURN_VALUE', '返回值', '返回值', null, null, 0),
    ('fOpenPurchaseOrders', 'sp', '@supp_code', '供應商編號', '供应商编号', null, null, 0),
    ('fOpenPurchaseOrders', 'q_sp', 'supplier', '供應商編號', '供应商编号', null, null, 0),
    ('fOpenPurchaseOrders', 'q_sp', 'supp_name', '供應商名稱', '供应商名称', null, null, 20),
    ('fOpenPurchaseOrders', 'q_sp', 'po_no', '訂單編號', '订单编号', null, null, 0),
    ('fOpenPurchaseOrders', 'q_sp', 'po_date', '訂單日期', '订单日期', null, null, 0),
    ('fOpenPurchaseOrders', 'q_sp', 'deli_date', '交貨日期', '交货日期', null, null, 0),
    ('fOpenPurchaseOrders', 'q_sp', 'status', '狀態', '状态', null, null, 0),
    ('fOpenPurchaseOrders', 'q_sp', 'item_code', '物料編號', '物料编号', null, null, 0),
    ('fOpenPurchaseOrders', 'q_sp', 'item_name', '物料名稱', '物料名称', null, null, 20),
    ('fOpenPurchaseOrders', 'q_sp', 'qty', '訂購數量', '订购数量', null, null, 0),
    ('fOpenPurchaseOrders', 'q_sp', 'received', '已收數量', '已收数量', null, null, 0),
    ('fOpenPurchaseOrders', 'q_sp', 'open_qty', '未收數量', '未收数量', null, null, 0),
    ('fOpenPurchaseOrders', 'q_sp', 'open_amount', '未收金額', '未收金额', null, null, 0);

-- the columns of the parameters' lookups (table key q_sppar), the sales report's too
insert into SysFont (formname, tablename, fieldname, fieldcaption, SimpCap, readonly, visible, VisibleWidth) values
    ('fSalesByCustomer', 'q_sppar', 'cust_code', '客戶編號', '客户编号', null, null, 0),
    ('fSalesByCustomer', 'q_sppar', 'cust_name', '客戶名稱', '客户名称', null, null, 0),
    ('fSalesByCustomer', 'q_sppar', 'contact', '聯絡人', '联络人', null, null, 0),
    ('fStockMovements', 'q_sppar', 'item_code', '物料編號', '物料编号', null, null, 0),
    ('fStockMovements', 'q_sppar', 'item_name', '物料名稱', '物料名称', null, null, 0),
    ('fStockMovements', 'q_sppar', 'specs', '規格', '规格', null, null, 0),
    ('fStockMovements', 'q_sppar', 'unit_code', '單位', '单位', null, null, 0),
    ('fOpenPurchaseOrders', 'q_sppar', 'supp_code', '供應商編號', '供应商编号', null, null, 0),
    ('fOpenPurchaseOrders', 'q_sppar', 'supp_name', '供應商名稱', '供应商名称', null, null, 0),
    ('fOpenPurchaseOrders', 'q_sppar', 'contact', '聯絡人', '联络人', null, null, 0);

-- the title and the choice group of the field-name dialog of INSERT
insert into SysFont (formname, tablename, fieldname, fieldcaption, SimpCap) values
    ('f_fielddefine', 'title', 'Field Define', '字段定義', '字段定义'),
    ('f_fielddefine', 'ConditionSelect', 'ConditionSelect', '條件選擇', '条件选择');
