-- Names beside codes in the other document windows: the purchase order's header
-- reads its supplier's name, the sales order's its customer's, the production
-- order's its product's; their lines (and the opening stock's) read each item's
-- name beside its code. The names are read only and filled by the code's lookup
-- (typed, F9 or Enter); the prints show them as the windows do. The lines'
-- required item and quantity keep their places, the name standing between them.
-- (The receipts and delivery notes: 146_open_lines.sql; the completions and
-- corrections: 144_stock_document_forms.sql.)

update sql set sql = 'select p.po_no,p.po_date,p.supp_code,s.supp_name::varchar(40) as supp_name,p.loca_code,p.deli_date,p.pay_terms,p.remark,p.status,p.opdate,p.fpdate,p.operator,p.modiuser,p.monend_code from po p left join (select supp_code as name_key,supp_name from supplier) s on s.name_key=p.supp_code where p.po_no=:po_no prim po_no'
 where id = 15;
update sql set sql = 'select l.po_no,l.line_no,l.item_code,i.item_name::varchar(40) as item_name,l.qty,l.price,l.deli_date,l.remark from poline l left join (select item_code as name_key,item_name from item) i on i.name_key=l.item_code where l.po_no=:po_no order by l.line_no prim po_no,line_no'
 where id = 16;
update sql set sql = 'select b.item_code,i.item_name,b.qty from bomline b left join item i on i.item_code=b.item_code where b.cprn_code=:item_code order by b.line_no into item_code=item_code,item_name=item_name,qty=qty*qty'
 where id in (18, 10055);
update sql set sql = 'select supp_code,supp_name,pay_terms from supplier into supp_code=supp_code,supp_name=supp_name,pay_terms=pay_terms'
 where id = 19;
update sql set sql = 'select item_code,item_name,specs,cost from item into item_code=item_code,item_name=item_name,price=cost'
 where id in (21, 44);
update sql set sql = 'select o.so_no,o.so_date,o.cust_code,c.cust_name::varchar(40) as cust_name,o.cust_po,o.loca_code,o.deli_date,o.sales_man,o.pay_terms,o.remark,o.status,o.opdate,o.fpdate,o.operator,o.modiuser,o.monend_code from so o left join (select cust_code as name_key,cust_name from customer) c on c.name_key=o.cust_code where o.so_no=:so_no prim so_no'
 where id = 31;
update sql set sql = 'select l.so_no,l.line_no,l.item_code,i.item_name::varchar(40) as item_name,l.qty,l.price,l.discount,l.deli_date,l.remark from soline l left join (select item_code as name_key,item_name from item) i on i.name_key=l.item_code where l.so_no=:so_no order by l.line_no prim so_no,line_no'
 where id = 32;
update sql set sql = 'select cust_code,cust_name,pay_terms from customer into cust_code=cust_code,cust_name=cust_name,pay_terms=pay_terms'
 where id = 34;
update sql set sql = 'select item_code,item_name,specs,price from item into item_code=item_code,item_name=item_name,price=price'
 where id = 36;
update sql set sql = 'select l.ini_no,l.line_no,l.item_code,i.item_name::varchar(40) as item_name,l.qty,l.price,l.remark from inistockline l left join (select item_code as name_key,item_name from item) i on i.name_key=l.item_code where l.ini_no=:ini_no order by l.line_no prim ini_no,line_no'
 where id = 42;
update sql set sql = 'select m.mo_no,m.mo_date,m.item_code,i.item_name::varchar(40) as item_name,m.qty,m.loca_code,m.begdate,m.enddate,m.remark,m.status,m.opdate,m.fpdate,m.operator,m.modiuser,m.monend_code from mo m left join (select item_code as name_key,item_name from item) i on i.name_key=m.item_code where m.mo_no=:mo_no prim mo_no'
 where id = 10052;
update sql set sql = 'select l.mo_no,l.line_no,l.item_code,i.item_name::varchar(40) as item_name,l.qty,l.loca_code,l.remark from moline l left join (select item_code as name_key,item_name from item) i on i.name_key=l.item_code where l.mo_no=:mo_no order by l.line_no prim mo_no,line_no'
 where id = 10053;
update sql set sql = 'select item_code,item_name,specs from item where item_type=''m'' into item_code=item_code,item_name=item_name'
 where id = 10056;
update sql set sql = 'select item_code,item_name,specs,unit_code from item into item_code=item_code,item_name=item_name'
 where id = 10058;

update form set conid = '2,4'
 where name in ('fPurchaseOrders', 'fSalesOrders', 'fOpeningStock', 'fProductionOrders') and control = 'QdIsNull';
update form set conid = '0,2,4' where name = 'fProductionOrders' and control = 'QmIsNull';

insert into SysFont (formname, tablename, fieldname, fieldcaption, SimpCap, EngCap, readonly, visible, VisibleWidth)
select n.formname, n.tablename, n.fieldname, n.trad, n.simp, n.eng, 'Y', null, 24
  from (values ('dfPurchaseOrders', 'q_m', 'supp_name', '供應商名稱', '供应商名称', 'Supplier Name'),
               ('dfPurchaseOrders', 'q_d', 'item_name', '物料名稱', '物料名称', 'Item Name'),
               ('fPurchaseApproval', 'q_d', 'item_name', '物料名稱', '物料名称', 'Item Name'),
               ('dfSalesOrders', 'q_m', 'cust_name', '客戶名稱', '客户名称', 'Customer Name'),
               ('dfSalesOrders', 'q_d', 'item_name', '物料名稱', '物料名称', 'Item Name'),
               ('fSalesApproval', 'q_d', 'item_name', '物料名稱', '物料名称', 'Item Name'),
               ('dfOpeningStock', 'q_d', 'item_name', '物料名稱', '物料名称', 'Item Name'),
               ('dfProductionOrders', 'q_m', 'item_name', '產品名稱', '产品名称', 'Product Name'),
               ('dfProductionOrders', 'q_d', 'item_name', '物料名稱', '物料名称', 'Item Name'))
       as n (formname, tablename, fieldname, trad, simp, eng)
 where not exists (select 1 from SysFont f where f.formname = n.formname and f.tablename = n.tablename
                                             and f.fieldname = n.fieldname);

-- the approval lists print their documents as the entry windows do: the partner's (product's)
-- name with each document, the receipts' lines with them too
update sql set sql = 'select p.po_no,p.po_date,p.supp_code,s.supp_name::varchar(40) as supp_name,p.loca_code,p.deli_date,p.pay_terms,p.status,p.opdate,p.fpdate,p.operator from po p left join (select supp_code as name_key,supp_name from supplier) s on s.name_key=p.supp_code order by p.po_no'
 where id = 54;
update sql set sql = 'select o.so_no,o.so_date,o.cust_code,c.cust_name::varchar(40) as cust_name,o.cust_po,o.deli_date,o.sales_man,o.status,o.opdate,o.fpdate,o.operator from so o left join (select cust_code as name_key,cust_name from customer) c on c.name_key=o.cust_code order by o.so_no'
 where id = 56;
update sql set sql = 'select g.grn_no,g.grn_date,g.supp_code,s.supp_name::varchar(40) as supp_name,g.loca_code,g.po_no,g.invoice_no,g.status,g.opdate,g.fpdate,g.operator from grn g left join (select supp_code as name_key,supp_name from supplier) s on s.name_key=g.supp_code order by g.grn_no'
 where id = 11201;
update sql set sql = 'select d.dn_no,d.dn_date,d.cust_code,c.cust_name::varchar(40) as cust_name,d.so_no,d.loca_code,d.status,d.opdate,d.fpdate,d.operator from dn d left join (select cust_code as name_key,cust_name from customer) c on c.name_key=d.cust_code order by d.dn_no'
 where id = 13209;
update sql set sql = 'select c.pc_no,c.pc_date,c.mo_no,c.item_code,i.item_name::varchar(40) as item_name,c.qty,c.loca_code,c.status,c.opdate,c.fpdate,c.operator from pc c left join (select item_code as name_key,item_name from item) i on i.name_key=c.item_code order by c.pc_no'
 where id = 14412;
insert into form (name, type, control, conid, sqlid) values
    ('fReceiptApproval', 'opna', 'q_d', '', 24);

insert into SysFont (formname, tablename, fieldname, fieldcaption, SimpCap, EngCap, readonly, visible, VisibleWidth)
select n.formname, 'q_brow', n.fieldname, n.trad, n.simp, n.eng, null, null, 24
  from (values ('fPurchaseApproval', 'supp_name', '供應商名稱', '供应商名称', 'Supplier Name'),
               ('fReceiptApproval', 'supp_name', '供應商名稱', '供应商名称', 'Supplier Name'),
               ('fSalesApproval', 'cust_name', '客戶名稱', '客户名称', 'Customer Name'),
               ('fDeliveryApproval', 'cust_name', '客戶名稱', '客户名称', 'Customer Name'),
               ('fCompletionApproval', 'item_name', '產品名稱', '产品名称', 'Product Name'))
       as n (formname, fieldname, trad, simp, eng)
 where not exists (select 1 from SysFont f where f.formname = n.formname and f.tablename = 'q_brow'
                                             and f.fieldname = n.fieldname);
