-- Captions of the closing windows: the month-end closing (component name
-- f_mondend), the stock initialisation dialog (f_initstock), the
-- bill-of-materials report (its form fBomReport) and the picture viewer
-- (F_Image), traditional (fieldcaption) and simplified (SimpCap) Chinese. In
-- English the client shows the component name, so the components carry
-- readable names. The windows keep the titles the menu gives them.

insert into SysFont (formname, tablename, fieldname, fieldcaption, SimpCap, readonly, visible, VisibleWidth) values
    -- month-end closing: buttons, the date label and the columns of the latest run
    ('f_mondend', '', 'Execute', '執行', '执行', null, null, 0),
    ('f_mondend', '', 'Refresh', '刷新', '刷新', null, null, 0),
    ('f_mondend', '', 'Exit', '退出', '退出', null, null, 0),
    ('f_mondend', '', 'ClosingDate', '月結日期：', '月结日期：', null, null, 0),
    ('f_mondend', 'mondendline', 'end_code', '月結序號', '月结序号', null, null, 0),
    ('f_mondend', 'mondendline', 'mondate', '月結日期', '月结日期', null, null, 0),
    ('f_mondend', 'mondendline', 'begdate', '上次月結日期', '上次月结日期', null, null, 0),
    ('f_mondend', 'mondendline', 'operator', '執行人', '执行人', null, null, 0),
    ('f_mondend', 'mondendline', 'rundate', '執行時間', '执行时间', null, null, 0),
    ('f_mondend', 'mondendline', 'pocount', '採購單數', '采购单数', null, null, 0),
    ('f_mondend', 'mondendline', 'grncount', '進貨單數', '进货单数', null, null, 0),
    ('f_mondend', 'mondendline', 'socount', '訂單數', '订单数', null, null, 0),
    ('f_mondend', 'mondendline', 'inicount', '開倉單數', '开仓单数', null, null, 0),
    ('f_mondend', 'mondendline', 'remark', '備註', '备注', null, null, 0),
    -- stock initialisation: buttons, the warehouse label and the warning lines
    ('f_initstock', '', 'Execute', '執行', '执行', null, null, 0),
    ('f_initstock', '', 'Exit', '退出', '退出', null, null, 0),
    ('f_initstock', '', 'Warehouse', '倉區編號：', '仓区编号：', null, null, 0),
    ('f_initstock', '', 'Warning1', '警告!:', '警告!:', null, null, 0),
    ('f_initstock', '', 'Warning2', '庫存數據初始化一經執行,開倉單將不能修改,同', '库存数据初始化一经执行,开仓单将不能修改,同', null, null, 0),
    ('f_initstock', '', 'Warning3', '一倉區也不能進行第二次初始化,請注意檢查開倉單', '一仓区也不能进行第二次初始化,请注意检查开仓单', null, null, 0),
    ('f_initstock', '', 'Warning4', '據......', '据......', null, null, 0),
    -- bill-of-materials report: buttons and the parent item label
    ('fBomReport', '', 'Execute', '執行', '执行', null, null, 0),
    ('fBomReport', '', 'Refresh', '刷新', '刷新', null, null, 0),
    ('fBomReport', '', 'Print', '列印', '打印', null, null, 0),
    ('fBomReport', '', 'Exit', '退出', '退出', null, null, 0),
    ('fBomReport', '', 'ParentItem', '父件編號：', '父件编号：', null, null, 0),
    -- picture viewer
    ('F_Image', '', 'ZoomIn', '放大', '放大', null, null, 0),
    ('F_Image', '', 'ZoomOut', '縮小', '缩小', null, null, 0),
    ('F_Image', '', 'Export', '圖片導出', '图片导出', null, null, 0),
    ('F_Image', '', 'Exit', '退出', '退出', null, null, 0);

-- The closed period holds against every client. The document guards let a
-- closed document change its monend_code (and an opening-stock document its
-- initflag) freely, and skip the period check when a new or changed document
-- names a run itself; so plain SQL could reopen a closed document
-- (monend_code back to null) and then delete it, or write a document into the
-- closed period by giving it a monend_code. This second guard closes that:
--   a new document never names a run and is never dated in the closed period;
--   a closed document stays closed, a taken-in opening-stock document stays
--   taken in;
--   an open document is closed only by a run whose period holds its date, and
--   nothing else changes with it (as prMonCalc does);
--   a document dated in the closed period is not deleted.
-- tg_argv[0] names the document date.
create function erp_doc_period_guard() returns trigger
    language plpgsql as $$
declare
    o jsonb;
    n jsonb;
    closed timestamp;
    run_date timestamp;
begin
    if tg_op <> 'INSERT' then
        o := to_jsonb(old);
    end if;
    if tg_op <> 'DELETE' then
        n := to_jsonb(new);
    end if;
    select max(mondate) into closed from mondendline;

    if tg_op = 'INSERT' then
        if n->>'monend_code' is not null then
            raise exception '新增的單據不能帶有月結序號......';
        end if;
        if closed is not null and n->>tg_argv[0] is not null
           and (n->>tg_argv[0])::timestamp < closed::date + 1 then
            raise exception '交易日期在已月結的期間內(%),不能新增或修改單據......', closed::date;
        end if;
        return new;
    end if;

    if tg_op = 'DELETE' then
        if closed is not null and o->>tg_argv[0] is not null
           and (o->>tg_argv[0])::timestamp < closed::date + 1 then
            raise exception '交易日期在已月結的期間內(%),不能刪除單據......', closed::date;
        end if;
        return old;
    end if;

    if o->>'monend_code' is not null and (n->>'monend_code') is distinct from (o->>'monend_code') then
        raise exception '單據已經月結,不能進行修改操作......';
    end if;
    if upper(isnull(o->>'initflag', 'N')) = 'Y' and upper(isnull(n->>'initflag', 'N')) <> 'Y' then
        raise exception '開倉單已經初始化,不能進行修改操作......';
    end if;
    if o->>'monend_code' is null and n->>'monend_code' is not null then
        select m.mondate into run_date from mondendline m where m.end_code = (n->>'monend_code')::integer;
        if (n - 'monend_code') <> (o - 'monend_code')
           or n->>tg_argv[0] is null
           or (n->>tg_argv[0])::timestamp >= run_date::date + 1 then
            raise exception '單據只能由月結作業關帳......';
        end if;
    end if;
    return new;
end $$;

create trigger po_period_guard before insert or update or delete on po
    for each row execute function erp_doc_period_guard('po_date');
create trigger grn_period_guard before insert or update or delete on grn
    for each row execute function erp_doc_period_guard('grn_date');
create trigger so_period_guard before insert or update or delete on so
    for each row execute function erp_doc_period_guard('so_date');
create trigger inistock_period_guard before insert or update or delete on inistock
    for each row execute function erp_doc_period_guard('ini_date');

-- A warehouse that has taken its opening stock in stays so: otherwise a
-- second iniistock would add the same opening stock again.
create function loca_init_guard() returns trigger
    language plpgsql as $$
begin
    if upper(isnull(old.initflag, 'N')) = 'Y' and upper(isnull(new.initflag, 'N')) <> 'Y' then
        raise exception '倉區:%:已經初始化,不能取消初始化......', old.loca_code;
    end if;
    return new;
end $$;
create trigger loca_init_guard before update on loca
    for each row execute function loca_init_guard();

-- The explosion's recursive statement is estimated dear enough for the server
-- to compile it to machine code on each of its first calls in a session,
-- which costs several times the explosion itself; the report runs without.
alter function PrGetChItem(char20) set jit = off;
