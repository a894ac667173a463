-- The document windows as the clerks use them beyond the forms of 054: a
-- goods receipt whose third query shows the stock of the current line's item
-- on its own tab (f_threequ), a correction window for goods receipts that may
-- only be changed, never entered (moduleedit), the rights of both, and a sales
-- clerk who sees the sales orders without their delivery schedule (the tab
-- right tstwo withheld).

insert into sql (id, sql) values
    (9931, 'select s.loca_code,l.loca_name,s.qty,s.lastdate from stock s join loca l on l.loca_code=s.loca_code where s.item_code=:item_code order by s.loca_code');

insert into form (name, type, control, conid, sqlid)
select 'fReceiptStock', 'f_threequ', control, conid, sqlid
  from form where name = 'fGoodsReceipts';
insert into form (name, type, control, conid, sqlid) values
    ('fReceiptStock', 'f_threequ', 'q_third', '', 9931);

insert into form (name, type, control, conid, sqlid)
select 'fReceiptCorrections', 'moduleedit', control, conid, sqlid
  from form where name = 'fGoodsReceipts';


-- their menu items, under the purchasing documents
insert into Sysmenu (prname, name, caption, simpcap, height, formname, haschild, shortcut) values
    ('PurchaseWork', 'ReceiptStock', '進貨驗收(庫存)', '进货验收(库存)', 70, 'fReceiptStock', '0', null),
    ('PurchaseWork', 'ReceiptCorrections', '進貨驗收更正', '进货验收更正', 80, 'fReceiptCorrections', '0', null);

insert into zquserline (usercode, formname, forcaption,
                        insertop, editop, updateop, deleteop, detailop,
                        opop, naop, fpop, printop,
                        tsone, tstwo, tsthree, tsfour, tsfive) values
    ('admin', 'fReceiptStock', '進貨驗收(庫存)', 'Y', 'Y', 'Y', 'Y', 'Y', 'Y', 'Y', 'Y', 'Y', 'Y', 'Y', 'Y', 'Y', 'Y'),
    ('admin', 'fReceiptCorrections', '進貨驗收更正', 'Y', 'Y', 'Y', 'Y', 'Y', 'Y', 'Y', 'Y', 'Y', 'Y', 'Y', 'Y', 'Y', 'Y');

-- ben takes sales orders by telephone: lines and charges; the delivery schedule
-- is the dispatchers' (tab two)
update zquserline set tstwo = 'N' where usercode = 'ben' and formname = 'fSalesOrders';

-- captions: the new windows read those of the goods receipts
insert into SysFont (formname, tablename, fieldname, fieldcaption, SimpCap, EngCap, readonly, visible, VisibleWidth)
select n.name || substr(f.formname, length('fGoodsReceipts') + 1), f.tablename, f.fieldname, f.fieldcaption, f.SimpCap,
       f.EngCap, f.readonly, f.visible, f.VisibleWidth
  from SysFont f
  cross join (values ('fReceiptStock'), ('fReceiptCorrections')) as n (name)
 where f.formname = 'fGoodsReceipts';
insert into SysFont (formname, tablename, fieldname, fieldcaption, SimpCap, EngCap, readonly, visible, VisibleWidth)
select 'd' || n.name, f.tablename, f.fieldname, f.fieldcaption, f.SimpCap, f.EngCap, f.readonly, f.visible, f.VisibleWidth
  from SysFont f
  cross join (values ('fReceiptStock'), ('fReceiptCorrections')) as n (name)
 where f.formname = 'dfGoodsReceipts';

insert into SysFont (formname, tablename, fieldname, fieldcaption, SimpCap, readonly, visible, VisibleWidth) values
    ('fthreequ', 'tsthird', 'tsthird', '物料庫存', '物料库存', null, null, 0),
    ('fReceiptStock', 'Q_third', 'loca_code', '倉區編號', '仓区编号', null, null, 0),
    ('fReceiptStock', 'Q_third', 'loca_name', '倉區名稱', '仓区名称', null, null, 0),
    ('fReceiptStock', 'Q_third', 'qty', '庫存數量', '库存数量', null, null, 0),
    ('fReceiptStock', 'Q_third', 'lastdate', '最後異動', '最后异动', null, null, 0);
