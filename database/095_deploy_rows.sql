-- Texts of the installation: the message when the client cannot hand over to
-- the updater, traditional (fieldcaption) and simplified (SimpCap) Chinese; in
-- English the client shows the field name itself. The program's path follows.

insert into SysFont (formname, tablename, fieldname, fieldcaption, SimpCap) values
    ('fmain', 'UpdateCannotStart', 'UpdateCannotStart', '無法啟動更新程式:', '无法启动更新程序:');

-- An update is due, but the installation is not the user's to replace (one the
-- package manager keeps): the clerk asks the administrator. The folder follows.
insert into SysFont (formname, tablename, fieldname, fieldcaption, SimpCap, EngCap) values
    ('fmain', 'UpdateNotWritable', 'UpdateNotWritable',
     '系統需要更新, 但你不能寫入安裝資料夾, 請聯絡系統管理員更新本系統:',
     '系统需要更新, 但你不能写入安装文件夹, 请联系系统管理员更新本系统:',
     'An update is due, but you may not write the installation; ask your administrator to update:');
