-- Texts of the main window's own dialogs: the error dialog, the control-panel
-- designer and the About box, traditional (fieldcaption) and simplified
-- (SimpCap) Chinese; in English the client shows the component name itself.
-- The designer's buttons keep their captions in every language (their names
-- are not words), and so do the About box's fixed English lines.

insert into SysFont (formname, tablename, fieldname, fieldcaption, SimpCap) values
    -- the error dialog
    ('F_err', 'ErrorWindow', 'ErrorWindow', '錯誤窗體名稱:', '错误窗体名称:'),
    ('F_err', 'Operator', 'Operator', '當前操作員:', '当前操作员:'),
    ('F_err', 'ErrorCode', 'ErrorCode', '系統錯誤代碼', '系统错误代码'),
    ('F_err', 'ExitSystem', 'ExitSystem', '退出系統', '退出系统'),
    ('F_err', 'CloseDialog', 'CloseDialog', '關閉', '关闭'),
    -- the control-panel designer
    ('F_PicDes', 'DisplayName', 'DisplayName', '顯示名稱：', '显示名称：'),
    ('F_PicDes', 'LeftCoordinate', 'LeftCoordinate', '左坐標：', '左坐标：'),
    ('F_PicDes', 'TopCoordinate', 'TopCoordinate', '頂點坐標：', '顶点坐标：'),
    ('F_PicDes', 'ButtonWidth', 'ButtonWidth', '寬度：', '宽度：'),
    ('F_PicDes', 'ButtonHeight', 'ButtonHeight', '高度：', '高度：'),
    -- the About box
    ('f_about', 'exit', 'exit', '退出', '退出'),
    -- the message when the calculator, the editor or the web page cannot be opened
    ('fmain', 'CannotStart', 'CannotStart', '無法啟動:', '无法启动:');
