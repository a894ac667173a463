-- The report designer's commands and properties for new, open, the question on closing with
-- unsaved changes, the page sets of a master band and the display formats of texts; the report
-- manager's word for a template made for another window's data.
insert into SysFont (formname, tablename, fieldname, fieldcaption, SimpCap) values
    ('F_RepDesigner', '', 'New', '新建', '新建'),
    ('F_RepDesigner', '', 'Open', '打開', '打开'),
    ('F_RepDesigner', '', 'Save changes to the report?', '報表已修改，是否保存？', '报表已修改，是否保存？'),
    ('F_RepDesigner', '', 'Each row on its own pages', '每筆單據另起頁', '每笔单据另起页'),
    ('F_RepDesigner', '', 'Display format', '顯示格式', '显示格式'),
    ('F_RepDesigner', '', 'Decimals', '小數位', '小数位'),
    ('F_RepDesigner', '', 'Thousands separator', '千分位', '千分位'),
    ('F_RepDesigner', '', 'Currency or date/time pattern', '貨幣符號或日期時間格式', '货币符号或日期时间格式'),
    ('F_RepDesigner', '', 'As shown', '原樣', '原样'),
    ('F_RepDesigner', '', 'Number', '數字', '数字'),
    ('F_RepDesigner', '', 'Currency', '貨幣', '货币'),
    ('F_RepDesigner', '', 'Percent', '百分比', '百分比'),
    ('F_RepDesigner', '', 'Date', '日期', '日期'),
    ('F_RepDesigner', '', 'Time', '時間', '时间'),
    ('F_Report', '', 'Report does not fit: %1', '此報表不適用於本視窗：%1', '此报表不适用于本窗口：%1');
