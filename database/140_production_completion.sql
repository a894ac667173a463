-- Production completion (生產完工單): the workshop hands over what it made. A
-- completion names its production order (mo_no), the product and the quantity
-- made (the header) and the warehouse the product goes into; its lines are the
-- components it used, each from the warehouse of its line. The entry window
-- fills the lines from the product's bill of materials (one level: the
-- per-unit quantity, loss included, times the quantity made), and the clerk
-- may change them before approving. Like every document it is entered open
-- (NA); approved or audited it moves its goods through the stock ledger
-- (120_stock_ledger.sql, kind PC): the product in, the components out, in the
-- approving transaction; cancelled, back. A component beyond its balance is
-- refused (stock_not_negative). Its status, closing and line-number rules are
-- those of the other documents.
--
-- A production order is open while its approved completions have made less
-- than it asks (mo_open); the order itself moves nothing.

create table pc (
    pc_no        char20 primary key,
    pc_date      timestamp(0) not null default localtimestamp(0),
    mo_no        char20 references mo (mo_no) on update cascade,
    item_code    char20 not null references item (item_code) on update cascade,
    qty          numeric(14,3) not null default 1
        constraint pc_qty_positive check (qty > 0),
    loca_code    char20 not null references loca (loca_code) on update cascade,
    remark       char100,
    status       char2 not null default 'NA'
        constraint pc_status_check check (status::text in ('NA', 'OP', 'FP')),
    opdate       date,
    fpdate       date,
    operator     char10,
    modiuser     char10,
    monend_code  integer references mondendline (end_code)
);
create index pc_mo on pc (mo_no);

create table pcline (
    pc_no      char20 not null references pc (pc_no)
               on update cascade on delete cascade deferrable initially deferred,
    line_no    integer not null,
    item_code  char20 not null references item (item_code) on update cascade,
    qty        numeric(14,3) not null default 0
        constraint pcline_qty_positive check (qty > 0),
    loca_code  char20 not null references loca (loca_code) on update cascade,
    remark     char60,
    primary key (pc_no, line_no)
);

create trigger pc_clean_status before insert or update of status on pc
    for each row execute function erp_clean_status();
create trigger pc_guard before insert or update or delete on pc
    for each row execute function erp_doc_guard('pc_date');
create trigger pc_status_guard before insert or update or delete on pc
    for each row execute function erp_status_guard();
create trigger pcline_guard before insert or update or delete on pcline
    for each row execute function erp_line_guard('pc', 'pc_no');
create trigger pcline_status_guard before insert or update or delete on pcline
    for each row execute function erp_status_line_guard('pc', 'pc_no');
create trigger pcline_line_number before insert on pcline
    for each row execute function erp_line_number('pc_no', 'line_no');

create trigger pc_stock after insert or update of status on pc
    for each row execute function erp_stock_status('PC', 'pc_no');

-- The production orders approved or audited, with what their approved
-- completions have made and what is still to make.
create view mo_open as
    select m.mo_no, m.mo_date, m.item_code, i.item_name, m.qty, m.loca_code, m.enddate,
           coalesce(d.made, 0)::numeric(14,3) as made_qty,
           greatest(m.qty - coalesce(d.made, 0), 0)::numeric(14,3) as open_qty
      from mo m
      left join item i on i.item_code = m.item_code
      left join (select c.mo_no, sum(c.qty) as made from pc c
                  where c.status in ('OP', 'FP') group by c.mo_no) d on d.mo_no = m.mo_no
     where m.status in ('OP', 'FP');

-- The components a completion uses: one level of the product's bill of
-- materials, the per-unit quantity with its loss times the quantity made, each
-- from the warehouse that holds most of it (else the given one).
create function pc_components(product varchar, made numeric, fallback varchar)
returns table (item_code varchar, item_name varchar, qty numeric, loca_code varchar)
language sql stable as $$
    select b.item_code::varchar, i.item_name::varchar,
           round(b.qty * (1 + coalesce(b.scrap, 0) / 100) * made, 3)::numeric(14,3),
           coalesce((select s.loca_code from stock s
                      where s.item_code = b.item_code and s.qty > 0
                      order by s.qty desc, s.loca_code limit 1), fallback)::varchar
      from bomline b
      left join item i on i.item_code = b.item_code
     where b.cprn_code = product::citext
     order by b.line_no
$$;
