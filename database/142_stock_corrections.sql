-- Stock corrections (庫存調整單): what a count of a warehouse found against its
-- books, or goods found, broken or lost. Each line names an item and the
-- quantity to add (positive) or to take out (negative) in the document's
-- warehouse, and why. Like every document it is entered open (NA); approved or
-- audited it moves its goods through the stock ledger (120_stock_ledger.sql,
-- kind ADJ) in the approving transaction, cancelled back; a correction that
-- takes a balance below zero is refused (stock_not_negative). Its status,
-- closing and line-number rules are those of the other documents.
--
-- A line's quantity is never zero: a line that changes nothing is a slip
-- (adjline_qty_not_zero, told in the clerk's language with the field named).

create table adj (
    adj_no       char20 primary key,
    adj_date     timestamp(0) not null default localtimestamp(0),
    loca_code    char20 not null references loca (loca_code) on update cascade,
    remark       char100,
    status       char2 not null default 'NA'
        constraint adj_status_check check (status::text in ('NA', 'OP', 'FP')),
    opdate       date,
    fpdate       date,
    operator     char10,
    modiuser     char10,
    monend_code  integer references mondendline (end_code)
);

create table adjline (
    adj_no     char20 not null references adj (adj_no)
               on update cascade on delete cascade deferrable initially deferred,
    line_no    integer not null,
    item_code  char20 not null references item (item_code) on update cascade,
    qty        numeric(14,3) not null
        constraint adjline_qty_not_zero check (qty <> 0),
    price      numeric(14,4) default 0
        constraint adjline_price_not_negative check (price >= 0),
    remark     char60,
    primary key (adj_no, line_no)
);

create trigger adj_clean_status before insert or update of status on adj
    for each row execute function erp_clean_status();
create trigger adj_guard before insert or update or delete on adj
    for each row execute function erp_doc_guard('adj_date');
create trigger adj_status_guard before insert or update or delete on adj
    for each row execute function erp_status_guard();
create trigger adjline_guard before insert or update or delete on adjline
    for each row execute function erp_line_guard('adj', 'adj_no');
create trigger adjline_status_guard before insert or update or delete on adjline
    for each row execute function erp_status_line_guard('adj', 'adj_no');
create trigger adjline_line_number before insert on adjline
    for each row execute function erp_line_number('adj_no', 'line_no');

create trigger adj_stock after insert or update of status on adj
    for each row execute function erp_stock_status('ADJ', 'adj_no');

insert into SysFont (formname, tablename, fieldname, fieldcaption, SimpCap, EngCap) values
    ('fdberror', 'notzero', '%1 cannot be 0', '「%1」不能為零,不能保存......', '「%1」不能为零,不能保存......',
     '%1 cannot be 0: not saved......');
