// The demo data: enough rows for the windows, documents in every state, and consistent with
// the rules the procedures enforce.

#include "pgsession.h"
#include "testdatabase.h"

#include <gtest/gtest.h>

namespace {

using V = PgSession::Value;

TEST(DatabaseDemo, DozensOfItemsAndPartners)
{
    support::TestDatabase db;
    PgSession pg(db.conninfo());
    for (const char* table : {"item", "customer", "supplier"}) {
        SCOPED_TRACE(table);
        EXPECT_GE(std::stoi(*pg.value(std::string("select count(*) from ") + table)), 24);
    }
    EXPECT_GE(std::stoi(*pg.value("select count(*) from loca")), 3);
    EXPECT_GE(std::stoi(*pg.value("select count(*) from bom")), 5);
    // pictures: every picture number of an item finds its bitmap
    EXPECT_GE(std::stoi(*pg.value("select count(*) from item i join image m on m.imageno = i.imageno")), 3);
    EXPECT_EQ(pg.value("select count(*) from item i where i.imageno is not null "
                       "and not exists (select 1 from image m where m.imageno = i.imageno)"),
              V("0"));
    EXPECT_EQ(pg.value("select substr(encode(image, 'escape'), 1, 2) from image limit 1"), V("BM"));
}

TEST(DatabaseDemo, DocumentsInEveryStateWithLines)
{
    support::TestDatabase db;
    PgSession pg(db.conninfo());
    struct Doc {
        const char* header;
        const char* lines;
        const char* key;
    } const docs[] = {
        {"po", "poline", "po_no"},
        {"grn", "grnline", "grn_no"},
        {"so", "soline", "so_no"},
        {"inistock", "inistockline", "ini_no"},
        {"bom", "bomline", "cprn_code"},
    };
    for (const Doc& d : docs) {
        SCOPED_TRACE(d.header);
        const std::string h = d.header;
        EXPECT_EQ(pg.value("select string_agg(distinct status, ',' order by status) from " + h), V("FP,NA,OP"));
        // every document has lines
        EXPECT_EQ(pg.value("select count(*) from " + h + " h where not exists (select 1 from " + d.lines
                           + " l where l." + d.key + " = h." + d.key + ")"),
                  V("0"));
        // approval and audit dates follow the state
        EXPECT_EQ(pg.value("select count(*) from " + h + " where (status = 'NA') <> (opdate is null) "
                           "or (status = 'FP') <> (fpdate is not null)"),
                  V("0"));
    }
    // the sales orders use their two further line lists
    EXPECT_GE(std::stoi(*pg.value("select count(distinct so_no) from sodeli")), 2);
    EXPECT_GE(std::stoi(*pg.value("select count(distinct so_no) from socharge")), 2);
    // nothing is closed yet, so every window can change its documents
    EXPECT_EQ(pg.value("select count(*) from mondendline"), V("0"));
}

TEST(DatabaseDemo, StockIsTheOpeningStockAndTheApprovedReceiptsAndEveryWindowReadsIt)
{
    support::TestDatabase db;
    PgSession pg(db.conninfo());
    EXPECT_EQ(pg.value("select string_agg(loca_code || '=' || initflag, ',' order by loca_code) from loca"),
              V("W01=Y,W02=Y,W03=Y,W04=N"));
    const std::string differences =
        "select count(*) from (select item_code, loca_code, sum(qty) as qty from ("
        "  select d.item_code, h.loca_code, d.qty from inistock h join inistockline d on d.ini_no = h.ini_no "
        "   where h.initflag = 'Y' "
        "  union all "
        "  select d.item_code, h.loca_code, d.qty from grn h join grnline d on d.grn_no = h.grn_no "
        "   where h.status in ('OP', 'FP')) m group by 1, 2) o "
        "  full join stock s on s.item_code = o.item_code and s.loca_code = o.loca_code "
        "where o.qty is distinct from s.qty";
    EXPECT_EQ(pg.value(differences), V("0"));
    // the stock inquiry and the movements report agree, item by item
    EXPECT_EQ(pg.value("select count(*) from (select item_code, sum(qty) as qty from stock group by 1) s "
                       "where s.qty <> (select m.balance from stock_movements(s.item_code, '2025-01-01', '2099-12-31') "
                       "                with ordinality m order by m.ordinality desc limit 1)"),
              V("0"));
    for (const char* item : {"PT-BR6201", "FG-PU50"}) {
        SCOPED_TRACE(item);
        const V total = pg.value("select sum(qty)::integer from stock where item_code = $1", {item});
        ASSERT_TRUE(total);
        EXPECT_EQ(pg.value("select balance::integer from stock_movements($1, '2025-01-01', '2099-12-31') "
                           "with ordinality m order by m.ordinality desc limit 1",
                           {item}),
                  total);
    }
    // the warehouse still open can be initialised from the dialog, the others cannot
    EXPECT_EQ(pg.value("select iniistock($1)", {"W01"}), V("-1"));
    EXPECT_EQ(pg.value("select iniistock($1)", {"W04"}), V("1"));
    EXPECT_EQ(pg.value(differences), V("0"));
}

} // namespace
