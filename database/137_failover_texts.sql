-- The data module's word to the clerk when a lost connection was made again on another server
-- (a standby promoted in the primary's place): %1 the server before, %2 the one now.
insert into SysFont (formname, tablename, fieldname, fieldcaption, SimpCap, EngCap) values
    ('fsysdata', 'caption', 'Now connected to %2',
     '與服務器 %1 的連接已經中斷,現已連接到服務器 %2,未保存的修改仍然保留......',
     '与服务器 %1 的连接已经中断,现已连接到服务器 %2,未保存的修改仍然保留......',
     'The connection to server %1 was lost; now connected to server %2. Unsaved changes are kept......');
