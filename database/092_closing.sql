-- Captions of the closing windows: the month-end closing (component name
-- f_mondend), the stock initialisation dialog (f_initstock), the
-- bill-of-materials report (its form fBomReport) and the picture viewer
-- (F_Image), traditional (fieldcaption) and simplified (SimpCap) Chinese. In
-- English the client shows the component name, so the components carry
-- readable names. The windows keep the titles the menu gives them.

insert into SysFont (formname, tablename, fieldname, fieldcaption, SimpCap, readonly, visible, VisibleWidth) values
    -- month-end closing: buttons, the date label and the columns of the latest run
    ('f_mondend', '', 'Execute', '執行', '执行', null, null, 0),
    ('f_mondend', '', 'Refresh', '刷新', '刷新', null, null, 0),
    ('f_mondend', '', 'Exit', '退出', '退出', null, null, 0),
    ('f_mondend', '', 'ClosingDate', '月結日期：', '月结日期：', null, null, 0),
    ('f_mondend', 'mondendline', 'end_code', '月結序號', '月结序号', null, null, 0),
    ('f_mondend', 'mondendline', 'mondate', '月結日期', '月结日期', null, null, 0),
    ('f_mondend', 'mondendline', 'begdate', '上次月結日期', '上次月结日期', null, null, 0),
    ('f_mondend', 'mondendline', 'operator', '執行人', '执行人', null, null, 0),
    ('f_mondend', 'mondendline', 'rundate', '執行時間', '执行时间', null, null, 0),
    ('f_mondend', 'mondendline', 'pocount', '採購單數', '采购单数', null, null, 0),
    ('f_mondend', 'mondendline', 'grncount', '進貨單數', '进货单数', null, null, 0),
    ('f_mondend', 'mondendline', 'socount', '訂單數', '订单数', null, null, 0),
    ('f_mondend', 'mondendline', 'inicount', '開倉單數', '开仓单数', null, null, 0),
    ('f_mondend', 'mondendline', 'remark', '備註', '备注', null, null, 0),
    -- stock initialisation: buttons, the warehouse label and the warning lines
    ('f_initstock', '', 'Execute', '執行', '执行', null, null, 0),
    ('f_initstock', '', 'Exit', '退出', '退出', null, null, 0),
    ('f_initstock', '', 'Warehouse', '倉區編號：', '仓区编号：', null, null, 0),
    ('f_initstock', '', 'Warning1', '警告!:', '警告!:', null, null, 0),
    ('f_initstock', '', 'Warning2', '庫存數據初始化一經執行,開倉單將不能修改,同', '库存数据初始化一经执行,开仓单将不能修改,同', null, null, 0),
    ('f_initstock', '', 'Warning3', '一倉區也不能進行第二次初始化,請注意檢查開倉單', '一仓区也不能进行第二次初始化,请注意检查开仓单', null, null, 0),
    ('f_initstock', '', 'Warning4', '據......', '据......', null, null, 0),
    -- bill-of-materials report: buttons and the parent item label
    ('fBomReport', '', 'Execute', '執行', '执行', null, null, 0),
    ('fBomReport', '', 'Refresh', '刷新', '刷新', null, null, 0),
    ('fBomReport', '', 'Print', '列印', '打印', null, null, 0),
    ('fBomReport', '', 'Exit', '退出', '退出', null, null, 0),
    ('fBomReport', '', 'ParentItem', '父件編號：', '父件编号：', null, null, 0),
    -- picture viewer
    ('F_Image', '', 'ZoomIn', '放大', '放大', null, null, 0),
    ('F_Image', '', 'ZoomOut', '縮小', '缩小', null, null, 0),
    ('F_Image', '', 'Export', '圖片導出', '图片导出', null, null, 0),
    ('F_Image', '', 'Exit', '退出', '退出', null, null, 0);

-- The explosion's recursive statement is estimated dear enough for the server
-- to compile it to machine code on each of its first calls in a session,
-- which costs several times the explosion itself; the report runs without.
alter function PrGetChItem(char20) set jit = off;

-- The item pictures (form fItemPictures, kind image): the item list with the
-- picture of the current item behind its show-picture action, and the entry
-- window whose second tab keeps that picture (table image, by imageno). The
-- statements, captions and rights are those of the item list.
insert into form (name, type, control, conid, sqlid)
select 'fItemPictures', 'image', f.control, f.conid, f.sqlid
  from form f
 where f.name = 'fItems'
   and f.control in ('q_brow', 'qbtablename', 'q_m', 'tablename', 'QmIsNull', 'imagefield', 'dbgm');

insert into SysFont (formname, tablename, fieldname, fieldcaption, SimpCap, EngCap, readonly, visible, VisibleWidth, EditMask)
select case s.formname when 'fItems' then 'fItemPictures' else 'dfItemPictures' end,
       s.tablename, s.fieldname, s.fieldcaption, s.SimpCap, s.EngCap, s.readonly, s.visible, s.VisibleWidth, s.EditMask
  from SysFont s
 where s.formname in ('fItems', 'dfItems');

insert into Sysmenu (prname, name, caption, simpcap, height, formname, haschild, shortcut) values
    ('InventorySetup', 'ItemPictures', '物料圖片', '物料图片', 15, 'fItemPictures', '0', null);

insert into zquserline (usercode, formname, forcaption,
                        insertop, editop, updateop, deleteop, detailop,
                        opop, naop, fpop, printop,
                        tsone, tstwo, tsthree, tsfour, tsfive)
select z.usercode, 'fItemPictures', '物料圖片',
       z.insertop, z.editop, z.updateop, z.deleteop, z.detailop,
       z.opop, z.naop, z.fpop, z.printop,
       z.tsone, z.tstwo, z.tsthree, z.tsfour, z.tsfive
  from zquserline z
 where z.formname = 'fItems';

insert into SysConBtn (usercode, curindex, menuname, menucaption, simpmcaption,
                       btnleft, btnright, btnwide, btnheight, btnenabled) values
    ('admin', 3, 'ItemPictures', '物料圖片', '物料图片', 570, 160, 140, 70, 'True');

-- the picture tab of the entry window
insert into SysFont (formname, tablename, fieldname, fieldcaption, SimpCap, readonly, visible, VisibleWidth) values
    ('fimagemange', '', 'DataEditing', '數據編輯', '数据编辑', null, null, 0),
    ('fimagemange', '', 'Pictures', '圖片管理', '图片管理', null, null, 0),
    ('fimagemange', '', 'DeletePicture', '圖片刪除', '图片删除', null, null, 0),
    ('fimagemange', '', 'ExportPicture', '圖片導出', '图片导出', null, null, 0),
    ('fimagemange', '', 'ChoosePicture', '圖片選擇', '图片选择', null, null, 0),
    ('fimagemange', '', 'SavePicture', '保存圖片', '保存图片', null, null, 0),
    ('fimagemange', '', 'ZoomIn', '放大', '放大', null, null, 0),
    ('fimagemange', '', 'ZoomOut', '縮小', '缩小', null, null, 0);
