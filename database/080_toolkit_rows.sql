-- The grid and lookup tool window (form ftkgrid, kind tkgrid): the sales orders
-- in a list, the lines of the current order below it with the item lookup on
-- item_code, a customer lookup field and a date field above. It opens from the
-- menu item "表格工具測試" of the system group and runs on the same statements,
-- captions and rights as the other windows. Captions: the list under
-- (ftkgrid, q_brow), the lines under (dftkgrid, q_d).

insert into sql (id, sql) values
    (901, 'select o.so_no,o.so_date,o.cust_code,c.cust_name,o.deli_date,o.status,o.operator from so o left join customer c on c.cust_code=o.cust_code order by o.so_no prim so_no'),
    (902, 'select * from soline where so_no=:so_no order by line_no prim so_no,line_no'),
    (903, 'select item_code,item_name,specs,price from item into item_code=item_code,price=price'),
    (904, 'select cust_code,cust_name,contact,tel from customer order by cust_code');

insert into form (name, type, control, conid, sqlid) values
    ('ftkgrid', 'tkgrid', 'q_brow', '', 901),
    ('ftkgrid', 'tkgrid', 'qbtablename', 'so', 0),
    ('ftkgrid', 'tkgrid', 'q_d', '', 902),
    ('ftkgrid', 'tkgrid', 'qdtablename', 'soline', 0),
    ('ftkgrid', 'tkgrid', 'q_dline', 'line_no', 0),
    ('ftkgrid', 'tkgrid', 'dbgd', 'item_code', 903),
    ('ftkgrid', 'tkgrid', 'dpcust', 'cust_code', 904);

insert into Sysmenu (prname, name, caption, simpcap, height, formname, haschild, shortcut) values
    ('Maintenance', 'tkgrid', '表格工具測試', '表格工具测试', 70, 'ftkgrid', '0', null);

insert into zquserline (usercode, formname, forcaption,
                        insertop, editop, updateop, deleteop, detailop,
                        opop, naop, fpop, printop,
                        tsone, tstwo, tsthree, tsfour, tsfive) values
    ('admin', 'ftkgrid', '表格工具測試', 'Y', 'Y', 'Y', 'Y', 'Y', 'Y', 'Y', 'Y', 'Y', 'Y', 'Y', 'Y', 'Y', 'Y');

insert into SysFont (formname, tablename, fieldname, fieldcaption, SimpCap, readonly, visible, VisibleWidth) values
    ('ftkgrid', '', 'ftkgrid', '表格工具測試', '表格工具测试', null, null, 0),
    ('ftkgrid', '', 'tbcolumns', '列設定', '列设定', null, null, 0),
    ('ftkgrid', '', 'tblocate', '定位', '定位', null, null, 0),
    ('ftkgrid', '', 'tbsave', '保存', '保存', null, null, 0),
    ('ftkgrid', '', 'tbcancel', '放棄', '放弃', null, null, 0),
    ('ftkgrid', '', 'tbexit', '退出', '退出', null, null, 0),
    ('ftkgrid', 'q_brow', 'so_no', '訂單號碼', '订单号码', null, null, 0),
    ('ftkgrid', 'q_brow', 'so_date', '訂單日期', '订单日期', null, null, 0),
    ('ftkgrid', 'q_brow', 'cust_code', '客戶編號', '客户编号', null, null, 0),
    ('ftkgrid', 'q_brow', 'cust_name', '客戶名稱', '客户名称', null, null, 24),
    ('ftkgrid', 'q_brow', 'deli_date', '交貨日期', '交货日期', null, null, 0),
    ('ftkgrid', 'q_brow', 'status', '狀態', '状态', null, null, 0),
    ('ftkgrid', 'q_brow', 'operator', '制單人', '制单人', null, null, 0),
    ('dftkgrid', 'q_d', 'so_no', '訂單號碼', '订单号码', 'Y', 'Y', 0),
    ('dftkgrid', 'q_d', 'line_no', '行號', '行号', 'Y', null, 0),
    ('dftkgrid', 'q_d', 'item_code', '物料編號', '物料编号', null, null, 0),
    ('dftkgrid', 'q_d', 'qty', '數量', '数量', null, null, 0),
    ('dftkgrid', 'q_d', 'price', '單價', '单价', null, null, 0),
    ('dftkgrid', 'q_d', 'discount', '折扣(%)', '折扣(%)', null, null, 0),
    ('dftkgrid', 'q_d', 'deli_date', '交貨日期', '交货日期', null, null, 0),
    ('dftkgrid', 'q_d', 'remark', '備註', '备注', null, null, 0);
