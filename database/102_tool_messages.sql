-- Messages of the user's own tools (the list's query, the filter builder, the computed fields,
-- the field property editor, the Excel export, the pictures): the English text is the row's
-- fieldname, as the client shows it in English.

insert into SysFont (formname, tablename, fieldname, fieldcaption, SimpCap) values
    -- a list that opens without what the server refused of the user's own part
    ('fquery', 'Message', 'Your computed columns', '本表單的用戶自定義字段', '本表单的用户自定义字段'),
    ('fquery', 'Message', 'Your default filter', '本表單的默認過濾條件', '本表单的默认过滤条件'),
    ('fquery', 'Message', 'were refused and are left out:', '被服務器拒絕,已暫不使用:', '被服务器拒绝,已暂不使用:'),
    ('fquery', 'Message', 'Mend them in the custom fields', '請在用戶自定義字段中修改或刪除......', '请在用户自定义字段中修改或删除......'),
    ('fquery', 'Message', 'Mend it in the data filter', '請在數據過濾器中重新設為默認值或導入系統值......', '请在数据过滤器中重新设为默认值或导入系统值......');

insert into SysFont (formname, tablename, fieldname, fieldcaption, SimpCap) values
    -- the filter builder stores only a condition the list and the server take
    ('F_fielter', 'Message', 'The condition is not stored:', '條件有誤,沒有保存為默認值:', '条件有误,没有保存为默认值:');

insert into SysFont (formname, tablename, fieldname, fieldcaption, SimpCap) values
    -- the computed fields take numbers, and only formulas the server takes
    ('f_CustDefineFields', 'Number', 'Number', '數值', '数值'),
    ('f_CustDefineFields', 'Message', 'A number, such as 12 or 0.5', '請輸入數值,例如12或0.5......', '请输入数值,例如12或0.5......'),
    ('f_CustDefineFields', 'Message', 'The formula is refused:', '公式有誤,服務器不能執行:', '公式有误,服务器不能执行:');

insert into SysFont (formname, tablename, fieldname, fieldcaption, SimpCap) values
    -- the Excel export's failures
    ('F_Excel', 'Message', 'The file cannot be created', '文件不能建立,請檢查文件夾是否可以寫入......', '文件不能建立,请检查文件夹是否可以写入......'),
    ('F_Excel', 'Message', 'The file cannot be written out', '文件不能寫完,請檢查磁盤空間......', '文件不能写完,请检查磁盘空间......'),
    ('F_Excel', 'Message', 'A text is too long for a cell', '有文字太長,不能寫入Excel單元格......', '有文字太长,不能写入Excel单元格......'),
    ('F_Excel', 'Message', 'The workbook cannot be written', 'Excel文件不能寫入......', 'Excel文件不能写入......'),
    ('F_Excel', 'Message', 'The old file cannot be removed', '系統刪除文件失敗,文件名稱不能重復,請輸入......', '系统删除文件失败,文件名称不能重复,请输入......');

insert into SysFont (formname, tablename, fieldname, fieldcaption, SimpCap, EngCap) values
    -- the control panel's button designer after 保存
    ('fmessage', 'message', 'PanelSaved', '系統操作介面已經保存......', '系统操作界面已经保存......', 'The control panel is saved......');
