-- The month-end closing's question in the clerk's language: the period it
-- closes runs from the last closing to the new day, or, at the very first
-- closing, takes in everything up to the new day.
insert into SysFont (formname, tablename, fieldname, fieldcaption, SimpCap, EngCap) values
    ('fmessage', 'message', 'ClosingPeriod',
     '請注意!月結以後,交易日期在%1----%2之間的所有單據(狀態=OP or NA )將不能做任何變更(隻能查詢),請確認......',
     '请注意!月结以后,交易日期在%1----%2之间的所有单据(状态=OP or NA )将不能做任何变更(只能查询),请确认......',
     'After the closing, no document (status OP or NA) dated from %1 to %2 can be changed (only looked up); please confirm......'),
    ('fmessage', 'message', 'FirstClosing',
     '請注意!月結以後,交易日期在%1(含)以前的所有單據(狀態=OP or NA )將不能做任何變更(隻能查詢),請確認......',
     '请注意!月结以后,交易日期在%1(含)以前的所有单据(状态=OP or NA )将不能做任何变更(只能查询),请确认......',
     'After the closing, no document (status OP or NA) dated up to %1 can be changed (only looked up); please confirm......');
