-- Production orders of the demo firm (the forms and tables are in 100_production_order.sql):
-- drills still open, pumps approved
create temporary table demo_mo (like mo including defaults);
insert into demo_mo (mo_no, mo_date, item_code, qty, loca_code, begdate, enddate, status, opdate, operator) values
    ('MO2025001', '2025-03-03 09:00', 'FG-DR100', 5, 'W01', '2025-03-10', '2025-03-20', 'NA', null, 'amy'),
    ('MO2025002', '2025-03-04 09:30', 'FG-PU50', 10, 'W01', '2025-03-12', '2025-03-25', 'OP', '2025-03-05', 'amy');
insert into mo select (jsonb_populate_record(null::mo, to_jsonb(d) || '{"status": "NA"}')).* from demo_mo d;
insert into moline (mo_no, line_no, item_code, qty, loca_code)
select 'MO2025001', l.line_no, l.item_code, l.qty * 5, 'W02' from bomline l where l.cprn_code = 'FG-DR100';
insert into moline (mo_no, line_no, item_code, qty, loca_code)
select 'MO2025002', l.line_no, l.item_code, l.qty * 10, 'W02' from bomline l where l.cprn_code = 'FG-PU50';

-- documents are entered open; those approved or audited are then set to their status,
-- as the status actions do
update mo h set status = d.status from demo_mo d where d.mo_no = h.mo_no and d.status <> 'NA';
drop table demo_mo;
