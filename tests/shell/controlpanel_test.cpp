#include "mainwindowfixture.h"

#include "actionclasses.h"
#include "tf_picdes.h"
#include "tvqcolorbutton.h"

#include "dragmanager.h"
#include "shortcut.h"
#include "taction.h"
#include "tactionlist.h"
#include "tapplication.h"
#include "tbitbtn.h"
#include "tedit.h"
#include "timage.h"
#include "tspinedit.h"
#include "ttoolbutton.h"
#include "ttreenode.h"
#include "ttreeview.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QFontMetrics>
#include <QImage>
#include <QPixmap>
#include <QTest>
#include <QThread>

#include <algorithm>
#include <stdexcept>

namespace {

std::string hexBitmap(QColor colour, int size)
{
    QImage image(size, size, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return bytes.toHex().toStdString();
}

class ShellControlPanel : public shelltest::MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        db.exec("insert into SysConBtn (usercode, curindex, menuname, menucaption, simpmcaption, btnleft, btnright,"
                " btnwide, btnheight, btnpic, btnenabled) values"
                " ('amy', 9, 'PurchaseOrders', '採購' || chr(10) || '訂單', '采购' || chr(10) || '订单', 10, 20, 130, 60,"
                "  decode('" + hexBitmap(Qt::green, 16) + "', 'hex'), 'TRUE'),"
                " ('amy', 9, 'GoodsReceipts', '進貨驗收單', '进货验收单', 150, 20, 120, 50, null, 'True'),"
                " ('amy', 9, 'Items', '物料資料', '物料资料', 290, 20, 120, 50, null, 'false'),"
                " ('amy', 9, 'Units', '計量單位', '计量单位', 430, 20, 120, 50, null, 'yes'),"
                " ('amy', 9, 'SalesOrders', '銷售訂單', '销售订单', 570, 20, 120, 50, null, 'True'),"
                " ('ben', 9, 'SalesOrders', '銷售訂單', '销售订单', 10, 20, 120, 50, null, 'True')");
        loginAs("amy");
        createPanel();
        main->setCurrentGroupMode(QStringLiteral("Purchasing"));
    }

    TF_PicDes* openDesigner(int tag)
    {
        main->ToolButton3Click();
        TF_PicDes* designer = pic->designer();
        EXPECT_NE(designer, nullptr);
        EXPECT_EQ(designer->groupTag(), tag);
        return designer;
    }

    // the node of an item name among the loaded nodes
    static TTreeNode* node(TTreeView* tree, const QString& name)
    {
        QList<TTreeNode*> pending;
        for (int i = 0; i < tree->nodeCount(); ++i)
            pending << tree->node(i);
        while (!pending.isEmpty()) {
            TTreeNode* n = pending.takeFirst();
            if (n->data().toMap().value(QStringLiteral("name")).toString() == name)
                return n;
            for (int i = 0; i < n->count(); ++i)
                pending << n->item(i);
        }
        return nullptr;
    }

    void dropNode(TF_PicDes* designer, const QString& name, const QString& caption, QPoint at)
    {
        TTreeNode* n = node(designer->TreeView, name);
        ASSERT_NE(n, nullptr) << name.toStdString();
        designer->TreeView->setSelected(n);
        designer->Edit1->setText(caption);
        pic->Image1DragDrop(designer->TreeView, at);
    }

    std::string stored(int tag, const char* user = "amy")
    {
        return db.scalar("select string_agg(trim(menuname) || ':' || btnleft || ',' || btnright || ',' || btnwide || ','"
                         " || btnheight || ':' || trim(btnenabled) || ':' || replace(menucaption, chr(10), '/') || ':'"
                         " || isnull(replace(simpmcaption, chr(10), '/'), '-') || ':' || (btnpic is not null)::text,"
                         " ' ' order by menuname collate \"C\") from SysConBtn where usercode = '" + std::string(user)
                         + "' and curindex = " + std::to_string(tag));
    }
};

} // namespace

TEST_F(ShellControlPanel, ButtonsComeFromTheUsersRowsOfTheGroup)
{
    pic->BuildPanel(9);
    ASSERT_EQ(pic->panelButtons().size(), 5);
    TVqColorButton* po = pic->findPanelButton(QStringLiteral("PurchaseOrders"));
    ASSERT_NE(po, nullptr);
    EXPECT_EQ(po->caption(), (QStringList{QStringLiteral("採購"), QStringLiteral("訂單")}));
    EXPECT_EQ(po->hint(), QStringLiteral("採購\n訂單"));
    EXPECT_EQ(po->geometry(), QRect(10, 20, 130, 60));
    EXPECT_EQ(po->glyph().size(), QSize(16, 16));
    EXPECT_EQ(po->font().pointSize(), 12);
    EXPECT_TRUE(pic->findPanelButton(QStringLiteral("GoodsReceipts"))->glyph().isNull());

    // "TRUE" and "True" enable, anything else disables
    const struct {
        const char* name;
        bool enabled;
    } flags[] = {{"PurchaseOrders", true}, {"GoodsReceipts", true}, {"Items", false}, {"Units", false}, {"SalesOrders", true}};
    for (const auto& f : flags)
        EXPECT_EQ(pic->findPanelButton(QString::fromLatin1(f.name))->isEnabled(), f.enabled) << f.name;

    WriteLanguage(QStringLiteral("lgsimp"));
    pic->BuildPanel(9);
    EXPECT_EQ(pic->findPanelButton(QStringLiteral("PurchaseOrders"))->captionText(), QStringLiteral("采购\n订单"));
    // English: the English caption, the button's name where it has none
    db.exec("update SysConBtn set engmcaption = 'Purchase' || chr(10) || 'orders' where menuname = 'PurchaseOrders'");
    WriteLanguage(QStringLiteral("lgenglish"));
    pic->BuildPanel(9);
    EXPECT_EQ(pic->findPanelButton(QStringLiteral("PurchaseOrders"))->captionText(), QStringLiteral("Purchase\norders"));
    EXPECT_EQ(pic->findPanelButton(QStringLiteral("GoodsReceipts"))->captionText(), QStringLiteral("GoodsReceipts"));

    // a group without rows: the bare picture, the buttons before are gone
    pic->BuildPanel(8);
    EXPECT_TRUE(pic->panelButtons().isEmpty());
    EXPECT_TRUE(pic->Image1->isVisible());
}

TEST_F(ShellControlPanel, TheDesignersTreeHoldsTheGroupsItemsAndLoadsChildrenOnExpansion)
{
    db.exec("insert into Sysmenu (prname, name, caption, simpcap, height, formname, haschild) values "
            "('PurchaseWork', 'podraft', '09 草稿 訂單', '09 草稿 订单', 60, 'fpodraft', '0'),"
            "('PurchaseSetup', 'mempty', '空選單', '空选单', 90, null, '1'),"
            "(null, 'purtop', '採購總覽', '采购总览', 1, 'fpurtop', '0');"
            "insert into Sysmodname (mode, menuname, menutag, line) select 'Purchasing', name, tag, 30 from Sysmenu where name = 'purtop';"
            "insert into zquserline (usercode, formname) values ('amy', 'fpurtop')");
    pic->BuildPanel(5);
    TF_PicDes* designer = openDesigner(0);
    EXPECT_EQ(designer->caption(), QStringLiteral("系統操作介面設計器"));
    EXPECT_EQ(designer->geometry().topLeft(), QPoint(470, 39));
    EXPECT_EQ(designer->size(), QSize(328, 495));
    EXPECT_EQ(designer->formStyle(), TForm::fsStayOnTop);

    TTreeView* tree = designer->TreeView;
    ASSERT_EQ(tree->nodeCount(), 3);
    EXPECT_EQ(tree->node(0)->text(), QStringLiteral("採購基礎資料"));
    EXPECT_EQ(tree->node(1)->text(), QStringLiteral("採購作業"));
    // a top-level item is enabled by the right to "f" + its name
    EXPECT_FALSE(tree->node(0)->data().toMap().value(QStringLiteral("enabled")).toBool());
    EXPECT_TRUE(tree->node(2)->data().toMap().value(QStringLiteral("enabled")).toBool());
    EXPECT_TRUE(tree->node(1)->hasChildren());
    EXPECT_FALSE(tree->node(2)->hasChildren());

    EXPECT_TRUE(tree->expandNode(tree->node(1)));
    QStringList texts;
    for (int i = 0; i < tree->node(1)->count(); ++i)
        texts << tree->node(1)->item(i)->text();
    // captions lose their first word: "09 草稿 訂單" shows "草稿 訂單"
    EXPECT_EQ(texts, (QStringList{QStringLiteral("採購訂單"), QStringLiteral("進貨驗收單"), QStringLiteral("-"),
                                  QStringLiteral("採購訂單審核"), QStringLiteral("進貨驗收審核"), QStringLiteral("採購訂單查詢"), QStringLiteral("未結採購訂單"),
                                  QStringLiteral("草稿 訂單"),
                                  QStringLiteral("進貨驗收(庫存)"), QStringLiteral("進貨驗收更正")}));
    for (int i = 0; i < tree->node(1)->count(); ++i)
        EXPECT_FALSE(tree->node(1)->item(i)->data().toMap().value(QStringLiteral("enabled")).toBool());

    // a child that has children of its own shows it; one without rows cannot open
    EXPECT_TRUE(tree->expandNode(tree->node(0)));
    TTreeNode* empty = node(tree, QStringLiteral("mempty"));
    ASSERT_NE(empty, nullptr);
    EXPECT_FALSE(empty->hasChildren());
    EXPECT_FALSE(tree->expandNode(empty));

    tree->setSelected(tree->node(1));
    EXPECT_EQ(designer->Edit1->text(), QStringLiteral("採購作業"));
}

TEST_F(ShellControlPanel, DropsMakeAndMoveButtonsAndTheDesignerEditsThem)
{
    pic->BuildPanel(9);
    TF_PicDes* designer = openDesigner(0);
    // while designing every button is enabled and draggable
    for (TVqColorButton* b : pic->panelButtons()) {
        EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();
        EXPECT_TRUE(ui::DragManager::isAutomatic(b));
    }
    designer->TreeView->expandNode(designer->TreeView->node(1));

    // a real drag from the tree onto the picture
    TTreeNode* poapprove = node(designer->TreeView, QStringLiteral("PurchaseApproval"));
    ASSERT_NE(poapprove, nullptr);
    designer->TreeView->setSelected(poapprove);
    designer->Edit1->setText(QStringLiteral("審核"));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main));
    ui::DragManager* drag = ui::DragManager::instance();
    drag->beginDrag(designer->TreeView);
    const QPoint at = pic->Image1->mapToGlobal(QPoint(40, 300));
    EXPECT_EQ(drag->endDrag(at), pic->Image1);
    TVqColorButton* made = pic->findPanelButton(QStringLiteral("PurchaseApproval"));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->geometry(), QRect(pic->Image1->mapTo(pic->client(), QPoint(40, 300)), QSize(120, 50)));
    EXPECT_EQ(made->captionText(), QStringLiteral("審核"));
    // it looks as the panel's buttons do: enabled while designing (also from a child node), their
    // colour and font, and a long caption shown within its ellipse
    TVqColorButton* po = pic->findPanelButton(QStringLiteral("PurchaseOrders"));
    EXPECT_TRUE(made->isEnabled());
    EXPECT_EQ(made->color(), po->color());
    EXPECT_EQ(made->font(), po->font());
    EXPECT_EQ(made->font().pointSize(), 12);
    made->setCaptionText(QStringLiteral("採購訂單審核作業"));
    const TVqColorButton::Shown shown = made->shown();
    const QFontMetrics metrics(shown.font);
    int widest = 0;
    for (const QString& line : shown.lines)
        widest = std::max(widest, metrics.horizontalAdvance(line));
    EXPECT_TRUE(TVqColorButton::fitsEllipse(QSize(widest, int(shown.lines.size()) * metrics.height()), made->size()));
    made->setCaptionText(QStringLiteral("審核"));
    EXPECT_EQ(pic->lastDropped(), made);
    EXPECT_EQ(designer->SpinEditwid->value(), 120);
    EXPECT_EQ(designer->SpinEdithei->value(), 50);

    // the same item again: the duplicate-name error, the panel unchanged
    const int count = pic->panelButtons().size();
    EXPECT_THROW(pic->Image1DragDrop(designer->TreeView, QPoint(500, 500)), std::exception);
    EXPECT_EQ(pic->panelButtons().size(), count);

    // a button dropped elsewhere moves and takes the caption box
    TVqColorButton* grn = pic->findPanelButton(QStringLiteral("GoodsReceipts"));
    designer->Edit1->setText(QStringLiteral("驗收"));
    EXPECT_TRUE(pic->Image1DragOver(grn));
    EXPECT_FALSE(pic->Image1DragOver(designer->Edit1));
    pic->Image1DragDrop(grn, QPoint(333, 222));
    EXPECT_EQ(grn->pos(), QPoint(333, 222));
    EXPECT_EQ(grn->captionText(), QStringLiteral("驗收"));
    EXPECT_EQ(designer->SpinEditlef->value(), 333);
    EXPECT_EQ(designer->SpinEdittop->value(), 222);

    // "應用" puts the spin edits and the caption on the last one
    designer->SpinEditwid->setValue(200);
    designer->SpinEdithei->setValue(80);
    designer->Edit1->setText(QStringLiteral("進貨\n驗收"));
    designer->BitBtn1->click();
    EXPECT_EQ(grn->geometry(), QRect(333, 222, 200, 80));
    EXPECT_EQ(grn->caption().size(), 2);

    // "圖片" loads a picture file; "刪除" frees the button
    const QString file = dirs.exe() + QStringLiteral("/button.bmp");
    QImage image(20, 20, QImage::Format_RGB32);
    image.fill(Qt::yellow);
    ASSERT_TRUE(image.save(file, "BMP"));
    prompts.openFileAnswer(file);
    designer->BitBtn5->click();
    EXPECT_EQ(grn->glyph().size(), QSize(20, 20));
    QPointer<TVqColorButton> gone = grn;
    designer->BitBtn4->click();
    EXPECT_TRUE(gone.isNull());
    EXPECT_EQ(pic->lastDropped(), nullptr);

    // closing enables exactly the buttons whose window amy may open
    designer->BitBtn2->click();
    EXPECT_FALSE(designer->isVisible());
    const struct {
        const char* name;
        bool enabled;
    } rights[] = {{"PurchaseOrders", true}, {"Items", true}, {"Units", true}, {"PurchaseApproval", true}, {"SalesOrders", false}};
    for (const auto& r : rights) {
        TVqColorButton* b = pic->findPanelButton(QString::fromLatin1(r.name));
        ASSERT_NE(b, nullptr) << r.name;
        EXPECT_EQ(b->isEnabled(), r.enabled) << r.name;
        EXPECT_FALSE(ui::DragManager::isAutomatic(b));
    }
}

TEST_F(ShellControlPanel, WhileDesigningAClickPicksAButtonAndOpensNothing)
{
    pic->BuildPanel(9);
    TF_PicDes* designer = openDesigner(0);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main));
    const int forms = TApplication::formCount();
    TVqColorButton* grn = pic->findPanelButton(QStringLiteral("GoodsReceipts"));
    grn->resize(140, 70);
    QTest::mouseClick(grn, Qt::LeftButton, {}, grn->rect().center());
    support::flushEvents();
    EXPECT_TRUE(prompts.texts().isEmpty()) << prompts.lastText().toStdString();
    EXPECT_EQ(TApplication::formCount(), forms);
    EXPECT_EQ(pic->formWindowState(), TForm::wsMaximized);
    EXPECT_TRUE(designer->isVisible());
    // the designer edits it now
    EXPECT_EQ(pic->lastDropped(), grn);
    EXPECT_EQ(designer->Edit1->text(), QStringLiteral("進貨驗收單"));
    EXPECT_EQ(designer->SpinEditlef->value(), 150);
    EXPECT_EQ(designer->SpinEditwid->value(), 140);
    designer->SpinEdithei->setValue(90);
    designer->BitBtn1->click();
    EXPECT_EQ(grn->geometry(), QRect(150, 20, 140, 90));

    // the keyboard's click picks too; once the designer is closed a click opens the window again
    grn->setFocus();
    QTest::keyClick(grn, Qt::Key_Space);
    EXPECT_TRUE(prompts.texts().isEmpty());
    designer->BitBtn2->click();
    TVqColorButton* missing = pic->createPanelButton(QStringLiteral("nowhere"));
    missing->setGeometry(600, 300, 140, 70);
    QTest::mouseClick(missing, Qt::LeftButton, {}, missing->rect().center());
    EXPECT_EQ(prompts.texts(), QStringList{QStringLiteral("not form type")});
}

TEST_F(ShellControlPanel, SavingReplacesTheUsersLayoutOfTheGroupAndBuildsBackTheSame)
{
    db.exec("update Sysmenu set engcap = 'Approve orders' where name = 'PurchaseApproval';"
            "update Sysmenu set engcap = null where name = 'PurchaseSetup';"
            "update SysConBtn set engmcaption = null where usercode = 'amy' and curindex = 9");
    pic->BuildPanel(9);
    TF_PicDes* designer = openDesigner(0);
    designer->SetGroupTag(9);
    designer->TreeView->expandNode(designer->TreeView->node(1));
    dropNode(designer, QStringLiteral("PurchaseApproval"), QStringLiteral("採購\n審核"), QPoint(60, 300));
    dropNode(designer, QStringLiteral("PurchaseSetup"), QStringLiteral("基礎"), QPoint(200, 300));
    delete pic->findPanelButton(QStringLiteral("Items"));
    designer->Edit1->setText(QStringLiteral("收貨"));
    pic->Image1DragDrop(pic->findPanelButton(QStringLiteral("GoodsReceipts")), QPoint(150, 120));

    designer->BitBtn3->click();
    // the save is confirmed in the clerk's language
    EXPECT_EQ(prompts.lastText(), QStringLiteral("系統操作介面已經保存......"));
    EXPECT_EQ(stored(9),
              "GoodsReceipts:150,120,120,50:True:收貨:进货验收单:false "
              "PurchaseApproval:60,300,120,50:True:採購/審核:采购订单审核:false "
              "PurchaseOrders:10,20,130,60:True:採購/訂單:采购/订单:true "
              "PurchaseSetup:200,300,120,50:False:基礎:采购基础资料:false "
              "SalesOrders:570,20,120,50:False:銷售訂單:销售订单:false "
              "Units:430,20,120,50:True:計量單位:计量单位:false");
    // another user's buttons of the group stay
    EXPECT_EQ(stored(9, "ben"), "SalesOrders:10,20,120,50:True:銷售訂單:销售订单:false");
    // new buttons take the other languages' captions from their menu items
    EXPECT_EQ(db.scalar("select string_agg(trim(b.menuname) || '=' || trim(b.engmcaption), ' ' order by b.menuname)"
                        " from SysConBtn b where usercode = 'amy' and curindex = 9 and b.engmcaption <> ''"),
              "PurchaseApproval=Approve orders");

    // editing in English changes the English caption only; a button whose English caption is
    // still the name it reads as keeps an empty one
    WriteLanguage(QStringLiteral("lgenglish"));
    pic->BuildPanel(9);
    ASSERT_EQ(pic->findPanelButton(QStringLiteral("PurchaseOrders"))->captionText(), QStringLiteral("PurchaseOrders"));
    designer->Edit1->setText(QStringLiteral("Receive"));
    pic->Image1DragDrop(pic->findPanelButton(QStringLiteral("GoodsReceipts")), QPoint(150, 120));
    designer->BitBtn3->click();
    EXPECT_EQ(prompts.lastText(), QStringLiteral("The control panel is saved......"));
    const auto captions = [this](const char* name) {
        return db.scalar("select trim(menucaption) || '/' || trim(simpmcaption) || '/' || isnull(trim(engmcaption), '-')"
                         " from SysConBtn where usercode = 'amy' and curindex = 9 and menuname = '" + std::string(name) + "'");
    };
    EXPECT_EQ(captions("GoodsReceipts"), "收貨/进货验收单/Receive");
    EXPECT_EQ(captions("PurchaseOrders"), "採購\n訂單/采购\n订单/-");
    // and in simplified Chinese the simplified one only
    WriteLanguage(QStringLiteral("lgsimp"));
    pic->BuildPanel(9);
    designer->Edit1->setText(QStringLiteral("收货"));
    pic->Image1DragDrop(pic->findPanelButton(QStringLiteral("GoodsReceipts")), QPoint(150, 120));
    designer->BitBtn3->click();
    EXPECT_EQ(captions("GoodsReceipts"), "收貨/收货/Receive");
    EXPECT_EQ(captions("PurchaseOrders"), "採購\n訂單/采购\n订单/-");
    WriteLanguage(QString());
    pic->BuildPanel(9);

    // the stored layout builds the same panel again
    QMap<QString, QRect> before;
    for (TVqColorButton* b : pic->panelButtons())
        before.insert(b->objectName(), b->geometry());
    pic->BuildPanel(9);
    QMap<QString, QRect> after;
    for (TVqColorButton* b : pic->panelButtons())
        after.insert(b->objectName(), b->geometry());
    EXPECT_EQ(after, before);
    EXPECT_EQ(pic->findPanelButton(QStringLiteral("PurchaseOrders"))->glyph().size(), QSize(16, 16));
    EXPECT_FALSE(pic->findPanelButton(QStringLiteral("PurchaseSetup"))->isEnabled());

    // saving an empty panel only deletes the user's rows
    for (TVqColorButton* b : pic->panelButtons())
        delete b;
    designer->BitBtn3->click();
    EXPECT_EQ(stored(9), "");
    EXPECT_EQ(stored(9, "ben"), "SalesOrders:10,20,120,50:True:銷售訂單:销售订单:false");
}

TEST_F(ShellControlPanel, AFailedSaveLeavesTheStoredLayoutAndThePanelAsTheyWere)
{
    db.exec("create function refuse_boom() returns trigger language plpgsql as $$ begin "
            "if new.menuname = 'boom' then raise exception 'no boom here'; end if; return new; end $$;"
            "create trigger refuse_boom before insert on SysConBtn for each row execute function refuse_boom();");
    pic->BuildPanel(9);
    TF_PicDes* designer = openDesigner(0);
    designer->SetGroupTag(9);
    const std::string layout = stored(9);
    ASSERT_FALSE(layout.empty());
    pic->createPanelButton(QStringLiteral("boom"))->setGeometry(5, 5, 100, 40);
    pic->findPanelButton(QStringLiteral("PurchaseOrders"))->move(400, 400);

    EXPECT_THROW(designer->BitBtn3Click(), std::exception);
    EXPECT_TRUE(prompts.texts().isEmpty()) << "no confirmation of a failed save";
    EXPECT_EQ(stored(9), layout);
    EXPECT_FALSE(module->SysConnect.inTransaction());
    EXPECT_EQ(pic->panelButtons().size(), 6);
    EXPECT_EQ(pic->findPanelButton(QStringLiteral("PurchaseOrders"))->pos(), QPoint(400, 400));
    EXPECT_FALSE(designer->Q_SysConBtn.hasPendingChanges());

    // without the refused button the same designer saves
    delete pic->findPanelButton(QStringLiteral("boom"));
    designer->BitBtn3Click();
    EXPECT_NE(stored(9), layout);
    EXPECT_NE(stored(9).find("PurchaseOrders:400,400,130,60"), std::string::npos);
}

TEST_F(ShellControlPanel, TheActionListHoldsEveryActionAndPlaceholdersStayDisabled)
{
    const struct {
        const char* name;
        const char* caption;
        int image;
        int shortCut;
    } rows[] = {
        {"first", "第一行", 0, 0},         {"prior", "上一行", 1, 0},
        {"next", "下一行", 2, 0},          {"last", "末一行", 3, 0},
        {"refresh", "刷  新", 4, 0},       {"delete", "刪除", 7, 0},
        {"insert", "新增", 5, 0},          {"post", "保存", 8, 0},
        {"edit", "edit", 6, 0},            {"cancel", "&Cancel", 9, 0},
        {"acFielter", "數據過濾(排序)", 12, ui::ShortCut::Ctrl | 'F'},
        {"acField", "字段", 20, 0},
        {"acFind", "數據定位(記錄數)", 13, ui::ShortCut::Ctrl | 'L'},
        {"acOp", "批準", 16, 0},           {"acNa", "取消", 15, 0},
        {"print", "列印", 10, ui::ShortCut::Ctrl | 'P'},
        {"acref", "刷新", 4, 0},           {"acFp", "審核", 21, 0},
        {"showimageaction", "圖  片  顯  示", 22, ui::ShortCut::Ctrl | 'I'},
        {"colvisibleaction", "顯示列屬性設定", -1, 0},
        {"zqspparaction", "存儲過程參數設定", -1, 0},
        {"actCalc", "", 24, 0},            {"actMemo", "", 25, 0},
        {"actInternat", "", 26, 0},
        {"showDetailData", "聯  查  單  據", 30, ui::ShortCut::Ctrl | 'B'},
        {"ExportExcel", "導出到 EXCEL", 31, ui::ShortCut::Ctrl | ui::ShortCut::Alt | 'E'},
        {"custDeffield", "字段定義", 32, ui::ShortCut::Ctrl | 'N'},
    };
    EXPECT_EQ(pic->AlMain->actionCount(), int(std::size(rows)));
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        TAction* action = pic->AlMain->findAction(QString::fromLatin1(r.name));
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->objectName(), QString::fromLatin1(r.name));
        EXPECT_EQ(action->caption(), QString::fromUtf8(r.caption));
        EXPECT_EQ(action->imageIndex(), r.image);
        EXPECT_EQ(action->shortCut(), r.shortCut);
    }
    EXPECT_GE(pic->imag->count(), 33);
    TApplication::doIdle();
    EXPECT_TRUE(IsPlaceholderAction(pic->acFind));
    EXPECT_FALSE(pic->acFind->isEnabled());
    EXPECT_FALSE(pic->acFind->execute());
    // the main window's tool bar follows the action
    EXPECT_FALSE(main->ToolButton1->isEnabled());
    EXPECT_TRUE(main->tbcalc->isEnabled());

    // a class registered before the panel is created takes the place of its placeholder
    int runs = 0;
    RegisterActionClass(QStringLiteral("TFindaction"), [&runs](QObject* owner) {
        auto* action = new TAction(owner);
        action->setOnExecute([&runs](TAction*) { ++runs; });
        return action;
    });
    delete pic.data();
    createPanel();
    UnregisterActionClass(QStringLiteral("TFindaction"));
    EXPECT_FALSE(IsPlaceholderAction(pic->acFind));
    EXPECT_EQ(pic->acFind->caption(), QStringLiteral("數據定位(記錄數)"));
    EXPECT_EQ(pic->acFind->shortCut(), ui::ShortCut::Ctrl | 'L');
    main->ToolButton1->click();
    EXPECT_EQ(runs, 1);
}

TEST_F(ShellControlPanel, CalculatorAndEditorStartTheConfiguredPrograms)
{
    const QString marker = dirs.exe() + QStringLiteral("/calc-ran");
    const QString script = dirs.exe() + QStringLiteral("/mycalc");
    QFile file(script);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\ntouch \"$1\"\n");
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    qputenv("ERP_CALCULATOR", (script + QStringLiteral(" \"") + marker + QLatin1Char('"')).toUtf8());
    qputenv("ERP_EDITOR", "/nonexistent/editor --new");
    main->tbcalc->click();
    QElapsedTimer waited;
    waited.start();
    while (!QFile::exists(marker) && waited.elapsed() < 10000)
        QThread::msleep(20);
    EXPECT_TRUE(QFile::exists(marker));
    EXPECT_TRUE(prompts.texts().isEmpty());

    main->tbmemo->click();
    EXPECT_EQ(prompts.texts(), QStringList{QStringLiteral("無法啟動: /nonexistent/editor --new")});
    qunsetenv("ERP_CALCULATOR");
    qunsetenv("ERP_EDITOR");
}
