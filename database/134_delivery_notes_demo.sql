-- Delivery notes of the demo firm (130_delivery_notes.sql): the first order
-- shipped and approved (its pumps leave W01 through the stock ledger), the
-- second order's note still a draft.
insert into dn (dn_no, dn_date, cust_code, so_no, loca_code, remark, operator) values
    ('DN2025001', '2025-03-04 15:00', 'C001', 'SO2025001', 'W01', null, 'ben'),
    ('DN2025002', '2025-03-10 15:00', 'C004', 'SO2025002', 'W01', '部分出貨', 'ben');
insert into dnline (dn_no, line_no, item_code, qty, price, so_no, so_line)
select 'DN2025001', l.line_no, l.item_code, l.qty, l.price, l.so_no, l.line_no from soline l where l.so_no = 'SO2025001';
insert into dnline (dn_no, line_no, item_code, qty, price, so_no, so_line)
select 'DN2025002', l.line_no, l.item_code, l.qty, l.price, l.so_no, l.line_no from soline l where l.so_no = 'SO2025002';
-- approved as the status actions do, after the lines
update dn set status = 'OP', opdate = '2025-03-05' where dn_no = 'DN2025001';
