/*
 * Builds the control panel and carries the start-up through it. The constructor makes the
 * pictures, then the actions that use them, and only then publishes the panel and hands it to the
 * main window. The first show queues FirstShow, which runs the login as a modal dialog and, once
 * it succeeds, has the menus built and fills the panel with the user's buttons. Buttons come from
 * rows of Q_SysConBtn or from drops on the picture, and both ways go through createPanelButton.
 * While a designer is visible, clicks go to it instead of to the main window.
 */
#include "tpic.h"

#include "fixedtexts.h"

#include "actionclasses.h"
#include "installsettings.h"
#include "repository.h"
#include "shelllog.h"
#include "sysdatamodule.h"
#include "sysfiles.h"
#include "tf_flash.h"
#include "tf_login.h"
#include "tf_picdes.h"
#include "tmain.h"
#include "tvqcolorbutton.h"
#include "tvqcontrol.h"

#include "dragmanager.h"
#include "prompts.h"
#include "shellexec.h"
#include "shortcut.h"
#include "taction.h"
#include "tactionlist.h"
#include "tdatasetcancel.h"
#include "tdatasetdelete.h"
#include "tdatasetedit.h"
#include "tdatasetfirst.h"
#include "tdatasetinsert.h"
#include "tdatasetlast.h"
#include "tdatasetnext.h"
#include "tdatasetpost.h"
#include "tdatasetprior.h"
#include "tdatasetrefresh.h"
#include "tedit.h"
#include "timage.h"
#include "timagelist.h"
#include "ttreeview.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QPainter>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

#include <stdexcept>

namespace {

// Set at the end of the constructor and cleared by QPointer itself when the panel is destroyed, so
// instance() gives nullptr before and after the panel's life.
QPointer<Tpic> g_pic;

// One line of the table in buildActions. The member pointer lets a single loop reach every action
// field; a row without a class name needs its action to exist before the loop runs.
struct ActionRow {
    TAction* Tpic::*member;
    const char* name;
    const char* className; // nullptr: a standard data-set action or a plain one
    const char* caption;
    // Index into imag, that is, the position in the list of buildImages; -1 for an action without
    // a picture.
    int image;
    // Key code combined with the modifier bits, 0 for none.
    int shortCut;
};

constexpr int Ctrl = ui::ShortCut::Ctrl;
constexpr int Alt = ui::ShortCut::Alt;

} // namespace

Tpic::Tpic(QWidget* owner)
    : TForm(owner)
{
    setObjectName(QStringLiteral("pic"));
    setCaption(FixedText(QStringLiteral("fmain"), QStringLiteral("Control Panel"), QStringLiteral("系統控制面板")));
    setFormStyle(fsMDIChild);
    setBorderIcons(0);

    QWidget* c = client();
    auto* layout = new QVBoxLayout(c);
    layout->setContentsMargins(0, 0, 0, 0);
    Image1 = new TImage(c);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setStretch(true);
    // the installation's background: a drawing (back.svg) stays sharp at every size and screen
    // scale; otherwise the bitmap back.bmp
    for (const char* name : {"/pic/back.svg", "/pic/back.bmp"})
        if (const QString file = ExeDir() + QLatin1String(name); QFile::exists(file) && Image1->loadFromFile(file))
            break;
    layout->addWidget(Image1);
    ui::DragManager::setDropTarget(
        Image1, [this](QWidget*, QObject* source, const QPoint&) { return Image1DragOver(source); },
        [this](QWidget*, QObject* source, const QPoint& pos) { Image1DragDrop(source, pos); });

    // The order matters: buildActions gives imag to the action list, and AttachControlPanel below
    // binds tool buttons to actions that must exist by then.
    buildImages();
    buildActions();
    g_pic = this;
    if (Tmain* main = Tmain::instance())
        main->AttachControlPanel(this);
}

Tpic::~Tpic()
{
    // The designer goes with the panel. If it was freed earlier the pointer is null and the delete
    // does nothing.
    delete m_designer.data();
}

Tpic* Tpic::instance()
{
    return g_pic.data();
}

void Tpic::buildImages()
{
    imag = new TImageList(this);
    imag->setObjectName(QStringLiteral("imag"));
    imag->setSize(16, 16);
    // the pictures by the indexes the actions and tool buttons use, drawn from vector images
    // (the resources under :/icons); the gaps stay blank
    static const char* const pictures[] = {
        "first", "prior", "next", "last", "refresh", "insert", "edit", "delete", "save", "cancel", // 0-9
        "print", nullptr, "filter", "find", nullptr, "unapprove", "approve", nullptr, nullptr, nullptr, // 10-19
        "fields", "audit", "picture", nullptr, "calculator", "memo", "internet", "regional", "designer", "help", // 20-29
        "details", "excel", "customfield", // 30-32
    };
    // A gap or a picture that fails to load still adds a blank icon, because the position is the
    // index. Without the blank for entry 11, "filter" would slide from 12 to 11 and the filter
    // action, which asks for 12, would show "find".
    for (const char* name : pictures) {
        if (!name || imag->addFromFile(QStringLiteral(":/icons/%1.svg").arg(QLatin1String(name))) < 0)
            imag->add(QIcon());
    }
}

void Tpic::buildActions()
{
    AlMain = new TActionList(this);
    AlMain->setObjectName(QStringLiteral("AlMain"));
    AlMain->setImages(imag);

    // These are the actions whose table rows have no class name. The loop below only names and
    // decorates them, so each has to be created here first. AlMain owns them, and TranslateActions
    // finds them as its children.
    first = new TDataSetFirst(AlMain);
    prior = new TDataSetPrior(AlMain);
    next = new TDataSetNext(AlMain);
    last = new TDataSetLast(AlMain);
    refresh = new TDataSetRefresh(AlMain);
    deleteAction = new TDataSetDelete(AlMain);
    insert = new TDataSetInsert(AlMain);
    post = new TDataSetPost(AlMain);
    edit = new TDataSetEdit(AlMain);
    cancel = new TDataSetCancel(AlMain);
    actCalc = new TAction(AlMain);
    actMemo = new TAction(AlMain);
    actInternat = new TAction(AlMain);

    const ActionRow rows[] = {
        {&Tpic::first, "first", nullptr, "第一行", 0, 0},
        {&Tpic::prior, "prior", nullptr, "上一行", 1, 0},
        {&Tpic::next, "next", nullptr, "下一行", 2, 0},
        {&Tpic::last, "last", nullptr, "末一行", 3, 0},
        {&Tpic::refresh, "refresh", nullptr, "刷  新", 4, 0},
        {&Tpic::deleteAction, "delete", nullptr, "刪除", 7, 0},
        {&Tpic::insert, "insert", nullptr, "新增", 5, 0},
        {&Tpic::post, "post", nullptr, "保存", 8, 0},
        {&Tpic::edit, "edit", nullptr, "edit", 6, 0},
        {&Tpic::cancel, "cancel", nullptr, "&Cancel", 9, 0},
        {&Tpic::acFielter, "acFielter", "TFielteraction", "數據過濾(排序)", 12, Ctrl | 'F'},
        {&Tpic::acField, "acField", "Tzqaction", "字段", 20, 0},
        {&Tpic::acFind, "acFind", "TFindaction", "數據定位(記錄數)", 13, Ctrl | 'L'},
        {&Tpic::acOp, "acOp", "TOpaction", "批準", 16, 0},
        {&Tpic::acNa, "acNa", "TNaaction", "取消", 15, 0},
        {&Tpic::print, "print", "Tprintaction", "列印", 10, Ctrl | 'P'},
        {&Tpic::acref, "acref", "Trefrishaction", "刷新", 4, 0},
        {&Tpic::acFp, "acFp", "TFpaction", "審核", 21, 0},
        {&Tpic::showimageaction, "showimageaction", "Tshowimageaction", "圖  片  顯  示", 22, Ctrl | 'I'},
        {&Tpic::colvisibleaction, "colvisibleaction", "Tcolvisibleaction", "顯示列屬性設定", -1, 0},
        {&Tpic::zqspparaction, "zqspparaction", "Tzqspfieldaction", "存儲過程參數設定", -1, 0},
        {&Tpic::actCalc, "actCalc", nullptr, "", 24, 0},
        {&Tpic::actMemo, "actMemo", nullptr, "", 25, 0},
        {&Tpic::actInternat, "actInternat", nullptr, "", 26, 0},
        {&Tpic::showDetailData, "showDetailData", "TshowDetailData", "聯  查  單  據", 30, Ctrl | 'B'},
        {&Tpic::ExportExcel, "ExportExcel", "TExportExcel", "導出到 EXCEL", 31, Ctrl | Alt | 'E'},
        {&Tpic::custDeffield, "custDeffield", "TcustDeffield", "字段定義", 32, Ctrl | 'N'},
    };
    for (const ActionRow& row : rows) {
        // A reference to the panel's own field, so the assignment from CreateAction fills that
        // field and not a copy.
        TAction*& action = this->*row.member;
        if (row.className)
            action = CreateAction(QString::fromLatin1(row.className), AlMain);
        action->setObjectName(QString::fromLatin1(row.name));
        // the captions the popups and menus show, in the clerk's language (TranslateActions)
        action->setProperty("designCaption", QString::fromUtf8(row.caption));
        action->setImageIndex(row.image);
        action->setShortCut(row.shortCut);
        if (row.className)
            action->setCategory(QStringLiteral("CustDataSet"));
    }
    // Runs after the loop, since it looks captions up by the object names and "designCaption"
    // properties set there.
    TranslateActions();
    actCalc->setOnExecute([this](TAction*) { actCalcExecute(); });
    actMemo->setOnExecute([this](TAction*) { actMemoExecute(); });
    actInternat->setOnExecute([this](TAction*) { actInternatExecute(); });
}

void Tpic::TranslateActions()
{
    // The design caption stays untouched in its property, so this can run again after each change
    // of language. The text is looked up by object name: deleteAction, for instance, under
    // "delete". An action without the property keeps its caption.
    for (TAction* action : AlMain->findChildren<TAction*>()) {
        const QVariant design = action->property("designCaption");
        if (design.isValid())
            action->setCaption(FixedText(QStringLiteral("fpic"), action->objectName(), design.toString()));
    }
    acField->setHint(FixedText(QStringLiteral("fpic"), QStringLiteral("acFieldHint"), QStringLiteral("字段定義")));
    // the record navigator of the lists and entry windows
    first->setHint(FixedText(QStringLiteral("fnavigator"), QStringLiteral("First record"), QStringLiteral("移到第一行")));
    prior->setHint(FixedText(QStringLiteral("fnavigator"), QStringLiteral("Prior record"), QStringLiteral("移到上一行")));
    next->setHint(FixedText(QStringLiteral("fnavigator"), QStringLiteral("Next record"), QStringLiteral("移到下一行")));
    last->setHint(FixedText(QStringLiteral("fnavigator"), QStringLiteral("Last record"), QStringLiteral("移到末一行")));
}

void Tpic::startProgram(const QString& commandLine)
{
    // Only a failed start goes further: it is logged, and the clerk sees the message followed by
    // the command line that was tried.
    if (StartCommand(commandLine))
        return;
    qCWarning(lcShell) << "cannot start" << commandLine;
    ui::Prompts::showMessage(GetFieldCaption(QStringLiteral("fmain"), QStringLiteral("CannotStart")) + QLatin1Char(' ')
                             + commandLine);
}

void Tpic::actCalcExecute()
{
    startProgram(CalculatorCommand());
}

void Tpic::actMemoExecute()
{
    startProgram(EditorCommand());
}

void Tpic::actInternatExecute()
{
    const QString page = HomePage();
    if (core::openUrl(page))
        return;
    qCWarning(lcShell) << "no browser opens" << page;
    ui::Prompts::showMessage(GetFieldCaption(QStringLiteral("fmain"), QStringLiteral("CannotStart")) + QLatin1Char(' ') + page);
}

void Tpic::doShow()
{
    // Only the first show maximises the panel and queues the login; m_shown is set before either,
    // so a further show meanwhile ends at the check.
    TForm::doShow();
    if (m_shown)
        return;
    m_shown = true;
    // the panel is a maximised window: so it stands behind the login dialog already
    setFormWindowState(wsMaximized);
    // after the show has finished, so the login dialog stands in front of a painted frame
    QTimer::singleShot(0, this, [this] { FirstShow(); });
}

bool Tpic::FirstShow()
{
    // Also set here for a direct call ahead of the first show: doShow then does not queue a second
    // run.
    m_shown = true;
    // the login's modal loop may run the call the first showing scheduled
    if (m_started)
        return m_loggedIn;
    // Set before the modal loop below. A call arriving while the dialog is open returns
    // m_loggedIn, still false at that point, and opens no second dialog.
    m_started = true;
    TSysDataModule* module = TSysDataModule::instance();
    Tmain* main = Tmain::instance();
    // The group bar is built before the login so that it stands behind the dialog; the menus
    // follow only after a successful login.
    if (main) {
        main->cb->show();
        main->VqControl->BuildGroupBar();
    }

    auto* login = createForm<TF_login>(module, this);
    HideSplash();
    login->showModal();
    // Any result other than the exact text "true" counts as not logged in. It has to be read
    // before the dialog is deleted.
    m_loggedIn = login->loginResult() == QLatin1String("true");
    if (!m_loggedIn) {
        delete login;
        FreeSplash();
        // ends the program as it stands: quit() would ask the main window's exit question; and
        // only a running message loop is ended, so that no later loop returns at once
        if (QThread::currentThread()->loopLevel() > 0)
            QCoreApplication::exit(0);
        return false;
    }
    RunSplashProgress();
    if (main) {
        QString name;
        // With no user row the name stays empty and the panel shows just its label and the two
        // blanks.
        if (module->Q_UserLib.isActive() && !module->Q_UserLib.isEmpty())
            name = module->Q_UserLib.fieldByName(QStringLiteral("username"))->asString().trimmed();
        main->setPanelText(Tmain::UserPanel,
                           GetFieldCaption(QStringLiteral("fmain"), QStringLiteral("panel0")) + QStringLiteral("  ") + name);
    }
    delete login;

    if (main) {
        QString mode;
        if (module->q_menugroup.isActive() && !module->q_menugroup.isEmpty())
            mode = module->q_menugroup.fieldByName(QStringLiteral("mode"))->asString().trimmed();
        // The mode of the first group row, or empty without one, is in place before the menus are
        // built.
        main->setCurrentGroupMode(mode);
        main->BuildMenus();
        main->SetGroupBarReady();
    }
    // Tag 0 selects the buttons of the start page.
    BuildPanel(0);
    FreeSplash();
    setFormWindowState(wsMaximized);
    return true;
}

QList<TVqColorButton*> Tpic::panelButtons() const
{
    // Direct children only: the buttons sit immediately on the client widget beside Image1, and
    // anything nested deeper is not counted.
    return client()->findChildren<TVqColorButton*>(QString(), Qt::FindDirectChildrenOnly);
}

TVqColorButton* Tpic::findPanelButton(const QString& name) const
{
    // Case is ignored, so "FSale" and "fsale" name the same button. Image1DragDrop relies on this
    // to refuse a second button of one name.
    for (TVqColorButton* button : panelButtons())
        if (button->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return button;
    return nullptr;
}

TVqColorButton* Tpic::createPanelButton(const QString& name)
{
    auto* button = new TVqColorButton(client());
    button->setObjectName(name);
    QFont font = button->font();
    font.setPointSize(12);
    button->setFont(font);
    button->setColor(ui::clSkyBlue);
    // The mode is checked at each click and not when the button is made, so the same button serves
    // designing and normal use without being reconnected.
    connect(button, &TVqColorButton::clicked, this, [this, button] {
        if (isDesigning()) {
            SelectForDesign(button);
            return;
        }
        if (Tmain* main = Tmain::instance())
            main->PanelButtonClick(button);
    });
    // A child added to a parent that is already visible stays hidden until it is shown, and
    // raising it puts it above Image1, which fills the client area.
    button->show();
    button->raise();
    return button;
}

void Tpic::BuildPanel(int groupTag)
{
    // panelButtons returns a separate list, so deleting while looping does not disturb it. The
    // buttons go at once, not later, so no old one is left when the new ones take their names; a
    // lastDropped button among them becomes nullptr.
    for (TVqColorButton* button : panelButtons())
        delete button;
    TSysDataModule* module = TSysDataModule::instance();
    db::Query& rows = module->Q_SysConBtn;
    rows.close();
    // The statement is set while the query is closed and before the parameters, which are looked
    // up by name in it.
    module->SetConBtnSql();
    rows.paramByName(QStringLiteral("usercode")).setValue(CurrentUserCode());
    rows.paramByName(QStringLiteral("CurIndex")).setValue(groupTag);
    rows.open();
    // Without rows the panel keeps only its background, as the old buttons are already gone.
    if (rows.isEmpty())
        return;
    // Both helpers read the row the query stands on, so their results change with rows.next().
    const auto text = [&rows](const char* name) { return rows.fieldByName(QString::fromLatin1(name))->asString(); };
    const auto number = [&rows](const char* name) { return rows.fieldByName(QString::fromLatin1(name))->asInteger(); };
    for (rows.first(); !rows.eof(); rows.next()) {
        TVqColorButton* button = createPanelButton(text("MenuName").trimmed());
        const QString caption = text("MenuCaption");
        button->setCaptionText(caption);
        button->setHint(caption.trimmed());
        button->setShowHint(true);
        // Btnright is used as the top position, not as a right edge. Values 40, 60, 120, 50 put
        // the corner at x 40, y 60 and make the button 120 wide and 50 high.
        button->setGeometry(number("Btnleft"), number("Btnright"), number("btnwide"), number("btnheight"));
        QPixmap picture;
        // Empty or undecodable picture data leaves the button without a glyph; the rest of the row
        // still applies.
        if (const QByteArray data = rows.fieldByName(QStringLiteral("Btnpic"))->asBytes(); !data.isEmpty() && picture.loadFromData(data))
            button->setGlyph(picture);
        // Stored as text: "True " enables the button after trimming and lowering, while "1" or an
        // empty value disables it.
        button->setEnabled(text("Btnenabled").trimmed().toLower() == QLatin1String("true"));
    }
}

void Tpic::setDesigner(TF_PicDes* designer)
{
    // Setting the same designer again must not close it. Passing nullptr closes the current one
    // and leaves none.
    if (m_designer == designer)
        return;
    // every press of the designer button makes a new one: the one before goes
    if (m_designer) {
        m_designer->close();
        // Deleted through the event loop, so a designer whose own code is still running at this
        // moment can finish first.
        m_designer->deleteLater();
    }
    m_designer = designer;
}

bool Tpic::isDesigning() const
{
    // A designer that exists but is hidden does not count: clicks then open windows again.
    return m_designer && m_designer->isVisible();
}

void Tpic::SelectForDesign(TVqColorButton* button)
{
    if (!button || !m_designer)
        return;
    // A click is treated like a drop that moves nothing: the button becomes the last dropped
    // control and is reported to the designer in the same way.
    m_lastDropped = button;
    m_designer->Edit1->setText(button->captionText());
    m_designer->ControlDropped(button);
}

bool Tpic::Image1DragOver(QObject* source) const
{
    // Only the tree of the current designer is accepted, and below only a button lying directly on
    // this panel; a null source fails the cast and is refused.
    if (m_designer && source == m_designer->TreeView)
        return true;
    auto* button = qobject_cast<TVqColorButton*>(source);
    return button && button->parentWidget() == client();
}

void Tpic::Image1DragDrop(QObject* source, const QPoint& pos)
{
    // The source is checked again here, which also guarantees the type for the static_cast further
    // down.
    if (!Image1DragOver(source) || !m_designer)
        return;
    QWidget* dropped = nullptr;
    if (source == m_designer->TreeView) {
        TTreeNode* node = m_designer->TreeView->selected();
        if (!node)
            return;
        // The tree node carries a map whose "name" entry becomes the button's object name.
        const QVariantMap data = node->data().toMap();
        const QString name = data.value(QStringLiteral("name")).toString();
        // Names identify buttons on the panel, so a second one is refused before anything is
        // created.
        if (findPanelButton(name))
            throw std::runtime_error(QStringLiteral("A component named %1 already exists.").arg(name).toStdString());
        TVqColorButton* button = createPanelButton(name);
        button->setCaptionText(m_designer->Edit1->text());
        // like every button while designing it is enabled, so it shows as the others do and can
        // be picked and moved; closing the designer gives it the user's right to its window
        button->setEnabled(true);
        // The drop point becomes the top left corner. A drop at 200, 80 covers x from 200 up to
        // 320 and y from 80 up to 130.
        button->setGeometry(pos.x(), pos.y(), 120, 50);
        ui::DragManager::setDragMode(button, true);
        dropped = button;
    } else {
        auto* button = static_cast<TVqColorButton*>(source);
        // A moved button takes the caption standing in Edit1 and keeps its size. The text is then
        // read back, so the box shows the caption as the button holds it.
        button->setCaptionText(m_designer->Edit1->text());
        button->move(pos);
        m_designer->Edit1->setText(button->captionText());
        dropped = button;
    }
    m_lastDropped = dropped;
    m_designer->ControlDropped(dropped);
}
