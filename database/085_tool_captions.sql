-- Captions of the tool dialogs shared by every data window (the record
-- locator, the SQL browser, the date picker, the column dialog), of the login
-- dialog's buttons and of the titles of the client's own dialogs, traditional
-- (fieldcaption) and simplified (SimpCap) Chinese. In English the client shows
-- the field name itself, so the components captioned here carry readable
-- names, and a title row (table "title") carries the English title as its
-- field name.
--
-- Then the texts of a change the server refused, under the pseudo form
-- "fdberror": one row per kind of refusal (the table name says which; %1 is
-- the field's caption), and one row per rule of the installation (table
-- "rule"), whose traditional text is exactly what the rule raises, with %1,
-- %2 where it puts values.

insert into SysFont (formname, tablename, fieldname, fieldcaption, SimpCap) values
    -- the record locator
    ('F_loca', 'title', 'Record Locator', '數據定位器', '数据定位器'),
    ('F_loca', 'FieldName', 'FieldName', '字段名稱：', '字段名称：'),
    ('F_loca', 'LocateValue', 'LocateValue', '定位數值：', '定位数值：'),
    ('F_loca', 'ckbSort', 'ckbSort', '排序(是/否)', '排序(是/否)'),
    ('F_loca', 'SortOrder', 'SortOrder', '排序定義', '排序定义'),
    ('F_loca', 'Ascending', 'Ascending', '升序', '升序'),
    ('F_loca', 'Descending', 'Descending', '降序', '降序'),
    ('F_loca', 'RecordCount', 'RecordCount', '當前表單記綠數為：', '当前表单记录数为：'),
    ('F_loca', 'OK', 'OK', '確定', '确定'),
    ('F_loca', 'Exit', 'Exit', '退出', '退出'),
    -- the SQL browser
    ('F_sql', 'title', 'Data Browser', '數據瀏覽器', '数据浏览器'),
    ('F_sql', 'Browse', 'Browse', '數據瀏覽', '数据浏览'),
    ('F_sql', 'ViewSql', 'ViewSql', '查看Sql', '查看Sql'),
    ('F_sql', 'SearchField', 'SearchField', '查詢字段：', '查询字段：'),
    ('F_sql', 'SearchValue', 'SearchValue', '查詢數值：', '查询数值：'),
    ('F_sql', 'OK', 'OK', '確定', '确定'),
    ('F_sql', 'Exit', 'Exit', '退出', '退出'),
    -- the date picker
    ('F_pickdate', 'title', 'System Date', '系統日期', '系统日期'),
    ('F_pickdate', 'OK', 'OK', '確定', '确定'),
    ('F_pickdate', 'Exit', 'Exit', '退出', '退出'),
    -- the column dialog
    ('f_colvisible', 'title', 'Column Display', '列顯示屬性設置', '列显示属性设置'),
    ('f_colvisible', 'OK', 'OK', '確定', '确定'),
    ('f_colvisible', 'Close', 'Close', '關閉', '关闭'),
    ('f_colvisible', 'SelectAll', 'SelectAll', '全選', '全选'),
    ('f_colvisible', 'Clear', 'Clear', '清除', '清除'),
    ('f_colvisible', 'SaveDefault', 'SaveDefault', '默認值設定', '默认值设定'),
    ('f_colvisible', 'Preview', 'Preview', '預覽', '预览'),
    -- the login dialog's colour buttons and title
    ('F_login', 'title', 'System Login', '系統登陸', '系统登陆'),
    ('F_login', 'Login', 'Login', '確定', '确定'),
    ('F_login', 'Exit', 'Exit', '退出', '退出'),
    ('F_login', 'ChangePassword', 'ChangePassword', '修改密碼', '修改密码'),
    -- titles of the other dialogs of the client
    ('F_err', 'title', 'System Error', '系統錯誤', '系统错误'),
    ('F_MoMask', 'title', 'Password Protection', '密碼保護', '密码保护'),
    ('F_sysMask', 'title', 'System Administration', '系統管理', '系统管理'),
    ('F_PicDes', 'title', 'Panel Designer', '系統操作介面設計器', '系统操作界面设计器'),
    ('f_Arear', 'title', 'Regional Settings', '區域變數設定', '区域变数设定');

insert into SysFont (formname, tablename, fieldname, fieldcaption, SimpCap) values
    -- the kinds of refusal
    ('fdberror', 'fkey', 'No such %1 on file', '「%1」的值在基本資料中不存在,不能保存......', '「%1」的值在基本资料中不存在,不能保存......'),
    ('fdberror', 'inuse', '%1 is still in use', '「%1」的資料已經被其他單據使用,不能刪除......', '「%1」的资料已经被其他单据使用,不能删除......'),
    ('fdberror', 'unique', '%1 already exists', '「%1」的值已經存在,不能重複......', '「%1」的值已经存在,不能重复......'),
    ('fdberror', 'notnull', '%1 must be filled in', '「%1」不能為空,請輸入......', '「%1」不能为空,请输入......'),
    ('fdberror', 'check', '%1 has a value not allowed', '「%1」的值不符合規定,不能保存......', '「%1」的值不符合规定,不能保存......'),
    ('fdberror', 'check0', 'A value is too long or wrong', '輸入的資料太長或不符合規定,不能保存......', '输入的资料太长或不符合规定,不能保存......'),
    -- the installation's rules
    ('fdberror', 'rule', 'BOM loop: %1 is below %2', '物料清單不能循環:%1已經是%2的下階物料......', '物料清单不能循环:%1已经是%2的下阶物料......'),
    ('fdberror', 'rule', 'Document closed for the month', '單據已經月結,不能進行修改操作......', '单据已经月结,不能进行修改操作......'),
    ('fdberror', 'rule', 'Opening stock initialised', '開倉單已經初始化,不能進行修改操作......', '开仓单已经初始化,不能进行修改操作......'),
    ('fdberror', 'rule', 'Date in a closed month (%1)', '交易日期在已月結的期間內(%1),不能新增或修改單據......', '交易日期在已月结的期间内(%1),不能新增或修改单据......'),
    ('fdberror', 'rule', 'Lines of a closed document', '單據已經月結或初始化,明細不能進行修改操作......', '单据已经月结或初始化,明细不能进行修改操作......'),
    ('fdberror', 'rule', 'Store %1 already initialised', '倉區:%1:已經初始化,不能再新增開倉單......', '仓区:%1:已经初始化,不能再新增开仓单......'),
    ('fdberror', 'rule', 'The closing date is missing', '月結日期不能為空,請輸入月結日期......', '月结日期不能为空,请输入月结日期......'),
    ('fdberror', 'rule', 'Month %1 is already closed', '你%1已經月結過,請檢查......', '你%1已经月结过,请检查......'),
    ('fdberror', 'rule', 'Store %1 does not exist', '倉區:%1:不存在,初始化失敗......', '仓区:%1:不存在,初始化失败......');
