/*
 * Shows a tree of menu items as a popup and ties such a menu to a widget. The tie is a dynamic
 * property on the widget; the context-menu handler and the key filter both read it through
 * assigned() at the moment they need it, so they follow a later change of menu. Keys are matched
 * against the item tree itself, so an entry can answer its key while the menu is closed.
 */
#include "tpopupmenu.h"

#include "shortcut.h"
#include "tmenuitem.h"

#include <QKeyEvent>
#include <QKeySequence>

#include <QPointer>

namespace {

const char* const kPopup = "erpPopupMenu";

// The enabled entry (at any depth) whose key is the pressed one.
TMenuItem* itemForKey(const TMenuItem* parent, const QKeySequence& pressed)
{
    for (TMenuItem* item : parent->items()) {
        // Skipping an item skips everything under it too, so a disabled submenu disables its keys.
        // The search goes depth first, and the first match in menu order wins.
        if (!item->isEnabled() || !item->isVisible() || item->isSeparator())
            continue;
        if (!item->shortcut().isEmpty() && item->shortcut().matches(pressed) == QKeySequence::ExactMatch)
            return item;
        if (TMenuItem* inner = itemForKey(item, pressed))
            return inner;
    }
    return nullptr;
}

// While a widget with a popup menu (or one inside it) has the focus, the keys of the menu's
// entries are the widget's: they win over the application's shortcuts (the shared actions) and
// run their entry, unless the window answered the key first (key preview).
class PopupKeys : public QObject {
public:
    // The filter is a child of the widget it watches and is deleted with it.
    explicit PopupKeys(QWidget* widget) : QObject(widget) { widget->installEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Qt sends ShortcutOverride before it tries shortcuts; accepting it makes the key arrive
        // as a normal KeyPress instead. The entry runs only on that KeyPress, so one press does
        // not run it twice.
        if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress)
            return false;
        TPopupMenu* menu = TPopupMenu::assigned(static_cast<QWidget*>(watched));
        // The widget may have no menu now, or its menu may have been deleted; the key then goes
        // its normal way.
        if (!menu)
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_unknown || key->key() == 0)
            return false;
        // The keypad flag is removed so that Ctrl+5 on the number pad matches an entry with
        // Ctrl+5.
        const QKeySequence pressed(QKeyCombination(key->modifiers() & ~Qt::KeypadModifier, Qt::Key(key->key())));
        TMenuItem* item = itemForKey(menu->items(), pressed);
        if (!item)
            return false;
        event->accept();
        if (event->type() == QEvent::KeyPress)
            item->click();
        // Returning true keeps the key from the widget itself, which would otherwise handle it as
        // well.
        return true;
    }
};

} // namespace

TPopupMenu::TPopupMenu(QWidget* parent)
    : QMenu(parent)
    , m_items(new TMenuItem(this))
{
    m_items->setObjectName(QStringLiteral("Items"));
    // With the popup as container, the root's children become its entries. This has to precede the
    // first add(), or the root would create a submenu of its own.
    m_items->setContainer(this);
}

TImageList* TPopupMenu::images() const
{
    return m_items->images();
}

void TPopupMenu::setImages(TImageList* images)
{
    m_items->setImages(images);
}

void TPopupMenu::assign(QWidget* widget, TPopupMenu* menu)
{
    const bool had = assigned(widget) != nullptr || widget->property(kPopup).isValid();
    // A QPointer turns null when the menu is deleted, so the widget never holds a dangling menu.
    widget->setProperty(kPopup, QVariant::fromValue(QPointer<TPopupMenu>(menu)));
    if (!menu) {
        // Under the default policy Qt calls the widget's own context menu event again instead of
        // emitting the signal.
        widget->setContextMenuPolicy(Qt::DefaultContextMenu);
        return;
    }
    widget->setContextMenuPolicy(Qt::CustomContextMenu);
    if (!had)
        new PopupKeys(widget);
    if (!had)
        QObject::connect(widget, &QWidget::customContextMenuRequested, widget, [widget](const QPoint& pos) {
            // The position arrives in widget coordinates, while popup() expects global ones.
            if (TPopupMenu* m = assigned(widget))
                m->popup(widget->mapToGlobal(pos));
        });
}

TPopupMenu* TPopupMenu::assigned(const QWidget* widget)
{
    // A widget without the property yields an empty QPointer, and so nullptr.
    return widget->property(kPopup).value<QPointer<TPopupMenu>>().data();
}

TMenuItem* TPopupMenu::addItem(QObject* owner, const QString& name, const QString& caption, int key,
                               std::function<void()> onClick)
{
    auto* item = new TMenuItem(owner);
    item->setObjectName(name);
    item->setCaption(caption);
    // The key passes through the integer form because the item takes its shortcut that way; 0
    // leaves it without one.
    if (key)
        item->setShortCut(ui::ShortCut::fromKeySequence(QKeySequence(key)));
    // An empty function is not wrapped, since calling it would throw std::bad_function_call.
    if (onClick)
        item->setOnClick([run = std::move(onClick)](TMenuItem*) { run(); });
    // add() makes the item a QObject child of the root item, so owner is its parent only up to
    // here.
    m_items->add(item);
    return item;
}

TMenuItem* TPopupMenu::addAction(QObject* owner, TAction* action)
{
    if (!action)
        return nullptr;
    auto* item = new TMenuItem(owner);
    item->setAction(action);
    m_items->add(item);
    return item;
}
