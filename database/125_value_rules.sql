-- Values a clerk cannot get wrong, kept by the database whoever writes: the
-- quantities of document lines, bills of materials and production orders are
-- greater than zero; prices, costs and credit limits are not negative. The
-- constraints' names end in _positive or _not_negative, which the client reads
-- to tell the clerk which rule the field broke (fdberror rows "positive" and
-- "notnegative", %1 the field's caption).

-- loaded in one transaction with the rows before it, whose deferred key checks
-- are still pending: they are checked now, so that the tables can be altered
set constraints all immediate;

alter table poline add constraint poline_qty_positive check (qty > 0),
                   add constraint poline_price_not_negative check (price >= 0);
alter table grnline add constraint grnline_qty_positive check (qty > 0),
                    add constraint grnline_price_not_negative check (price >= 0);
alter table soline add constraint soline_qty_positive check (qty > 0),
                   add constraint soline_price_not_negative check (price >= 0);
alter table sodeli add constraint sodeli_qty_positive check (qty > 0);
alter table inistockline add constraint inistockline_qty_positive check (qty > 0),
                         add constraint inistockline_price_not_negative check (price >= 0);
alter table bomline add constraint bomline_qty_positive check (qty > 0);
alter table mo add constraint mo_qty_positive check (qty > 0);
alter table moline add constraint moline_qty_positive check (qty > 0);
alter table item add constraint item_price_not_negative check (price >= 0),
                 add constraint item_cost_not_negative check (cost >= 0);
alter table customer add constraint customer_credit_limit_not_negative check (credit_limit >= 0);

insert into SysFont (formname, tablename, fieldname, fieldcaption, SimpCap, EngCap) values
    ('fdberror', 'positive', '%1 must be more than 0', '「%1」必須大於零,不能保存......', '「%1」必须大于零,不能保存......',
     '%1 must be more than 0: not saved......'),
    ('fdberror', 'notnegative', '%1 cannot be below 0', '「%1」不能小於零,不能保存......', '「%1」不能小于零,不能保存......',
     '%1 cannot be below 0: not saved......');
