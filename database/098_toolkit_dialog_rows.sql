-- Captions of the filter builder (F_fielter) and the Excel export (F_Excel), traditional
-- (fieldcaption) and simplified (SimpCap) Chinese; in English the client shows the component
-- names, which read as English.

insert into SysFont (formname, tablename, fieldname, fieldcaption, SimpCap) values
    ('F_fielter', 'Operations', 'Operations', '操作選項', '操作选项'),
    ('F_fielter', 'Add', 'Add', '新增', '新增'),
    ('F_fielter', 'Delete', 'Delete', '刪除', '删除'),
    ('F_fielter', 'ConditionPreview', 'ConditionPreview', '組合條件預覽', '组合条件预览'),
    ('F_fielter', 'OK', 'OK', '確定', '确定'),
    ('F_fielter', 'Exit', 'Exit', '退出', '退出'),
    ('F_fielter', 'SetAsDefault', 'SetAsDefault', '設為默認值', '设为默认值'),
    ('F_fielter', 'SystemStatement', 'SystemStatement', '導入系統值', '导入系统值'),
    ('F_fielter', 'Preview', 'Preview', '預纜', '预览'),
    ('F_Excel', 'EnterFileName', 'EnterFileName', '請輸入欲導出的文件名稱:', '请输入欲导出的文件名称:'),
    ('F_Excel', 'Note', 'Note', '備註:以下隱藏字段不會轉出到Excel', '备注:以下隐藏字段不会转出到Excel');
