/*
 * Builds the console's main window: the picture list, the data set actions, the menu and the
 * handlers behind it. A menu click creates an editor through createChild and passes it to
 * showChild, while the About box runs modally. Editors find this window through instance() to
 * share its pictures, and take their connection from Tdm_ManageDataModule when constructed, so the
 * module has to exist before a menu item is used. The find and filter actions look up their target
 * data set each time they are updated or executed.
 */
#include "tf_main.h"

#include "tf_about.h"
#include "tf_form.h"
#include "tf_language.h"
#include "tf_menuedit.h"
#include "tf_menugroup.h"
#include "tf_sqledit.h"

#include "tf_fielter.h"
#include "tf_loca.h"
#include "tvqadoquery.h"

#include "dataset.h"
#include "prompts.h"
#include "tactionlist.h"
#include "tapplication.h"
#include "tdatasetfirst.h"
#include "tdatasetlast.h"
#include "tdatasetnext.h"
#include "tdatasetprior.h"
#include "tdatasource.h"
#include "timagelist.h"
#include "tmainmenu.h"
#include "tmenuitem.h"

#include <QApplication>
#include <QPointer>
#include <QStyle>

#include <memory>

namespace {

// A QPointer becomes null by itself when the window is destroyed, so the destructor has nothing to
// reset and instance() then answers null.
QPointer<Tf_main> g_main;

// the pictures of the editors' tool bars, by the indexes the tool bars use
enum Picture { PicFirst, PicPrior, PicNext, PicLast, PicRefresh, PicNew, PicEdit, PicDelete, PicSave,
               // PicCount must stay last: it sizes the picture array in the constructor. A new
               // picture goes just before it, since TF_formbasic uses the indexes 0 to 11 as plain
               // numbers.
               PicCancel, PicPrint, PicExit, PicPreview, PicFilter, PicFind, PicCount };

// An editor freed again when its creation fails (a query that cannot open, no connection).
template <class T>
T* createChild()
{
    // The editor gets no owner, so until release() this pointer alone keeps it from leaking.
    // Creation takes a second call because doCreate, where the queries open, is virtual and cannot
    // reach the derived editor from a base constructor.
    std::unique_ptr<T> child(new T());
    child->afterConstruction();
    return child.release();
}

} // namespace

Tf_main::Tf_main(QWidget* owner)
    : TForm(owner)
{
    setObjectName(QStringLiteral("f_main"));
    setCaption(QStringLiteral("Quenfar管理台工具"));
    setFormStyle(fsMDIForm);

    imag = new TImageList(this);
    imag->setObjectName(QStringLiteral("imag"));
    imag->setSize(16, 16);
    QStyle* style = QApplication::style();
    // Entry n is the icon for Picture value n: index 9, for example, is SP_DialogCancelButton for
    // PicCancel. One entry too few would still compile and leave the last icon at value 0, so the
    // enum and this list change together.
    const QStyle::StandardPixmap pictures[PicCount] = {
        QStyle::SP_MediaSkipBackward, QStyle::SP_MediaSeekBackward, QStyle::SP_MediaSeekForward,
        QStyle::SP_MediaSkipForward, QStyle::SP_BrowserReload, QStyle::SP_FileIcon,
        QStyle::SP_FileDialogDetailedView, QStyle::SP_TrashIcon, QStyle::SP_DialogSaveButton,
        QStyle::SP_DialogCancelButton, QStyle::SP_ComputerIcon, QStyle::SP_DialogCloseButton,
        QStyle::SP_FileDialogContentsView, QStyle::SP_FileDialogListView, QStyle::SP_FileDialogInfoView,
    };
    for (QStyle::StandardPixmap picture : pictures)
        imag->add(style->standardIcon(picture)); // with the style's larger sizes for scaled screens

    // Has to follow the filling of imag, which buildActions hands to the action list.
    buildActions();

    MainMenu1 = new TMainMenu(this);
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    setMenuBar(MainMenu1);
    // A null parent puts the item on the menu bar itself, as for N1 and N7; the others become
    // entries below one of these two.
    auto item = [this](TMenuItem* parent, const char* name, const QString& caption) {
        auto* menuItem = new TMenuItem(this);
        menuItem->setObjectName(QString::fromLatin1(name));
        menuItem->setCaption(caption);
        if (parent)
            parent->add(menuItem);
        else
            MainMenu1->items()->add(menuItem);
        return menuItem;
    };
    N1 = item(nullptr, "N1", QStringLiteral("工具選項"));
    N2 = item(N1, "N2", QStringLiteral("菜單定義"));
    N3 = item(N1, "N3", QStringLiteral("Sql語句定義"));
    N4 = item(N1, "N4", QStringLiteral("菜單組定義"));
    N5 = item(N1, "N5", QStringLiteral("窗體定義"));
    N6 = item(N1, "N6", QStringLiteral("系統字庫"));
    N7 = item(nullptr, "N7", QStringLiteral("關於系統"));
    N8 = item(N7, "N8", QStringLiteral("關於系統"));
    N9 = item(N7, "N9", QStringLiteral("退出系統"));
    // The menu drops what the handlers return. It serves direct callers, who get the opened form
    // or, from N9Click, whether the window closed.
    N2->setOnClick([this](TMenuItem*) { N2Click(); });
    N3->setOnClick([this](TMenuItem*) { N3Click(); });
    N4->setOnClick([this](TMenuItem*) { N4Click(); });
    N5->setOnClick([this](TMenuItem*) { N5Click(); });
    N6->setOnClick([this](TMenuItem*) { N6Click(); });
    N8->setOnClick([this](TMenuItem*) { N8Click(); });
    N9->setOnClick([this](TMenuItem*) { N9Click(); });

    g_main = this;
}

Tf_main::~Tf_main() = default;

Tf_main* Tf_main::instance()
{
    return g_main.data();
}

void Tf_main::buildActions()
{
    ActionList = new TActionList(this);
    ActionList->setObjectName(QStringLiteral("ActionList"));
    ActionList->setImages(imag);
    auto setUp = [this](TDataSetAction* action, const char* name, const QString& caption, const QString& hint,
                        int picture) {
        action->setObjectName(QString::fromLatin1(name));
        action->setCaption(caption);
        action->setHint(hint);
        action->setImageIndex(picture);
        action->setCategory(QStringLiteral("Dataset"));
        ActionList->addAction(action);
        return action;
    };
    DataSetFirst = setUp(new TDataSetFirst(ActionList), "DataSetFirst", QStringLiteral("第一行"), QStringLiteral("First"), PicFirst);
    DataSetPrior = setUp(new TDataSetPrior(ActionList), "DataSetPrior", QStringLiteral("上一行"), QStringLiteral("Prior"), PicPrior);
    DataSetNext = setUp(new TDataSetNext(ActionList), "DataSetNext", QStringLiteral("下一行"), QStringLiteral("Next"), PicNext);
    DataSetLast = setUp(new TDataSetLast(ActionList), "DataSetLast", QStringLiteral("末一行"), QStringLiteral("Last"), PicLast);
    // Find and filter are plain TDataSetAction objects whose behaviour comes from the handlers
    // below; the four moves have classes of their own.
    DataSetFind = setUp(new TDataSetAction(ActionList), "DataSetFind", QStringLiteral("查找"), QStringLiteral("查找"), PicFind);
    DataSetFielter = setUp(new TDataSetAction(ActionList), "DataSetFielter", QStringLiteral("過濾"), QStringLiteral("過濾"), PicFilter);

    // the record locator on the target's data set
    DataSetFind->setOnUpdate([](TAction* action) {
        auto* self = static_cast<TDataSetAction*>(action);
        const TDataSource* target = self->findTarget();
        action->setEnabled(target && target->dataSet() && target->dataSet()->isActive());
    });
    DataSetFind->setOnExecute([this](TAction* action) {
        TDataSource* target = static_cast<TDataSetAction*>(action)->findTarget();
        // The same test as in the update handler, made again because the data set may have been
        // closed since the action was last enabled.
        if (!target || !target->dataSet() || !target->dataSet()->isActive())
            return;
        auto* locator = createForm<TF_loca>(this);
        // The locator works on the live data set, so it gets it before it is shown; being modal,
        // it can be deleted as soon as showModal returns.
        locator->SetDataSet(target->dataSet());
        locator->showModal();
        delete locator;
    });
    // the filter builder on the target's query, as the grids' popup opens it
    const auto openQuery = [](TAction* action) -> TVqADOQuery* {
        const TDataSource* target = static_cast<TDataSetAction*>(action)->findTarget();
        // Filtering needs a TVqADOQuery. On another kind of data set the cast gives null and this
        // action is disabled, although the find action still works there.
        auto* query = target ? dynamic_cast<TVqADOQuery*>(target->dataSet()) : nullptr;
        return query && query->isActive() ? query : nullptr;
    };
    // The handlers outlive this method, so they hold openQuery by value; a reference to the local
    // lambda would dangle.
    DataSetFielter->setOnUpdate([openQuery](TAction* action) { action->setEnabled(openQuery(action) != nullptr); });
    DataSetFielter->setOnExecute([this, openQuery](TAction* action) {
        if (TVqADOQuery* query = openQuery(action))
            ShowFilterBuilder(*query, this);
    });
}

// Each menu click brings a new editor, so several of one kind can be open, and the newest is
// raised above the others. Editors based on TF_formbasic free themselves on closing, so the
// returned pointer is good only while the window is open.
TForm* Tf_main::showChild(TForm* child)
{
    child->show();
    child->setFormWindowState(wsMaximized);
    child->bringToFront();
    return child;
}

TForm* Tf_main::N2Click()
{
    // If creation throws, showChild is never reached and no half-built window appears; the same
    // holds for the other editors below.
    return showChild(createChild<TF_menuedit>());
}

TForm* Tf_main::N3Click()
{
    return showChild(createChild<TF_sqledit>());
}

TForm* Tf_main::N4Click()
{
    return showChild(createChild<Tf_menuGroup>());
}

TForm* Tf_main::N5Click()
{
    return showChild(createChild<Tf_form>());
}

TForm* Tf_main::N6Click()
{
    return showChild(createChild<TF_language>());
}

void Tf_main::N8Click()
{
    auto* about = createForm<Tf_about>(this);
    about->showModal();
    delete about;
}

bool Tf_main::N9Click()
{
    // Any answer but OK, including a dismissed prompt, leaves the program running and returns
    // false.
    if (ui::Prompts::current().message(ui::Prompts::Kind::Confirmation, QStringLiteral("系統提示!"),
                                       QStringLiteral("一定要退出系統嗎？"), ui::Prompts::Buttons::OkCancel)
        != ui::mrOk)
        return false;
    // Passes on the answer of close(), so a close that is refused also comes back as false.
    return close();
}
