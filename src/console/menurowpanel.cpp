/*
 * Builds a modal editor for one menu row and controls how it is saved or abandoned. The edits,
 * picture and navigator all reach the query through one data source, so the query's state decides
 * what the buttons may do. Picture changes need a row in edit or insert, OK posts that row before
 * closing, and Exit cancels it.
 */
#include "menurowpanel.h"

#include "serverrefusal.h"

#include "tdm_managedatamodule.h"

#include "tvqadoquery.h"

#include "dataset.h"
#include "error.h"
#include "prompts.h"
#include "tbitbtn.h"
#include "tdatasource.h"
#include "tdbedit.h"
#include "tdbimage.h"
#include "tdbnavigator.h"
#include "tlabel.h"
#include "tpanel.h"

// Creation order matters: the query comes before the data source, and both before the edit()
// calls, which bind to ds_menu. The constructor neither gives the query a statement nor opens it.
MenuRowEditor::MenuRowEditor(QWidget* owner)
    : Tf_ShowModalBasic(owner)
{
    setBorderStyle(bsDialog);
    setPosition(poScreenCenter);
    resize(430, 300);

    Tdm_ManageDataModule* module = Tdm_ManageDataModule::instance();
    // Without a data module the query is built with a null connection, so the dialog itself can
    // still be created.
    q_menu = new TVqADOQuery(this, module ? &module->ManageConnec : nullptr);
    q_menu->setObjectName(QStringLiteral("q_menu"));
    ds_menu = new TDataSource(this, q_menu);
    ds_menu->setObjectName(QStringLiteral("ds_menu"));

    QWidget* c = client();
    DBNavigator1 = new TDBNavigator(c);
    DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
    DBNavigator1->setDataSource(ds_menu);
    // One bit per button: subtracting 1 from the nbRefresh bit sets each bit below it, which
    // leaves refresh and later buttons out.
    DBNavigator1->setVisibleButtons((1 << TDBNavigator::nbRefresh) - 1);
    DBNavigator1->setGeometry(8, 6, 260, 25);

    Label1 = label("MenuName", QStringLiteral("菜單名稱:"), 40);
    Label2 = label("Caption", QStringLiteral("菜單標題(繁):"), 68);
    Label3 = label("SimpCaption", QStringLiteral("菜單標題(簡):"), 96);
    LabelEng = label("EngCaption", QStringLiteral("菜單標題(英):"), 124);
    Label4 = label("SortOrder", QStringLiteral("排序碼:"), 152);
    DBEdit1 = edit("DBEdit1", "name", 40);
    DBEdit2 = edit("DBEdit2", "caption", 68);
    DBEdit3 = edit("DBEdit3", "simpcap", 96);
    DBEditEng = edit("DBEditEng", "engcap", 124);
    // The sort number is kept in the field named height.
    DBEdit4 = edit("DBEdit4", "height", 152);

    Label5 = new TLabel(c);
    Label5->setObjectName(QStringLiteral("Picture"));
    Label5->setCaption(QStringLiteral("圖片:"));
    Label5->setGeometry(290, 40, 60, 20);
    // Created before the image, its sibling, so that the image is stacked above it. The 68-pixel
    // frame leaves 2 pixels on each side of the 64-pixel picture.
    auto* frame = new TPanel(c);
    frame->setObjectName(QStringLiteral("PanelImage"));
    frame->setBevelOuter(TPanel::bvLowered);
    frame->setGeometry(288, 60, 68, 68);
    DBImage1 = new TDBImage(c);
    DBImage1->setObjectName(QStringLiteral("DBImage1"));
    DBImage1->setDataSource(ds_menu);
    DBImage1->setDataField(QStringLiteral("Image"));
    DBImage1->setReadOnly(true);
    DBImage1->setGeometry(290, 62, 64, 64);
    auto button = [c](const char* name, const QString& caption, int left, int top, int width) {
        auto* b = new TBitBtn(c);
        b->setObjectName(QString::fromLatin1(name));
        b->setCaption(caption);
        b->setGeometry(left, top, width, 25);
        return b;
    };
    BitBtn3 = button("Choose", QStringLiteral("選擇"), 360, 62, 56);
    BitBtn4 = button("Clear", QStringLiteral("刪除"), 360, 96, 56);
    BitBtn1 = button("OK", QStringLiteral("確定 "), 240, 262, 80);
    BitBtn2 = button("Exit", QStringLiteral("退出"), 330, 262, 80);
    connect(BitBtn3, &QAbstractButton::clicked, this, [this] { BitBtn3Click(); });
    connect(BitBtn4, &QAbstractButton::clicked, this, [this] { BitBtn4Click(); });
    connect(BitBtn1, &QAbstractButton::clicked, this, [this] { okClick(); });
    connect(BitBtn2, &QAbstractButton::clicked, this, [this] {
        // Cancelling first drops the unposted changes, so the query is not left in editing once
        // the dialog closes.
        if (isEditing())
            q_menu->cancel();
        setModalResult(ui::mrCancel);
    });
}

TLabel* MenuRowEditor::label(const char* name, const QString& caption, int top)
{
    auto* l = new TLabel(client());
    l->setObjectName(QString::fromLatin1(name));
    l->setCaption(caption);
    // The 3-pixel shift lines the text up with its edit: for top 40 the label starts at 43 and the
    // edit at 40.
    l->setGeometry(8, top + 3, 96, 20);
    return l;
}

TDBEdit* MenuRowEditor::edit(const char* name, const char* field, int top)
{
    auto* e = new TDBEdit(client());
    e->setObjectName(QString::fromLatin1(name));
    e->setDataSource(ds_menu);
    e->setDataField(QString::fromLatin1(field));
    e->setGeometry(106, top, 170, 24);
    return e;
}

bool MenuRowEditor::isEditing() const
{
    return q_menu->state() == db::DataSetState::Edit || q_menu->state() == db::DataSetState::Insert;
}

void MenuRowEditor::BitBtn3Click()
{
    if (!isEditing())
        return;
    const std::optional<QString> file =
        ui::Prompts::current().openFile(QString(), QString(), QStringLiteral("Bitmaps (*.bmp)|*.bmp|All files|*.*"));
    // No value means the file choice was cancelled, and the picture stays as it is.
    if (!file)
        return;
    // the box is read-only for the user; the button is the one way in
    DBImage1->setReadOnly(false);
    // Read-only is restored on both paths, and the error is passed on to the caller.
    try {
        DBImage1->loadFromFile(*file);
    } catch (...) {
        DBImage1->setReadOnly(true);
        throw;
    }
    DBImage1->setReadOnly(true);
}

// Follows the same unlock, change and relock steps as BitBtn3Click, so a failed clear also leaves
// the box locked.
void MenuRowEditor::BitBtn4Click()
{
    if (!isEditing())
        return;
    DBImage1->setReadOnly(false);
    try {
        DBImage1->clearPicture();
    } catch (...) {
        DBImage1->setReadOnly(true);
        throw;
    }
    DBImage1->setReadOnly(true);
}

void MenuRowEditor::okClick()
{
    // a row the server refuses keeps the dialog open in editing, with the server's message
    try {
        // With no row in editing there is nothing to post, and the dialog just closes with OK.
        if (isEditing())
            q_menu->post();
    } catch (const db::Error& error) {
        ui::Prompts::error(ShownErrorText(error));
        return;
    }
    // Reached after a successful post or when none was needed, so mrOk tells the caller that no
    // edit is left open.
    setModalResult(ui::mrOk);
}
