-- Delivery notes (出貨單): the goods of a sales order leave the warehouse. A
-- note names its order (so_no) and each line the order line it delivers
-- (so_no, so_line). Like every document it is entered open (NA); approved or
-- audited it moves its goods out of its warehouse through the stock ledger
-- (120_stock_ledger.sql, kind DN), cancelled it puts them back. Its status,
-- closing and line-number rules are those of the other documents.
--
-- Stock never goes below zero: a delivery beyond the balance of its item and
-- warehouse is refused when it is approved, and so is cancelling a receipt
-- whose goods have left already (the ledger's stock_not_negative).

create table dn (
    dn_no        char20 primary key,
    dn_date      timestamp(0) not null default localtimestamp(0),
    cust_code    char10 not null references customer (cust_code) on update cascade,
    so_no        char20 references so (so_no) on update cascade,
    loca_code    char20 not null references loca (loca_code) on update cascade,
    remark       char100,
    status       char2 not null default 'NA'
        constraint dn_status_check check (status::text in ('NA', 'OP', 'FP')),
    opdate       date,
    fpdate       date,
    operator     char10,
    modiuser     char10,
    monend_code  integer references mondendline (end_code)
);
create index dn_so on dn (so_no);

create table dnline (
    dn_no      char20 not null references dn (dn_no)
               on update cascade on delete cascade deferrable initially deferred,
    line_no    integer not null,
    item_code  char20 not null references item (item_code) on update cascade,
    qty        numeric(14,3) not null default 0
        constraint dnline_qty_positive check (qty > 0),
    price      numeric(14,4) default 0
        constraint dnline_price_not_negative check (price >= 0),
    so_no      char20,
    so_line    integer,
    remark     char60,
    primary key (dn_no, line_no)
);

create trigger dn_clean_status before insert or update of status on dn
    for each row execute function erp_clean_status();
create trigger dn_guard before insert or update or delete on dn
    for each row execute function erp_doc_guard('dn_date');
create trigger dn_status_guard before insert or update or delete on dn
    for each row execute function erp_status_guard();
create trigger dnline_guard before insert or update or delete on dnline
    for each row execute function erp_line_guard('dn', 'dn_no');
create trigger dnline_status_guard before insert or update or delete on dnline
    for each row execute function erp_status_line_guard('dn', 'dn_no');
create trigger dnline_line_number before insert on dnline
    for each row execute function erp_line_number('dn_no', 'line_no');

create trigger dn_stock after insert or update of status on dn
    for each row execute function erp_stock_status('DN', 'dn_no');

insert into SysFont (formname, tablename, fieldname, fieldcaption, SimpCap, EngCap) values
    ('fdberror', 'rule', 'Not enough stock: %1 in %2',
     '物料%1在倉區%2的庫存不足,不能出庫......', '物料%1在仓区%2的库存不足,不能出库......',
     'Not enough stock of %1 in warehouse %2: not moved out......');
