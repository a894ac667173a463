-- The read-only browsers' and the stored-procedure windows' own captions, keyed
-- by English words (what the English client shows), traditional and simplified
-- Chinese.
insert into SysFont (formname, tablename, fieldname, fieldcaption, SimpCap) values
    ('fsingbrowser', 'caption', 'Refresh', '刷新', '刷新'),
    ('fsingbrowser', 'caption', 'Make table', ' 制  表 ', ' 制  表 '),
    ('fsingbrowser', 'caption', 'Print', '列印', '打印'),
    ('fsingbrowser', 'caption', 'Exit', ' 退 出 ', ' 退 出 '),
    ('fsingbrowser', 'caption', 'Filter:', '過濾條件：', '过滤条件：');
