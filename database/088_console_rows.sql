-- Captions of the modelling console's own windows, traditional (fieldcaption)
-- and simplified (SimpCap) Chinese; in English the console shows the component
-- name itself, so the components captioned here carry readable names. As for
-- the client's windows, the windows keep their own titles, and the navigation
-- buttons that follow the main window's shared actions have no rows.

insert into SysFont (formname, tablename, fieldname, fieldcaption, SimpCap) values
    -- the editors of the top-level menu items and of an item's children
    ('f_menuitems', 'MenuName', 'MenuName', '菜單名稱:', '菜单名称:'),
    ('f_menuitems', 'Caption', 'Caption', '菜單標題(繁):', '菜单标题(繁):'),
    ('f_menuitems', 'SimpCaption', 'SimpCaption', '菜單標題(簡):', '菜单标题(简):'),
    ('f_menuitems', 'SortOrder', 'SortOrder', '排序碼:', '排序码:'),
    ('f_menuitems', 'Picture', 'Picture', '圖片:', '图片:'),
    ('f_menuitems', 'Choose', 'Choose', '選擇', '选择'),
    ('f_menuitems', 'Clear', 'Clear', '刪除', '删除'),
    ('f_menuitems', 'OK', 'OK', '確定', '确定'),
    ('f_menuitems', 'Exit', 'Exit', '退出', '退出'),
    ('f_menuitem', 'MenuName', 'MenuName', '菜單名稱:', '菜单名称:'),
    ('f_menuitem', 'Caption', 'Caption', '菜單標題(繁):', '菜单标题(繁):'),
    ('f_menuitem', 'SimpCaption', 'SimpCaption', '菜單標題(簡):', '菜单标题(简):'),
    ('f_menuitem', 'SortOrder', 'SortOrder', '排序碼:', '排序码:'),
    ('f_menuitem', 'Picture', 'Picture', '圖片:', '图片:'),
    ('f_menuitem', 'ShortCut', 'ShortCut', '快捷鍵:', '快捷键:'),
    ('f_menuitem', 'Choose', 'Choose', '選擇', '选择'),
    ('f_menuitem', 'Clear', 'Clear', '刪除', '删除'),
    ('f_menuitem', 'OK', 'OK', '確定', '确定'),
    ('f_menuitem', 'Exit', 'Exit', '退出', '退出'),
    -- the menu and SQL pickers
    ('F_menuBrow', 'OK', 'OK', '確定', '确定'),
    ('F_menuBrow', 'Exit', 'Exit', '退出', '退出'),
    ('F_sqlbrow', 'OK', 'OK', '確定', '确定'),
    ('F_sqlbrow', 'Exit', 'Exit', '退出', '退出'),
    -- the menu-group editor
    ('f_menuGroup', 'New', 'New', '新增', '新增'),
    ('f_menuGroup', 'Edit', 'Edit', '編輯', '编辑'),
    ('f_menuGroup', 'Save', 'Save', '保存', '保存'),
    ('f_menuGroup', 'Delete', 'Delete', '刪除', '删除'),
    ('f_menuGroup', 'Exit', 'Exit', '退出', '退出'),
    -- the form editor
    ('f_form', 'EditArea', 'EditArea', '數據編輯區域', '数据编辑区域'),
    ('f_form', 'First', 'First', '第一行', '第一行'),
    ('f_form', 'Prior', 'Prior', '前一行', '前一行'),
    ('f_form', 'Next', 'Next', '下一行', '下一行'),
    ('f_form', 'Last', 'Last', '末一行', '末一行'),
    ('f_form', 'Refresh', 'Refresh', '刷  新', '刷  新'),
    ('f_form', 'Edit', 'Edit', '編  輯', '编  辑'),
    ('f_form', 'Save', 'Save', '保  存', '保  存'),
    ('f_form', 'Cancel', 'Cancel', '放  棄', '放  弃'),
    ('f_form', 'Print', 'Print', '列  印', '列  印'),
    ('f_form', 'Exit', 'Exit', '退  出', '退  出'),
    -- the SQL editor
    ('F_sqledit', 'New', 'New', '新  增', '新  增'),
    ('F_sqledit', 'Edit', 'Edit', '編  輯', '编  辑'),
    ('F_sqledit', 'Delete', 'Delete', '刪  除', '删  除'),
    ('F_sqledit', 'Preview', 'Preview', '預 覽', '预 览'),
    ('F_sqledit', 'Save', 'Save', '保  存', '保  存'),
    ('F_sqledit', 'Exit', 'Exit', '退  出', '退  出');
