-- What is still open of the orders, and the lines a receipt or a delivery note
-- takes from its order: the entry windows fill the lines of a new receipt (or
-- delivery note) with the open lines of the order chosen in its header (form
-- row q_dfill), each line naming the order line it receives or delivers
-- (po_no/po_line, so_no/so_line). An order line is open while the approved or
-- audited receipts (deliveries) of it are below its quantity; a line of a
-- receipt or delivery note that names no order line counts against the order of
-- its document, the order's lines of its item taking it in line order (as
-- 未結採購訂單 counts, 101_more_reports.sql). An order whose lines are all
-- received (delivered) is closed: its lookup no longer offers it.
--
-- Names stand beside codes: the header of a receipt (delivery note) reads the
-- supplier's (customer's) name with the code and its lines the item's name,
-- read only, filled by the code's lookup.

create view po_open_lines as
    with got as (
        select gl.po_no as line_po, gl.po_line, gl.item_code, g.po_no as head_po, gl.qty
          from grnline gl join grn g on g.grn_no = gl.grn_no
         where g.status in ('OP', 'FP')),
    lines as (
        select l.po_no, l.line_no, l.item_code, l.qty, l.price,
               coalesce((select sum(x.qty) from got x where x.line_po = l.po_no and x.po_line = l.line_no), 0) as named,
               coalesce((select sum(x.qty) from got x
                          where x.po_line is null and coalesce(x.line_po, x.head_po) = l.po_no
                            and x.item_code = l.item_code), 0) as unnamed
          from poline l join po p on p.po_no = l.po_no
         where p.status in ('OP', 'FP')),
    shares as (
        select n.*, greatest(n.qty - n.named, 0) as short,
               coalesce(sum(greatest(n.qty - n.named, 0)) over (
                   partition by n.po_no, n.item_code order by n.line_no
                   rows between unbounded preceding and 1 preceding), 0) as taken_before
          from lines n)
    select r.po_no, r.line_no as po_line, r.item_code, i.item_name, r.qty, r.price,
           (r.named + least(greatest(r.unnamed - r.taken_before, 0), r.short))::numeric(14,3) as received_qty,
           (r.qty - r.named - least(greatest(r.unnamed - r.taken_before, 0), r.short))::numeric(14,3) as open_qty
      from shares r left join item i on i.item_code = r.item_code;

create view so_open_lines as
    with sent as (
        select dl.so_no as line_so, dl.so_line, dl.item_code, d.so_no as head_so, dl.qty
          from dnline dl join dn d on d.dn_no = dl.dn_no
         where d.status in ('OP', 'FP')),
    lines as (
        select l.so_no, l.line_no, l.item_code, l.qty, l.price,
               coalesce((select sum(x.qty) from sent x where x.line_so = l.so_no and x.so_line = l.line_no), 0) as named,
               coalesce((select sum(x.qty) from sent x
                          where x.so_line is null and coalesce(x.line_so, x.head_so) = l.so_no
                            and x.item_code = l.item_code), 0) as unnamed
          from soline l join so o on o.so_no = l.so_no
         where o.status in ('OP', 'FP')),
    shares as (
        select n.*, greatest(n.qty - n.named, 0) as short,
               coalesce(sum(greatest(n.qty - n.named, 0)) over (
                   partition by n.so_no, n.item_code order by n.line_no
                   rows between unbounded preceding and 1 preceding), 0) as taken_before
          from lines n)
    select r.so_no, r.line_no as so_line, r.item_code, i.item_name, r.qty, r.price,
           (r.named + least(greatest(r.unnamed - r.taken_before, 0), r.short))::numeric(14,3) as delivered_qty,
           (r.qty - r.named - least(greatest(r.unnamed - r.taken_before, 0), r.short))::numeric(14,3) as open_qty
      from shares r left join item i on i.item_code = r.item_code;

-- the orders with something still open
create view po_open as
    select p.po_no, p.po_date, p.supp_code, s.supp_name, p.loca_code, p.deli_date
      from po p left join supplier s on s.supp_code = p.supp_code
     where exists (select 1 from po_open_lines l where l.po_no = p.po_no and l.open_qty > 0);
create view so_open as
    select o.so_no, o.so_date, o.cust_code, c.cust_name, o.loca_code, o.deli_date
      from so o left join customer c on c.cust_code = o.cust_code
     where exists (select 1 from so_open_lines l where l.so_no = o.so_no and l.open_qty > 0);

-- the receipts' windows: the order's supplier beside its code, the lines' items by name, the
-- lines from the order
update sql set sql = 'select g.grn_no,g.grn_date,g.supp_code,s.supp_name::varchar(40) as supp_name,g.loca_code,g.po_no,g.invoice_no,g.remark,g.status,g.opdate,g.fpdate,g.operator,g.modiuser,g.monend_code from grn g left join (select supp_code as name_key,supp_name from supplier) s on s.name_key=g.supp_code where g.grn_no=:grn_no prim grn_no'
 where id = 23;
update sql set sql = 'select l.grn_no,l.line_no,l.item_code,i.item_name::varchar(40) as item_name,l.qty,l.price,l.po_no,l.po_line,l.remark from grnline l left join (select item_code as name_key,item_name from item) i on i.name_key=l.item_code where l.grn_no=:grn_no order by l.line_no prim grn_no,line_no'
 where id = 24;
update sql set sql = 'select po_no,supp_code,supp_name,loca_code,deli_date from po_open into po_no=po_no,supp_code=supp_code,supp_name=supp_name,loca_code=loca_code'
 where id = 26;
update sql set sql = 'select supp_code,supp_name,pay_terms from supplier into supp_code=supp_code,supp_name=supp_name'
 where id = 27;
update sql set sql = 'select item_code,item_name,specs,cost from item into item_code=item_code,item_name=item_name,price=cost'
 where id = 29;
-- the delivery notes' windows, the same way
update sql set sql = 'select d.dn_no,d.dn_date,d.cust_code,c.cust_name::varchar(40) as cust_name,d.so_no,d.loca_code,d.remark,d.status,d.opdate,d.fpdate,d.operator,d.modiuser,d.monend_code from dn d left join (select cust_code as name_key,cust_name from customer) c on c.name_key=d.cust_code where d.dn_no=:dn_no prim dn_no'
 where id = 13202;
update sql set sql = 'select l.dn_no,l.line_no,l.item_code,i.item_name::varchar(40) as item_name,l.qty,l.price,l.so_no,l.so_line,l.remark from dnline l left join (select item_code as name_key,item_name from item) i on i.name_key=l.item_code where l.dn_no=:dn_no order by l.line_no prim dn_no,line_no'
 where id = 13203;
update sql set sql = 'select so_no,cust_code,cust_name,loca_code,deli_date from so_open into so_no=so_no,cust_code=cust_code,cust_name=cust_name,loca_code=loca_code'
 where id = 13205;
update sql set sql = 'select cust_code,cust_name from customer into cust_code=cust_code,cust_name=cust_name'
 where id = 13206;
update sql set sql = 'select item_code,item_name,specs,price from item into item_code=item_code,item_name=item_name,price=price'
 where id = 13208;

insert into sql (id, sql) values
    (14601, 'select po_no,po_line,item_code,item_name,open_qty,price from po_open_lines where po_no=:po_no and open_qty>0 order by po_line into po_no=po_no,po_line=po_line,item_code=item_code,item_name=item_name,qty=open_qty,price=price'),
    (14602, 'select so_no,so_line,item_code,item_name,open_qty,price from so_open_lines where so_no=:so_no and open_qty>0 order by so_line into so_no=so_no,so_line=so_line,item_code=item_code,item_name=item_name,qty=open_qty,price=price');
insert into form (name, type, control, conid, sqlid) values
    ('fGoodsReceipts', 'moduleinsert', 'q_dfill', '', 14601),
    ('fReceiptStock', 'f_threequ', 'q_dfill', '', 14601),
    ('fDeliveryNotes', 'moduleinsert', 'q_dfill', '', 14602);
-- the lines' required item and quantity, where the name now stands between them
-- (the receipts' other windows, 093_document_forms.sql, share their statements)
update form set conid = '2,4'
 where name in ('fGoodsReceipts', 'fReceiptStock', 'fReceiptCorrections', 'fDeliveryNotes') and control = 'QdIsNull';
-- and the header's, where the name stands after the code
update form set conid = '0,2,4'
 where name in ('fGoodsReceipts', 'fReceiptStock', 'fReceiptCorrections') and control = 'QmIsNull';
update form set conid = '0,2,5' where name = 'fDeliveryNotes' and control = 'QmIsNull';

insert into SysFont (formname, tablename, fieldname, fieldcaption, SimpCap, EngCap, readonly, visible, VisibleWidth) values
    ('dfDeliveryNotes', 'q_m', 'cust_name', '客戶名稱', '客户名称', 'Customer Name', 'Y', null, 24),
    ('dfDeliveryNotes', 'q_d', 'item_name', '物料名稱', '物料名称', 'Item Name', 'Y', null, 24);
insert into SysFont (formname, tablename, fieldname, fieldcaption, SimpCap, EngCap, readonly, visible, VisibleWidth)
select n.name, c.tablename, c.fieldname, c.trad, c.simp, c.eng, 'Y', null, 24
  from (values ('dfGoodsReceipts'), ('dfReceiptStock'), ('dfReceiptCorrections')) as n (name)
 cross join (values ('q_m', 'supp_name', '供應商名稱', '供应商名称', 'Supplier Name'),
                    ('q_d', 'item_name', '物料名稱', '物料名称', 'Item Name')) as c (tablename, fieldname, trad, simp, eng);
