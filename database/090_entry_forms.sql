-- The firm's single-table entry forms as the clerks use them: items, customers,
-- suppliers, warehouses and units are singinsert lists with their entry
-- window, the firm's own record is singedit (edited, never inserted).
-- Default values of new records, lookups of the record panel (the unit of an
-- item, a customer's salesman), a picture on items, a stored panel layout for
-- units (the others lay themselves out) and the captions of the browse and
-- entry windows in both Chinese scripts (in English the client shows names).

-- a picture of the item itself, shown in its record panel
alter table item add column picture bytea;
-- the salesman who looks after a customer (a user of the system)
alter table customer add column sales_man char10;

update form set type = 'singinsert' where name = 'fItems';
update form set type = 'singedit' where name = 'fCompany';

insert into sql (id, sql) values
    (1001, 'select item_type=p;safe_qty=0;price=0;cost=0'),
    (1002, 'select unit_code="select min(unit_code) from unit"'),
    (1003, 'select credit_limit=50000;pay_terms=net 30'),
    (1004, 'select usercode,username,dept_code from zquser where dept_code=''業務部'' into sales_man=usercode'),
    (1005, 'select pay_terms=net 30'),
    (1006, 'select initflag=n');

insert into form (name, type, control, conid, sqlid) values
    ('fItems', 'singinsert', 'q_mafterinsert', '', 1001),
    ('fItems', 'singinsert', 'q_mafterinsert1', '', 1002),
    ('fCustomers', 'singinsert', 'q_mnewrecord', '', 1003),
    ('fCustomers', 'singinsert', 'dbgm', 'sales_man', 1004),
    ('fSuppliers', 'singinsert', 'q_mnewrecord', '', 1005),
    ('fWarehouses', 'singinsert', 'q_mafterinsert', '', 1006);

insert into SysFont (formname, tablename, fieldname, fieldcaption, SimpCap, readonly, visible, VisibleWidth) values
    ('dfItems', 'q_m', 'picture', '圖片', '图片', null, null, 0),
    ('dfCustomers', 'q_m', 'sales_man', '業務員', '业务员', null, null, 0);

-- The browse windows' own captions (shared by every list), those of the entry
-- windows and of their properties dialog, keyed by English words (what the
-- English client shows), traditional and simplified Chinese.
insert into SysFont (formname, tablename, fieldname, fieldcaption, SimpCap) values
    ('finsert', 'caption', 'Refresh', '刷新', '刷新'),
    ('finsert', 'caption', 'Insert', '新增', '新增'),
    ('finsert', 'caption', 'Edit', '編輯', '编辑'),
    ('finsert', 'caption', 'Delete', '刪除', '删除'),
    ('finsert', 'caption', 'Detail', '明細', '明细'),
    ('finsert', 'caption', 'Print', '列印', '打印'),
    ('finsert', 'caption', 'Exit', '退出', '退出'),
    ('finsert', 'caption', 'Filter:', '過濾條件：', '过滤条件：'),
    ('fsinginsert', 'caption', 'Approve', '批準', '批准'),
    ('fsinginsert', 'caption', 'Unapprove', '取消', '取消'),
    ('fsinginsert', 'caption', 'Audit', '審核', '审核'),
    ('fsinginsert', 'caption', 'Insert', '新  增', '新  增'),
    ('fsinginsert', 'caption', 'Edit', '編  輯', '编  辑'),
    ('fsinginsert', 'caption', 'Delete', '刪除', '删除'),
    ('fsinginsert', 'caption', 'Save', '保存', '保存'),
    ('fsinginsert', 'caption', 'Cancel', '放棄', '放弃'),
    ('fsinginsert', 'caption', 'Properties', '屬性', '属性'),
    ('fsinginsert', 'caption', 'Print', '列印', '打印'),
    ('fsinginsert', 'caption', 'Exit', '退出', '退出'),
    ('FormProperty', '', 'FormProperty', '窗體屬性設定', '窗体属性设定'),
    ('FormProperty', 'caption', 'Options', '屬性選項', '属性选项'),
    ('FormProperty', 'caption', 'Print after saving', '保存後列印', '保存后打印'),
    ('FormProperty', 'caption', 'Refresh after saving', '保存後刷新', '保存后刷新'),
    ('FormProperty', 'caption', 'Refresh after deleting', '刪除後刷新', '删除后刷新'),
    ('FormProperty', 'caption', 'Show the warning window', '是否顯示警示窗體', '是否显示警示窗体'),
    ('FormProperty', 'caption', 'Keep the settings', '保存設定', '保存设定'),
    ('FormProperty', 'caption', 'OK', '確定', '确定'),
    ('FormProperty', 'caption', 'Exit', '退出', '退出'),
    -- the grid's refusal of Shift+Delete while its edits are not saved
    ('fdbgrid', 'SaveBeforeDelete', 'Save the changes first......', '數據已經修改,請先保存......', '数据已经修改,请先保存......'),
    -- its question before a record goes
    ('fdbgrid', 'DeleteRecord', 'Delete the current record....?', '確定要刪除當前記錄嗎....?', '确定要删除当前记录吗....?');

-- The units' record panel as a clerk designed it: one column, codes first.
insert into SysCustForm (formname, parentname, controlname, classname, fieldname, ctleft, cttop, ctwidth, ctheight, color, fontcolor, password) values
    ('dfUnits', 'dbgm', 'Lbunit_code', 'TVqLabel', 'unit_code', 8, 10, 85, 17, '-2147483633', '-2147483640', null),
    ('dfUnits', 'dbgm', 'deunit_code', 'TVqdbedit', 'unit_code', 98, 8, 120, 22, '-2147483643', '-2147483640', ''),
    ('dfUnits', 'dbgm', 'Lbunit_name', 'TVqLabel', 'unit_name', 8, 40, 85, 17, '-2147483633', '-2147483640', null),
    ('dfUnits', 'dbgm', 'deunit_name', 'TVqdbedit', 'unit_name', 98, 38, 200, 22, '-2147483643', '-2147483640', ''),
    ('dfUnits', 'dbgm', 'Lbunit_ename', 'TVqLabel', 'unit_ename', 8, 70, 85, 17, '-2147483633', '-2147483640', null),
    ('dfUnits', 'dbgm', 'deunit_ename', 'TVqdbedit', 'unit_ename', 98, 68, 200, 22, '-2147483643', '-2147483640', '');
