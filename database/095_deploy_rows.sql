-- Texts of the installation: the message when the client cannot hand over to
-- the updater, traditional (fieldcaption) and simplified (SimpCap) Chinese; in
-- English the client shows the field name itself. The program's path follows.

insert into SysFont (formname, tablename, fieldname, fieldcaption, SimpCap) values
    ('fmain', 'UpdateCannotStart', 'UpdateCannotStart', '無法啟動更新程式:', '无法启动更新程序:');
