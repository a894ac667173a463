-- The approval list of the goods receipts (進貨驗收審核), like those of the
-- purchase and sales orders: a clerk approves, cancels or audits several
-- receipts in one step; an approved receipt moves its goods into stock (the
-- stock ledger, 120_stock_ledger.sql), a cancelled one takes them out again.
-- Captions are those of the receipts' own windows (English from 190_english).

insert into sql (id, sql) values
    (11201, 'select grn_no,grn_date,supp_code,loca_code,po_no,invoice_no,status,opdate,fpdate,operator from grn order by grn_no'),
    (11202, 'select * from grn where grn_no=:grn_no prim grn_no');

insert into form (name, type, control, conid, sqlid) values
    ('fReceiptApproval', 'opna', 'q_opfield', 'status', 0),
    ('fReceiptApproval', 'opna', 'q_brow', '', 11201),
    ('fReceiptApproval', 'opna', 'q_m', '', 11202);

insert into Sysmenu (prname, name, caption, simpcap, engcap, height, formname, haschild, shortcut) values
    ('PurchaseWork', 'ReceiptApproval', '進貨驗收審核', '进货验收审核', 'Approve Goods Receipts', 45,
     'fReceiptApproval', '0', null);

-- amy receives the goods and approves her receipts, as she approves the orders
insert into zquserline (usercode, formname, forcaption,
                        insertop, editop, updateop, deleteop, detailop,
                        opop, naop, fpop, printop,
                        tsone, tstwo, tsthree, tsfour, tsfive) values
    ('admin', 'fReceiptApproval', '進貨驗收審核', 'Y', 'Y', 'Y', 'Y', 'Y', 'Y', 'Y', 'Y', 'Y', 'Y', 'Y', 'Y', 'Y', 'Y'),
    ('amy', 'fReceiptApproval', '進貨驗收審核', 'N', 'N', 'N', 'N', 'Y', 'Y', 'Y', 'N', 'Y', null, null, null, null, null);

insert into SysFont (formname, tablename, fieldname, fieldcaption, SimpCap, EngCap, readonly, visible, VisibleWidth)
select 'fReceiptApproval', 'q_brow', f.fieldname, f.fieldcaption, f.SimpCap, f.EngCap, f.readonly, f.visible, f.VisibleWidth
  from SysFont f
 where f.formname = 'fGoodsReceipts' and f.tablename = 'q_brow' and f.fieldname <> 'supp_name';
insert into SysFont (formname, tablename, fieldname, fieldcaption, SimpCap, EngCap, readonly, visible, VisibleWidth)
select 'fReceiptApproval', 'q_m', f.fieldname, f.fieldcaption, f.SimpCap, f.EngCap, f.readonly, f.visible, f.VisibleWidth
  from SysFont f
 where f.formname = 'dfGoodsReceipts' and f.tablename = 'q_m';
