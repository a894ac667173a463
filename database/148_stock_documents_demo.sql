-- A production completion and a stock correction of the demo firm, both still
-- open (they move nothing until approved): four pumps of the approved order
-- MO2025002 with the components its bill of materials names, and a count of
-- the raw-material store that found two bolts short.
insert into pc (pc_no, pc_date, mo_no, item_code, qty, loca_code, remark, operator) values
    ('PC2025001', '2025-03-20 16:00', 'MO2025002', 'FG-PU50', 4, 'W01', null, 'amy');
insert into pcline (pc_no, line_no, item_code, qty, loca_code)
select 'PC2025001', row_number() over (), c.item_code, c.qty, c.loca_code
  from pc_components('FG-PU50', 4, 'W02') c;

insert into adj (adj_no, adj_date, loca_code, remark, operator) values
    ('ADJ2025001', '2025-03-31 17:00', 'W02', '月底盤點', 'amy');
insert into adjline (adj_no, line_no, item_code, qty, price, remark) values
    ('ADJ2025001', 1, 'PT-BT0825', -2, 1.9, '盤點短少'),
    ('ADJ2025001', 2, 'PT-NT08', 5, 0.6, '盤點多出');
