-- The windows of the delivery notes (130_delivery_notes.sql): the entry window
-- 出貨單 (moduleinsert, like the goods receipts: the order chosen in the header
-- brings its customer and warehouse, a line's item its sales price) and the
-- approval list 出貨單審核, with their rights and menu items. Captions in the
-- three languages (English of the words the other windows share from
-- 190_english).

insert into sql (id, sql) values
    (13201, 'select d.dn_no,d.dn_date,d.cust_code,c.cust_name,d.so_no,d.loca_code,d.status,d.opdate,d.fpdate,d.operator from dn d left join customer c on c.cust_code=d.cust_code order by d.dn_no prim dn_no'),
    (13202, 'select * from dn where dn_no=:dn_no prim dn_no'),
    (13203, 'select * from dnline where dn_no=:dn_no order by line_no prim dn_no,line_no'),
    (13204, 'select loca_code=w01'),
    (13205, 'select so_no,cust_code,loca_code from so where status in (''op'',''fp'') into so_no=so_no,cust_code=cust_code,loca_code=loca_code'),
    (13206, 'select cust_code,cust_name from customer into cust_code=cust_code'),
    (13207, 'select loca_code,loca_name from loca into loca_code=loca_code'),
    (13208, 'select item_code,item_name,specs,price from item into item_code=item_code,price=price'),
    (13209, 'select dn_no,dn_date,cust_code,so_no,loca_code,status,opdate,fpdate,operator from dn order by dn_no'),
    (13210, 'select * from dn where dn_no=:dn_no prim dn_no');

insert into form (name, type, control, conid, sqlid) values
    ('fDeliveryNotes', 'moduleinsert', 'q_brow', '', 13201),
    ('fDeliveryNotes', 'moduleinsert', 'qbtablename', 'dn', 0),
    ('fDeliveryNotes', 'moduleinsert', 'q_m', '', 13202),
    ('fDeliveryNotes', 'moduleinsert', 'tablename', 'dn', 0),
    ('fDeliveryNotes', 'moduleinsert', 'q_d', '', 13203),
    ('fDeliveryNotes', 'moduleinsert', 'qdtablename', 'dnline', 0),
    ('fDeliveryNotes', 'moduleinsert', 'q_dline', 'line_no', 0),
    ('fDeliveryNotes', 'moduleinsert', 'q_dqty', 'qty', 0),
    ('fDeliveryNotes', 'moduleinsert', 'QmIsNull', '0,2,4', 0),
    ('fDeliveryNotes', 'moduleinsert', 'QdIsNull', '2,3', 0),
    ('fDeliveryNotes', 'moduleinsert', 'q_mnewrecord', '', 13204),
    ('fDeliveryNotes', 'moduleinsert', 'dbgm', 'so_no', 13205),
    ('fDeliveryNotes', 'moduleinsert', 'dbgm', 'cust_code', 13206),
    ('fDeliveryNotes', 'moduleinsert', 'dbgm', 'loca_code', 13207),
    ('fDeliveryNotes', 'moduleinsert', 'dbgd', 'item_code', 13208),
    ('fDeliveryApproval', 'opna', 'q_opfield', 'status', 0),
    ('fDeliveryApproval', 'opna', 'q_brow', '', 13209),
    ('fDeliveryApproval', 'opna', 'q_m', '', 13210);

insert into Sysmenu (prname, name, caption, simpcap, engcap, height, formname, haschild, shortcut) values
    ('SalesWork', 'DeliveryNotes', '出貨單', '出货单', 'Delivery Notes', 15, 'fDeliveryNotes', '0', null),
    ('SalesWork', 'DeliveryApproval', '出貨單審核', '出货单审核', 'Approve Delivery Notes', 35, 'fDeliveryApproval', '0', null);

-- ben ships what he sells and approves his notes; auditing is the administrator's
insert into zquserline (usercode, formname, forcaption,
                        insertop, editop, updateop, deleteop, detailop,
                        opop, naop, fpop, printop,
                        tsone, tstwo, tsthree, tsfour, tsfive) values
    ('admin', 'fDeliveryNotes', '出貨單', 'Y', 'Y', 'Y', 'Y', 'Y', 'Y', 'Y', 'Y', 'Y', 'Y', 'Y', 'Y', 'Y', 'Y'),
    ('admin', 'fDeliveryApproval', '出貨單審核', 'Y', 'Y', 'Y', 'Y', 'Y', 'Y', 'Y', 'Y', 'Y', 'Y', 'Y', 'Y', 'Y', 'Y'),
    ('ben', 'fDeliveryNotes', '出貨單', 'Y', 'Y', 'Y', 'Y', 'Y', 'Y', 'Y', 'N', 'Y', null, null, null, null, null),
    ('ben', 'fDeliveryApproval', '出貨單審核', 'N', 'N', 'N', 'N', 'Y', 'Y', 'Y', 'N', 'Y', null, null, null, null, null);

create temporary table dn_caption (fieldname text, trad text, simp text, eng text);
insert into dn_caption values
    ('dn_no', '出貨單號', '出货单号', 'Delivery No.'),
    ('dn_date', '出貨日期', '出货日期', 'Delivery Date'),
    ('cust_code', '客戶編號', '客户编号', null),
    ('cust_name', '客戶名稱', '客户名称', null),
    ('so_no', '訂單號碼', '订单号码', null),
    ('loca_code', '倉區編號', '仓区编号', null),
    ('remark', '備註', '备注', null),
    ('status', '狀態', '状态', null),
    ('opdate', '批準日期', '批准日期', null),
    ('fpdate', '審核日期', '审核日期', null),
    ('operator', '制單人', '制单人', null),
    ('modiuser', '修改人', '修改人', null),
    ('monend_code', '月結編號', '月结编号', null),
    ('line_no', '項次', '项次', null),
    ('item_code', '物料編號', '物料编号', null),
    ('qty', '數量', '数量', null),
    ('price', '單價', '单价', null),
    ('so_line', '訂單項次', '订单项次', 'Order Line');

-- the list, the header and the lines of the entry window, the approval list and its detail
insert into SysFont (formname, tablename, fieldname, fieldcaption, SimpCap, EngCap, readonly, visible, VisibleWidth)
select w.formname, w.tablename, c.fieldname, c.trad, c.simp, c.eng,
       case when w.frozen and c.fieldname in ('status', 'opdate', 'fpdate', 'operator', 'modiuser', 'monend_code') then 'Y' end,
       case when c.fieldname = 'monend_code' or (w.tablename = 'q_d' and c.fieldname = 'dn_no') then 'Y' end,
       case when c.fieldname in ('remark', 'cust_name') then 24 else 0 end
  from dn_caption c
  join (values ('fDeliveryNotes', 'q_brow', false, false), ('dfDeliveryNotes', 'q_m', true, false),
               ('dfDeliveryNotes', 'q_d', false, true), ('fDeliveryApproval', 'q_brow', false, false),
               ('fDeliveryApproval', 'q_m', true, false)) as w (formname, tablename, frozen, line)
    on (w.line and c.fieldname in ('dn_no', 'line_no', 'item_code', 'qty', 'price', 'so_no', 'so_line', 'remark'))
    or (not w.line and c.fieldname not in ('line_no', 'item_code', 'qty', 'price', 'so_line')
        and (w.tablename = 'q_m' or c.fieldname not in ('remark', 'modiuser', 'monend_code'))
        and (w.formname = 'fDeliveryNotes' or c.fieldname <> 'cust_name'));
drop table dn_caption;
