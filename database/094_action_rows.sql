-- Captions of the custom-field dialog (f_CustDefineFields), its field-name dialog
-- (f_fielddefine), the field property editor (f_field) and the linked-data window
-- (f_linkform), traditional (fieldcaption) and simplified (SimpCap) Chinese; in English the
-- client shows the component names, which read as English. The rows of the editor's grid titles
-- and tab strip are named for English as well.

insert into SysFont (formname, tablename, fieldname, fieldcaption, SimpCap) values
    ('f_CustDefineFields', 'SelectFields', 'SelectFields', '可選字段', '可选字段'),
    ('f_CustDefineFields', 'DefinedFields', 'DefinedFields', '已定義字段', '已定义字段'),
    ('f_CustDefineFields', 'ELName', 'ELName', '英文名稱:', '英文名称:'),
    ('f_CustDefineFields', 'ChName', 'ChName', '中文名稱:', '中文名称:'),
    ('f_CustDefineFields', 'Add', 'Add', '新增', '新增'),
    ('f_CustDefineFields', 'Delete', 'Delete', '刪除', '删除'),
    ('f_CustDefineFields', 'Modi', 'Modi', '修改', '修改'),
    ('f_CustDefineFields', 'Clear', 'Clear', '清除公式', '清除公式'),
    ('f_CustDefineFields', 'Ok', 'Ok', '確定', '确定'),
    ('f_CustDefineFields', 'Cancel', 'Cancel', '取消', '取消'),
    ('f_fielddefine', 'FieldName', 'FieldName', '字段名稱:', '字段名称:'),
    ('f_fielddefine', 'OnlyButton', 'OnlyButton', '只有按鈕', '只有按钮'),
    ('f_fielddefine', 'IncludeButton', 'IncludeButton', '包含按鈕', '包含按钮'),
    ('f_fielddefine', 'Ok', 'Ok', '確定', '确定'),
    ('f_fielddefine', 'Cancel', 'Cancel', '取消', '取消'),
    ('f_field', 'Close', 'Close', '關閉', '关闭'),
    ('f_field', 'Replace', 'Replace', '保存', '保存'),
    ('f_field', 'Preview', 'Preview', '預覽', '预览'),
    ('f_field', 'AllNotVisible', 'AllNotVisible', '全部不可視', '全部不可视'),
    ('f_field', 'AllReadOnly', 'AllReadOnly', '全部只讀', '全部只读'),
    ('f_field', 'DBGrid1', 'FormName', '窗體名稱', '窗体名称'),
    ('f_field', 'DBGrid1', 'TableName', '表單名稱', '表单名称'),
    ('f_field', 'DBGrid1', 'FieldName', '字段名稱', '字段名称'),
    ('f_field', 'DBGrid1', 'Traditional', '繁體中文', '繁体中文'),
    ('f_field', 'DBGrid1', 'Width', '顯示寬度', '显示宽度'),
    ('f_field', 'DBGrid1', 'Simplified', '簡體中文', '简体中文'),
    ('f_field', 'DBGrid1', 'ReadOnly', '只讀否', '只读否'),
    ('f_field', 'DBGrid1', 'Hidden', '可視否', '可视否'),
    ('f_field', 'DBGrid1', 'EditMask', '編輯掩碼', '编辑掩码'),
    ('f_field', 'TabSet1', 'FieldEditor', '字段編輯器', '字段编辑器'),
    ('f_field', 'TabSet1', 'SqlBrowser', 'Sql瀏覽器', 'Sql浏览器'),
    ('f_linkform', 'CANCEL', 'CANCEL', '取消', '取消'),
    ('f_linkform', 'FieldDefine', 'FieldDefine', '字段設定', '字段设定');
