-- Demo business data of the firm: enough rows for every window to show
-- something real. Documents of 2025 in all three states (NA open, OP approved,
-- FP audited); no month-end run yet, so all documents are still open to change.
-- Warehouses W01 to W03 have taken their opening stock in; W04 has not.

insert into unit (unit_code, unit_name, unit_ename) values
    ('PCS', '個', 'piece'),
    ('SET', '套', 'set'),
    ('KG', '公斤', 'kilogram'),
    ('M', '米', 'metre'),
    ('BOX', '箱', 'box'),
    ('L', '公升', 'litre'),
    ('PR', '雙', 'pair'),
    ('ROLL', '卷', 'roll');

insert into item (item_code, item_name, item_ename, specs, unit_code, item_type,
                  price, cost, safe_qty, imageno, operator, createdate) values
    ('FG-DR100', '台式鑽床', 'Bench drill DR-100', '13mm 350W', 'SET', 'M', 8600, null, 5, 'FG-DR100', 'admin', '2025-01-02 09:00'),
    ('FG-DR200', '台式鑽床', 'Bench drill DR-200', '16mm 550W', 'SET', 'M', 11800, null, 5, 'FG-DR200', 'admin', '2025-01-02 09:00'),
    ('FG-PU50', '離心泵', 'Centrifugal pump PU-50', '50mm 0.5HP', 'SET', 'M', 6200, null, 8, 'FG-PU50', 'admin', '2025-01-02 09:00'),
    ('FG-PU80', '離心泵', 'Centrifugal pump PU-80', '80mm 1HP', 'SET', 'M', 9400, null, 6, null, 'admin', '2025-01-02 09:00'),
    ('FG-GR150', '砂輪機', 'Bench grinder GR-150', '150mm 250W', 'SET', 'M', 4300, null, 10, 'FG-GR150', 'admin', '2025-01-02 09:00'),
    ('SA-MOT05', '馬達組件', 'Motor assembly 0.5HP', '0.5HP 220V', 'SET', 'M', null, null, 10, null, 'admin', '2025-01-02 09:00'),
    ('SA-MOT10', '馬達組件', 'Motor assembly 1HP', '1HP 220V', 'SET', 'M', null, null, 8, null, 'admin', '2025-01-02 09:00'),
    ('SA-HEAD', '鑽頭座組件', 'Drill head assembly', 'DR series', 'SET', 'M', null, null, 6, null, 'admin', '2025-01-02 09:00'),
    ('SA-BASE', '底座組件', 'Base assembly', 'cast iron', 'SET', 'M', null, null, 6, null, 'admin', '2025-01-02 09:00'),
    ('SA-IMP50', '葉輪組件', 'Impeller assembly 50', 'PU-50', 'SET', 'M', null, null, 10, null, 'admin', '2025-01-02 09:00'),
    ('SA-IMP80', '葉輪組件', 'Impeller assembly 80', 'PU-80', 'SET', 'M', null, null, 8, null, 'admin', '2025-01-02 09:00'),
    ('RM-CU10', '漆包銅線', 'Enamelled copper wire', '1.0mm', 'KG', 'P', null, 420, 200, null, 'admin', '2025-01-02 09:00'),
    ('RM-ST03', '冷軋鋼板', 'Cold rolled steel sheet', '3mm', 'KG', 'P', null, 38, 1000, null, 'admin', '2025-01-02 09:00'),
    ('RM-RB20', '圓鋼', 'Round steel bar', '20mm', 'M', 'P', null, 85, 300, null, 'admin', '2025-01-02 09:00'),
    ('RM-PT01', '烤漆', 'Baking paint', 'grey', 'L', 'P', null, 260, 50, null, 'admin', '2025-01-02 09:00'),
    ('PT-BR6201', '軸承', 'Ball bearing 6201', '6201ZZ', 'PCS', 'P', null, 32, 500, null, 'admin', '2025-01-02 09:00'),
    ('PT-BR6203', '軸承', 'Ball bearing 6203', '6203ZZ', 'PCS', 'P', null, 41, 500, null, 'admin', '2025-01-02 09:00'),
    ('PT-BR6205', '軸承', 'Ball bearing 6205', '6205ZZ', 'PCS', 'P', null, 58, 300, null, 'admin', '2025-01-02 09:00'),
    ('PT-BT0620', '六角螺栓', 'Hex bolt M6x20', 'M6x20 8.8', 'PCS', 'P', null, 1.2, 5000, null, 'admin', '2025-01-02 09:00'),
    ('PT-BT0825', '六角螺栓', 'Hex bolt M8x25', 'M8x25 8.8', 'PCS', 'P', null, 1.9, 5000, null, 'admin', '2025-01-02 09:00'),
    ('PT-NT06', '六角螺帽', 'Hex nut M6', 'M6', 'PCS', 'P', null, 0.4, 5000, null, 'admin', '2025-01-02 09:00'),
    ('PT-NT08', '六角螺帽', 'Hex nut M8', 'M8', 'PCS', 'P', null, 0.6, 5000, null, 'admin', '2025-01-02 09:00'),
    ('PT-WS08', '平墊圈', 'Flat washer M8', 'M8', 'PCS', 'P', null, 0.2, 5000, null, 'admin', '2025-01-02 09:00'),
    ('PT-SH05', '馬達軸', 'Motor shaft 0.5HP', '14x180', 'PCS', 'P', null, 120, 100, null, 'admin', '2025-01-02 09:00'),
    ('PT-SH10', '馬達軸', 'Motor shaft 1HP', '17x210', 'PCS', 'P', null, 150, 100, null, 'admin', '2025-01-02 09:00'),
    ('PT-HS05', '馬達外殼鑄件', 'Motor housing casting 0.5HP', 'FC200', 'PCS', 'P', null, 310, 80, null, 'admin', '2025-01-02 09:00'),
    ('PT-HS10', '馬達外殼鑄件', 'Motor housing casting 1HP', 'FC200', 'PCS', 'P', null, 380, 60, null, 'admin', '2025-01-02 09:00'),
    ('PT-CP20', '運轉電容', 'Run capacitor', '20uF 450V', 'PCS', 'P', null, 45, 200, null, 'admin', '2025-01-02 09:00'),
    ('PT-FC05', '風扇罩', 'Fan cover', '0.5HP', 'PCS', 'P', null, 28, 100, null, 'admin', '2025-01-02 09:00'),
    ('PT-SW01', '電源開關', 'Power switch', '250V 10A', 'PCS', 'P', null, 36, 300, null, 'admin', '2025-01-02 09:00'),
    ('PT-CD18', '電源線', 'Power cord', '1.8m', 'PCS', 'P', null, 42, 300, null, 'admin', '2025-01-02 09:00'),
    ('PT-CK13', '鑽夾頭', 'Drill chuck', '13mm B16', 'PCS', 'P', null, 260, 50, null, 'admin', '2025-01-02 09:00'),
    ('PT-CK16', '鑽夾頭', 'Drill chuck', '16mm B18', 'PCS', 'P', null, 330, 50, null, 'admin', '2025-01-02 09:00'),
    ('PT-VB01', '三角皮帶', 'V-belt', 'A-28', 'PCS', 'P', null, 55, 100, null, 'admin', '2025-01-02 09:00'),
    ('PT-PH50', '泵殼鑄件', 'Pump housing casting 50', 'FC200', 'PCS', 'P', null, 450, 40, null, 'admin', '2025-01-02 09:00'),
    ('PT-PH80', '泵殼鑄件', 'Pump housing casting 80', 'FC200', 'PCS', 'P', null, 620, 30, null, 'admin', '2025-01-02 09:00'),
    ('PT-IM50', '葉輪', 'Impeller 50', 'bronze', 'PCS', 'P', null, 280, 50, null, 'admin', '2025-01-02 09:00'),
    ('PT-IM80', '葉輪', 'Impeller 80', 'bronze', 'PCS', 'P', null, 390, 40, null, 'admin', '2025-01-02 09:00'),
    ('PT-MS16', '機械軸封', 'Mechanical seal', '16mm', 'PCS', 'P', null, 160, 80, null, 'admin', '2025-01-02 09:00'),
    ('PT-OR60', 'O型環', 'O-ring', '60x3 NBR', 'PCS', 'P', null, 3.5, 500, null, 'admin', '2025-01-02 09:00'),
    ('PT-GW150', '砂輪片', 'Grinding wheel', '150x20 A60', 'PCS', 'P', null, 95, 100, null, 'admin', '2025-01-02 09:00'),
    ('PT-TR01', '工具架', 'Tool rest', 'GR-150', 'PCS', 'P', null, 48, 60, null, 'admin', '2025-01-02 09:00'),
    ('PT-ES01', '護目鏡片', 'Eye shield', 'PC clear', 'PCS', 'P', null, 22, 100, null, 'admin', '2025-01-02 09:00'),
    ('PT-RF01', '橡膠腳墊', 'Rubber foot', '30mm', 'PCS', 'P', null, 2.5, 1000, null, 'admin', '2025-01-02 09:00'),
    ('PK-BX01', '包裝紙箱', 'Carton box', 'DR series', 'BOX', 'P', null, 35, 200, null, 'admin', '2025-01-02 09:00'),
    ('PK-BX02', '包裝紙箱', 'Carton box', 'PU series', 'BOX', 'P', null, 30, 200, null, 'admin', '2025-01-02 09:00'),
    ('PK-LB01', '產品標籤', 'Product label', '60x40', 'ROLL', 'P', null, 180, 20, null, 'admin', '2025-01-02 09:00'),
    ('PK-MN01', '使用說明書', 'Operating manual', 'A5 16p', 'PCS', 'P', null, 6, 500, null, 'admin', '2025-01-02 09:00');

-- Pictures: 32 by 32 pixels, 24-bit bitmaps made here.
create function pg_temp.demo_bitmap(r integer, g integer, b integer) returns bytea
    language sql as $$
    select decode('424d360c00000000000036000000280000002000000020000000010018000000000000'
                  || '0c0000130b0000130b00000000000000000000', 'hex')
        || (select string_agg(case when x < 2 or y < 2 or x > 29 or y > 29 then '\x303030'::bytea
                                   when abs(x - y) < 2 or abs(x + y - 31) < 2 then '\xf0f0f0'::bytea
                                   else set_byte(set_byte(set_byte('\x000000'::bytea,
                                            0, b * (32 + x) / 64), 1, g * (32 + y) / 64), 2, r) end,
                              ''::bytea order by y, x)
              from generate_series(0, 31) y, generate_series(0, 31) x)
$$;
insert into image (imageno, image) values
    ('FG-DR100', pg_temp.demo_bitmap(200, 60, 40)),
    ('FG-DR200', pg_temp.demo_bitmap(40, 90, 200)),
    ('FG-PU50', pg_temp.demo_bitmap(30, 160, 80)),
    ('FG-GR150', pg_temp.demo_bitmap(220, 170, 30));

insert into customer (cust_code, cust_name, cust_ename, contact, tel, fax, address, email,
                      credit_limit, pay_terms, remark) values
    ('C001', '大同機電股份有限公司', 'Tatung Mechatronics Co.', '王建國', '02-2591-3001', '02-2591-3009', '台北市中山區民權東路二段12號', 'sales@c001.example', 100000, '月結30天', null),
    ('C002', '永興五金行', 'Yung Hsing Hardware', '李文雄', '04-2225-6610', null, '台中市北區三民路三段88號', 'sales@c002.example', 200000, '月結60天', null),
    ('C003', '新光工具有限公司', 'Shin Kong Tools Ltd.', '張美玲', '07-331-2456', null, '高雄市苓雅區四維三路6號', 'sales@c003.example', 300000, '貨到付款', null),
    ('C004', '東元水電材料行', 'Tung Yuan Plumbing Supply', '陳志豪', '03-332-7788', '03-332-7789', '桃園市桃園區中正路1020號', 'sales@c004.example', 400000, '月結30天', null),
    ('C005', '金鼎機械貿易有限公司', 'Golden Tripod Machinery Trading', '林淑芬', '06-213-4567', null, '台南市中西區民生路一段55號', 'sales@c005.example', 500000, '月結60天', null),
    ('C006', '宏昌農機行', 'Hung Chang Farm Machinery', '黃俊傑', '05-534-2211', null, '雲林縣斗六市大學路一段30號', 'sales@c006.example', 100000, '貨到付款', null),
    ('C007', '立達工業用品社', 'Li Da Industrial Supplies', '吳佩珊', '037-35-6789', '037-35-6789', '苗栗縣苗栗市中正路610號', 'sales@c007.example', 200000, '月結30天', null),
    ('C008', '順發建材股份有限公司', 'Shun Fa Building Materials', '劉家豪', '02-2986-5432', null, '新北市三重區重新路四段77號', 'sales@c008.example', 300000, '月結60天', null),
    ('C009', '佳和機具有限公司', 'Chia Ho Equipment Ltd.', '蔡明哲', '049-222-3344', null, '南投縣南投市中興路98號', 'sales@c009.example', 400000, '貨到付款', null),
    ('C010', 'Pacific Tools Pte Ltd', 'Pacific Tools Pte Ltd', 'David Tan', '+65-6745-2211', '+65-6745-2219', 'Singapore, 21 Ubi Road 1', 'sales@c010.example', 500000, 'T/T 30 days', null),
    ('C011', 'Nordic Pump AB', 'Nordic Pump AB', 'Erik Lund', '+46-8-555-0101', null, 'Stockholm, Industrivagen 4', 'sales@c011.example', 100000, 'T/T 30 days', null),
    ('C012', '三益水電工程行', 'San Yi Electrical Works', '許文彬', '08-732-1188', null, '屏東縣屏東市自由路300號', 'sales@c012.example', 200000, '貨到付款', null),
    ('C013', '全勝五金百貨', 'Chuan Sheng Hardware Mart', '鄭雅婷', '03-856-4433', '03-856-4439', '花蓮縣花蓮市中山路245號', 'sales@c013.example', 300000, '月結30天', null),
    ('C014', '協力機電工程有限公司', 'Hsieh Li M&E Engineering', '謝宗翰', '02-2765-9900', null, '台北市松山區八德路四段100號', 'sales@c014.example', 400000, '月結60天', null),
    ('C015', '福泰農業資材行', 'Fu Tai Agri Supplies', '郭芳儀', '05-362-7001', null, '嘉義縣朴子市山通路58號', 'sales@c015.example', 500000, '貨到付款', null),
    ('C016', '昇陽精密工具股份有限公司', 'Sun Yang Precision Tools', '洪國榮', '04-2463-1212', '04-2463-1219', '台中市西屯區工業區三十路5號', 'sales@c016.example', 100000, '月結30天', null),
    ('C017', 'Saigon Hardware JSC', 'Saigon Hardware JSC', 'Nguyen Van An', '+84-28-3822-1000', null, 'Ho Chi Minh City, District 1', 'sales@c017.example', 200000, 'T/T 30 days', null),
    ('C018', '德興五金工具行', 'Te Hsing Hardware & Tools', '邱振宇', '038-33-2277', null, '宜蘭縣宜蘭市神農路二段40號', 'sales@c018.example', 300000, '貨到付款', null),
    ('C019', '萬通機械有限公司', 'Wan Tung Machinery Ltd.', '曾美惠', '03-578-6655', '03-578-6659', '新竹市東區光復路一段360號', 'sales@c019.example', 400000, '月結30天', null),
    ('C020', 'Manila Industrial Supply Inc.', 'Manila Industrial Supply Inc.', 'Jose Reyes', '+63-2-8812-3456', null, 'Makati City, Ayala Avenue', 'sales@c020.example', 500000, 'T/T 30 days', null),
    ('C021', '祥和水電行', 'Hsiang Ho Plumbing', '廖志明', '06-656-2020', null, '台南市新營區民治路12號', 'sales@c021.example', 100000, '貨到付款', null),
    ('C022', '聯合工具行', 'United Tools', '賴怡君', '04-2326-4545', '04-2326-4549', '台中市南屯區五權西路二段66號', 'sales@c022.example', 200000, '月結30天', null),
    ('C023', '振興機電行', 'Chen Hsing Electric', '周文傑', '07-622-8899', null, '高雄市岡山區岡山路150號', 'sales@c023.example', 300000, '月結60天', null),
    ('C024', '安泰工業股份有限公司', 'An Tai Industrial Co.', '徐秀英', '02-8221-6677', null, '新北市中和區中山路二段500號', 'sales@c024.example', 400000, '貨到付款', null);

insert into supplier (supp_code, supp_name, supp_ename, contact, tel, fax, address, email,
                      pay_terms, remark) values
    ('S001', '中鋼鋼品有限公司', 'CSC Steel Products', '陳慶輝', '07-801-2233', '07-801-2238', '高雄市小港區中鋼路1號', 'order@s001.example', '月結30天', null),
    ('S002', '華新銅線股份有限公司', 'Walsin Copper Wire', '林振宏', '02-2712-2102', null, '台北市松山區南京東路二段95號', 'order@s002.example', '月結60天', null),
    ('S003', '東培軸承有限公司', 'Tung Pei Bearings', '王雅惠', '03-322-5511', null, '桃園市龜山區工業一路88號', 'order@s003.example', '月結30天', null),
    ('S004', '晉禾螺絲工業社', 'Jin He Fasteners', '蔡坤霖', '07-622-5599', null, '高雄市岡山區本洲路21號', 'order@s004.example', '月結60天', null),
    ('S005', '源益鑄造廠', 'Yuan Yi Foundry', '黃清水', '04-2532-1188', '04-2532-1188', '台中市豐原區豐勢路一段320號', 'order@s005.example', '月結30天', null),
    ('S006', '大億電子零件行', 'Da Yi Electronic Parts', '吳明珠', '02-2366-8800', null, '台北市中正區八德路一段42號', 'order@s006.example', '月結60天', null),
    ('S007', '台灣電線電纜股份有限公司', 'Taiwan Wire & Cable', '李大偉', '03-477-1234', null, '桃園市楊梅區民族路五段500號', 'order@s007.example', '月結30天', null),
    ('S008', '建德夾頭工業有限公司', 'Chien Te Chuck Industry', '張世傑', '04-2359-7788', null, '台中市西屯區工業區二十路12號', 'order@s008.example', '月結60天', null),
    ('S009', '三星皮帶行', 'Samsung Belt Supply', '劉秀蘭', '06-261-4477', '06-261-4478', '台南市東區中華東路三段8號', 'order@s009.example', '月結30天', null),
    ('S010', '精密軸封有限公司', 'Precision Seals Ltd.', '鄭志強', '04-2407-3322', null, '台中市大里區仁化路100號', 'order@s010.example', '月結60天', null),
    ('S011', '和成橡膠工業', 'Ho Cheng Rubber Industry', '邱淑惠', '05-295-3366', null, '嘉義縣民雄鄉工業區二路8號', 'order@s011.example', '月結30天', null),
    ('S012', '金剛砂輪股份有限公司', 'King Kong Abrasives', '許家銘', '049-225-6611', null, '南投縣南投市南崗一路18號', 'order@s012.example', '月結60天', null),
    ('S013', '光明塑膠射出廠', 'Kuang Ming Plastics', '賴彥廷', '03-598-7766', '03-598-7768', '新竹縣湖口鄉光復北路50號', 'order@s013.example', '月結30天', null),
    ('S014', '正隆紙器股份有限公司', 'Cheng Loong Paper Box', '郭麗娟', '02-2225-1100', null, '新北市板橋區民生路一段1號', 'order@s014.example', '月結60天', null),
    ('S015', '彩虹印刷有限公司', 'Rainbow Printing Ltd.', '謝明宏', '04-2296-5544', null, '台中市南區復興路二段77號', 'order@s015.example', '月結30天', null),
    ('S016', '永光塗料股份有限公司', 'Everlight Coatings', '洪素卿', '03-480-3030', null, '桃園市平鎮區工業五路3號', 'order@s016.example', '月結60天', null),
    ('S017', 'Nippon Bearing Trading Co.', 'Nippon Bearing Trading Co.', 'Sato Hiroshi', '+81-6-6345-1122', '+81-6-6345-1128', 'Osaka, Nishi-ku 2-1', 'order@s017.example', 'T/T 30 days', null),
    ('S018', '協興電機材料行', 'Hsieh Hsing Motor Materials', '曾國華', '07-382-6655', null, '高雄市三民區九如一路400號', 'order@s018.example', '月結60天', null),
    ('S019', '合利五金批發', 'He Li Hardware Wholesale', '廖美雲', '06-222-9090', null, '台南市北區成功路200號', 'order@s019.example', '月結30天', null),
    ('S020', 'Kaiser Metall GmbH', 'Kaiser Metall GmbH', 'Jonas Weber', '+49-711-555-200', null, 'Stuttgart, Industriestrasse 12', 'order@s020.example', 'T/T 30 days', null),
    ('S021', '太平洋五金有限公司', 'Pacific Hardware Ltd.', '周俊宏', '02-2299-1717', '02-2299-1718', '新北市新莊區中正路600號', 'order@s021.example', '月結30天', null),
    ('S022', '信昌電容器股份有限公司', 'Hsin Chang Capacitors', '徐婉婷', '03-452-6677', null, '桃園市中壢區中華路一段808號', 'order@s022.example', '月結60天', null),
    ('S023', '永豐機械加工廠', 'Yung Feng Machining', '蕭志偉', '04-2687-1133', null, '台中市清水區中山路88號', 'order@s023.example', '月結30天', null),
    ('S024', '美達標籤貼紙行', 'Meida Labels', '何佩君', '02-2958-2266', null, '新北市板橋區文化路二段300號', 'order@s024.example', '月結60天', null);

insert into loca (loca_code, loca_name, address, keeper, initflag, initdate) values
    ('W01', '成品倉', '本廠一號倉庫', 'amy', 'N', null),
    ('W02', '原料倉', '本廠二號倉庫', 'amy', 'N', null),
    ('W03', '半成品倉', '本廠三號倉庫', 'amy', 'N', null),
    ('W04', '外包倉', '彰化縣和美鎮彰美路五段16號', 'ben', 'N', null);

create temporary table demo_bom (like bom including defaults);
insert into demo_bom (cprn_code, bom_name, version, bom_date, status, opdate, fpdate, operator) values
    ('FG-DR100', '台式鑽床物料清單', 'A1', '2025-01-05 10:00', 'FP', '2025-01-06', '2025-01-07', 'admin'),
    ('FG-DR200', '台式鑽床物料清單', 'A2', '2025-01-05 10:00', 'FP', '2025-01-06', '2025-01-07', 'admin'),
    ('FG-PU50', '離心泵物料清單', 'A1', '2025-01-05 10:00', 'OP', '2025-01-06', null, 'admin'),
    ('FG-PU80', '離心泵物料清單', 'A2', '2025-01-05 10:00', 'FP', '2025-01-06', '2025-01-07', 'admin'),
    ('FG-GR150', '砂輪機物料清單', 'A1', '2025-01-05 10:00', 'NA', null, null, 'admin'),
    ('SA-MOT05', '馬達組件物料清單', 'A2', '2025-01-05 10:00', 'FP', '2025-01-06', '2025-01-07', 'admin'),
    ('SA-MOT10', '馬達組件物料清單', 'A1', '2025-01-05 10:00', 'FP', '2025-01-06', '2025-01-07', 'admin'),
    ('SA-HEAD', '鑽頭座組件物料清單', 'A2', '2025-01-05 10:00', 'OP', '2025-01-06', null, 'admin'),
    ('SA-BASE', '底座組件物料清單', 'A1', '2025-01-05 10:00', 'FP', '2025-01-06', '2025-01-07', 'admin'),
    ('SA-IMP50', '葉輪組件物料清單', 'A2', '2025-01-05 10:00', 'FP', '2025-01-06', '2025-01-07', 'admin'),
    ('SA-IMP80', '葉輪組件物料清單', 'A1', '2025-01-05 10:00', 'NA', null, null, 'admin');
insert into bom select (jsonb_populate_record(null::bom, to_jsonb(d) || '{"status": "NA"}')).* from demo_bom d;

insert into bomline (cprn_code, line_no, item_code, qty, scrap) values
    ('FG-DR100', 1, 'SA-MOT05', 1, 0),
    ('FG-DR100', 2, 'SA-HEAD', 1, 0),
    ('FG-DR100', 3, 'SA-BASE', 1, 0),
    ('FG-DR100', 4, 'PT-CK13', 1, 0),
    ('FG-DR100', 5, 'PT-VB01', 1, 0),
    ('FG-DR100', 6, 'PT-SW01', 1, 0),
    ('FG-DR100', 7, 'PT-CD18', 1, 0),
    ('FG-DR100', 8, 'PT-BT0620', 8, 0),
    ('FG-DR100', 9, 'PK-BX01', 1, 0),
    ('FG-DR100', 10, 'PK-MN01', 1, 0),
    ('FG-DR200', 1, 'SA-MOT10', 1, 0),
    ('FG-DR200', 2, 'SA-HEAD', 1, 0),
    ('FG-DR200', 3, 'SA-BASE', 1, 0),
    ('FG-DR200', 4, 'PT-CK16', 1, 0),
    ('FG-DR200', 5, 'PT-VB01', 1, 0),
    ('FG-DR200', 6, 'PT-SW01', 1, 0),
    ('FG-DR200', 7, 'PT-CD18', 1, 0),
    ('FG-DR200', 8, 'PT-BT0825', 8, 0),
    ('FG-DR200', 9, 'PK-BX01', 1, 0),
    ('FG-DR200', 10, 'PK-MN01', 1, 0),
    ('FG-PU50', 1, 'SA-MOT05', 1, 0),
    ('FG-PU50', 2, 'SA-IMP50', 1, 0),
    ('FG-PU50', 3, 'PT-PH50', 1, 0),
    ('FG-PU50', 4, 'PT-OR60', 2, 0),
    ('FG-PU50', 5, 'PT-BT0825', 6, 0),
    ('FG-PU50', 6, 'PT-RF01', 4, 0),
    ('FG-PU50', 7, 'PK-BX02', 1, 0),
    ('FG-PU50', 8, 'PK-MN01', 1, 0),
    ('FG-PU80', 1, 'SA-MOT10', 1, 0),
    ('FG-PU80', 2, 'SA-IMP80', 1, 0),
    ('FG-PU80', 3, 'PT-PH80', 1, 0),
    ('FG-PU80', 4, 'PT-OR60', 2, 0),
    ('FG-PU80', 5, 'PT-BT0825', 8, 0),
    ('FG-PU80', 6, 'PT-RF01', 4, 0),
    ('FG-PU80', 7, 'PK-BX02', 1, 0),
    ('FG-PU80', 8, 'PK-MN01', 1, 0),
    ('FG-GR150', 1, 'SA-MOT05', 1, 0),
    ('FG-GR150', 2, 'PT-GW150', 2, 0),
    ('FG-GR150', 3, 'PT-TR01', 2, 0),
    ('FG-GR150', 4, 'PT-ES01', 2, 0),
    ('FG-GR150', 5, 'PT-SW01', 1, 0),
    ('FG-GR150', 6, 'PT-CD18', 1, 0),
    ('FG-GR150', 7, 'PT-RF01', 4, 0),
    ('FG-GR150', 8, 'PK-BX01', 1, 0),
    ('SA-MOT05', 1, 'RM-CU10', 0.8, 2),
    ('SA-MOT05', 2, 'PT-SH05', 1, 0),
    ('SA-MOT05', 3, 'PT-HS05', 1, 0),
    ('SA-MOT05', 4, 'PT-BR6201', 2, 0),
    ('SA-MOT05', 5, 'PT-CP20', 1, 0),
    ('SA-MOT05', 6, 'PT-FC05', 1, 0),
    ('SA-MOT05', 7, 'RM-PT01', 0.05, 2),
    ('SA-MOT10', 1, 'RM-CU10', 1.4, 2),
    ('SA-MOT10', 2, 'PT-SH10', 1, 0),
    ('SA-MOT10', 3, 'PT-HS10', 1, 0),
    ('SA-MOT10', 4, 'PT-BR6203', 2, 0),
    ('SA-MOT10', 5, 'PT-CP20', 1, 0),
    ('SA-MOT10', 6, 'PT-FC05', 1, 0),
    ('SA-MOT10', 7, 'RM-PT01', 0.08, 2),
    ('SA-HEAD', 1, 'RM-RB20', 0.4, 2),
    ('SA-HEAD', 2, 'PT-BR6205', 2, 0),
    ('SA-HEAD', 3, 'PT-BT0620', 4, 0),
    ('SA-HEAD', 4, 'PT-NT06', 4, 0),
    ('SA-BASE', 1, 'RM-ST03', 6.5, 2),
    ('SA-BASE', 2, 'PT-BT0825', 4, 0),
    ('SA-BASE', 3, 'PT-NT08', 4, 0),
    ('SA-BASE', 4, 'PT-WS08', 8, 0),
    ('SA-BASE', 5, 'RM-PT01', 0.1, 2),
    ('SA-IMP50', 1, 'PT-IM50', 1, 0),
    ('SA-IMP50', 2, 'PT-MS16', 1, 0),
    ('SA-IMP50', 3, 'PT-NT08', 1, 0),
    ('SA-IMP80', 1, 'PT-IM80', 1, 0),
    ('SA-IMP80', 2, 'PT-MS16', 1, 0),
    ('SA-IMP80', 3, 'PT-NT08', 1, 0);

create temporary table demo_po (like po including defaults);
insert into demo_po (po_no, po_date, supp_code, loca_code, deli_date, pay_terms, remark,
                status, opdate, fpdate, operator) values
    ('PO2025001', '2025-01-05 10:00', 'S001', 'W02', '2025-02-10', '月結30天', null, 'FP', '2025-01-06', '2025-01-06', 'admin'),
    ('PO2025002', '2025-01-09 10:03', 'S006', 'W02', '2025-02-10', '月結30天', null, 'FP', '2025-01-10', '2025-01-10', 'amy'),
    ('PO2025003', '2025-02-07 10:06', 'S011', 'W02', '2025-03-10', '月結30天', null, 'FP', '2025-02-08', '2025-02-08', 'amy'),
    ('PO2025004', '2025-02-11 10:09', 'S016', 'W02', '2025-03-10', '月結30天', null, 'OP', '2025-02-12', null, 'admin'),
    ('PO2025005', '2025-03-09 10:12', 'S021', 'W02', '2025-04-10', '月結30天', null, 'OP', '2025-03-10', null, 'amy'),
    ('PO2025006', '2025-03-13 10:15', 'S002', 'W02', '2025-04-10', '月結30天', null, 'OP', '2025-03-14', null, 'amy'),
    ('PO2025007', '2025-04-11 10:18', 'S007', 'W02', '2025-05-10', '月結30天', null, 'NA', null, null, 'admin'),
    ('PO2025008', '2025-04-15 10:21', 'S012', 'W02', '2025-05-10', '月結30天', null, 'NA', null, null, 'amy'),
    ('PO2025009', '2025-05-13 10:24', 'S017', 'W02', '2025-06-10', '月結30天', null, 'NA', null, null, 'amy'),
    ('PO2025010', '2025-05-17 10:27', 'S022', 'W02', '2025-06-10', '月結30天', null, 'NA', null, null, 'admin');
insert into po select (jsonb_populate_record(null::po, to_jsonb(d) || '{"status": "NA"}')).* from demo_po d;

insert into poline (po_no, line_no, item_code, qty, price, deli_date, remark) values
    ('PO2025001', 1, 'PT-CK13', 40, 260, '2025-02-10', null),
    ('PO2025001', 2, 'PT-NT06', 50, 0.4, '2025-02-10', null),
    ('PO2025002', 1, 'PT-BR6201', 200, 32, '2025-02-10', null),
    ('PO2025002', 2, 'PK-BX02', 500, 30, '2025-02-10', null),
    ('PO2025002', 3, 'PT-BR6205', 5, 58, '2025-02-10', null),
    ('PO2025003', 1, 'PT-RF01', 300, 2.5, '2025-03-10', null),
    ('PO2025003', 2, 'PT-SH10', 40, 150, '2025-03-10', null),
    ('PO2025003', 3, 'RM-RB20', 5, 85, '2025-03-10', null),
    ('PO2025003', 4, 'PT-BR6203', 100, 41, '2025-03-10', null),
    ('PO2025004', 1, 'PT-BR6203', 300, 41, '2025-03-10', null),
    ('PO2025004', 2, 'PK-LB01', 5, 180, '2025-03-10', null),
    ('PO2025005', 1, 'PK-MN01', 500, 6, '2025-04-10', null),
    ('PO2025005', 2, 'PT-BT0620', 50, 1.2, '2025-04-10', null),
    ('PO2025005', 3, 'PT-HS05', 40, 310, '2025-04-10', null),
    ('PO2025006', 1, 'RM-PT01', 10, 260, '2025-04-10', null),
    ('PO2025006', 2, 'PT-HS05', 20, 310, '2025-04-10', null),
    ('PO2025006', 3, 'RM-RB20', 40, 85, '2025-04-10', null),
    ('PO2025006', 4, 'PK-LB01', 10, 180, '2025-04-10', null),
    ('PO2025007', 1, 'PK-BX02', 500, 30, '2025-05-10', null),
    ('PO2025007', 2, 'PT-BT0620', 200, 1.2, '2025-05-10', null),
    ('PO2025008', 1, 'PK-LB01', 10, 180, '2025-05-10', null),
    ('PO2025008', 2, 'PT-WS08', 200, 0.2, '2025-05-10', null),
    ('PO2025008', 3, 'PT-BR6205', 5, 58, '2025-05-10', null),
    ('PO2025009', 1, 'PK-LB01', 10, 180, '2025-06-10', null),
    ('PO2025009', 2, 'PT-BR6201', 300, 32, '2025-06-10', null),
    ('PO2025009', 3, 'PK-MN01', 500, 6, '2025-06-10', null),
    ('PO2025009', 4, 'RM-PT01', 40, 260, '2025-06-10', null),
    ('PO2025010', 1, 'PT-CK13', 40, 260, '2025-06-10', null),
    ('PO2025010', 2, 'PT-GW150', 20, 95, '2025-06-10', null);

create temporary table demo_grn (like grn including defaults);
insert into demo_grn (grn_no, grn_date, supp_code, loca_code, po_no, invoice_no, remark,
                 status, opdate, fpdate, operator) values
    ('GR2025001', '2025-02-12 14:00', 'S001', 'W02', 'PO2025001', 'INV-31000', null, 'FP', '2025-02-16', '2025-02-16', 'amy'),
    ('GR2025002', '2025-02-13 14:00', 'S006', 'W02', 'PO2025002', 'INV-31017', null, 'FP', '2025-02-16', '2025-02-16', 'amy'),
    ('GR2025003', '2025-03-14 14:00', 'S011', 'W02', 'PO2025003', 'INV-31034', null, 'OP', '2025-03-16', null, 'amy'),
    ('GR2025004', '2025-03-15 14:00', 'S016', 'W02', 'PO2025004', 'INV-31051', null, 'OP', '2025-03-16', null, 'amy'),
    ('GR2025005', '2025-04-16 14:00', 'S021', 'W02', 'PO2025005', 'INV-31068', null, 'NA', null, null, 'amy'),
    ('GR2025006', '2025-04-17 14:00', 'S002', 'W02', 'PO2025006', 'INV-31085', null, 'NA', null, null, 'amy');
insert into grn select (jsonb_populate_record(null::grn, to_jsonb(d) || '{"status": "NA"}')).* from demo_grn d;

insert into grnline (grn_no, line_no, item_code, qty, price, po_no, po_line, remark) values
    ('GR2025001', 1, 'PT-CK13', 40, 260, 'PO2025001', 1, null),
    ('GR2025001', 2, 'PT-NT06', 50, 0.4, 'PO2025001', 2, null),
    ('GR2025002', 1, 'PT-BR6201', 120, 32, 'PO2025002', 1, null),
    ('GR2025002', 2, 'PK-BX02', 300, 30, 'PO2025002', 2, null),
    ('GR2025002', 3, 'PT-BR6205', 3, 58, 'PO2025002', 3, null),
    ('GR2025003', 1, 'PT-RF01', 300, 2.5, 'PO2025003', 1, null),
    ('GR2025003', 2, 'PT-SH10', 40, 150, 'PO2025003', 2, null),
    ('GR2025003', 3, 'RM-RB20', 5, 85, 'PO2025003', 3, null),
    ('GR2025003', 4, 'PT-BR6203', 100, 41, 'PO2025003', 4, null),
    ('GR2025004', 1, 'PT-BR6203', 180, 41, 'PO2025004', 1, null),
    ('GR2025004', 2, 'PK-LB01', 3, 180, 'PO2025004', 2, null),
    ('GR2025005', 1, 'PK-MN01', 500, 6, 'PO2025005', 1, null),
    ('GR2025005', 2, 'PT-BT0620', 50, 1.2, 'PO2025005', 2, null),
    ('GR2025005', 3, 'PT-HS05', 40, 310, 'PO2025005', 3, null),
    ('GR2025006', 1, 'RM-PT01', 6, 260, 'PO2025006', 1, null),
    ('GR2025006', 2, 'PT-HS05', 12, 310, 'PO2025006', 2, null),
    ('GR2025006', 3, 'RM-RB20', 24, 85, 'PO2025006', 3, null),
    ('GR2025006', 4, 'PK-LB01', 6, 180, 'PO2025006', 4, null);

create temporary table demo_so (like so including defaults);
insert into demo_so (so_no, so_date, cust_code, cust_po, loca_code, deli_date, sales_man,
                pay_terms, remark, status, opdate, fpdate, operator) values
    ('SO2025001', '2025-02-03 11:00', 'C001', 'PO-C001-88', 'W01', '2025-03-05', 'ben', '月結60天', null, 'FP', '2025-02-04', '2025-02-04', 'ben'),
    ('SO2025002', '2025-02-08 11:04', 'C004', 'PO-C004-89', 'W01', '2025-03-05', 'ben', '月結60天', null, 'FP', '2025-02-09', '2025-02-09', 'ben'),
    ('SO2025003', '2025-03-05 11:08', 'C007', 'PO-C007-90', 'W01', '2025-04-05', 'ben', '月結60天', null, 'OP', '2025-03-06', null, 'ben'),
    ('SO2025004', '2025-03-10 11:12', 'C010', 'PO-C010-91', 'W01', '2025-04-05', 'ben', '月結60天', null, 'OP', '2025-03-11', null, 'ben'),
    ('SO2025005', '2025-04-07 11:16', 'C013', 'PO-C013-92', 'W01', '2025-05-05', 'ben', '月結60天', null, 'OP', '2025-04-08', null, 'ben'),
    ('SO2025006', '2025-04-12 11:20', 'C016', 'PO-C016-93', 'W01', '2025-05-05', 'ben', '月結60天', null, 'NA', null, null, 'ben'),
    ('SO2025007', '2025-05-09 11:24', 'C019', 'PO-C019-94', 'W01', '2025-06-05', 'ben', '月結60天', null, 'NA', null, null, 'ben'),
    ('SO2025008', '2025-05-14 11:28', 'C022', 'PO-C022-95', 'W01', '2025-06-05', 'ben', '月結60天', null, 'NA', null, null, 'ben');
insert into so select (jsonb_populate_record(null::so, to_jsonb(d) || '{"status": "NA"}')).* from demo_so d;

insert into soline (so_no, line_no, item_code, qty, price, discount, deli_date, remark) values
    ('SO2025001', 1, 'FG-PU50', 5, 6200, 0, '2025-03-05', null),
    ('SO2025002', 1, 'FG-DR200', 2, 11800, 0, '2025-03-05', null),
    ('SO2025002', 2, 'FG-GR150', 10, 4300, 0, '2025-03-05', null),
    ('SO2025003', 1, 'FG-GR150', 20, 4300, 5, '2025-04-05', null),
    ('SO2025003', 2, 'FG-PU80', 10, 9400, 5, '2025-04-05', null),
    ('SO2025003', 3, 'FG-DR200', 2, 11800, 5, '2025-04-05', null),
    ('SO2025004', 1, 'FG-DR100', 20, 8600, 10, '2025-04-05', null),
    ('SO2025005', 1, 'FG-DR200', 5, 11800, 0, '2025-05-05', null),
    ('SO2025005', 2, 'FG-PU50', 20, 6200, 0, '2025-05-05', null),
    ('SO2025006', 1, 'FG-PU80', 2, 9400, 0, '2025-05-05', null),
    ('SO2025006', 2, 'FG-DR100', 10, 8600, 0, '2025-05-05', null),
    ('SO2025006', 3, 'FG-PU50', 10, 6200, 0, '2025-05-05', null),
    ('SO2025007', 1, 'FG-PU50', 20, 6200, 5, '2025-06-05', null),
    ('SO2025008', 1, 'FG-GR150', 2, 4300, 10, '2025-06-05', null),
    ('SO2025008', 2, 'FG-PU80', 2, 9400, 10, '2025-06-05', null);

insert into sodeli (so_no, line_no, deli_date, item_code, qty, address, remark) values
    ('SO2025001', 1, '2025-03-05', 'FG-PU50', 2, null, '第一批'),
    ('SO2025001', 2, '2025-03-20', 'FG-PU50', 3, null, '第二批'),
    ('SO2025003', 1, '2025-04-05', 'FG-GR150', 10, null, '第一批'),
    ('SO2025003', 2, '2025-04-20', 'FG-GR150', 10, null, '第二批'),
    ('SO2025003', 3, '2025-04-05', 'FG-PU80', 5, null, '第一批'),
    ('SO2025003', 4, '2025-04-20', 'FG-PU80', 5, null, '第二批'),
    ('SO2025003', 5, '2025-04-05', 'FG-DR200', 1, null, '第一批'),
    ('SO2025003', 6, '2025-04-20', 'FG-DR200', 1, null, '第二批'),
    ('SO2025005', 1, '2025-05-05', 'FG-DR200', 2, null, '第一批'),
    ('SO2025005', 2, '2025-05-20', 'FG-DR200', 3, null, '第二批'),
    ('SO2025005', 3, '2025-05-05', 'FG-PU50', 10, null, '第一批'),
    ('SO2025005', 4, '2025-05-20', 'FG-PU50', 10, null, '第二批'),
    ('SO2025007', 1, '2025-06-05', 'FG-PU50', 10, null, '第一批'),
    ('SO2025007', 2, '2025-06-20', 'FG-PU50', 10, null, '第二批');

insert into socharge (so_no, charge_code, charge_name, amount, remark) values
    ('SO2025001', 'FRT', '運費', 800, null),
    ('SO2025001', 'PKG', '特殊包裝費', 600, '木箱包裝'),
    ('SO2025002', 'FRT', '運費', 1200, null),
    ('SO2025004', 'FRT', '運費', 800, null),
    ('SO2025004', 'INS', '保險費', 1500, null),
    ('SO2025005', 'FRT', '運費', 1200, null),
    ('SO2025005', 'PKG', '特殊包裝費', 600, '木箱包裝'),
    ('SO2025007', 'FRT', '運費', 800, null),
    ('SO2025008', 'FRT', '運費', 1200, null);

create temporary table demo_inistock (like inistock including defaults);
insert into demo_inistock (ini_no, ini_date, loca_code, remark, initflag, status, opdate, fpdate, operator) values
    ('IS2025001', '2025-01-03 08:30', 'W01', '成品期初庫存', 'N', 'FP', '2025-01-03', '2025-01-03', 'amy'),
    ('IS2025002', '2025-01-03 08:40', 'W02', '原料期初庫存', 'N', 'FP', '2025-01-03', '2025-01-03', 'amy'),
    ('IS2025003', '2025-01-03 08:50', 'W02', '零件期初庫存', 'N', 'FP', '2025-01-03', '2025-01-03', 'amy'),
    ('IS2025004', '2025-01-03 09:00', 'W03', '半成品期初庫存', 'N', 'FP', '2025-01-03', '2025-01-03', 'amy'),
    ('IS2025005', '2025-03-01 09:00', 'W04', '外包倉期初庫存', 'N', 'OP', '2025-03-01', null, 'amy'),
    ('IS2025006', '2025-03-02 09:00', 'W04', '外包倉補登', 'N', 'NA', null, null, 'amy');
insert into inistock select (jsonb_populate_record(null::inistock, to_jsonb(d) || '{"status": "NA"}')).* from demo_inistock d;

insert into inistockline (ini_no, line_no, item_code, qty, price, remark) values
    ('IS2025001', 1, 'FG-DR100', 10, 0, null),
    ('IS2025001', 2, 'FG-DR200', 10, 0, null),
    ('IS2025001', 3, 'FG-PU50', 15, 0, null),
    ('IS2025001', 4, 'FG-PU80', 15, 0, null),
    ('IS2025001', 5, 'FG-GR150', 6, 0, null),
    ('IS2025002', 1, 'RM-CU10', 150, 420, null),
    ('IS2025002', 2, 'RM-ST03', 800, 38, null),
    ('IS2025002', 3, 'RM-RB20', 800, 85, null),
    ('IS2025002', 4, 'RM-PT01', 400, 260, null),
    ('IS2025003', 1, 'PT-BR6201', 600, 32, null),
    ('IS2025003', 2, 'PT-BR6203', 300, 41, null),
    ('IS2025003', 3, 'PT-BR6205', 600, 58, null),
    ('IS2025003', 4, 'PT-BT0620', 300, 1.2, null),
    ('IS2025003', 5, 'PT-BT0825', 40, 1.9, null),
    ('IS2025003', 6, 'PT-NT06', 600, 0.4, null),
    ('IS2025003', 7, 'PT-NT08', 300, 0.6, null),
    ('IS2025003', 8, 'PT-WS08', 100, 0.2, null),
    ('IS2025003', 9, 'PT-SH05', 40, 120, null),
    ('IS2025003', 10, 'PT-SH10', 600, 150, null),
    ('IS2025003', 11, 'PT-HS05', 40, 310, null),
    ('IS2025003', 12, 'PT-HS10', 100, 380, null),
    ('IS2025003', 13, 'PT-CP20', 300, 45, null),
    ('IS2025003', 14, 'PT-FC05', 100, 28, null),
    ('IS2025003', 15, 'PT-SW01', 100, 36, null),
    ('IS2025003', 16, 'PT-CD18', 600, 42, null),
    ('IS2025003', 17, 'PT-CK13', 600, 260, null),
    ('IS2025003', 18, 'PT-CK16', 600, 330, null),
    ('IS2025003', 19, 'PT-VB01', 40, 55, null),
    ('IS2025003', 20, 'PT-PH50', 100, 450, null),
    ('IS2025003', 21, 'PT-PH80', 600, 620, null),
    ('IS2025003', 22, 'PT-IM50', 600, 280, null),
    ('IS2025003', 23, 'PT-IM80', 300, 390, null),
    ('IS2025003', 24, 'PT-MS16', 100, 160, null),
    ('IS2025003', 25, 'PT-OR60', 600, 3.5, null),
    ('IS2025003', 26, 'PT-GW150', 300, 95, null),
    ('IS2025003', 27, 'PT-TR01', 600, 48, null),
    ('IS2025003', 28, 'PT-ES01', 300, 22, null),
    ('IS2025003', 29, 'PT-RF01', 600, 2.5, null),
    ('IS2025003', 30, 'PK-BX01', 100, 35, null),
    ('IS2025003', 31, 'PK-BX02', 100, 30, null),
    ('IS2025003', 32, 'PK-LB01', 40, 180, null),
    ('IS2025003', 33, 'PK-MN01', 100, 6, null),
    ('IS2025004', 1, 'SA-MOT05', 4, 0, null),
    ('IS2025004', 2, 'SA-MOT10', 4, 0, null),
    ('IS2025004', 3, 'SA-HEAD', 12, 0, null),
    ('IS2025004', 4, 'SA-BASE', 4, 0, null),
    ('IS2025004', 5, 'SA-IMP50', 4, 0, null),
    ('IS2025004', 6, 'SA-IMP80', 8, 0, null),
    ('IS2025005', 1, 'PT-HS05', 20, 310, null),
    ('IS2025005', 2, 'PT-HS10', 30, 380, null),
    ('IS2025005', 3, 'PT-PH50', 30, 450, null),
    ('IS2025005', 4, 'PT-PH80', 20, 620, null),
    ('IS2025006', 1, 'PT-IM50', 25, 280, null),
    ('IS2025006', 2, 'PT-IM80', 25, 390, null);

-- documents are entered open; those approved or audited are then set to their status,
-- as the status actions do
update bom h set status = d.status from demo_bom d where d.cprn_code = h.cprn_code and d.status <> 'NA';
update po h set status = d.status from demo_po d where d.po_no = h.po_no and d.status <> 'NA';
update grn h set status = d.status from demo_grn d where d.grn_no = h.grn_no and d.status <> 'NA';
update so h set status = d.status from demo_so d where d.so_no = h.so_no and d.status <> 'NA';
update inistock h set status = d.status from demo_inistock d where d.ini_no = h.ini_no and d.status <> 'NA';
drop table demo_bom;
drop table demo_po;
drop table demo_grn;
drop table demo_so;
drop table demo_inistock;

-- W01 to W03 have taken their opening stock in (as iniistock does; the stock
-- ledger, 120_stock_ledger_demo.sql, moves it)
update inistock set initflag = 'Y' where loca_code in ('W01', 'W02', 'W03');
update loca set initflag = 'Y', initdate = '2025-01-03' where loca_code in ('W01', 'W02', 'W03');

