/*
 * Gives windows derived from this one a shared error handler, closing behaviour and access to the
 * history of a record. Two pointers shared by all such windows name the current owner of the error
 * handler and the home window it falls back to. An uncaught error goes to the owner, which writes
 * it to the error table and then shows one dialog, from which the user may end the program. At its
 * first show as a data window, the window adds the history item to its popup menus and a shortcut;
 * both find the record through HistoryRecord() and hand it to the registered opener.
 */
#include "tf_basic.h"

#include "serverrefusal.h"

#include "error.h"

#include "repository.h"
#include "shelllog.h"
#include "sysdatamodule.h"
#include "tf_err.h"
#include "tmain.h"
#include "tpic.h"
#include "translateform.h"

#include "abort.h"
#include "fixedtexts.h"
#include "programdatamodule.h"
#include "prompts.h"
#include "tdatasource.h"
#include "tapplication.h"
#include "tedit.h"
#include "tmemo.h"
#include "ttoolbar.h"

#include "dataset.h"
#include "query.h"
#include "tdbgrid.h"
#include "tmenuitem.h"
#include "tpopupmenu.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QPointer>

namespace {

// Guarded pointers that turn null when their window is destroyed, so the handler cannot call into
// a deleted one.
QPointer<Tf_basic> g_owner;
QPointer<Tf_basic> g_home;
// an error while the dialog is up (an idle update failing again and again) is logged only
bool g_dialogShown = false;

void installHandler()
{
    // The owner is looked up when the error arrives, not captured, so one installed handler keeps
    // working while windows come and go. With neither window left, the default handler takes the
    // error.
    TApplication::setExceptionHandler([](const std::exception& error) {
        Tf_basic* owner = g_owner ? g_owner.data() : g_home.data();
        if (owner)
            owner->LogAndShowError(error);
        else
            ui::AppEvents::defaultExceptionHandler(error);
    });
}

// Gives empty text when there is no data module, no open user row or no such field, so an error
// raised before login can still be reported.
QString userField(const char* name)
{
    TSysDataModule* module = TSysDataModule::instance();
    if (!module || !module->Q_UserLib.isActive() || module->Q_UserLib.isEmpty())
        return QString();
    const db::Field* field = module->Q_UserLib.findField(QString::fromLatin1(name));
    return field ? field->asString().trimmed() : QString();
}

} // namespace

Tf_basic::Tf_basic(QWidget* owner)
    : TForm(owner)
{
    setObjectName(QStringLiteral("f_basic"));
    Q_sysError.setName(QStringLiteral("Q_sysError"));
    Q_sysError.setSql(QStringLiteral("Select * From SysError Where 1=0"));
}

Tf_basic::~Tf_basic()
{
    // Ownership goes to the home window, not to the one created before: with home A and later
    // windows B and C, closing C makes A the owner even while B is open.
    if (g_owner == this)
        g_owner = g_home != this ? g_home : nullptr;
    if (g_home == this) {
        g_home = nullptr;
        // The handler is removed only when no owner is left; if the home window goes first,
        // another living owner keeps it.
        if (!g_owner)
            TApplication::setExceptionHandler(nullptr);
    }
}

Tf_basic* Tf_basic::errorHandlerOwner()
{
    return g_owner ? g_owner.data() : g_home.data();
}

void Tf_basic::takeErrorHandler()
{
    g_owner = this;
    installHandler();
}

void Tf_basic::becomeHandlerHome()
{
    g_home = this;
    takeErrorHandler();
}

void Tf_basic::doCreate()
{
    TForm::doCreate();
    takeErrorHandler();
}

void Tf_basic::doClose(CloseAction& action)
{
    // Set before the base class runs, so that the base can still change it. With caNone the window
    // stays open, and the main window and control panel are left untouched.
    action = caFree;
    TForm::doClose(action);
    if (action == caNone)
        return;
    if (Tmain* main = Tmain::instance())
        main->cb->show();
    if (Tpic* pic = Tpic::instance())
        pic->setFormWindowState(wsMaximized);
}

namespace {

Tf_basic::HistoryOpener& historyOpener()
{
    // Created at first use, so an opener can be registered at any moment, even during static
    // initialisation. An empty one switches the history off.
    static Tf_basic::HistoryOpener opener;
    return opener;
}

const char* const kHistoryItem = "miHistory";

} // namespace

void Tf_basic::SetHistoryOpener(HistoryOpener opener)
{
    historyOpener() = std::move(opener);
}

db::DataSet* Tf_basic::HistoryRecord(QWidget* control) const
{
    auto named = [this](const char* name) -> db::DataSet* {
        // Looks at direct children only; a child of the right name that is not a data set is
        // passed over.
        for (QObject* child : children())
            if (child->objectName() == QLatin1String(name))
                if (auto* set = dynamic_cast<db::DataSet*>(child))
                    return set;
        return nullptr;
    };
    // an entry window shows one document: its lines show with it
    if (db::DataSet* document = named("q_m"))
        return document;
    db::DataSet* record = nullptr;
    // Climbs from the control towards this window and stops at the first grid that yields a data
    // set, so a focused cell editor inside a grid finds that grid's rows.
    for (QWidget* w = control; w && w != this && !record; w = w->parentWidget())
        if (auto* grid = qobject_cast<TDBGrid*>(w); grid && grid->dataSource())
            record = grid->dataSource()->dataSet();
    if (!record)
        record = named("q_brow");
    if (!record)
        record = named("Q_m");
    // the lines under a list show with the list's record: up to the master while it is this window's
    while (auto* query = dynamic_cast<db::Query*>(record)) {
        // From a lines query whose master is a list query of this window, the record becomes the
        // list's. The climb ends at a set that is no query, has no master, or has a master
        // belonging to another parent.
        db::DataSource* master = query->dataSource();
        db::DataSet* above = master ? master->dataSet() : nullptr;
        auto* object = dynamic_cast<QObject*>(above);
        if (!object || object->parent() != this)
            break;
        record = above;
    }
    return record;
}

void Tf_basic::ShowHistory(QWidget* control)
{
    db::DataSet* record = HistoryRecord(control);
    if (record && historyOpener())
        historyOpener()(*record, this);
}

void Tf_basic::showEvent(QShowEvent* event)
{
    TForm::showEvent(event);
    // The flag is set only once the items are really added, so a window shown before an opener was
    // registered tries again at its next show.
    if (!m_historyItems)
        AddHistoryItems();
}

void Tf_basic::AddHistoryItems()
{
    if (!historyOpener())
        return;
    const QList<TDBGrid*> grids = findChildren<TDBGrid*>();
    if (grids.isEmpty() && !HistoryRecord(nullptr))
        return; // not a data window
    m_historyItems = true;
    // the caption in the clerk's language is read when a popup opens: a list still receiving its
    // rows is not made to wait for them by a read at its showing
    const bool english = ProgramLanguageCode().trimmed().compare(QLatin1String("lgenglish"), Qt::CaseInsensitive) == 0;
    const QString caption = english ? QStringLiteral("History") : QStringLiteral("歷史記錄");
    auto translate = [](TMenuItem* item) {
        item->setCaption(FixedText(QStringLiteral("fhistory"), QStringLiteral("History"), QStringLiteral("歷史記錄")));
    };
    // the control a popup belongs to now (a panel gives its popup in and out of design mode)
    auto controlOf = [this](TPopupMenu* menu) -> QWidget* {
        // Searches for the widget that has this menu assigned at the moment of the call, because
        // the assignment can change after the item was added.
        for (QWidget* w : findChildren<QWidget*>())
            if (TPopupMenu::assigned(w) == menu)
                return w;
        return nullptr;
    };
    bool assignedAny = false;
    for (TPopupMenu* menu : findChildren<TPopupMenu*>()) {
        if (controlOf(menu))
            assignedAny = true;
        // Finds the item by its object name, so a menu that already has it does not get a second
        // one.
        if (menu->findChild<TMenuItem*>(QLatin1String(kHistoryItem)))
            continue;
        QPointer<TPopupMenu> guarded(menu);
        TMenuItem* item = menu->addItem(menu, QLatin1String(kHistoryItem), caption, int(Qt::CTRL | Qt::Key_H),
                                        [this, guarded, controlOf] {
                                            if (guarded)
                                                ShowHistory(controlOf(guarded));
                                        });
        // The item is the context of the connection, which therefore ends with it and never
        // translates a deleted item.
        connect(menu, &QMenu::aboutToShow, item, [item, translate] { translate(item); });
    }
    // Popup menus may exist without belonging to any control; the client area gets its own menu
    // only if none is assigned.
    if (!assignedAny) {
        auto* menu = new TPopupMenu(this);
        menu->setObjectName(QStringLiteral("HistoryPopup"));
        TMenuItem* item = menu->addItem(menu, QLatin1String(kHistoryItem), caption, int(Qt::CTRL | Qt::Key_H),
                                        [this] { ShowHistory(nullptr); });
        connect(menu, &QMenu::aboutToShow, item, [item, translate] { translate(item); });
        TPopupMenu::assign(client(), menu);
    }
    auto* key = new QAction(this);
    key->setObjectName(QStringLiteral("HistoryKey"));
    key->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_H));
    key->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    // The shortcut starts from the focused control, so in a window with several grids the focus
    // decides which record is shown.
    connect(key, &QAction::triggered, this, [this] { ShowHistory(QApplication::focusWidget()); });
    addAction(key);
}

void Tf_basic::MaximiseInFrontOnceShown()
{
    // Queued, so it runs after the current show processing has returned to the event loop; with
    // this window as context, the call is dropped if the window is destroyed first.
    QMetaObject::invokeMethod(
        this,
        [this] {
            setFormWindowState(wsMaximized);
            bringToFront();
        },
        Qt::QueuedConnection);
}

void Tf_basic::Translate(const QString& formname)
{
    TSysDataModule* module = TSysDataModule::instance();
    if (!module)
        return;
    TranslateForm(this, formname, module->SysConnect);
}

bool Tf_basic::EditsPending()
{
    // Checks the windows of the whole application, not just this one, and stops at the first
    // unsaved change.
    for (TForm* form : TApplication::forms()) {
        if (!form)
            continue;
        for (const TDataSource* source : form->findChildren<TDataSource*>()) {
            const db::DataSet* set = source->dataSet();
            if (set && set->hasUnsavedChanges())
                return true;
        }
    }
    return false;
}

void Tf_basic::LogAndShowError(const std::exception& error)
{
    // an operation ended on purpose, its reason already told (a refused input, a refusal)
    if (dynamic_cast<const ui::Abort*>(&error))
        return;
    TApplication::setScreenCursor(TApplication::Cursor::Default);
    const QString message = QString::fromUtf8(error.what());
    const QString code = userField("usercode");
    const QString name = userField("username");
    try {
        TSysDataModule* module = TSysDataModule::instance();
        if (!module)
            throw std::runtime_error("the system data module does not exist");
        // Bound only when the connection differs, so later errors reuse the binding.
        if (Q_sysError.connection() != &module->SysConnect)
            Q_sysError.setConnection(&module->SysConnect);
        // Reopening with a condition that is never true fetches the columns but no rows, and
        // discards what an earlier error left in the set.
        Q_sysError.close();
        Q_sysError.open();
        Q_sysError.append();
        // the columns' widths: a long window caption must not cost the row
        Q_sysError.fieldByName(QStringLiteral("Error_FormName"))->setAsString((objectName() + QLatin1Char(':') + caption()).left(200));
        Q_sysError.fieldByName(QStringLiteral("ErrorMsg"))->setAsString(message);
        Q_sysError.fieldByName(QStringLiteral("operator"))->setAsString((code + QLatin1Char(':') + name).left(100));
        Q_sysError.post();
    } catch (const std::exception& logError) {
        // the user sees nothing more, but the message must not be lost twice
        try {
            Q_sysError.close();
        } catch (const std::exception&) {
        }
        // The last place the message can go when the table cannot take it, including when the data
        // module is missing, as the throw above leads here too.
        qCWarning(lcShell).noquote() << "error in" << objectName() << "not logged (" << logError.what() << "):" << message;
        return;
    }

    // Tested after the row is posted, so errors raised under an open dialog are still recorded.
    if (g_dialogShown)
        return;
    g_dialogShown = true;
    // The destructor clears the flag on each way out, including the early returns and an
    // exception. It stays set during the question about unsaved edits as well, so an error there
    // opens no second dialog.
    struct Reset {
        ~Reset() { g_dialogShown = false; }
    } reset;
    auto* dialog = createForm<TF_err>(this);
    dialog->Edformname->setText(objectName() + QStringLiteral("     ") + caption());
    dialog->Eduser->setText(code + QStringLiteral("      ") + name);
    // a refusal of the server in the clerk's words, naming the field; the log keeps the server's
    QString shown = message;
    // Only a database error is put into other words; without a data module or with an empty
    // translation the dialog shows the raw message.
    if (const auto* refusal = dynamic_cast<const db::Error*>(&error))
        if (TSysDataModule* module = TSysDataModule::instance())
            if (const QString text = ServerRefusalText(module->SysConnect, *refusal, objectName()); !text.isEmpty())
                shown = text;
    dialog->MeError->setText(shown);
    ui::Prompts::current().beep();
    const int result = dialog->showModal();
    // The result is already copied, so the dialog can go before the question about unsaved edits
    // appears.
    delete dialog;
    if (result != TF_err::mrExitSystem)
        return;
    if (EditsPending()) {
        const QString text = FixedText(QStringLiteral("F_err"), QStringLiteral("Unsaved changes will be lost"),
                                       QStringLiteral("尚有未保存的修改,退出系統將會丟失這些修改,確定要退出嗎?"));
        if (ui::Prompts::confirm(text, ui::Prompts::Buttons::YesNo) != ui::mrYes)
            return;
    }
    // Asks the event loop to end and then returns here, so the handler still finishes normally and
    // the flag is reset.
    QCoreApplication::exit(0);
}
