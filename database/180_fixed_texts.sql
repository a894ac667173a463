-- The programs' own texts in the three languages that no other script gives:
-- traditional (fieldcaption), simplified (SimpCap) and English (EngCap).
--
-- "fmessage": the message boxes. Every message box shows its text through these
-- rows: the row whose traditional caption is the text gives it in the clerk's
-- language; %1, %2 stand for the values a message puts in. fieldname only keys
-- the row.
insert into SysFont (formname, tablename, fieldname, fieldcaption, SimpCap, EngCap) values
    ('fmessage', 'message', 'ExitQuestion', '確定要退出本系統嗎?', '确定要退出本系统吗?', 'Do you want to leave the program?'),
    ('fmessage', 'message', 'ProgramTitle', 'Erp管理系統', 'Erp管理系统', 'Velmora ERP'),
    ('fmessage', 'message', 'DeleteRecord', '確定要刪除當前記錄嗎....?', '确定要删除当前记录吗....?', 'Delete the current record....?'),
    ('fmessage', 'message', 'DeletePicture', '確定要刪除當前圖片嗎?', '确定要删除当前图片吗?', 'Delete the current picture?'),
    ('fmessage', 'message', 'FieldEmpty', '字段：%1的內容不能為空,請輸入', '字段：%1的内容不能为空,请输入', 'Field %1 must be filled in'),
    ('fmessage', 'message', 'FieldNameWrong', '字段名稱:%1錯誤......', '字段名称:%1错误......', 'Field name %1 is wrong......'),
    ('fmessage', 'message', 'LookupFailed', '數據輸入錯誤,查找數據失敗......', '数据输入错误,查找数据失败......', 'Wrong input: nothing was found......'),
    ('fmessage', 'message', 'SaveFirst', '數據已經修改,請先保存......', '数据已经修改,请先保存......', 'The data has changed: please save it first......'),
    ('fmessage', 'message', 'SaveData', '數據已經修改,是否保存?', '数据已经修改,是否保存?', 'The data has changed. Save it?'),
    ('fmessage', 'message', 'SaveWindow', '窗體已經修改,是否保存?', '窗体已经修改,是否保存?', 'The window has changed. Save it?'),
    ('fmessage', 'message', 'FormParamError', '窗體參數錯誤,請檢查......', '窗体参数错误,请检查......', 'The window''s definition is wrong, please check......'),
    ('fmessage', 'message', 'NoPictureExport', '沒有可以導出的圖片......', '没有可以导出的图片......', 'There is no picture to export......'),
    ('fmessage', 'message', 'NoPictureShow', '沒有可以顯示的圖片......', '没有可以显示的图片......', 'There is no picture to show......'),
    ('fmessage', 'message', 'WrongPassword', '密碼錯誤,請重新輸入.....', '密码错误,请重新输入.....', 'Wrong password, please try again.....'),
    ('fmessage', 'message', 'WrongPassword2', '密碼輸入錯誤,請重新輸入......', '密码输入错误,请重新输入......', 'Wrong password, please try again......'),
    ('fmessage', 'message', 'PasswordUnchanged', '密碼沒有被修改......', '密码没有被修改......', 'The password was not changed......'),
    ('fmessage', 'message', 'PasswordChanged', '密碼修改成功......', '密码修改成功......', 'The password was changed......'),
    ('fmessage', 'message', 'PasswordMismatch', '錯誤,新密碼與確認新密碼的內容不一至,密碼不能修改......', '错误,新密码与确认新密码的内容不一至,密码不能修改......', 'The new password and its confirmation differ: not changed......'),
    ('fmessage', 'message', 'PasswordsDiffer', '兩次輸入的密碼不一致......', '两次输入的密码不一致......', 'The two passwords differ......'),
    ('fmessage', 'message', 'PasswordEmpty', '密碼不能為空......', '密码不能为空......', 'The password cannot be empty......'),
    ('fmessage', 'message', 'AdminPasswordSet', '系統管理員 admin 的密碼已設定......', '系统管理员 admin 的密码已设定......', 'The password of the administrator admin is set......'),
    ('fmessage', 'message', 'LoginOk', '系統登陸成功......', '系统登陆成功......', 'Logged in......'),
    ('fmessage', 'message', 'LoginFailed', '系統登陸失敗......', '系统登陆失败......', 'Login failed......'),
    ('fmessage', 'message', 'UpdateFailed', '系統更新失敗......', '系统更新失败......', 'The update failed......'),
    ('fmessage', 'message', 'DeleteFileFailed', '系統刪除文件失敗,文件名稱不能重復,請輸入......', '系统删除文件失败,文件名称不能重复,请输入......', 'The file could not be deleted: enter another name......'),
    ('fmessage', 'message', 'NoServer', '系統俠登陸失敗,不能連接服務器,請聯系系統管員', '系统侠登陆失败,不能连接服务器,请联系系统管员', 'Cannot reach the server: please call the administrator'),
    ('fmessage', 'message', 'DataApproved', '數據已經批準(審核),不能進行修改操作......', '数据已经批准(审核),不能进行修改操作......', 'The data is approved (audited) and cannot change......'),
    ('fmessage', 'message', 'DocumentApproved', '單據已經批準(審核),不能進行修改操作......', '单据已经批准(审核),不能进行修改操作......', 'The document is approved (audited) and cannot change......'),
    ('fmessage', 'message', 'MonthClosed', '你%1已經月結過,請檢查......', '你%1已经月结过,请检查......', '%1 is already closed, please check......'),
    ('fmessage', 'message', 'Located', '已經成功的定位到你要的記錄......', '已经成功的定位到你要的记录......', 'The record was found......'),
    ('fmessage', 'message', 'PictureNoEmpty', '圖片編號不能為空,圖片不能保存......', '图片编号不能为空,图片不能保存......', 'The picture needs a number: not saved......'),
    ('fmessage', 'message', 'DeleteFailed', '刪除數據錯誤......', '删除数据错误......', 'Deleting failed......'),
    ('fmessage', 'message', 'NotAdministrator', '你沒有系統管理員權限，不能運行此功能', '你没有系统管理员权限，不能运行此功能', 'Only the administrator may do this'),
    ('fmessage', 'message', 'NoRights', '你沒有操作此系統的權限,請聯系系統管理員或者供應商.....', '你没有操作此系统的权限,请联系系统管理员或者供应商.....', 'You may not use the program: ask the administrator.....'),
    ('fmessage', 'message', 'StoreInitialised', '倉區:%1:已經初始化,初始化失敗......', '仓区:%1:已经初始化,初始化失败......', 'Warehouse %1 is already initialised......'),
    ('fmessage', 'message', 'StoreInitOk', '倉區:%1:初始化成功......', '仓区:%1:初始化成功......', 'Warehouse %1 is initialised......'),
    -- a status command without its status column or without a selected row (by its key)
    ('fmessage', 'message', 'NoStatusField', '沒有定義狀態字段或狀態字段錯誤,或者沒有選擇記錄,請在窗體定義中設定......',
     '没有定义状态字段或状态字段错误,或者没有选择记录,请在窗体定义中设定......',
     'No status field, a wrong one, or no row selected: see the form definition......');

-- Window titles set by the programs: a row whose fieldname is the window's own
-- name sets its caption.
insert into SysFont (formname, tablename, fieldname, fieldcaption, SimpCap, EngCap) values
    ('fMain', 'fMain', 'fMain', 'Velmora進銷存管理系統', 'Velmora进销存管理系统', 'Velmora Purchasing, Sales and Inventory'),
    ('F_fielter', 'F_fielter', 'F_fielter', '數據過濾器', '数据过滤器', 'Filter'),
    ('F_loca', 'F_loca', 'F_loca', '數據定位器', '数据定位器', 'Record Locator'),
    ('F_Excel', 'F_Excel', 'F_Excel', '導出Excel', '导出Excel', 'Export to Excel'),
    ('F_Report', 'F_Report', 'F_Report', '報表管理器', '报表管理器', 'Report Manager'),
    ('f_repare', 'f_repare', 'f_repare', '正在準備數據,請稍後', '正在准备数据,请稍后', 'Please wait'),
    ('f_field', 'f_field', 'f_field', '字段定義器', '字段定义器', 'Field Definer'),
    ('F_sysMask', 'F_sysMask', 'F_sysMask', '系統管理', '系统管理', 'Administrator Check'),
    ('F_login', 'F_login', 'F_login', '系統登陸', '系统登陆', 'Login'),
    ('f_CustDefineFields', 'f_CustDefineFields', 'f_CustDefineFields', '自定義字段', '自定义字段', 'Custom Fields'),
    ('F_PicDes', 'F_PicDes', 'F_PicDes', '系統操作介面設計器', '系统操作界面设计器', 'Panel Designer'),
    ('f_Arear', 'f_Arear', 'f_Arear', '區域變數設定', '区域变数设定', 'Regional Settings'),
    ('F_sql', 'F_sql', 'F_sql', '數據瀏覽器', '数据浏览器', 'Data Browser'),
    ('F_pickdate', 'F_pickdate', 'F_pickdate', '系統日期', '系统日期', 'Date'),
    ('f_colvisible', 'f_colvisible', 'f_colvisible', '列顯示屬性設置', '列显示属性设置', 'Column Display'),
    ('F_err', 'F_err', 'F_err', '系統錯誤', '系统错误', 'System Error'),
    ('F_MoMask', 'F_MoMask', 'F_MoMask', '密碼保護', '密码保护', 'Change Password'),
    ('f_fielddefine', 'f_fielddefine', 'f_fielddefine', '字段定義', '字段定义', 'Field Definition');

-- Captions of components no other script names.
insert into SysFont (formname, tablename, fieldname, fieldcaption, SimpCap, EngCap) values
    ('F_sysMask', 'CheckBox1', 'CheckBox1', '記住密碼', '记住密码', 'Remember'),
    ('F_sysMask', 'BtOk', 'BtOk', '確定', '确定', 'OK'),
    ('F_sysMask', 'BtCancel', 'BtCancel', '退出', '退出', 'Cancel'),
    ('F_MoMask', 'BtOk', 'BtOk', '確定', '确定', 'OK'),
    ('F_MoMask', 'BtCancel', 'BtCancel', '退出', '退出', 'Cancel'),
    ('F_Excel', 'OK', 'OK', '確定', '确定', 'OK'),
    ('F_Excel', 'CANCEL', 'CANCEL', '取消', '取消', 'Cancel'),
    ('F_Excel', 'Demo', 'Demo', '示範', '示范', 'Sample'),
    ('F_sql', 'Replace', 'Replace', '替換', '替换', 'Replace');

-- Texts the programs show that are no component's caption, by an English key.
insert into SysFont (formname, tablename, fieldname, fieldcaption, SimpCap, EngCap) values
    -- the main window
    ('fmain', 'text', 'panel1', '當前時間:', '当前时间:', 'Time:'),
    ('fmain', 'text', 'Window list', '窗體切換器', '窗体切换器', 'Window list'),
    ('fmain', 'text', 'Control Panel', '系統控制面板', '系统控制面板', 'Control Panel'),
    ('fmain', 'text', 'Language applied', '語系已經切換,已打開的數據窗體在重新打開後使用新的語系......', '语系已经切换,已打开的数据窗体在重新打开后使用新的语系......', 'The language is changed; open data windows take it when opened again......'),
    -- the data grid's popup
    ('fdbgrid', 'text', 'Record Locator', '數據定位器', '数据定位器', 'Record Locator'),
    ('fdbgrid', 'text', 'Filter', '數據過瀘器', '数据过滤器', 'Filter'),
    -- the list and entry windows' tool bars and popups
    ('fnavigator', 'text', 'First', '首筆', '首笔', 'First'),
    ('fnavigator', 'text', 'Prior', '上一筆', '上一笔', 'Prior'),
    ('fnavigator', 'text', 'Next', '下一筆', '下一笔', 'Next'),
    ('fnavigator', 'text', 'Last', '末筆', '末笔', 'Last'),
    ('fnavigator', 'text', 'Fields', '字段', '字段', 'Fields'),
    ('fnavigator', 'text', 'Column settings', '顯示列屬性設定', '显示列属性设定', 'Column Settings'),
    ('fnavigator', 'text', 'New', '新增', '新增', 'New'),
    ('fnavigator', 'text', 'Edit', '編輯', '编辑', 'Edit'),
    ('fnavigator', 'text', 'Detail', '明細', '明细', 'Detail'),
    ('fnavigator', 'text', 'Delete', '刪除', '删除', 'Delete'),
    ('fnavigator', 'text', 'Print', '列印', '打印', 'Print'),
    ('fnavigator', 'text', 'Show the detail (F4)', '顯示當前行的詳細內容(F4)', '显示当前行的详细内容(F4)', 'Show the current row''s detail (F4)'),
    ('fnavigator', 'text', 'New record (F2)', '新增一條記綠(F2)', '新增一条记录(F2)', 'New record (F2)'),
    ('fnavigator', 'text', 'Edit record (F3)', '編輯當前記綠(F3)', '编辑当前记录(F3)', 'Edit the record (F3)'),
    ('fnavigator', 'text', 'Delete record (F4)', '刪除當前記綠(F4)', '删除当前记录(F4)', 'Delete the record (F4)'),
    ('fnavigator', 'text', 'Save (F5)', '保存當前行(F5)', '保存当前行(F5)', 'Save (F5)'),
    ('fnavigator', 'text', 'Cancel (F6)', '放棄當前操作(F6)', '放弃当前操作(F6)', 'Cancel the edit (F6)'),
    ('fnavigator', 'text', 'Window properties', '窗體屬性', '窗体属性', 'Window properties'),
    ('fnavigator', 'text', 'Exit (Esc)', '退出當前窗體(ESC)', '退出当前窗体(ESC)', 'Close the window (Esc)'),
    -- the design result's columns (keyed by their field names)
    ('f_showresult', 'text', 'FormName', '窗体名稱', '窗体名称', 'Window'),
    ('f_showresult', 'text', 'ParentName', '父控件名稱', '父控件名称', 'Parent'),
    ('f_showresult', 'text', 'ControlName', '控件名稱', '控件名称', 'Control'),
    ('f_showresult', 'text', 'ctLeft', '左坐標', '左坐标', 'Left'),
    ('f_showresult', 'text', 'cttop', '頂點坐標', '顶点坐标', 'Top'),
    ('f_showresult', 'text', 'ctWidth', '寬度', '宽度', 'Width'),
    ('f_showresult', 'text', 'ctHeight', '高度', '高度', 'Height'),
    ('f_showresult', 'text', 'Color', '控件顏色', '控件颜色', 'Colour'),
    ('f_showresult', 'text', 'FontColor', '字體顏色', '字体颜色', 'Font Colour'),
    ('f_showresult', 'text', 'Password', '密碼字符', '密码字符', 'Password Char'),
    -- the align dialog
    ('f_align', 'text', 'Sample', '範例', '范例', 'Sample');

-- The shared actions of the control panel (menus and popups show their captions).
insert into SysFont (formname, tablename, fieldname, fieldcaption, SimpCap, EngCap) values
    ('fpic', 'action', 'first', '第一行', '第一行', 'First'),
    ('fpic', 'action', 'prior', '上一行', '上一行', 'Prior'),
    ('fpic', 'action', 'next', '下一行', '下一行', 'Next'),
    ('fpic', 'action', 'last', '末一行', '末一行', 'Last'),
    ('fpic', 'action', 'refresh', '刷  新', '刷  新', 'Refresh'),
    ('fpic', 'action', 'delete', '刪除', '删除', 'Delete'),
    ('fpic', 'action', 'insert', '新增', '新增', 'New'),
    ('fpic', 'action', 'post', '保存', '保存', 'Save'),
    ('fpic', 'action', 'edit', 'edit', '编辑', 'Edit'),
    ('fpic', 'action', 'cancel', '&Cancel', '取消', 'Cancel'),
    ('fpic', 'action', 'acFielter', '數據過濾(排序)', '数据过滤(排序)', 'Filter (Sort)'),
    ('fpic', 'action', 'acField', '字段', '字段', 'Fields'),
    ('fpic', 'action', 'acFieldHint', '字段定義', '字段定义', 'Field definitions'),
    ('fpic', 'action', 'acFind', '數據定位(記錄數)', '数据定位(记录数)', 'Locate (Record Count)'),
    ('fpic', 'action', 'acOp', '批準', '批准', 'Approve'),
    ('fpic', 'action', 'acNa', '取消', '取消', 'Unapprove'),
    ('fpic', 'action', 'print', '列印', '打印', 'Print'),
    ('fpic', 'action', 'acref', '刷新', '刷新', 'Refresh'),
    ('fpic', 'action', 'acFp', '審核', '审核', 'Audit'),
    ('fpic', 'action', 'showimageaction', '圖  片  顯  示', '图  片  显  示', 'Show Picture'),
    ('fpic', 'action', 'colvisibleaction', '顯示列屬性設定', '显示列属性设定', 'Column Settings'),
    ('fpic', 'action', 'zqspparaction', '存儲過程參數設定', '存储过程参数设定', 'Procedure Parameters'),
    ('fpic', 'action', 'showDetailData', '聯  查  單  據', '联  查  单  据', 'Linked Documents'),
    ('fpic', 'action', 'ExportExcel', '導出到 EXCEL', '导出到 EXCEL', 'Export to Excel'),
    ('fpic', 'action', 'custDeffield', '字段定義', '字段定义', 'Custom Fields');
