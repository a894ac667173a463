/*
 * Builds single controls, menus, tool bars and image lists without any database and checks what
 * they promise to code that uses them: class names, captions, stored shortcut and mask forms,
 * grouping, page order and drawing. Each test makes its own widgets and shares no state with the
 * others. Most checks set a property or send a click and read the result back at once. Those that
 * depend on layout or painting first show the widget, run the event loop or render into an image,
 * because sizes and pixels are settled only then.
 */
#include "control.h"
#include "editmask.h"
#include "shortcut.h"
#include "taction.h"
#include "tactionlist.h"
#include "tbitbtn.h"
#include "tbutton.h"
#include "tcheckbox.h"
#include "tcombobox.h"
#include "tedit.h"
#include "tgroupbox.h"
#include "timage.h"
#include "timagelist.h"
#include "tlabel.h"
#include "tlistbox.h"
#include "tmainmenu.h"
#include "tmaskedit.h"
#include "tmemo.h"
#include "tmenuitem.h"
#include "tmonthcalendar.h"
#include "tpagecontrol.h"
#include "tpanel.h"
#include "tpopupmenu.h"
#include "tprogressbar.h"
#include "tradiobutton.h"
#include "tradiogroup.h"
#include "tscrollbox.h"
#include "tspeedbutton.h"
#include "tspinedit.h"
#include "tsplitter.h"
#include "tstatusbar.h"
#include "tstatuspanel.h"
#include "ttabset.h"
#include "ttabsheet.h"
#include "ttoolbar.h"
#include "ttoolbutton.h"
#include "ttreeview.h"

#include <QBuffer>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <QMenu>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

// className() comes from Qt's meta-object, so a class without its own Q_OBJECT macro would report
// the name of its base and fail here.
TEST(UiControls, ClassNamesAreTheVclNames)
{
    QWidget host;
    // Factories rather than finished objects, so each control is built inside the loop with host
    // as its parent.
    const std::vector<std::pair<const char*, std::function<QObject*()>>> table = {
        {"TLabel", [&] { return new TLabel(&host); }},
        {"TButton", [&] { return new TButton(&host); }},
        {"TBitBtn", [&] { return new TBitBtn(&host); }},
        {"TSpeedButton", [&] { return new TSpeedButton(&host); }},
        {"TToolButton", [&] { return new TToolButton(&host); }},
        {"TToolBar", [&] { return new TToolBar(&host); }},
        {"TCheckBox", [&] { return new TCheckBox(&host); }},
        {"TRadioButton", [&] { return new TRadioButton(&host); }},
        {"TRadioGroup", [&] { return new TRadioGroup(&host); }},
        {"TGroupBox", [&] { return new TGroupBox(&host); }},
        {"TPanel", [&] { return new TPanel(&host); }},
        {"TScrollBox", [&] { return new TScrollBox(&host); }},
        {"TPageControl", [&] { return new TPageControl(&host); }},
        {"TTabSheet", [&] { return new TTabSheet(&host); }},
        {"TTabSet", [&] { return new TTabSet(&host); }},
        {"TSplitter", [&] { return new TSplitter(&host); }},
        {"TEdit", [&] { return new TEdit(&host); }},
        {"TMaskEdit", [&] { return new TMaskEdit(&host); }},
        {"TMemo", [&] { return new TMemo(&host); }},
        {"TComboBox", [&] { return new TComboBox(&host); }},
        {"TListBox", [&] { return new TListBox(&host); }},
        {"TSpinEdit", [&] { return new TSpinEdit(&host); }},
        {"TTreeView", [&] { return new TTreeView(&host); }},
        {"TImage", [&] { return new TImage(&host); }},
        {"TProgressBar", [&] { return new TProgressBar(&host); }},
        {"TStatusBar", [&] { return new TStatusBar(&host); }},
        {"TMainMenu", [&] { return new TMainMenu(&host); }},
        {"TPopupMenu", [&] { return new TPopupMenu(&host); }},
        {"TMenuItem", [&] { return new TMenuItem(&host); }},
        {"TImageList", [&] { return new TImageList(&host); }},
        {"TMonthCalendar", [&] { return new TMonthCalendar(&host); }},
        {"TAction", [&] { return new TAction(&host); }},
        {"TActionList", [&] { return new TActionList(&host); }},
    };
    for (const auto& [name, make] : table) {
        QObject* o = make();
        EXPECT_STREQ(o->metaObject()->className(), name);
    }
}

TEST(UiControls, CaptionHintAndTagReadTheSameWhateverTheClass)
{
    QWidget host;
    auto* label = new TLabel(&host);
    auto* button = new TBitBtn(&host);
    auto* panel = new TPanel(&host);
    auto* group = new TGroupBox(&host);
    auto* box = new TCheckBox(&host);
    auto* item = new TMenuItem(&host);
    auto* sheet = new TTabSheet(&host);
    // The loop sees plain QObject pointers, so the ui functions have to find the right property of
    // each class at run time. A menu item is no widget, yet it must answer like the others.
    for (QObject* o : std::initializer_list<QObject*>{label, button, panel, group, box, item, sheet}) {
        // The class name makes each text different, so a value left over from another object can't
        // pass.
        const QString text = QStringLiteral("標題 ") + o->metaObject()->className();
        ui::setCaption(o, text);
        EXPECT_EQ(ui::caption(o), text);
        ui::setHint(o, QStringLiteral("hint"));
        EXPECT_EQ(ui::hint(o), QStringLiteral("hint"));
        ui::setTag(o, 7);
        EXPECT_EQ(ui::tag(o), 7);
    }
    // Caption and the native Qt property must be one value, not two copies: text for the label and
    // the button, title for the group box.
    EXPECT_EQ(label->text(), label->caption());
    EXPECT_EQ(group->title(), group->caption());
    EXPECT_EQ(button->text(), button->caption());
    EXPECT_EQ(button->toolTip(), QStringLiteral("hint"));
    button->setObjectName(QStringLiteral("BitBtn1"));
    // Names are matched without regard to case: BitBtn1 is found as bitbtn1.
    EXPECT_EQ(ui::findComponent(&host, QStringLiteral("bitbtn1")), button);
}

TEST(UiControls, ShortcutsInTheirStoredIntegerForm)
{
    // The low byte holds the key and the high bits hold the modifiers, as the rows show: 16449 is
    // 0x4041, so 0x4000 for Ctrl plus 0x41 for A. 49217 is 0xC041, which adds 0x8000 for Alt, and
    // 8238 is 0x202E, with 0x2000 for Shift and 0x2E for Delete.
    const std::vector<std::pair<int, QKeySequence>> table = {
        {16449, QKeySequence(Qt::CTRL | Qt::Key_A)},
        {49217, QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_A)},
        {16454, QKeySequence(Qt::CTRL | Qt::Key_F)},
        {113, QKeySequence(Qt::Key_F2)},
        {8238, QKeySequence(Qt::SHIFT | Qt::Key_Delete)},
        {0x4000 | 0x0D, QKeySequence(Qt::CTRL | Qt::Key_Return)},
        {0x8000 | 0x45 | 0x4000, QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_E)},
    };
    for (const auto& [stored, sequence] : table) {
        // Both directions are checked, so a stored number survives being loaded and saved again.
        EXPECT_EQ(ui::ShortCut::toKeySequence(stored), sequence) << stored;
        EXPECT_EQ(ui::ShortCut::fromKeySequence(sequence), stored) << stored;
    }
    EXPECT_TRUE(ui::ShortCut::toKeySequence(0).isEmpty());
    // The Ctrl bit is set but 0xFF maps to no key, so the result is empty rather than a lone
    // modifier.
    EXPECT_TRUE(ui::ShortCut::toKeySequence(0x4000 | 0xFF).isEmpty());
}

TEST(UiControls, DelphiEditMasksMapToQtInputMasks)
{
    struct Case {
        const char* delphi;
        const char* qt;
        const char* display; // what the user sees once typed
        const char* value;   // what is stored
    };
    // Semicolons split a mask into the pattern, a flag and the blank character. The two notations
    // swap their digits: 9 is optional and 0 required on the left, the reverse in Qt, so
    // 99/99/0000 becomes 00/00/9999. Flag 1 keeps the literals in the stored value; flag 0 drops
    // them, so 555-1234 is stored as 5551234. Blanks still unfilled are dropped too, which turns
    // x1* into x1. An escaped letter such as \N stays a literal.
    const Case table[] = {
        {"!99/99/0000;1;_", "00/00/9999;_", "12/05/2024", "12/05/2024"},
        {"000-0000;0;_", "999-9999;_", "555-1234", "5551234"},
        {">LL00;1; ", ">AA99; ", "AB12", "AB12"},
        {"\\N000;1;_", "\\N999;_", "N123", "N123"},
        {"aaa;0;*", "nnn;*", "x1*", "x1"},
    };
    for (const Case& c : table) {
        const ui::EditMask mask = ui::EditMask::parse(QString::fromUtf8(c.delphi));
        EXPECT_EQ(mask.inputMask(), QString::fromUtf8(c.qt)) << c.delphi;
        EXPECT_EQ(mask.valueOf(QString::fromUtf8(c.display)), QString::fromUtf8(c.value)) << c.delphi;
    }
    // A null string gives an empty mask, not an error.
    EXPECT_TRUE(ui::EditMask::parse(QString()).isEmpty());

    TMaskEdit edit;
    edit.setEditMask(QStringLiteral("000-0000;0;_"));
    // Only the digits are typed; the mask supplies the dash. editText() then gives the text as
    // displayed and maskedText() the value to store, here without the dash because the flag is 0.
    QTest::keyClicks(&edit, QStringLiteral("5551234"));
    EXPECT_EQ(edit.editText(), QStringLiteral("555-1234"));
    EXPECT_EQ(edit.maskedText(), QStringLiteral("5551234"));
}

TEST(UiMenus, ItemsCarryCaptionSeparatorShortcutTagAndClick)
{
    QWidget form;
    auto* menu = new TMainMenu(&form);
    auto* file = new TMenuItem;
    file->setObjectName(QStringLiteral("mFile"));
    file->setCaption(QStringLiteral("檔案"));
    // The item was made without a parent. Adding it must hang it below the form, or the findChild
    // call further down could not reach its entries.
    menu->items()->add(file);
    auto* open = new TMenuItem;
    open->setObjectName(QStringLiteral("mOpen"));
    open->setCaption(QStringLiteral("開啟"));
    open->setHint(QStringLiteral("開啟"));
    // 16454 is 0x4000 + 0x46, read back below as Ctrl+F.
    open->setShortCut(16454);
    open->setTag(42);
    auto* sep = new TMenuItem;
    // A caption of a single dash turns the entry into a separator, and the caption still reads
    // back as the dash.
    sep->setCaption(QStringLiteral("-"));
    auto* empty = new TMenuItem;
    empty->setObjectName(QStringLiteral("mEmpty"));
    // Gives the entry a menu of its own before it has any entries, so it is a submenu and not a
    // command.
    empty->setSubmenu();
    file->add(open);
    file->add(sep);
    file->add(empty);

    EXPECT_EQ(menu->items()->count(), 1);
    EXPECT_EQ(file->count(), 3);
    EXPECT_EQ(form.findChild<TMenuItem*>(QStringLiteral("mOpen")), open);
    EXPECT_TRUE(sep->isSeparator());
    EXPECT_EQ(sep->caption(), QStringLiteral("-"));
    EXPECT_EQ(open->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F));
    EXPECT_EQ(open->shortCut(), 16454);
    EXPECT_EQ(open->tag(), 42);
    EXPECT_TRUE(empty->menu() && empty->menu()->actions().isEmpty());
    ASSERT_TRUE(file->menu());
    // The Qt menu must list the entries in the order they were added, the separator included.
    EXPECT_EQ(file->menu()->actions(), (QList<QAction*>{open, sep, empty}));
    EXPECT_EQ(file->find(QStringLiteral("開啟")), open);

    QObject* clicked = nullptr;
    open->setOnClick([&](TMenuItem* sender) { clicked = sender; });
    open->setEnabled(false);
    // click() on a disabled entry must not call the handler, even though it comes from code and
    // not from the mouse.
    open->click();
    EXPECT_EQ(clicked, nullptr);
    open->setEnabled(true);
    open->click();
    EXPECT_EQ(clicked, open);

    file->clear();
    EXPECT_EQ(file->count(), 0);
    // clear() takes the entries out of the form's object tree, so the pointers open, sep and empty
    // must not be used after it.
    EXPECT_EQ(form.findChild<TMenuItem*>(QStringLiteral("mOpen")), nullptr);
}

TEST(UiMenus, BitmapsComeFromPicturesOrTheMenusImageList)
{
    QWidget form;
    TImageList images;
    QPixmap red(16, 16);
    red.fill(Qt::red);
    images.add(red);
    auto* menu = new TPopupMenu(&form);
    menu->setImages(&images);
    auto* item = new TMenuItem;
    menu->items()->add(item);
    // Index 0 is the only picture in the list. Index 5 is out of range and must clear the icon,
    // not keep the earlier one.
    item->setImageIndex(0);
    EXPECT_FALSE(item->icon().isNull());
    item->setImageIndex(5);
    EXPECT_TRUE(item->icon().isNull());

    auto* pictured = new TMenuItem;
    menu->items()->add(pictured);
    pictured->setBitmapData(QByteArray("not a picture"));
    // Bytes that can't be read as a picture leave the bitmap null and throw nothing.
    EXPECT_TRUE(pictured->bitmap().isNull());
    QByteArray png;
    // QBuffer writes straight into png, but it has to be open for writing before save() is called.
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    red.save(&buffer, "PNG");
    pictured->setBitmapData(png);
    EXPECT_EQ(pictured->bitmap().size(), QSize(16, 16));
}

TEST(UiMenus, AnEntryOfTheBarWithAPictureShowsThePictureAndTheCaption)
{
    QWidget form;
    form.resize(600, 80);
    auto* bar = new TMainMenu(&form);
    // a style sheet on the bar, as the main window has
    bar->setStyleSheet(QStringLiteral("QMenuBar { background-color: white; }"));
    QPixmap red(16, 16);
    red.fill(Qt::red);
    auto* plain = new TMenuItem;
    plain->setCaption(QStringLiteral("Purchasing"));
    bar->items()->add(plain);
    auto* pictured = new TMenuItem;
    pictured->setCaption(QStringLiteral("Purchasing"));
    pictured->setBitmap(red);
    bar->items()->add(pictured);
    // No layout places the bar, so it gets its geometry by hand. 600 pixels leave room for both
    // entries side by side.
    bar->setGeometry(0, 0, 600, bar->sizeHint().height());
    form.show();
    // The entries have their final places only once the bar has been shown and its events have
    // run.
    QCoreApplication::processEvents();

    const QRect plainRect = bar->actionGeometry(plain);
    const QRect picturedRect = bar->actionGeometry(pictured);
    // Both entries have the same caption, so the extra width can only come from the picture, which
    // is 16 wide.
    EXPECT_GE(picturedRect.width(), plainRect.width() + 16) << "room for both";

    const QImage shot = bar->grab().toImage();
    // The geometry is in widget coordinates and the image in device pixels. At a ratio of 2,
    // widget position 10 is read at pixel 20.
    const qreal ratio = shot.devicePixelRatio();
    int redRight = -1;
    // Columns are scanned from left to right, so redRight ends as the last column that holds a red
    // pixel, or stays -1 if there is none.
    for (int x = picturedRect.left(); x <= picturedRect.right(); ++x)
        for (int y = picturedRect.top(); y <= picturedRect.bottom(); ++y)
            if (shot.pixelColor(QPoint(int(x * ratio), int(y * ratio))) == QColor(Qt::red))
                redRight = x;
    ASSERT_GE(redRight, 0) << "the picture is drawn";
    // the caption, in the text's colour, right of the picture; as many of its pixels as in the
    // entry without a picture
    const auto inked = [&](int fromX, const QRect& rect) {
        int n = 0;
        for (int x = fromX; x <= rect.right(); ++x)
            for (int y = rect.top(); y <= rect.bottom(); ++y)
                if (shot.pixelColor(QPoint(int(x * ratio), int(y * ratio))).lightness() < 128)
                    ++n;
        return n;
    };
    const int plainInk = inked(plainRect.left(), plainRect);
    // Without this floor, an entry that drew no text at all would make the comparison below
    // meaningless.
    ASSERT_GT(plainInk, 20);
    // Counting starts one column after the picture, so only the caption is measured. A quarter may
    // be missing, since glyphs can land differently on the pixels: with 40 dark pixels in the
    // plain entry, at least 31 are needed here.
    EXPECT_GT(inked(redRight + 1, picturedRect), plainInk * 3 / 4);
}

TEST(UiToolBar, ButtonsInOrderWithImagesCaptionsAndActions)
{
    QWidget form;
    TImageList images;
    QPixmap p(16, 16);
    p.fill(Qt::blue);
    images.add(p);
    auto* bar = new TToolBar(&form);
    bar->setImages(&images);
    bar->setShowCaptions(true);
    bar->setList(true);
    bar->setButtonWidth(106);
    // Naming the bar as parent is enough to append a button. One made without a parent is placed
    // with insertButton, here in front of both.
    auto* a = new TToolButton(bar);
    a->setObjectName(QStringLiteral("a"));
    auto* b = new TToolButton(bar);
    b->setObjectName(QStringLiteral("b"));
    auto* first = new TToolButton;
    first->setObjectName(QStringLiteral("first"));
    bar->insertButton(0, first);
    EXPECT_EQ(bar->buttons(), (QList<TToolButton*>{first, a, b}));
    a->setImageIndex(0);
    EXPECT_FALSE(a->icon().isNull());
    // List mode together with shown captions puts the text beside the picture rather than below
    // it.
    EXPECT_EQ(a->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
    // The button width acts as a minimum, so a long caption may make a button wider than 106.
    EXPECT_GE(a->minimumWidth(), 106);

    TActionList list(&form);
    auto* action = new TAction(&list);
    action->setCaption(QStringLiteral("刷新"));
    action->setHint(QStringLiteral("refresh"));
    int runs = 0;
    action->setOnExecute([&](TAction*) { ++runs; });
    // Linking copies the caption and the hint to the button at once, with no change of the action
    // needed.
    b->setAction(action);
    EXPECT_EQ(b->caption(), QStringLiteral("刷新"));
    EXPECT_EQ(b->toolTip(), QStringLiteral("refresh"));
    // The button has no handler of its own; the click has to run the action, and exactly once.
    b->click();
    EXPECT_EQ(runs, 1);
    action->setEnabled(false);
    EXPECT_FALSE(b->isEnabled());
    action->setVisible(false);
    EXPECT_FALSE(b->visible());
    action->setVisible(true);
    EXPECT_TRUE(b->visible());

    // what the window set on the button stays until the action changes that very property
    b->setVisible(false);
    b->setCaption(QStringLiteral("Refresh"));
    // Only the enabled state changes here. If the button copied the whole action again, it would
    // reappear and lose its own caption.
    action->setEnabled(true);
    EXPECT_TRUE(b->isEnabled());
    EXPECT_FALSE(b->visible());
    EXPECT_EQ(b->caption(), QStringLiteral("Refresh"));
    // The added blank makes this a new value, so the action has a change to pass on.
    action->setCaption(QStringLiteral("刷 新"));
    EXPECT_EQ(b->caption(), QStringLiteral("刷 新"));
    EXPECT_FALSE(b->visible());
    // The action is already visible, so setting true alone would change nothing. Going through
    // false produces the change that reaches the button.
    action->setVisible(false);
    action->setVisible(true);
    EXPECT_TRUE(b->visible());
}

TEST(UiControls, StatusBarPanelsKeepTheirWidthsAndTexts)
{
    TStatusBar bar;
    bar.addPanel(150, QStringLiteral("登陸人員:"));
    bar.addPanel(68, QStringLiteral("當前時間:"));
    bar.addPanel(140);
    bar.addPanel(30, QStringLiteral("當前記錄數:"));
    bar.resize(800, 20);
    bar.show();
    // Stops the test here if panels are missing, since the lines below use the results of panel(0)
    // to panel(3) without checking them.
    ASSERT_EQ(bar.panelCount(), 4);
    EXPECT_EQ(bar.panel(0)->text(), QStringLiteral("登陸人員:"));
    EXPECT_EQ(bar.panel(0)->width(), 150);
    EXPECT_EQ(bar.panel(2)->width(), 140);
    EXPECT_GE(bar.panel(3)->width(), 30); // the last takes the rest
    bar.panel(2)->setText(QStringLiteral("12:00"));
    EXPECT_EQ(bar.panel(2)->text(), QStringLiteral("12:00"));
    // the designed width where the text fits; wider where the fonts need more, never cut
    for (int i = 0; i < bar.panelCount(); ++i) {
        TStatusPanel* panel = bar.panel(i);
        SCOPED_TRACE(i);
        EXPECT_GE(panel->width(), panel->panelWidth());
        // The contents rectangle leaves out the frame, so the whole text has to fit into what
        // remains.
        EXPECT_GE(panel->contentsRect().width(), panel->fontMetrics().horizontalAdvance(panel->text()));
    }
    bar.panel(1)->setText(QStringLiteral("當前時間很長很長的一段文字:"));
    // The new text asks for a new layout, which has to run before the width is measured.
    QCoreApplication::processEvents();
    EXPECT_GE(bar.panel(1)->contentsRect().width(), bar.panel(1)->fontMetrics().horizontalAdvance(bar.panel(1)->text()));
}

TEST(UiControls, SpeedButtonsOfAGroupStayDownOneAtATime)
{
    QWidget parent;
    auto* a = new TSpeedButton(&parent);
    auto* b = new TSpeedButton(&parent);
    auto* loose = new TSpeedButton(&parent);
    // Buttons exclude each other when they share a parent and a group index other than 0. The
    // third button keeps the default and stays outside.
    a->setGroupIndex(1);
    b->setGroupIndex(1);
    a->click();
    EXPECT_TRUE(a->down());
    b->click();
    EXPECT_TRUE(b->down());
    EXPECT_FALSE(a->down());
    b->click(); // allowAllUp off: a second click leaves it down
    EXPECT_TRUE(b->down());
    // With this on, clicking the pressed button releases it, so the group may have no button down.
    b->setAllowAllUp(true);
    b->click();
    EXPECT_FALSE(b->down());
    loose->click();
    loose->setDown(true);
    EXPECT_FALSE(loose->down()); // group index 0 never stays down
}

TEST(UiControls, PagesRadioGroupsCombosAndTrees)
{
    TPageControl pages;
    auto* one = new TTabSheet(&pages);
    one->setCaption(QStringLiteral("一"));
    auto* two = new TTabSheet(&pages);
    two->setCaption(QStringLiteral("二"));
    auto* three = new TTabSheet(&pages);
    three->setCaption(QStringLiteral("三"));
    pages.setActivePage(two);
    two->setTabVisible(false);
    // Hiding a tab does not remove its page: it still counts and keeps its index, so index 1
    // remains page two.
    EXPECT_EQ(pages.pageCount(), 3);
    EXPECT_FALSE(pages.isTabVisible(1));
    EXPECT_TRUE(pages.isTabVisible(0) && pages.isTabVisible(2));
    EXPECT_NE(pages.activePage(), two); // the user's page moves to a tab that shows
    // made active in code, a page without its tab shows its contents
    pages.setActivePage(two);
    EXPECT_EQ(pages.activePage(), two);
    two->setTabVisible(true);
    EXPECT_EQ(pages.tabText(1), QStringLiteral("二"));
    // Page indexes follow the order of creation, counted from 0.
    EXPECT_EQ(three->pageIndex(), 2);
    // one page and no tab: the page fills the control, the tab row goes
    TPageControl single;
    auto* only = new TTabSheet(&single);
    only->setTabVisible(false);
    single.resize(200, 100);
    single.show();
    // The page stays active even though its tab is hidden, because there is no other page to move
    // to.
    EXPECT_EQ(single.activePage(), only);
    EXPECT_TRUE(only->isVisible());
    EXPECT_FALSE(single.tabBar()->isVisible());

    TRadioGroup group;
    group.setItems({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    // Filling in the items selects none of them, and -1 stands for no selection.
    EXPECT_EQ(group.itemIndex(), -1);
    group.setItemIndex(2);
    EXPECT_EQ(group.itemIndex(), 2);
    // A click by the user must move itemIndex just as setItemIndex does.
    group.button(0)->click();
    EXPECT_EQ(group.itemIndex(), 0);

    TComboBox combo;
    combo.setStyle(TComboBox::csDropDownList);
    combo.setItems({QStringLiteral("lgSimp"), QStringLiteral("lgmudle"), QStringLiteral("lgEnglish")});
    // In a list that takes no typing, setting the text selects the entry that matches it, here the
    // second, index 1.
    combo.setText(QStringLiteral("lgmudle"));
    EXPECT_EQ(combo.itemIndex(), 1);
    int drops = 0;
    QObject::connect(&combo, &TComboBox::dropDown, [&] { ++drops; });
    combo.showPopup();
    combo.hidePopup();
    // Opening the list reports one drop; closing it reports none.
    EXPECT_EQ(drops, 1);

    TTreeView tree;
    TTreeNode* node = tree.addChild(nullptr, QStringLiteral("node"), QStringLiteral("name1"));
    // The node claims children it does not have yet, so it can show an expand button and be filled
    // when it is opened.
    node->setHasChildren(true);
    int asked = 0;
    // The handler answers through allow, and the data given to addChild decides: name1 is refused
    // and loads is accepted.
    tree.setOnExpanding([&](TTreeNode* n, bool& allow) {
        ++asked;
        allow = n->data() == QStringLiteral("loads");
    });
    EXPECT_FALSE(tree.expandNode(node));
    EXPECT_FALSE(node->hasChildren()); // refused with no children: the button goes
    TTreeNode* other = tree.addChild(nullptr, QStringLiteral("other"), QStringLiteral("loads"));
    tree.addChild(other, QStringLiteral("child"));
    EXPECT_TRUE(tree.expandNode(other));
    // One question for each expandNode call, the refused one included.
    EXPECT_EQ(asked, 2);
    // Top nodes are level 0, so a child of one is level 1.
    EXPECT_EQ(other->item(0)->level(), 1);
}

namespace {

// a picture whose cells are half a pixel at its own size: only a drawing at the screen's density
// shows them apart
const char kFineSvg[] = R"(<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16" viewBox="0 0 32 32">)"
                        R"(<rect width="32" height="32" fill="#fff"/><path d="M0 0h1v32H0zM2 0h1v32H2z" fill="#000"/></svg>)";

// Returns true only if every byte was written. The file is closed on return, so a loader called
// next sees the full contents.
bool write(const QString& path, const QByteArray& data)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

} // namespace

// On a screen scaled by 2 a drawn picture is drawn at the screen's pixels; a bitmap with a
// version for twice the density shows that version; a plain bitmap is kept at the list's size.
TEST(UiImageList, DrawingsAndDenserBitmapsStaySharpOnAScaledScreen)
{
    // The folder and the files in it are removed when dir goes out of scope.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(write(dir.filePath(QStringLiteral("fine.svg")), kFineSvg));
    QPixmap plain(16, 16);
    plain.fill(Qt::red);
    ASSERT_TRUE(plain.save(dir.filePath(QStringLiteral("two.bmp"))));
    QPixmap denser(32, 32);
    denser.fill(Qt::blue);
    // The @2x in the name is Qt's mark for a version of twice the density. It lies beside two.bmp
    // and is found through that name; it is never added itself.
    ASSERT_TRUE(denser.save(dir.filePath(QStringLiteral("two@2x.bmp"))));
    ASSERT_TRUE(plain.save(dir.filePath(QStringLiteral("plain.bmp"))));

    TImageList images;
    ASSERT_EQ(images.addFromFile(dir.filePath(QStringLiteral("fine.svg"))), 0);
    ASSERT_EQ(images.addFromFile(dir.filePath(QStringLiteral("two.bmp"))), 1);
    ASSERT_EQ(images.addFromFile(dir.filePath(QStringLiteral("plain.bmp"))), 2);
    // A missing or a malformed file gives -1 and adds no entry, so the count stays 3 and later
    // indexes don't shift.
    EXPECT_EQ(images.addFromFile(dir.filePath(QStringLiteral("missing.svg"))), -1);
    ASSERT_TRUE(write(dir.filePath(QStringLiteral("broken.svg")), "<svg"));
    EXPECT_EQ(images.addFromFile(dir.filePath(QStringLiteral("broken.svg"))), -1);
    EXPECT_EQ(images.count(), 3);

    // 16 by 16 at a density of 2 gives 32 by 32 pixels, one for each unit of the drawing. The bars
    // at units 0 and 2 then fall on columns 0 and 2, with white between them. Enlarging a 16 pixel
    // version would blur them together.
    const QImage fine = images.icon(0).pixmap(QSize(16, 16), 2.0).toImage();
    ASSERT_EQ(fine.size(), QSize(32, 32));
    EXPECT_EQ(fine.pixelColor(0, 8), QColor(Qt::black));
    EXPECT_EQ(fine.pixelColor(1, 8), QColor(Qt::white));
    EXPECT_EQ(fine.pixelColor(2, 8), QColor(Qt::black));
    EXPECT_EQ(images.picture(0).size(), QSize(16, 16));

    // The same entry answers with blue at density 2 and red at density 1, which shows which of its
    // two files was used.
    EXPECT_EQ(images.icon(1).pixmap(QSize(16, 16), 2.0).toImage().pixelColor(5, 5), QColor(Qt::blue));
    EXPECT_EQ(images.icon(1).pixmap(QSize(16, 16), 1.0).toImage().pixelColor(5, 5), QColor(Qt::red));
    EXPECT_EQ(images.picture(2).size(), QSize(16, 16));
    EXPECT_EQ(images.picture(2).toImage().pixelColor(5, 5), QColor(Qt::red));
}

// A picture loaded from a drawing is drawn from it at the size and density it is shown at.
TEST(UiImage, ADrawingIsDrawnAtTheScreensDensity)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(write(dir.filePath(QStringLiteral("back.svg")), kFineSvg));
    TImage image;
    // With stretch on, the picture fills the control, so one unit of the drawing matches one pixel
    // of the target below.
    image.setStretch(true);
    ASSERT_TRUE(image.loadFromFile(dir.filePath(QStringLiteral("back.svg"))));
    EXPECT_TRUE(image.isVector());
    EXPECT_EQ(image.picture().size(), QSize(16, 16));
    // A failed load returns false and leaves the earlier drawing in place.
    EXPECT_FALSE(image.loadFromFile(dir.filePath(QStringLiteral("none.svg"))));
    EXPECT_TRUE(image.isVector());
    image.resize(16, 16);
    // 32 pixels at a ratio of 2 are 16 widget units, the size of the control. The ratio must be
    // set before render(), which takes its scale from it.
    QPixmap target(32, 32);
    target.setDevicePixelRatio(2.0);
    target.fill(Qt::transparent);
    image.render(&target);
    const QImage drawn = target.toImage();
    EXPECT_EQ(drawn.pixelColor(0, 8), QColor(Qt::black));
    EXPECT_EQ(drawn.pixelColor(1, 8), QColor(Qt::white));
    // A null picture also drops the drawing, or the control would go on painting from it.
    image.setPicture(QPixmap());
    EXPECT_FALSE(image.isVector());
}
