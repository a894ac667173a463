-- The installation's own rows: version, firm, users and their rights, and the
-- short texts the client looks up under pseudo-form names.
--
-- No password is written here: usermask and admin stay null, and the set-up
-- stores the hashes from its settings after loading these scripts.

insert into SysInf (version, admin) values ('1.0', null);

insert into SysFactory (Fac_Code, Fac_Name, Fac_Ename, Fac_Add, Tel, Fax) values
    ('VEL', 'Velmora精密機械有限公司', 'Velmora Precision Machinery Co., Ltd.',
     '台中市西屯區工業區一路58號', '04-2359-1234', '04-2359-5678');

-- admin may do everything; amy works in purchasing and stores, ben in sales.
insert into zquser (usercode, username, usermask, dept_code) values
    ('admin', '系統管理員', null, '資訊部'),
    ('amy',   '林美華',     null, '採購部'),
    ('ben',   '陳志明',     null, '業務部');

-- Rights: the row enables the window's menu item; a flag grants its right when
-- it reads "y". tsone .. tsfive are the tabs of a multi-detail window.
insert into zquserline (usercode, formname, forcaption,
                        insertop, editop, updateop, deleteop, detailop,
                        opop, naop, fpop, printop,
                        tsone, tstwo, tsthree, tsfour, tsfive)
select 'admin', f.formname, f.caption,
       'Y', 'Y', 'Y', 'Y', 'Y', 'Y', 'Y', 'Y', 'Y', 'Y', 'Y', 'Y', 'Y', 'Y'
  from (values ('fSuppliers', '供應商資料'), ('fPurchaseOrders', '採購訂單'), ('fGoodsReceipts', '進貨驗收單'),
               ('fPurchaseApproval', '採購訂單審核'), ('fPurchaseInquiry', '採購訂單查詢'),
               ('fCustomers', '客戶資料'), ('fSalesOrders', '銷售訂單'),
               ('fSalesApproval', '銷售訂單審核'), ('fSalesInquiry', '銷售訂單查詢'),
               ('fItems', '物料資料'), ('fUnits', '計量單位'), ('fWarehouses', '倉區資料'),
               ('fOpeningStock', '開倉單'), ('fInitialiseStock', '庫存初始化'),
               ('fStockInquiry', '庫存查詢'), ('fMonthEndClosing', '月結作業'),
               ('fBillsOfMaterials', '物料清單'), ('fBomReport', 'BOM展開報表'), ('fBomList', '物料清單查詢'),
               ('fUserRights', '用戶權限'), ('fCompany', '公司資料'), ('fErrorLog', '錯誤日誌'),
               ('fHelp', '幫助'), ('fAbout', '關於本系統')) as f (formname, caption);

insert into zquserline (usercode, formname, forcaption,
                        insertop, editop, updateop, deleteop, detailop,
                        opop, naop, fpop, printop,
                        tsone, tstwo, tsthree, tsfour, tsfive) values
    ('amy', 'fSuppliers',  '供應商資料',   'Y', 'Y', 'Y', 'N', 'Y', null, null, null, 'Y', null, null, null, null, null),
    ('amy', 'fPurchaseOrders',        '採購訂單',     'Y', 'Y', 'Y', 'Y', 'Y', 'Y',  'Y',  'N',  'Y', null, null, null, null, null),
    ('amy', 'fGoodsReceipts',       '進貨驗收單',   'Y', 'Y', 'Y', 'Y', 'Y', 'Y',  'N',  'N',  'Y', null, null, null, null, null),
    ('amy', 'fPurchaseApproval', '採購訂單審核', 'N', 'N', 'N', 'N', 'Y', 'Y',  'Y',  'N',  'Y', null, null, null, null, null),
    ('amy', 'fPurchaseInquiry',  '採購訂單查詢', 'N', 'N', 'N', 'N', 'Y', null, null, null, 'Y', null, null, null, null, null),
    ('amy', 'fItems',      '物料資料',     'Y', 'Y', 'Y', 'N', 'Y', null, null, null, 'Y', null, null, null, null, null),
    ('amy', 'fUnits',      '計量單位',     'Y', 'Y', 'Y', 'N', 'Y', null, null, null, 'Y', null, null, null, null, null),
    ('amy', 'fWarehouses',      '倉區資料',     'N', 'N', 'N', 'N', 'Y', null, null, null, 'Y', null, null, null, null, null),
    ('amy', 'fOpeningStock',  '開倉單',       'Y', 'Y', 'Y', 'Y', 'Y', 'Y',  'Y',  'N',  'Y', null, null, null, null, null),
    ('amy', 'fStockInquiry',  '庫存查詢',     'N', 'N', 'N', 'N', 'Y', null, null, null, 'Y', null, null, null, null, null),
    ('amy', 'fBomReport',    'BOM展開報表',  'N', 'N', 'N', 'N', 'Y', null, null, null, 'Y', null, null, null, null, null),
    ('amy', 'fBomList',   '物料清單查詢', 'N', 'N', 'N', 'N', 'Y', null, null, null, 'Y', null, null, null, null, null),
    ('amy', 'fHelp',      '幫助',         'N', 'N', 'N', 'N', 'N', null, null, null, 'N', null, null, null, null, null),
    ('amy', 'fAbout',     '關於本系統',   'N', 'N', 'N', 'N', 'N', null, null, null, 'N', null, null, null, null, null),
    ('ben', 'fCustomers',  '客戶資料',     'Y', 'Y', 'Y', 'N', 'Y', null, null, null, 'Y', null, null, null, null, null),
    ('ben', 'fSalesOrders',        '銷售訂單',     'Y', 'Y', 'Y', 'Y', 'Y', 'Y',  'Y',  'N',  'Y', 'Y',  'Y',  'Y',  'N',  'N'),
    ('ben', 'fSalesApproval', '銷售訂單審核', 'N', 'N', 'N', 'N', 'Y', 'Y',  'N',  'N',  'Y', null, null, null, null, null),
    ('ben', 'fSalesInquiry',  '銷售訂單查詢', 'N', 'N', 'N', 'N', 'Y', null, null, null, 'Y', null, null, null, null, null),
    ('ben', 'fItems',      '物料資料',     'N', 'N', 'N', 'N', 'Y', null, null, null, 'Y', null, null, null, null, null),
    ('ben', 'fStockInquiry',  '庫存查詢',     'N', 'N', 'N', 'N', 'Y', null, null, null, 'Y', null, null, null, null, null),
    ('ben', 'fHelp',      '幫助',         'N', 'N', 'N', 'N', 'N', null, null, null, 'N', null, null, null, null, null),
    ('ben', 'fAbout',     '關於本系統',   'N', 'N', 'N', 'N', 'N', null, null, null, 'N', null, null, null, null, null);

-- Texts of the pseudo-forms: fieldcaption traditional, SimpCap simplified
-- Chinese (in English the client shows the field name itself).
insert into SysFont (formname, tablename, fieldname, fieldcaption, SimpCap) values
    -- the main window's status panels: user and record count
    ('fmain', 'panel0', 'panel0', '登陸人員:', '登陆人员:'),
    ('fmain', 'panel4', 'panel4', '當前記錄數:', '当前记录数:'),
    -- the browse windows: no condition, the default-condition line, and the
    -- message for a form without a list statement
    ('finsert', 'copySqlVar', 'copySqlVar', '全部', '全部'),
    ('finsert', 'formDefCon', 'formDefCon', '窗體默認條件：', '窗体默认条件：'),
    ('finsert', '', '', '窗體參數錯誤,沒有定義列表語句(q_brow),請檢查......',
                        '窗体参数错误,没有定义列表语句(q_brow),请检查......'),
    -- the regional dialog's description of the three languages
    ('f_Arear', 'lang0', 'lang0', '系統語系:簡體中文', '系统语系:简体中文'),
    ('f_Arear', 'lang1', 'lang1', '系統語系:繁體中文', '系统语系:繁体中文'),
    ('f_Arear', 'lang2', 'lang2', '系統語系:英文', '系统语系:英文'),
    -- the tabs of the multi-detail window: the record panel and five line lists
    ('fmanyinsert', 'tabsheet1', 'tabsheet1', '表頭資料', '表头资料'),
    ('fmanyinsert', 'tabsheet2', 'tabsheet2', '單據明細', '单据明细'),
    ('fmanyinsert', 'tabsheet3', 'tabsheet3', '附加明細一', '附加明细一'),
    ('fmanyinsert', 'tabsheet4', 'tabsheet4', '附加明細二', '附加明细二'),
    ('fmanyinsert', 'tabsheet5', 'tabsheet5', '附加明細三', '附加明细三'),
    ('fmanyinsert', 'tabsheet6', 'tabsheet6', '附加明細四', '附加明细四'),
    -- the master-detail window: a line parameter the header does not have
    ('fmoduleinsert', 'qdParError', 'qdParError',
     '明細參數錯誤,表頭沒有同名的字段,請檢查窗體定義......',
     '明细参数错误,表头没有同名的字段,请检查窗体定义......');

-- Captions of the regional dialog (its window keeps its own title: a row for
-- the window itself would title it "f_Arear" in English).
insert into SysFont (formname, tablename, fieldname, fieldcaption, SimpCap) values
    ('f_Arear', 'TabSheet1', 'TabSheet1', '日期格式設定', '日期格式设定'),
    ('f_Arear', 'TabSheet2', 'TabSheet2', '時間格式設定', '时间格式设定'),
    ('f_Arear', 'TabSheet3', 'TabSheet3', '語系設定', '语系设定'),
    ('f_Arear', 'lbSimDate', 'lbSimDate', '簡短日期定議:', '简短日期定议:'),
    ('f_Arear', 'lbSimComp', 'lbSimComp', '簡短日期字元:', '简短日期字元:'),
    ('f_Arear', 'lbComDate', 'lbComDate', '完整日期定義:', '完整日期定义:'),
    ('f_Arear', 'lbTime', 'lbTime', '時間格式:', '时间格式:'),
    ('f_Arear', 'lbComp', 'lbComp', '時間分格字元:', '时间分格字元:'),
    ('f_Arear', 'lbMf', 'lbMf', '上午符號:', '上午符号:'),
    ('f_Arear', 'lbAf', 'lbAf', '下午符號:', '下午符号:'),
    ('f_Arear', 'lbLang', 'lbLang', '請選擇系統語系:', '请选择系统语系:'),
    ('f_Arear', 'cbUser', 'cbUser', '身份驗證', '身份验证'),
    ('f_Arear', 'btnTest', 'btnTest', '測試', '测试'),
    ('f_Arear', 'btnOk', 'btnOk', '確定', '确定'),
    ('f_Arear', 'btnExit', 'btnExit', '退出', '退出');
