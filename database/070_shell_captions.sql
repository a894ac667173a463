-- Captions of the client's own windows: the main window's tool bar and the
-- login, password and administrator dialogs, traditional (fieldcaption) and
-- simplified (SimpCap) Chinese; in English the client shows the component
-- name itself, so the components captioned here carry readable names.
--
-- Windows keep their own titles (a row for the window itself would title it
-- with its form name in English). The login dialog's buttons are colour
-- buttons, which the translation leaves alone, so they have no rows.

insert into SysFont (formname, tablename, fieldname, fieldcaption, SimpCap) values
    -- the main window's tool bar (caption and hint of each button)
    ('fMain', 'tbinter', 'tbinter', '網站', '网站'),
    ('fMain', 'tbcalc', 'tbcalc', '計算器', '计算器'),
    ('fMain', 'tbmemo', 'tbmemo', '記事本', '记事本'),
    ('fMain', 'ToolButton6', 'ToolButton6', '區域設定', '区域设定'),
    ('fMain', 'ToolButton2', 'ToolButton2', '字段屬性', '字段属性'),
    ('fMain', 'ToolButton1', 'ToolButton1', '查找', '查找'),
    ('fMain', 'ToolButton5', 'ToolButton5', '過濾', '过滤'),
    ('fMain', 'ToolButton7', 'ToolButton7', '導出Excel', '导出Excel'),
    ('fMain', 'ToolButton4', 'ToolButton4', '明細數據', '明细数据'),
    ('fMain', 'ToolButton8', 'ToolButton8', '自定義字段', '自定义字段'),
    ('fMain', 'ToolButton3', 'ToolButton3', '面板設計', '面板设计'),
    ('fMain', 'Tbhelp', 'Tbhelp', '幫助', '帮助'),
    -- the login dialog
    ('F_login', 'User', 'User', '用戶代碼:', '用户代码:'),
    ('F_login', 'Password', 'Password', '用戶密碼:', '用户密码:'),
    -- the password change
    ('F_MoMask', 'UserName', 'UserName', '用戶名稱:', '用户名称:'),
    ('F_MoMask', 'UserCode', 'UserCode', '用戶代碼:', '用户代码:'),
    ('F_MoMask', 'NewPassword', 'NewPassword', '新密碼:', '新密码:'),
    ('F_MoMask', 'ConfirmPassword', 'ConfirmPassword', '確認新密碼:', '确认新密码:'),
    -- the administrator check
    ('F_sysMask', 'AdminPassword', 'AdminPassword', '系統管理員密碼:', '系统管理员密码:');
