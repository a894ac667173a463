#include "tmain.h"

#include "fixedtexts.h"

#include "formdispatcher.h"
#include "menulookups.h"
#include "preparewindow.h"
#include "regional.h"
#include "language.h"
#include "repository.h"
#include "shelllog.h"
#include "sysdatamodule.h"
#include "sysfiles.h"
#include "tf_arear.h"
#include "tf_picdes.h"
#include "tpic.h"
#include "translateform.h"
#include "tvqcolorbutton.h"
#include "tvqcontrol.h"
#include "versioncheck.h"

#include "dataset.h"
#include "formatsettings.h"
#include "prompts.h"
#include "shellexec.h"
#include "taction.h"
#include "tapplication.h"
#include "tcombobox.h"
#include "timagelist.h"
#include "tmainmenu.h"
#include "tmenuitem.h"
#include "tstatusbar.h"
#include "tstatuspanel.h"
#include "ttoolbar.h"
#include "ttoolbutton.h"

#include <QDateTime>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QAbstractItemView>
#include <QMenu>
#include <QPointer>
#include <QProgressBar>

namespace {

// the property of a built menu item that holds its form name
constexpr char kMenuFormNameProperty[] = "erpFormName";

QPointer<Tmain> g_main;

bool keepsGroupBar(const QString& type)
{
    return type == QLatin1String("help") || type == QLatin1String("about") || type == QLatin1String("CalcPrice");
}

QString rightTrimmed(QString text)
{
    while (!text.isEmpty() && text.back().isSpace())
        text.chop(1);
    return text;
}

// The open window of a form: named by the form name or "d" + form name. Stay-on-top windows
// met on the way, from the last created to the first, are closed.
TForm* openWindowOf(const QString& formName)
{
    const QList<TForm*> forms = TApplication::forms();
    QList<QPointer<TForm>> onTop;
    TForm* found = nullptr;
    for (auto it = forms.crbegin(); it != forms.crend(); ++it) {
        TForm* form = *it;
        if (form->formStyle() == TForm::fsStayOnTop)
            onTop << form;
        const QString name = form->objectName();
        if (name.compare(formName, Qt::CaseInsensitive) == 0
            || name.compare(QStringLiteral("d") + formName, Qt::CaseInsensitive) == 0) {
            found = form;
            break;
        }
    }
    QPointer<TForm> result = found;
    for (const QPointer<TForm>& form : onTop)
        if (form && form != result)
            form->close();
    return result;
}

void shrinkControlPanel()
{
    Tpic* pic = Tpic::instance();
    if (!pic)
        return;
    // out of the way, without becoming the active window
    QMdiArea* area = pic->subWindow() ? pic->subWindow()->mdiArea() : nullptr;
    QPointer<QMdiSubWindow> active = area ? area->activeSubWindow() : nullptr;
    pic->setFormWindowState(TForm::wsNormal);
    pic->setBounds(pic->left(), pic->top(), 0, 0);
    pic->repaint();
    if (area && active && active != pic->subWindow())
        area->setActiveSubWindow(active);
}

} // namespace

Tmain::Tmain(QWidget* owner)
    : Tf_basic(owner)
{
    setObjectName(QStringLiteral("main"));
    setCaption(QStringLiteral("Velmora進銷存管理系統"));
    setFormStyle(fsMDIForm);

    mm = new TMainMenu(this);
    mm->setObjectName(QStringLiteral("mm"));
    mm->setAutoHotkeys(false);
    setMenuBar(mm);

    cb = new TToolBar(this);
    cb->setObjectName(QStringLiteral("cb"));
    cb->setFlat(true);
    cb->setList(true);
    cb->setShowCaptions(true);
    cb->setButtonWidth(106);
    addToolBar(Qt::TopToolBarArea, cb);

    VqControl = new TVqControl(this);
    VqControl->setMenu(mm);
    VqControl->setControlBar(cb);
    VqControl->setOnControlBarClick([this](QObject* sender) { CBOldClick(sender); });

    buildToolBar();

    StatusBar = new TStatusBar(this);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    StatusBar->addPanel(150, QStringLiteral("登陸人員:"));
    StatusBar->addPanel(68, QStringLiteral("當前時間:"));
    StatusBar->addPanel(140);
    StatusBar->addPanel(30, QStringLiteral("當前記錄數:"));
    setStatusBar(StatusBar);
    m_fetchProgress = new QProgressBar(StatusBar);
    m_fetchProgress->setObjectName(QStringLiteral("FetchProgress"));
    m_fetchProgress->setRange(0, 0); // rows arriving, their number unknown
    m_fetchProgress->setTextVisible(false);
    m_fetchProgress->setMaximumSize(120, 14);
    m_fetchProgress->hide();
    StatusBar->addPermanentWidget(m_fetchProgress);
    db::DataSet::setFetchObserver([this](db::DataSet& ds, int countBefore) { fetchProgress(ds, countBefore); });
    if (QMdiArea* area = mdiArea())
        m_childActivation = connect(area, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* window) {
            childActivated(window ? qobject_cast<TForm*>(window->widget()) : nullptr);
        });

    g_main = this;
    becomeHandlerHome();
}

Tmain::~Tmain()
{
    // the MDI area activates the remaining children while the base classes free them, when
    // nothing of this window is left to answer
    QObject::disconnect(m_childActivation);
    db::DataSet::setFetchObserver(nullptr);
    if (m_clock)
        QObject::disconnect(m_clock);
}

namespace {

// the record-count text a child showed last, given back when it is activated again
const char* const kCountText = "erpRecordCountText";

} // namespace

TForm* Tmain::childOf(QObject* object) const
{
    for (QObject* o = object; o; o = o->parent()) {
        auto* form = qobject_cast<TForm*>(o);
        if (form && form != this && form->formStyle() == TForm::fsMDIChild)
            return form;
    }
    return nullptr;
}

void Tmain::setRecordCountText(QObject* from, const QString& text)
{
    setPanelText(RecordCountPanel, text);
    if (TForm* child = childOf(from)) {
        child->setProperty(kCountText, text);
        m_countWindow = child;
    }
}

void Tmain::childActivated(TForm* child)
{
    // once the step in hand is done: a window being closed activates the next one before it
    // hides itself
    QMetaObject::invokeMethod(this, &Tmain::ShowWindowList, Qt::QueuedConnection);
    const QVariant text = child ? child->property(kCountText) : QVariant();
    if (!text.isValid())
        return; // a window without a list leaves the panel as it is
    setPanelText(RecordCountPanel, text.toString());
    m_countWindow = child;
}

void Tmain::fetchProgress(db::DataSet& dataSet, int countBefore)
{
    QObject* object = dynamic_cast<QObject*>(&dataSet);
    if (!object)
        return;
    // the panel shows the count of the window that wrote it last or was activated last; a
    // window behind keeps its count for when it comes in front again
    TForm* window = childOf(object);
    if (!window)
        return;
    const bool inFront = window == m_countWindow;
    const bool fetching = inFront && dataSet.isFetching();
    // the panel (or, behind, the text the window gets back when activated) shows this data set's
    // count when it shows the count before these rows, or the count written for it last time
    const QString text = inFront ? panelText(RecordCountPanel) : window->property(kCountText).toString();
    const int blank = text.lastIndexOf(QLatin1Char(' '));
    bool number = false;
    const int shown = text.mid(blank + 1).toInt(&number);
    const bool ours = shown == countBefore || (m_countOf == object && shown == m_countShown);
    if (blank >= 0 && number && ours) {
        m_countOf = object;
        m_countShown = dataSet.recordCount();
        const QString now = text.left(blank + 1) + QString::number(m_countShown);
        window->setProperty(kCountText, now);
        if (inFront)
            setPanelText(RecordCountPanel, now);
    }
    if (fetching) {
        if (m_fetching != object) {
            m_fetching = object;
            connect(object, &QObject::destroyed, m_fetchProgress, [this, object] {
                if (!m_fetching || m_fetching.data() == object)
                    m_fetchProgress->hide();
            });
        }
        m_fetchProgress->show();
    } else if (m_fetching == object || !m_fetching) {
        m_fetching = nullptr;
        m_fetchProgress->hide();
    }
}

Tmain* Tmain::instance()
{
    return g_main.data();
}

void Tmain::buildToolBar()
{
    ToolBar1 = new TToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setFlat(true);
    ToolBar1->setButtonWidth(42);
    addToolBar(Qt::BottomToolBarArea, ToolBar1);
    const auto button = [this](const char* name) {
        auto* b = new TToolButton(ToolBar1);
        b->setObjectName(QString::fromLatin1(name));
        b->setShowHint(true);
        return b;
    };
    tbinter = button("tbinter");
    tbcalc = button("tbcalc");
    tbmemo = button("tbmemo");
    ToolButton6 = button("ToolButton6");
    ToolButton6->setImageIndex(27);
    ToolButton2 = button("ToolButton2");
    ToolButton9 = button("ToolButton9");
    ToolButton9->setStyle(TToolButton::tbsSeparator);
    ToolButton1 = button("ToolButton1");
    ToolButton5 = button("ToolButton5");
    ToolButton7 = button("ToolButton7");
    ToolButton4 = button("ToolButton4");
    ToolButton8 = button("ToolButton8");
    ToolButton3 = button("ToolButton3");
    ToolButton3->setImageIndex(28);
    Tbhelp = button("Tbhelp");
    Tbhelp->setImageIndex(29);
    Tbhelp->setEnabled(false);

    Lbform = new TComboBox(ToolBar1);
    Lbform->setObjectName(QStringLiteral("Lbform"));
    Lbform->setStyle(TComboBox::csDropDownList);
    Lbform->setHint(QStringLiteral("窗體切換器"));
    Lbform->setShowHint(true);
    Lbform->setItems({QStringLiteral("系統控制面板")});
    Lbform->setItemIndex(0);
    Lbform->setMinimumWidth(180);
    ToolBar1->addWidget(Lbform);

    connect(ToolButton6, &QToolButton::clicked, this, &Tmain::ToolButton6Click);
    connect(ToolButton3, &QToolButton::clicked, this, &Tmain::ToolButton3Click);
    connect(Lbform, &TComboBox::dropDown, this, &Tmain::LbformDropDown);
    connect(Lbform, &TComboBox::change, this, &Tmain::LbformChange);
}

void Tmain::bindButton(TToolButton* button, TAction* action)
{
    // The button follows the action's state and runs it; its caption and hint stay those of
    // fMain in the current language.
    button->setImageIndex(action->imageIndex());
    button->setEnabled(action->isEnabled());
    connect(action, &QAction::changed, button, [button, action] { button->setEnabled(action->isEnabled()); });
    connect(button, &QToolButton::clicked, action, [action] { action->execute(); });
}

void Tmain::AttachControlPanel(Tpic* pic)
{
    ToolBar1->setImages(pic->imag);
    mm->setImages(pic->imag);
    bindButton(tbinter, pic->actInternat);
    bindButton(tbcalc, pic->actCalc);
    bindButton(tbmemo, pic->actMemo);
    bindButton(ToolButton2, pic->acField);
    bindButton(ToolButton1, pic->acFind);
    bindButton(ToolButton5, pic->acFielter);
    bindButton(ToolButton7, pic->ExportExcel);
    bindButton(ToolButton4, pic->showDetailData);
    bindButton(ToolButton8, pic->custDeffield);
}

void Tmain::setPanelText(Panel panel, const QString& text)
{
    if (TStatusPanel* p = StatusBar->panel(panel))
        p->setText(text);
}

QString Tmain::panelText(Panel panel) const
{
    TStatusPanel* p = StatusBar->panel(panel);
    return p ? p->text() : QString();
}

bool Tmain::StartMain()
{
    TSysDataModule* module = TSysDataModule::instance();
    cb->hide();
    if (!module->ConnectAtStart(this))
        return false;
    ApplyRegionalFormats();

    setPanelText(RecordCountPanel, GetFieldCaption(QStringLiteral("fmain"), QStringLiteral("panel4")) + QStringLiteral(" 0"));

    QString version;
    if (!module->Q_SysInf.isEmpty())
        version = module->Q_SysInf.fieldByName(QStringLiteral("version"))->asString().trimmed();
    const QString installed = InstalledVersion();
    if (!CheckVersion(version)) {
        HandOverToUpdater(installed);
        return false;
    }

    module->Q_menu.close();
    module->SetMenuSql();
    QVariant mode;
    if (!module->q_menugroup.isEmpty())
        mode = module->q_menugroup.fieldByName(QStringLiteral("Mode"))->value();
    module->Q_menu.paramByName(QStringLiteral("mode")).setValue(mode);
    module->Q_menu.open();
    module->q_form.close();
    module->q_form.open();
    BuildTopMenu();
    VqControl->setConnect(&module->SysConnect);
    if (!m_clock)
        m_clock = TApplication::onIdle(this, [this] {
            ShowClock();
            // also after a window is freed or retitled, which the frame reports to no one
            ShowWindowList();
        });
    ApplyLanguage(false);
    return true;
}

void Tmain::ApplyLanguage(bool rebuild)
{
    TSysDataModule* module = TSysDataModule::instance();
    if (!module || !module->SysConnect.isConnected())
        return;
    // A maximised window's frame shows the main window's title as it was when the window was
    // maximised: restored around the new title, it takes the new one.
    QList<QMdiSubWindow*> maximised;
    if (QMdiArea* area = mdiArea())
        for (QMdiSubWindow* sub : area->subWindowList())
            if (sub->isMaximized()) {
                maximised << sub;
                sub->showNormal();
            }
    TranslateForm(this, QStringLiteral("fMain"), module->SysConnect);
    // the program's title (message boxes, the windows' frames) is the main window's own, taken
    // before a maximised window adds its name to it
    TApplication::setTitle(caption());
    for (QMdiSubWindow* sub : maximised)
        sub->showMaximized();
    // the status bar: the user's name and the record count stay, their words change
    QString name;
    if (module->Q_UserLib.isActive() && !module->Q_UserLib.isEmpty())
        name = module->Q_UserLib.fieldByName(QStringLiteral("username"))->asString().trimmed();
    if (!name.isEmpty())
        setPanelText(UserPanel, GetFieldCaption(QStringLiteral("fmain"), QStringLiteral("panel0")) + QStringLiteral("  ") + name);
    else
        setPanelText(UserPanel, GetFieldCaption(QStringLiteral("fmain"), QStringLiteral("panel0")));
    setPanelText(TimeLabelPanel, FixedText(QStringLiteral("fmain"), QStringLiteral("panel1"), QStringLiteral("當前時間:")));
    const QString count = panelText(RecordCountPanel).section(QLatin1Char(' '), -1);
    bool isNumber = false;
    count.toInt(&isNumber);
    setPanelText(RecordCountPanel, GetFieldCaption(QStringLiteral("fmain"), QStringLiteral("panel4")) + QLatin1Char(' ')
                                       + (isNumber ? count : QStringLiteral("0")));
    if (rebuild) {
        // what the main window shows of the repository, read again in the new language
        VqControl->BuildGroupBar();
        QVariant mode = m_groupMode;
        if (m_groupMode.isEmpty() && module->q_menugroup.isActive() && !module->q_menugroup.isEmpty())
            mode = module->q_menugroup.fieldByName(QStringLiteral("Mode"))->value();
        module->SetMenuSql();
        module->Q_menu.close();
        module->Q_menu.paramByName(QStringLiteral("mode")).setValue(mode);
        module->Q_menu.open();
        BuildMenus();
        if (Tpic* pic = Tpic::instance()) {
            pic->BuildPanel(m_groupTag);
            pic->TranslateActions();
        }
    }
    if (Tpic* pic = Tpic::instance())
        pic->setCaption(ControlPanelCaption());
    Lbform->setHint(FixedText(QStringLiteral("fmain"), QStringLiteral("Window list"), QStringLiteral("窗體切換器")));
    if (mdiChildren().isEmpty())
        Lbform->setItems({FixedText(QStringLiteral("fmain"), QStringLiteral("Control Panel"), QStringLiteral("系統控制面板"))});
    else
        LbformDropDown();
}

QString Tmain::ControlPanelCaption() const
{
    QString caption = FixedText(QStringLiteral("fmain"), QStringLiteral("Control Panel"), QStringLiteral("系統控制面板"));
    for (TToolButton* button : cb->buttons())
        if (!m_groupMode.isEmpty() && button->objectName().compare(m_groupMode, Qt::CaseInsensitive) == 0)
            caption += QStringLiteral("-----") + button->caption();
    return caption;
}

void Tmain::BuildTopMenu()
{
    db::Query& menu = TSysDataModule::instance()->Q_menu;
    mm->items()->clear();
    for (; !menu.eof(); menu.next())
        addTopItem(menu);
}

TMenuItem* Tmain::addTopItem(db::Query& menu)
{
    auto* item = new TMenuItem(this);
    item->setObjectName(menu.fieldByName(QStringLiteral("name"))->asString().trimmed());
    const QString caption = menu.fieldByName(QStringLiteral("caption"))->asString().trimmed();
    item->setCaption(caption);
    item->setHint(caption);
    item->setBitmapData(menu.fieldByName(QStringLiteral("image"))->asBytes());
    mm->items()->add(item);
    return item;
}

void Tmain::BuildMenus()
{
    TSysDataModule* module = TSysDataModule::instance();
    db::Query& menu = module->Q_menu;
    mm->items()->clear();
    if (!menu.isActive()) {
        if (menu.sql().isEmpty())
            module->SetMenuSql();
        menu.paramByName(QStringLiteral("mode")).setValue(m_groupMode);
        menu.open();
    }
    menu.first();
    for (; !menu.eof(); menu.next())
        BuildSubmenu(addTopItem(menu));
    mm->setStyleSheet(MenuStyleSheet());
    for (TMenuItem* item : mm->items()->items())
        applyMenuStyle(item);
}

void Tmain::BuildSubmenu(TMenuItem* item)
{
    QStringList path{item->objectName().toLower()};
    buildSubmenu(item, path);
}

void Tmain::buildSubmenu(TMenuItem* item, QStringList& path)
{
    const QString usercode = CurrentUserCode();
    std::unique_ptr<db::Query> query = NewSubmenuQuery();
    query->paramByName(QStringLiteral("name")).setValue(item->objectName());
    query->open();
    if (query->isEmpty())
        return;
    // the rows first: the children's own queries run while these are walked
    struct Row {
        QString caption;
        QByteArray image;
        QVariant shortcut;
        int tag;
        QString name;
        QString formname;
        bool hasChild;
    };
    QList<Row> rows;
    for (query->first(); !query->eof(); query->next()) {
        const auto field = [&query](const char* name) { return query->fieldByName(QString::fromLatin1(name)); };
        rows.append(Row{field("caption")->asString().trimmed(), field("image")->asBytes(), field("shortcut")->value(),
                        field("tag")->asInteger(), field("name")->asString().trimmed(),
                        field("formname")->asString().trimmed(), field("haschild")->asString().trimmed() == QLatin1String("1")});
    }
    query.reset();

    for (const Row& row : rows) {
        auto* child = new TMenuItem(this);
        child->setCaption(row.caption);
        child->setHint(row.caption);
        child->setBitmapData(row.image);
        if (!row.shortcut.isNull()) {
            child->setShortCut(row.shortcut.toInt());
            // the menu's keys are the client's: they reach an entry window (a window of its own)
            // as they reach the frame; a modal dialog still holds them back
            child->setShortcutContext(Qt::ApplicationShortcut);
        }
        child->setTag(row.tag);
        child->setObjectName(row.name);
        // the window it opens, as its rights were checked (the click reads no menu row again)
        child->setProperty(kMenuFormNameProperty, row.formname);
        item->add(child);
        if (!row.hasChild) {
            child->setEnabled(MenuAllowed(usercode, row.formname));
            child->setOnClick([this](TMenuItem* clicked) { MenuItemClick(clicked); });
            continue;
        }
        child->setSubmenu();
        // an item that is its own ancestor would build without end
        if (path.contains(row.name.toLower())) {
            qCWarning(lcShell) << "menu item" << row.name << "is its own ancestor; its children are left out";
            continue;
        }
        path.append(row.name.toLower());
        buildSubmenu(child, path);
        path.removeLast();
    }
}

QString Tmain::MenuStyleSheet()
{
    // the flat menus, in the desktop's colours: a framed selection, thin separators
    return QStringLiteral(
        // the bar's entries are the menu bar's own style (picture and caption side by side)
        "QMenuBar { background-color: palette(window); }"
        "QMenu { background-color: palette(base); border: 1px solid palette(mid); }"
        "QMenu::item { padding: 4px 24px 4px 34px; border: 1px solid transparent; color: palette(text); background-color: palette(base); }"
        "QMenu::item:selected { background-color: palette(highlight); border: 1px solid palette(dark); color: palette(highlighted-text); }"
        "QMenu::item:disabled { color: palette(mid); }"
        "QMenu::icon { padding-left: 6px; }"
        "QMenu::icon:checked { background-color: palette(highlight); border: 1px solid palette(highlight); }"
        "QMenu::indicator:checked { background-color: palette(highlight); }"
        "QMenu::separator { height: 1px; background: palette(mid); margin: 3px 6px 3px 30px; }");
}

void Tmain::applyMenuStyle(TMenuItem* item)
{
    if (QMenu* menu = item->menu())
        menu->setStyleSheet(MenuStyleSheet());
    for (TMenuItem* child : item->items())
        applyMenuStyle(child);
}

void Tmain::SetGroupBarReady()
{
    cb->setStyleSheet(QStringLiteral("QToolBar#cb { background-color: white; }"));
}

void Tmain::restoreWhenNothingOpened(TForm* opened)
{
    if (opened && opened->isVisible())
        return;
    cb->show();
    if (Tpic* pic = Tpic::instance())
        pic->setFormWindowState(wsMaximized);
}

void Tmain::MenuItemClick(TMenuItem* item)
{
    if (!item)
        return;
    // the window the user was in: shrinking the panel must not change it
    QPointer<TForm> active = mdiArea() ? activeMdiChild() : nullptr;
    shrinkControlPanel();
    // an item of the built menus knows its form; another (made by code) reads its menu row
    const QVariant built = item->property(kMenuFormNameProperty);
    const QString formName = built.isValid() ? built.toString() : GetMenuFormName(item->tag());
    if (TForm* open = openWindowOf(formName)) {
        // in front first: the frame maximises a child activated after a maximised one itself
        open->bringToFront();
        open->setFormWindowState(wsMaximized);
        cb->hide();
        return;
    }
    const QString caption = item->caption();
    db::Query& forms = TSysDataModule::instance()->q_form;
    if (!forms.isActive())
        forms.open();
    if (formName.isEmpty() || !forms.locate(QStringLiteral("name"), formName, db::LocateCaseInsensitive)) {
        ui::Prompts::showMessage(QStringLiteral("not form type"));
        cb->show();
        restoreWhenNothingOpened(nullptr);
        return;
    }
    const QString type = rightTrimmed(forms.fieldByName(QStringLiteral("type"))->asString());
    if (keepsGroupBar(type)) {
        if (active && active->objectName().toLower() != QLatin1String("pic"))
            active->close();
        cb->show();
    } else {
        cb->hide();
    }
    restoreWhenNothingOpened(OpenFormWindow(rightTrimmed(formName), type, caption, m_extraParam));
}

void Tmain::PanelButtonClick(TVqColorButton* button)
{
    if (!button)
        return;
    shrinkControlPanel();
    const QString formName = QStringLiteral("f") + button->objectName();
    if (TForm* open = openWindowOf(formName)) {
        open->bringToFront();
        cb->hide();
        return;
    }
    const QString caption = button->oneLineCaption();
    db::Query& forms = TSysDataModule::instance()->q_form;
    if (!forms.isActive())
        forms.open();
    if (!forms.locate(QStringLiteral("name"), formName, db::LocateCaseInsensitive)) {
        ui::Prompts::showMessage(QStringLiteral("not form type"));
        cb->show();
        restoreWhenNothingOpened(nullptr);
        return;
    }
    const QString type = rightTrimmed(forms.fieldByName(QStringLiteral("type"))->asString());
    cb->setVisible(keepsGroupBar(type));
    restoreWhenNothingOpened(OpenFormWindow(rightTrimmed(formName), type, caption, m_extraParam));
}

void Tmain::CBOldClick(QObject* sender)
{
    PrepareWindowGuard prepare;
    auto* button = qobject_cast<TToolButton*>(sender);
    if (!button)
        return;
    TSysDataModule* module = TSysDataModule::instance();
    module->SetMenuSql();
    module->Q_menu.close();
    module->Q_menu.paramByName(QStringLiteral("mode")).setValue(button->objectName());
    module->Q_menu.open();
    m_groupMode = button->objectName();
    BuildMenus();
    m_groupTag = button->tag();
    if (Tpic* pic = Tpic::instance()) {
        pic->BuildPanel(m_groupTag);
        pic->setCaption(FixedText(QStringLiteral("fmain"), QStringLiteral("Control Panel"), QStringLiteral("系統控制面板"))
                        + QStringLiteral("-----") + button->caption());
    }
}

QList<TForm*> Tmain::listedWindows() const
{
    // a window on its way out (hidden, freed once the events in hand are handled) is not one
    // to switch to
    QList<TForm*> shown;
    for (TForm* child : mdiChildren())
        if (child->subWindow() && child->subWindow()->isVisible())
            shown << child;
    return shown;
}

void Tmain::ShowWindowList()
{
    const QList<TForm*> windows = listedWindows();
    QStringList captions;
    for (TForm* child : windows)
        captions << child->caption();
    const int active = int(windows.indexOf(activeMdiChild()));
    if (Lbform->view()->isVisible() || (Lbform->items() == captions && Lbform->itemIndex() == active))
        return;
    Lbform->setItems(captions);
    Lbform->setItemIndex(active);
}

void Tmain::LbformDropDown()
{
    const QList<TForm*> windows = listedWindows();
    QStringList captions;
    for (TForm* child : windows)
        captions << child->caption();
    Lbform->setItems(captions);
    Lbform->setItemIndex(captions.isEmpty() ? -1 : 0);
}

void Tmain::LbformChange()
{
    CloseStayOnTopForms();
    const QList<TForm*> windows = listedWindows();
    const int index = Lbform->itemIndex();
    TForm* child = index >= 0 && index < windows.size() ? windows.at(index) : nullptr;
    if (!child || child == activeMdiChild())
        return;
    cb->setVisible(child->objectName() == QLatin1String("pic"));
    child->setFormWindowState(wsMaximized);
    child->bringToFront();
}

void Tmain::ShowClock()
{
    const QDateTime now = QDateTime::currentDateTime();
    const db::FormatSettings& formats = db::FormatSettings::current();
    setPanelText(ClockPanel, formats.formatDate(now.date()) + QLatin1Char(' ') + formats.formatTime(now.time()));
}

void Tmain::ToolButton6Click()
{
    const QString before = ReadLanguage().trimmed().toLower();
    auto* dialog = createForm<Tf_Arear>(this);
    dialog->showModal();
    delete dialog;
    if (ReadLanguage().trimmed().toLower() == before)
        return;
    // a new language: the main window, its menus, group bar and panel take it at once; the data
    // windows open now keep theirs until they are opened again, and the clerk is told so
    ApplyLanguage(true);
    bool dataWindows = false;
    for (TForm* child : mdiChildren())
        dataWindows = dataWindows || child != Tpic::instance();
    if (dataWindows)
        ui::Prompts::showMessage(FixedText(QStringLiteral("fmain"), QStringLiteral("Language applied"),
                                           QStringLiteral("語系已經切換,已打開的數據窗體在重新打開後使用新的語系......")));
}

void Tmain::ToolButton3Click()
{
    Tpic* pic = Tpic::instance();
    if (!pic)
        return;
    // the panel is the design surface: it is never the window closed here
    if (TForm* active = activeMdiChild(); active && active != pic)
        active->close();
    pic->setFormWindowState(wsMaximized);
    auto* designer = createForm<TF_PicDes>(pic);
    pic->setDesigner(designer);
    designer->SetGroupTag(m_groupTag);
    designer->show();
}

bool Tmain::closeQuery()
{
    if (ui::Prompts::confirm(QStringLiteral("確定要退出本系統嗎?"), ui::Prompts::Buttons::OkCancel,
                             QStringLiteral("Erp管理系統"))
        != ui::mrOk)
        return false;
    return TForm::closeQuery();
}

void Tmain::doClose(CloseAction& action)
{
    FreePrepareWindow();
    if (!Tpic::instance())
        createForm<Tpic>();
    Tf_basic::doClose(action);
}

void ShowRecordCount(int count)
{
    if (Tmain* main = Tmain::instance())
        main->setPanelText(Tmain::RecordCountPanel, GetFieldCaption(QStringLiteral("fmain"), QStringLiteral("panel4"))
                                                        + QLatin1Char(' ') + QString::number(count));
}

void ShowGroupBar(bool visible)
{
    if (Tmain* main = Tmain::instance())
        main->cb->setVisible(visible);
}

void CloseStayOnTopForms()
{
    QList<QPointer<TForm>> onTop;
    for (TForm* form : TApplication::forms())
        if (form->formStyle() == TForm::fsStayOnTop)
            onTop << form;
    for (const QPointer<TForm>& form : onTop)
        if (form)
            form->close();
}
