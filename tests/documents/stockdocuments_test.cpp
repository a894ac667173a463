// The documents that move stock, as the clerks enter them: a delivery note takes the open lines of
// the sales order its header names, a goods receipt those of its purchase order, a production
// completion the components of its product; approved, each moves its goods, and what it moved
// is no longer open.

#include "documentfixture.h"

#include "statusactions.h"

#include "tdatasource.h"

namespace {

using documents_test::DocumentFixture;

class StockDocuments : public DocumentFixture {
protected:
    std::string lines(const char* table, const char* key, const std::string& doc) const
    {
        return scalar(std::string("select coalesce(string_agg(trim(item_code) || ':' || qty::float8, ',' order by line_no), '') from ")
                      + table + " where " + key + " = '" + doc + "'");
    }
    std::string shown(Tf_moduleinsert* window, const char* extra) const
    {
        QStringList out;
        for (window->Q_d->first(); !window->Q_d->eof(); window->Q_d->next())
            out << window->Q_d->fieldByName(QStringLiteral("item_code"))->asString().trimmed() + QLatin1Char(':')
                       + QString::number(window->Q_d->fieldByName(QStringLiteral("qty"))->asFloat()) + QLatin1Char(':')
                       + window->Q_d->fieldByName(QString::fromLatin1(extra))->asString().trimmed();
        return out.join(QLatin1Char(',')).toStdString();
    }
    void approve(Tf_moduleinsert* window)
    {
        TOpaction action;
        action.setDataSource(window->Ds_d);
        action.update();
        ASSERT_TRUE(action.isEnabled());
        action.execute();
    }
};

// ben ships an order in two notes: the first takes all of its open lines and ships less of one;
// approved, the second takes only what is still open, and an order shipped whole is closed
TEST_F(StockDocuments, ADeliveryNoteTakesTheOpenLinesOfItsOrder)
{
    login("ben");
    Tf_moduleinsert* window = openDocument("fDeliveryNotes", nullptr, "insert");
    ASSERT_NE(window, nullptr);
    set(*window->q_m, "dn_no", QStringLiteral("DN-T1"));
    set(*window->q_m, "cust_code", QStringLiteral("C013"));
    set(*window->q_m, "so_no", QStringLiteral("SO2025005"));
    ASSERT_TRUE(window->EnterLines());
    EXPECT_EQ(shown(window, "item_name"), "FG-DR200:5:台式鑽床,FG-PU50:20:離心泵");
    window->Q_d->last();
    EXPECT_EQ(window->Q_d->fieldByName(QStringLiteral("so_line"))->asInteger(), 2);
    EXPECT_EQ(window->Q_d->fieldByName(QStringLiteral("dn_no"))->asString().trimmed(), QStringLiteral("DN-T1"));
    set(*window->Q_d, "qty", QStringLiteral("8"));
    // going to the lines again takes nothing twice
    EXPECT_FALSE(window->FillLinesFromHeader());
    window->ebpostClick();
    ASSERT_TRUE(window->LastWriteSucceeded()) << prompts.lastText().toStdString();
    EXPECT_EQ(lines("dnline", "dn_no", "DN-T1"), "FG-DR200:5,FG-PU50:8");
    EXPECT_EQ(scalar("select string_agg(so_no || '/' || so_line, ',' order by line_no) from dnline where dn_no = 'DN-T1'"),
              "SO2025005/1,SO2025005/2");
    approve(window);
    EXPECT_EQ(scalar("select status from dn where dn_no = 'DN-T1'"), "OP");
    // the list read again finds the new note: the window stays on it
    EXPECT_EQ(window->q_m->fieldByName(QStringLiteral("dn_no"))->asString().trimmed(), QStringLiteral("DN-T1"));
    EXPECT_EQ(window->q_m->fieldByName(QStringLiteral("status"))->asString().trimmed(), QStringLiteral("OP"));
    EXPECT_EQ(scalar("select string_agg(trim(item_code) || '=' || qty::float8, ',' order by item_code) from stock "
                     "where loca_code = 'W01' and item_code in ('FG-DR200', 'FG-PU50')"),
              "FG-DR200=5,FG-PU50=2");

    // the second note: only the twelve pumps still open
    window->TbinsertClick();
    set(*window->q_m, "dn_no", QStringLiteral("DN-T2"));
    set(*window->q_m, "cust_code", QStringLiteral("C013"));
    set(*window->q_m, "so_no", QStringLiteral("SO2025005"));
    // saved straight from the header, it takes them too
    window->ebpostClick();
    ASSERT_TRUE(window->LastWriteSucceeded()) << prompts.lastText().toStdString();
    EXPECT_EQ(lines("dnline", "dn_no", "DN-T2"), "FG-PU50:12");
    EXPECT_EQ(scalar("select count(*) from so_open where so_no = 'SO2025005'"), "1");
    database.exec("update dnline set qty = 2 where dn_no = 'DN-T2'");
    database.exec("update dn set status = 'OP' where dn_no = 'DN-T2'");
    EXPECT_EQ(scalar("select count(*) from so_open where so_no = 'SO2025005'"), "1") << "ten pumps are still open";
    EXPECT_EQ(scalar("select open_qty::float8 from so_open_lines where so_no = 'SO2025005' and so_line = 2"), "10");
    EXPECT_EQ(scalar("select open_qty::float8 from so_open_lines where so_no = 'SO2025005' and so_line = 1"), "0");

    // a note that has lines keeps them: the draft of the demo is edited, nothing is added
    window = openDocument("fDeliveryNotes", "DN2025002", "edit");
    ASSERT_NE(window, nullptr);
    const int before = window->Q_d->recordCount();
    ASSERT_TRUE(window->EnterLines());
    EXPECT_EQ(window->Q_d->recordCount(), before);
}

// amy receives an order in two parts: the second receipt takes what the first left open, and once
// it is approved the order is closed
TEST_F(StockDocuments, AReceiptTakesTheOpenLinesOfItsOrderUntilTheOrderIsClosed)
{
    login("amy");
    for (const char* no : {"GR-T1", "GR-T2"}) {
        SCOPED_TRACE(no);
        Tf_moduleinsert* window = openDocument("fGoodsReceipts", nullptr, "insert");
        ASSERT_NE(window, nullptr);
        set(*window->q_m, "grn_no", QString::fromLatin1(no));
        set(*window->q_m, "supp_code", QStringLiteral("S021"));
        set(*window->q_m, "po_no", QStringLiteral("PO2025005"));
        ASSERT_TRUE(window->EnterLines());
        if (std::string(no) == "GR-T1") {
            EXPECT_EQ(shown(window, "item_name"), "PK-MN01:500:使用說明書,PT-BT0620:50:六角螺栓,PT-HS05:40:馬達外殼鑄件");
            window->Q_d->first();
            set(*window->Q_d, "qty", QStringLiteral("300"));
        } else {
            EXPECT_EQ(shown(window, "po_line"), "PK-MN01:200:1");
        }
        window->ebpostClick();
        ASSERT_TRUE(window->LastWriteSucceeded()) << prompts.lastText().toStdString();
        approve(window);
        EXPECT_EQ(scalar(std::string("select status from grn where grn_no = '") + no + "'"), "OP");
    }
    EXPECT_EQ(scalar("select count(*) from po_open where po_no = 'PO2025005'"), "0");
    EXPECT_EQ(scalar("select count(*) from open_purchase_orders('S021') where po_no = 'PO2025005'"), "0");
}

// amy books four pumps of the approved work order: the product, its quantity and warehouse are
// the order's, the lines the components of its bill of materials from the stores that hold them;
// approved, the pumps are in and the components out
TEST_F(StockDocuments, AProductionCompletionIssuesItsBillOfMaterialsAndReceivesItsProduct)
{
    login("amy");
    Tf_moduleinsert* window = openDocument("fCompletions", nullptr, "insert");
    ASSERT_NE(window, nullptr);
    set(*window->q_m, "pc_no", QStringLiteral("PC-T1"));
    set(*window->q_m, "mo_no", QStringLiteral("MO2025002"));
    set(*window->q_m, "item_code", QStringLiteral("FG-PU50"));
    set(*window->q_m, "qty", QStringLiteral("3"));
    ASSERT_TRUE(window->EnterLines());
    EXPECT_EQ(shown(window, "loca_code"),
              "SA-MOT05:3:W03,SA-IMP50:3:W03,PT-PH50:3:W02,PT-OR60:6:W02,PT-BT0825:18:W02,PT-RF01:12:W02,PK-BX02:3:W02,PK-MN01:3:W02");
    window->ebpostClick();
    ASSERT_TRUE(window->LastWriteSucceeded()) << prompts.lastText().toStdString();
    const std::string stock = "select string_agg(trim(item_code) || '@' || trim(loca_code) || '=' || qty::float8, ',' "
                              "order by item_code, loca_code) from stock where item_code in ('FG-PU50', 'SA-MOT05', 'PT-BT0825')";
    EXPECT_EQ(scalar(stock), "FG-PU50@W01=10,PT-BT0825@W02=40,SA-MOT05@W03=4");
    approve(window);
    EXPECT_EQ(scalar(stock), "FG-PU50@W01=13,PT-BT0825@W02=22,SA-MOT05@W03=1");
    EXPECT_EQ(scalar("select open_qty::float8 from mo_open where mo_no = 'MO2025002'"), "7");
    TNaaction cancel;
    cancel.setDataSource(window->Ds_d);
    cancel.update();
    ASSERT_TRUE(cancel.isEnabled());
    cancel.execute();
    EXPECT_EQ(scalar(stock), "FG-PU50@W01=10,PT-BT0825@W02=40,SA-MOT05@W03=4");
}

} // namespace
