-- The read-only browsers' and the stored-procedure windows' own captions, keyed
-- by English words (what the English client shows), traditional and simplified
-- Chinese.
insert into SysFont (formname, tablename, fieldname, fieldcaption, SimpCap) values
    ('fsingbrowser', 'caption', 'Refresh', '刷新', '刷新'),
    ('fsingbrowser', 'caption', 'Make table', ' 制  表 ', ' 制  表 '),
    ('fsingbrowser', 'caption', 'Print', '列印', '打印'),
    ('fsingbrowser', 'caption', 'Exit', ' 退 出 ', ' 退 出 '),
    ('fsingbrowser', 'caption', 'Filter:', '過濾條件：', '过滤条件：');
insert into SysFont (formname, tablename, fieldname, fieldcaption, SimpCap) values
    ('fsingbrowser', '', 'NotRefreshed', '制表失敗,下表仍是上次的結果......', '制表失败,下表仍是上次的结果......');

-- Sales by customer over a date range: one row per order line of the orders
-- dated in the range, of one customer or (customer left blank) of all.
create function sales_by_customer(cust_code varchar, date_from date, date_to date)
returns table (customer varchar, cust_name varchar, so_no varchar, so_date date, item_code varchar,
               item_name varchar, qty numeric, amount numeric)
language plpgsql stable as $$
begin
    if date_from is null or date_to is null then
        raise exception '請輸入起止日期......';
    end if;
    if date_from > date_to then
        raise exception '起始日期不能晚於截止日期......';
    end if;
    return query
        select o.cust_code::varchar, c.cust_name::varchar, o.so_no::varchar, o.so_date::date,
               l.item_code::varchar, i.item_name::varchar, l.qty,
               round(l.qty * coalesce(l.price, 0) * (100 - coalesce(l.discount, 0)) / 100, 2)
          from so o
          join soline l on l.so_no = o.so_no
          left join customer c on c.cust_code = o.cust_code
          left join item i on i.item_code = l.item_code
         where o.so_date >= sales_by_customer.date_from
           and o.so_date < sales_by_customer.date_to + 1
           and (nullif(trim(sales_by_customer.cust_code), '') is null
                or o.cust_code = trim(sales_by_customer.cust_code))
         order by o.cust_code, o.so_date, o.so_no, l.line_no;
end;
$$;

insert into sql (id, sql) values
    (9901, 'select cust_code,cust_name,contact from customer order by cust_code into @cust_code=cust_code'),
    (9902, 'select @date_from="select date_trunc(''month'', current_date)::date";@date_to="select current_date"');

insert into form (name, type, control, conid, sqlid) values
    ('fSalesByCustomer', 'formsp', 'q_sp', 'sales_by_customer', 0),
    ('fSalesByCustomer', 'formsp', 'q_sppar', '@cust_code', 9901),
    ('fSalesByCustomer', 'formsp', 'q_mafterinsert', '', 9902);

insert into Sysmenu (prname, name, caption, simpcap, height, formname, haschild, shortcut) values
    ('SalesWork', 'SalesByCustomer', '客戶銷售統計表', '客户销售统计表', 50, 'fSalesByCustomer', '0', null);

insert into zquserline (usercode, formname, forcaption,
                        insertop, editop, updateop, deleteop, detailop,
                        opop, naop, fpop, printop,
                        tsone, tstwo, tsthree, tsfour, tsfive) values
    ('admin', 'fSalesByCustomer', '客戶銷售統計表', 'Y', 'Y', 'Y', 'Y', 'Y', 'Y', 'Y', 'Y', 'Y', 'Y', 'Y', 'Y', 'Y', 'Y'),
    ('ben', 'fSalesByCustomer', '客戶銷售統計表', 'N', 'N', 'N', 'N', 'Y', null, null, null, 'Y', null, null, null, null, null);

-- the parameters' captions (form fSalesByCustomer, the procedure component sp) and the
-- captions of the function's columns (table key q_sp)
insert into SysFont (formname, tablename, fieldname, fieldcaption, SimpCap, readonly, visible, VisibleWidth) values
    ('fSalesByCustomer', 'sp', '@RETURN_VALUE', '返回值', '返回值', null, null, 0),
    ('fSalesByCustomer', 'sp', '@cust_code', '客戶編號', '客户编号', null, null, 0),
    ('fSalesByCustomer', 'sp', '@date_from', '起始日期', '起始日期', null, null, 0),
    ('fSalesByCustomer', 'sp', '@date_to', '截止日期', '截止日期', null, null, 0),
    ('fSalesByCustomer', 'q_sp', 'customer', '客戶編號', '客户编号', null, null, 0),
    ('fSalesByCustomer', 'q_sp', 'cust_name', '客戶名稱', '客户名称', null, null, 20),
    ('fSalesByCustomer', 'q_sp', 'so_no', '訂單編號', '订单编号', null, null, 0),
    ('fSalesByCustomer', 'q_sp', 'so_date', '訂單日期', '订单日期', null, null, 0),
    ('fSalesByCustomer', 'q_sp', 'item_code', '物料編號', '物料编号', null, null, 0),
    ('fSalesByCustomer', 'q_sp', 'item_name', '物料名稱', '物料名称', null, null, 20),
    ('fSalesByCustomer', 'q_sp', 'qty', '數量', '数量', null, null, 0),
    ('fSalesByCustomer', 'q_sp', 'amount', '金額', '金额', null, null, 0);
