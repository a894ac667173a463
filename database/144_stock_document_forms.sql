-- The windows of the production completions (140_production_completion.sql)
-- and the stock corrections (142_stock_corrections.sql): each an entry window
-- (moduleinsert) and an approval list (opna), with their statements, lookups,
-- captions in the three languages, rights and menu items.
--
-- 生產完工單: the production order chosen in the header brings its product, the
-- quantity still to make and the product's warehouse; going to the lines (or
-- saving without lines) fills them with the components of the product's bill
-- of materials for the quantity made (q_dfill). 庫存調整單: the lines add or
-- take out stock of the header's warehouse, each with its reason.
--
-- Names stand beside codes: the completion's header and the lines read the item's
-- name with the code, read only, filled by the code's lookup; the lists the
-- warehouse's.

insert into sql (id, sql) values
    (14401, 'select c.pc_no,c.pc_date,c.mo_no,c.item_code,i.item_name,c.qty,c.loca_code,c.status,c.opdate,c.fpdate,c.operator from pc c left join item i on i.item_code=c.item_code order by c.pc_no prim pc_no'),
    (14402, 'select c.pc_no,c.pc_date,c.mo_no,c.item_code,i.item_name::varchar(40) as item_name,c.qty,c.loca_code,c.remark,c.status,c.opdate,c.fpdate,c.operator,c.modiuser,c.monend_code from pc c left join (select item_code as name_key,item_name from item) i on i.name_key=c.item_code where c.pc_no=:pc_no prim pc_no'),
    (14403, 'select l.pc_no,l.line_no,l.item_code,i.item_name::varchar(40) as item_name,l.qty,l.loca_code,l.remark from pcline l left join (select item_code as name_key,item_name from item) i on i.name_key=l.item_code where l.pc_no=:pc_no order by l.line_no prim pc_no,line_no'),
    (14404, 'select loca_code=w01'),
    (14405, 'select mo_no,item_code,item_name,open_qty,loca_code,enddate from mo_open where open_qty>0 into mo_no=mo_no,item_code=item_code,item_name=item_name,qty=open_qty,loca_code=loca_code'),
    (14406, 'select item_code,item_name,specs from item where item_type=''m'' into item_code=item_code,item_name=item_name'),
    (14407, 'select loca_code,loca_name from loca into loca_code=loca_code'),
    (14408, 'select item_code,item_name,specs,unit_code from item into item_code=item_code,item_name=item_name'),
    (14409, 'select loca_code,loca_name from loca into loca_code=loca_code'),
    (14410, 'select b.item_code,i.item_name,b.qty from bomline b left join item i on i.item_code=b.item_code where b.cprn_code=:item_code order by b.line_no into item_code=item_code,item_name=item_name,qty=qty*qty'),
    (14411, 'select item_code,item_name,qty,loca_code from pc_components(:item_code,:qty,:loca_code) into item_code=item_code,item_name=item_name,qty=qty,loca_code=loca_code'),
    (14412, 'select pc_no,pc_date,mo_no,item_code,qty,loca_code,status,opdate,fpdate,operator from pc order by pc_no'),
    (14413, 'select * from pc where pc_no=:pc_no prim pc_no'),
    (14421, 'select a.adj_no,a.adj_date,a.loca_code,w.loca_name,a.remark,a.status,a.opdate,a.fpdate,a.operator from adj a left join loca w on w.loca_code=a.loca_code order by a.adj_no prim adj_no'),
    (14422, 'select * from adj where adj_no=:adj_no prim adj_no'),
    (14423, 'select l.adj_no,l.line_no,l.item_code,i.item_name::varchar(40) as item_name,l.qty,l.price,l.remark from adjline l left join (select item_code as name_key,item_name from item) i on i.name_key=l.item_code where l.adj_no=:adj_no order by l.line_no prim adj_no,line_no'),
    (14424, 'select loca_code=w02'),
    (14425, 'select loca_code,loca_name from loca into loca_code=loca_code'),
    (14426, 'select item_code,item_name,specs,unit_code,cost from item into item_code=item_code,item_name=item_name,price=cost'),
    (14427, 'select adj_no,adj_date,loca_code,remark,status,opdate,fpdate,operator from adj order by adj_no'),
    (14428, 'select * from adj where adj_no=:adj_no prim adj_no');

insert into form (name, type, control, conid, sqlid) values
    ('fCompletions', 'moduleinsert', 'q_brow', '', 14401),
    ('fCompletions', 'moduleinsert', 'qbtablename', 'pc', 0),
    ('fCompletions', 'moduleinsert', 'q_m', '', 14402),
    ('fCompletions', 'moduleinsert', 'tablename', 'pc', 0),
    ('fCompletions', 'moduleinsert', 'q_d', '', 14403),
    ('fCompletions', 'moduleinsert', 'qdtablename', 'pcline', 0),
    ('fCompletions', 'moduleinsert', 'q_dline', 'line_no', 0),
    ('fCompletions', 'moduleinsert', 'q_dqty', 'qty', 0),
    ('fCompletions', 'moduleinsert', 'QmIsNull', '0,3,5,6', 0),
    ('fCompletions', 'moduleinsert', 'QdIsNull', '2,4,5', 0),
    ('fCompletions', 'moduleinsert', 'q_mnewrecord', '', 14404),
    ('fCompletions', 'moduleinsert', 'dbgm', 'mo_no', 14405),
    ('fCompletions', 'moduleinsert', 'dbgm', 'item_code', 14406),
    ('fCompletions', 'moduleinsert', 'dbgm', 'loca_code', 14407),
    ('fCompletions', 'moduleinsert', 'dbgd', 'item_code', 14408),
    ('fCompletions', 'moduleinsert', 'dbgd', 'loca_code', 14409),
    ('fCompletions', 'moduleinsert', 'bomsql', '', 14410),
    ('fCompletions', 'moduleinsert', 'q_dfill', '', 14411),
    ('fCompletionApproval', 'opna', 'q_opfield', 'status', 0),
    ('fCompletionApproval', 'opna', 'q_brow', '', 14412),
    ('fCompletionApproval', 'opna', 'q_m', '', 14413),
    ('fCompletionApproval', 'opna', 'q_d', '', 14403),
    ('fStockCorrections', 'moduleinsert', 'q_brow', '', 14421),
    ('fStockCorrections', 'moduleinsert', 'qbtablename', 'adj', 0),
    ('fStockCorrections', 'moduleinsert', 'q_m', '', 14422),
    ('fStockCorrections', 'moduleinsert', 'tablename', 'adj', 0),
    ('fStockCorrections', 'moduleinsert', 'q_d', '', 14423),
    ('fStockCorrections', 'moduleinsert', 'qdtablename', 'adjline', 0),
    ('fStockCorrections', 'moduleinsert', 'q_dline', 'line_no', 0),
    ('fStockCorrections', 'moduleinsert', 'q_dqty', 'qty', 0),
    ('fStockCorrections', 'moduleinsert', 'QmIsNull', '0,2', 0),
    ('fStockCorrections', 'moduleinsert', 'QdIsNull', '2,4', 0),
    ('fStockCorrections', 'moduleinsert', 'q_mnewrecord', '', 14424),
    ('fStockCorrections', 'moduleinsert', 'dbgm', 'loca_code', 14425),
    ('fStockCorrections', 'moduleinsert', 'dbgd', 'item_code', 14426),
    ('fCorrectionApproval', 'opna', 'q_opfield', 'status', 0),
    ('fCorrectionApproval', 'opna', 'q_brow', '', 14427),
    ('fCorrectionApproval', 'opna', 'q_m', '', 14428),
    ('fCorrectionApproval', 'opna', 'q_d', '', 14423);

insert into Sysmenu (prname, name, caption, simpcap, engcap, height, formname, haschild, shortcut) values
    ('ProductionWork', 'Completions', '生產完工單', '生产完工单', 'Production Completions', 20,
     'fCompletions', '0', null),
    ('ProductionWork', 'CompletionApproval', '生產完工審核', '生产完工审核', 'Approve Completions', 30,
     'fCompletionApproval', '0', null),
    ('InventoryWork', 'StockCorrections', '庫存調整單', '库存调整单', 'Stock Corrections', 42,
     'fStockCorrections', '0', null),
    ('InventoryWork', 'CorrectionApproval', '庫存調整審核', '库存调整审核', 'Approve Stock Corrections', 44,
     'fCorrectionApproval', '0', null);

-- amy keeps the stores: she books what the workshop made and what a count found, and
-- approves it; auditing is the administrator's. ben (sales) looks them up.
insert into zquserline (usercode, formname, forcaption,
                        insertop, editop, updateop, deleteop, detailop,
                        opop, naop, fpop, printop,
                        tsone, tstwo, tsthree, tsfour, tsfive)
select u.usercode, f.formname, f.caption,
       case when f.entry or u.usercode = 'admin' then u.w else 'N' end,
       case when f.entry or u.usercode = 'admin' then u.w else 'N' end,
       case when f.entry or u.usercode = 'admin' then u.w else 'N' end,
       case when f.entry or u.usercode = 'admin' then u.w else 'N' end,
       'Y',
       case when u.usercode <> 'ben' then 'Y' end,
       case when u.usercode <> 'ben' then 'Y' end,
       case when u.usercode = 'admin' then 'Y' when u.usercode = 'amy' then 'N' end,
       'Y',
       u.t, u.t, u.t, u.t, u.t
  from (values ('fCompletions', '生產完工單', true), ('fCompletionApproval', '生產完工審核', false),
               ('fStockCorrections', '庫存調整單', true), ('fCorrectionApproval', '庫存調整審核', false))
           as f (formname, caption, entry)
 cross join (values ('admin', 'Y', 'Y'), ('amy', 'Y', null), ('ben', 'N', null)) as u (usercode, w, t)
 where not (u.usercode = 'ben' and not f.entry);

create temporary table stockdoc_caption (fieldname text, trad text, simp text, eng text);
insert into stockdoc_caption values
    ('pc_no', '完工單號', '完工单号', 'Completion No.'),
    ('pc_date', '完工日期', '完工日期', 'Completion Date'),
    ('mo_no', '工單號碼', '工单号码', 'Work Order No.'),
    ('adj_no', '調整單號', '调整单号', 'Correction No.'),
    ('adj_date', '調整日期', '调整日期', 'Correction Date'),
    ('item_code', '物料編號', '物料编号', 'Item Code'),
    ('item_name', '物料名稱', '物料名称', 'Item Name'),
    ('loca_code', '倉區編號', '仓区编号', 'Warehouse'),
    ('loca_name', '倉區名稱', '仓区名称', 'Warehouse Name'),
    ('remark', '備註', '备注', 'Remark'),
    ('status', '狀態', '状态', 'Status'),
    ('opdate', '批準日期', '批准日期', 'Approved'),
    ('fpdate', '審核日期', '审核日期', 'Audited'),
    ('operator', '制單人', '制单人', 'Entered By'),
    ('modiuser', '修改人', '修改人', 'Modified By'),
    ('monend_code', '月結編號', '月结编号', 'Closing No.'),
    ('line_no', '項次', '项次', 'Line'),
    ('price', '單價', '单价', 'Unit Price');

-- windows: (formname, query, document kind, list, header or lines)
create temporary table stockdoc_window (formname text, tablename text, kind text, part text);
insert into stockdoc_window values
    ('fCompletions', 'q_brow', 'pc', 'list'), ('dfCompletions', 'q_m', 'pc', 'header'),
    ('dfCompletions', 'q_d', 'pc', 'lines'), ('fCompletionApproval', 'q_brow', 'pc', 'list'),
    ('fCompletionApproval', 'q_m', 'pc', 'header'),
    ('fStockCorrections', 'q_brow', 'adj', 'list'), ('dfStockCorrections', 'q_m', 'adj', 'header'),
    ('dfStockCorrections', 'q_d', 'adj', 'lines'), ('fCorrectionApproval', 'q_brow', 'adj', 'list'),
    ('fCorrectionApproval', 'q_m', 'adj', 'header');

-- the columns each part shows, with the captions that differ between the documents
create temporary table stockdoc_column (kind text, part text, fieldname text, trad text, simp text, eng text);
insert into stockdoc_column
select 'pc', p.part, c.fieldname, null, null, null
  from unnest(array['pc_no', 'pc_date', 'mo_no', 'item_code', 'item_name', 'loca_code', 'remark', 'status', 'opdate',
                    'fpdate', 'operator', 'modiuser', 'monend_code']) as c (fieldname)
 cross join (values ('list'), ('header')) as p (part);
insert into stockdoc_column
select 'pc', 'lines', c, null, null, null from unnest(array['pc_no', 'line_no', 'item_code', 'item_name', 'loca_code', 'remark']) c;
insert into stockdoc_column
select 'adj', p.part, c.fieldname, null, null, null
  from unnest(array['adj_no', 'adj_date', 'loca_code', 'loca_name', 'remark', 'status', 'opdate', 'fpdate', 'operator',
                    'modiuser', 'monend_code']) as c (fieldname)
 cross join (values ('list'), ('header')) as p (part);
insert into stockdoc_column
select 'adj', 'lines', c, null, null, null from unnest(array['adj_no', 'line_no', 'item_code', 'item_name', 'price', 'remark']) c;
insert into stockdoc_column values
    ('pc', 'list', 'qty', '完工數量', '完工数量', 'Quantity Made'),
    ('pc', 'header', 'qty', '完工數量', '完工数量', 'Quantity Made'),
    ('pc', 'lines', 'qty', '耗用數量', '耗用数量', 'Quantity Used'),
    ('adj', 'lines', 'qty', '調整數量(+入/-出)', '调整数量(+入/-出)', 'Change (+in/-out)');
update stockdoc_column k set trad = c.trad, simp = c.simp, eng = c.eng
  from stockdoc_caption c where c.fieldname = k.fieldname and k.trad is null;
update stockdoc_column set trad = '產品編號', simp = '产品编号', eng = 'Product'
 where kind = 'pc' and part <> 'lines' and fieldname = 'item_code';
update stockdoc_column set trad = '產品名稱', simp = '产品名称', eng = 'Product Name'
 where kind = 'pc' and part <> 'lines' and fieldname = 'item_name';
update stockdoc_column set trad = '入庫倉區', simp = '入库仓区', eng = 'Into Warehouse'
 where kind = 'pc' and part <> 'lines' and fieldname = 'loca_code';
update stockdoc_column set trad = '發料倉區', simp = '发料仓区', eng = 'Issue Warehouse'
 where kind = 'pc' and part = 'lines' and fieldname = 'loca_code';
update stockdoc_column set trad = '調整原因', simp = '调整原因', eng = 'Reason'
 where kind = 'adj' and fieldname = 'remark';

insert into SysFont (formname, tablename, fieldname, fieldcaption, SimpCap, EngCap, readonly, visible, VisibleWidth)
select w.formname, w.tablename, k.fieldname, k.trad, k.simp, k.eng,
       case when w.part = 'header' and k.fieldname in ('status', 'opdate', 'fpdate', 'operator', 'modiuser', 'monend_code',
                                                        'item_name', 'loca_name') then 'Y'
            when w.part = 'lines' and k.fieldname = 'item_name' then 'Y' end,
       case when k.fieldname = 'monend_code' or (w.part = 'lines' and k.fieldname in ('pc_no', 'adj_no')) then 'Y' end,
       case when k.fieldname in ('remark', 'item_name', 'loca_name') then 24 else 0 end
  from stockdoc_window w
  join stockdoc_column k on k.kind = w.kind and k.part = w.part
 where not (w.part = 'list' and k.fieldname in ('modiuser', 'monend_code'))
   and not (w.part = 'list' and w.kind = 'pc' and k.fieldname = 'remark')
   and not (w.formname in ('fCompletionApproval', 'fCorrectionApproval') and k.fieldname in ('item_name', 'loca_name'))
   and not (w.part = 'header' and k.fieldname = 'loca_name');
drop table stockdoc_column;
drop table stockdoc_window;
drop table stockdoc_caption;
