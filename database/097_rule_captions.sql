-- The installation's own rules of the documents, the warehouses and the month-end runs, as the
-- clerk reads them: the server's traditional text (with %1 for its values), the simplified text,
-- and in English the field name itself.

insert into SysFont (formname, tablename, fieldname, fieldcaption, SimpCap) values
    ('fdberror', 'rule', 'A new document is not closed', '新單據不能帶月結標記,月結標記只能由月結設定......', '新单据不能带月结标记,月结标记只能由月结设定......'),
    ('fdberror', 'rule', 'A closed document stays closed', '單據已經月結,月結標記不能清除或更改......', '单据已经月结,月结标记不能清除或更改......'),
    ('fdberror', 'rule', 'Only the closing closes', '月結標記只能由月結設定......', '月结标记只能由月结设定......'),
    ('fdberror', 'rule', 'The date is outside the period', '單據日期不在此次月結的期間內,不能設定月結標記......', '单据日期不在此次月结的期间内,不能设定月结标记......'),
    ('fdberror', 'rule', 'Opening stock stays taken in', '開倉單已經初始化,初始化標記不能重置......', '开仓单已经初始化,初始化标记不能重置......'),
    ('fdberror', 'rule', 'Store %1 stays initialised', '倉區:%1:已經初始化,初始化標記不能重置......', '仓区:%1:已经初始化,初始化标记不能重置......'),
    ('fdberror', 'rule', 'Closing runs are kept', '月結記錄只能由月結產生,不能修改或刪除......', '月结记录只能由月结产生,不能修改或删除......');
