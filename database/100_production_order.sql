-- Production orders: what the workshop is to make (the header's product and
-- quantity) and the materials it draws (the lines). A clerk enters the product
-- or a sub-assembly as a line with its quantity and double-clicks it: the line
-- is replaced by the components of its bill of materials, each with the
-- bill's per-unit quantity times the line's quantity; a sub-assembly among
-- them expands the same way. The order follows the rules of the other
-- documents (status NA/OP/FP, closed periods, lines saved before the header).

create table mo (
    mo_no        char20 primary key,
    mo_date      timestamp(0) not null default localtimestamp(0),
    item_code    char20 not null references item (item_code) on update cascade,
    qty          numeric(14,3) not null default 1,
    loca_code    char20 references loca (loca_code) on update cascade,
    begdate      date,
    enddate      date,
    remark       char100,
    status       char2 not null default 'NA'
        constraint mo_status_check check (status::text in ('NA', 'OP', 'FP')),
    opdate       date,
    fpdate       date,
    operator     char10,
    modiuser     char10,
    monend_code  integer references mondendline (end_code)
);
create index mo_item on mo (item_code);

create table moline (
    mo_no      char20 not null references mo (mo_no)
               on update cascade on delete cascade deferrable initially deferred,
    line_no    integer not null,
    item_code  char20 not null references item (item_code) on update cascade,
    qty        numeric(14,3) not null default 0,
    loca_code  char20 references loca (loca_code) on update cascade,
    remark     char60,
    primary key (mo_no, line_no)
);

create trigger mo_clean_status before insert or update of status on mo
    for each row execute function erp_clean_status();
create trigger mo_guard before insert or update or delete on mo
    for each row execute function erp_doc_guard('mo_date');
create trigger moline_guard before insert or update or delete on moline
    for each row execute function erp_line_guard('mo', 'mo_no');

insert into sql (id, sql) values
    (10051, 'select m.mo_no,m.mo_date,m.item_code,i.item_name,m.qty,m.loca_code,m.enddate,m.status,m.opdate,m.fpdate,m.operator from mo m left join item i on i.item_code=m.item_code order by m.mo_no prim mo_no'),
    (10052, 'select * from mo where mo_no=:mo_no prim mo_no'),
    (10053, 'select * from moline where mo_no=:mo_no order by line_no prim mo_no,line_no'),
    (10054, 'select qty=1;loca_code=w01'),
    (10055, 'select item_code,qty from bomline where cprn_code=:item_code order by line_no into item_code=item_code,qty=qty*qty'),
    (10056, 'select item_code,item_name,specs from item where item_type=''m'' into item_code=item_code'),
    (10057, 'select loca_code,loca_name from loca into loca_code=loca_code'),
    (10058, 'select item_code,item_name,specs,unit_code from item into item_code=item_code'),
    (10059, 'select loca_code,loca_name from loca into loca_code=loca_code');

insert into form (name, type, control, conid, sqlid) values
    ('fProductionOrders', 'moduleinsert', 'q_brow', '', 10051),
    ('fProductionOrders', 'moduleinsert', 'qbtablename', 'mo', 0),
    ('fProductionOrders', 'moduleinsert', 'q_m', '', 10052),
    ('fProductionOrders', 'moduleinsert', 'tablename', 'mo', 0),
    ('fProductionOrders', 'moduleinsert', 'q_d', '', 10053),
    ('fProductionOrders', 'moduleinsert', 'qdtablename', 'moline', 0),
    ('fProductionOrders', 'moduleinsert', 'q_dline', 'line_no', 0),
    ('fProductionOrders', 'moduleinsert', 'q_dqty', 'qty', 0),
    ('fProductionOrders', 'moduleinsert', 'QmIsNull', '0,2,3', 0),
    ('fProductionOrders', 'moduleinsert', 'QdIsNull', '2,3', 0),
    ('fProductionOrders', 'moduleinsert', 'q_mnewrecord', '', 10054),
    ('fProductionOrders', 'moduleinsert', 'bomsql', '', 10055),
    ('fProductionOrders', 'moduleinsert', 'dbgm', 'item_code', 10056),
    ('fProductionOrders', 'moduleinsert', 'dbgm', 'loca_code', 10057),
    ('fProductionOrders', 'moduleinsert', 'dbgd', 'item_code', 10058),
    ('fProductionOrders', 'moduleinsert', 'dbgd', 'loca_code', 10059);

-- the menu item, under a second top-level menu of the production group
insert into Sysmenu (prname, name, caption, simpcap, height, formname, haschild, shortcut) values
    (null, 'ProductionWork', '生產作業', '生产作业', 20, null, '1', null),
    ('ProductionWork', 'ProductionOrders', '生產工單', '生产工单', 10, 'fProductionOrders', '0', null);
insert into Sysmodname (mode, menuname, menutag, line)
select 'Production', name, tag, 20 from Sysmenu where name = 'ProductionWork';

-- admin may do everything; amy (purchasing and stores) enters and approves the
-- orders of the workshop; ben (sales) only looks them up
insert into zquserline (usercode, formname, forcaption,
                        insertop, editop, updateop, deleteop, detailop,
                        opop, naop, fpop, printop,
                        tsone, tstwo, tsthree, tsfour, tsfive) values
    ('admin', 'fProductionOrders', '生產工單', 'Y', 'Y', 'Y', 'Y', 'Y', 'Y', 'Y', 'Y', 'Y', 'Y', 'Y', 'Y', 'Y', 'Y'),
    ('amy', 'fProductionOrders', '生產工單', 'Y', 'Y', 'Y', 'Y', 'Y', 'Y', 'Y', 'N', 'Y', null, null, null, null, null),
    ('ben', 'fProductionOrders', '生產工單', 'N', 'N', 'N', 'N', 'Y', null, null, null, 'Y', null, null, null, null, null);

-- the button on the production page of the control panel
insert into SysConBtn (usercode, curindex, menuname, menucaption, simpmcaption,
                       btnleft, btnright, btnwide, btnheight, btnenabled) values
    ('admin', 2, 'ProductionOrders', '生產工單', '生产工单', 570, 60, 140, 70, 'True'),
    ('amy', 2, 'ProductionOrders', '生產工單', '生产工单', 400, 60, 140, 70, 'True');

insert into SysFont (formname, tablename, fieldname, fieldcaption, SimpCap, readonly, visible, VisibleWidth) values
    ('fProductionOrders', 'q_brow', 'mo_no', '工單號碼', '工单号码', null, null, 0),
    ('fProductionOrders', 'q_brow', 'mo_date', '開單日期', '开单日期', null, null, 0),
    ('fProductionOrders', 'q_brow', 'item_code', '產品編號', '产品编号', null, null, 0),
    ('fProductionOrders', 'q_brow', 'item_name', '產品名稱', '产品名称', null, null, 20),
    ('fProductionOrders', 'q_brow', 'qty', '生產數量', '生产数量', null, null, 0),
    ('fProductionOrders', 'q_brow', 'loca_code', '倉區編號', '仓区编号', null, null, 0),
    ('fProductionOrders', 'q_brow', 'enddate', '完工日期', '完工日期', null, null, 0),
    ('fProductionOrders', 'q_brow', 'status', '狀態', '状态', null, null, 0),
    ('fProductionOrders', 'q_brow', 'opdate', '批準日期', '批准日期', null, null, 0),
    ('fProductionOrders', 'q_brow', 'fpdate', '審核日期', '审核日期', null, null, 0),
    ('fProductionOrders', 'q_brow', 'operator', '制單人', '制单人', null, null, 0),
    ('dfProductionOrders', 'q_m', 'mo_no', '工單號碼', '工单号码', null, null, 0),
    ('dfProductionOrders', 'q_m', 'mo_date', '開單日期', '开单日期', null, null, 0),
    ('dfProductionOrders', 'q_m', 'item_code', '產品編號', '产品编号', null, null, 0),
    ('dfProductionOrders', 'q_m', 'qty', '生產數量', '生产数量', null, null, 0),
    ('dfProductionOrders', 'q_m', 'loca_code', '倉區編號', '仓区编号', null, null, 0),
    ('dfProductionOrders', 'q_m', 'begdate', '開工日期', '开工日期', null, null, 0),
    ('dfProductionOrders', 'q_m', 'enddate', '完工日期', '完工日期', null, null, 0),
    ('dfProductionOrders', 'q_m', 'remark', '備註', '备注', null, null, 30),
    ('dfProductionOrders', 'q_m', 'status', '狀態', '状态', 'Y', null, 0),
    ('dfProductionOrders', 'q_m', 'opdate', '批準日期', '批准日期', 'Y', null, 0),
    ('dfProductionOrders', 'q_m', 'fpdate', '審核日期', '审核日期', 'Y', null, 0),
    ('dfProductionOrders', 'q_m', 'operator', '制單人', '制单人', 'Y', null, 0),
    ('dfProductionOrders', 'q_m', 'modiuser', '修改人', '修改人', 'Y', null, 0),
    ('dfProductionOrders', 'q_m', 'monend_code', '月結編號', '月结编号', 'Y', 'Y', 0),
    ('dfProductionOrders', 'q_d', 'mo_no', '工單號碼', '工单号码', null, 'Y', 0),
    ('dfProductionOrders', 'q_d', 'line_no', '項次', '项次', null, null, 0),
    ('dfProductionOrders', 'q_d', 'item_code', '物料編號', '物料编号', null, null, 0),
    ('dfProductionOrders', 'q_d', 'qty', '需求數量', '需求数量', null, null, 0),
    ('dfProductionOrders', 'q_d', 'loca_code', '發料倉區', '发料仓区', null, null, 0),
    ('dfProductionOrders', 'q_d', 'remark', '備註', '备注', null, null, 30);
