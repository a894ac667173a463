/*
 * Builds a menu tree in which each item is both an action and the list of its children. Adding a
 * child puts it in the item's container, which is either a widget set from outside or a submenu
 * made on first need. The item list, the parent pointers and the container's actions must change
 * together, so edits go through insert(), remove() and clear(). Pictures come from an item's own
 * bitmap or, by index, from the image list of the tree's root.
 */
#include "tmenuitem.h"

#include "actionlink.h"
#include "control.h"
#include "shortcut.h"
#include "taction.h"
#include "timagelist.h"

#include <QMenu>

TMenuItem::TMenuItem(QObject* owner)
    : QAction(owner)
{
    // The handler is looked up when the action fires, so it can be set or replaced at any time,
    // and click() takes the same route as the user's click.
    connect(this, &QAction::triggered, this, [this] {
        if (m_onClick)
            m_onClick(this);
    });
}

TMenuItem::~TMenuItem()
{
    if (m_parentItem)
        m_parentItem->m_items.removeAll(this);
    // The QObject base deletes the children only after m_items is gone. Clearing their parent
    // pointer first keeps their destructors from reaching into that list.
    const QList<TMenuItem*> children = m_items;
    for (TMenuItem* child : children)
        child->m_parentItem = nullptr;
    // The submenu was created without a parent, so the item must delete it.
    delete m_ownMenu;
}

void TMenuItem::setCaption(const QString& caption)
{
    if (caption == QLatin1String("-")) {
        // The text is emptied because caption() derives "-" from the separator flag.
        setText(QString());
        setSeparator(true);
        return;
    }
    setSeparator(false);
    setText(caption);
}

QString TMenuItem::hint() const
{
    return ui::hint(this);
}

void TMenuItem::setHint(const QString& hint)
{
    ui::setHint(this, hint);
}

void TMenuItem::setBitmap(const QPixmap& bitmap)
{
    m_bitmap = bitmap;
    setIcon(bitmap.isNull() ? QIcon() : QIcon(bitmap));
}

void TMenuItem::setBitmapData(const QByteArray& data)
{
    QPixmap p;
    // Empty or unreadable data leaves the present picture in place.
    if (!data.isEmpty() && p.loadFromData(data))
        setBitmap(p);
}

void TMenuItem::setImageIndex(int index)
{
    m_imageIndex = index;
    refreshImages();
}

int TMenuItem::shortCut() const
{
    return ui::ShortCut::fromKeySequence(shortcut());
}

void TMenuItem::setShortCut(int shortCut)
{
    setShortcut(ui::ShortCut::toKeySequence(shortCut));
}

int TMenuItem::tag() const
{
    return ui::tag(this);
}

void TMenuItem::setTag(int tag)
{
    ui::setTag(this, tag);
}

void TMenuItem::click()
{
    if (isEnabled())
        trigger();
}

void TMenuItem::setAction(TAction* action)
{
    if (!m_link)
        m_link = new ui::ActionLink(this);
    m_link->setAction(action);
}

TAction* TMenuItem::action() const
{
    return m_link ? m_link->action() : nullptr;
}

QWidget* TMenuItem::container()
{
    // A root item given its menu bar or popup by setContainer() never gets here; any other item
    // turns into a submenu on its first child. setContainer() must therefore come before the first
    // add().
    if (!m_container) {
        m_ownMenu = new QMenu();
        m_ownMenu->setObjectName(objectName() + QStringLiteral("_menu"));
        m_container = m_ownMenu;
        setMenu(m_ownMenu);
    }
    return m_container;
}

void TMenuItem::setSubmenu()
{
    container();
}

void TMenuItem::setContainer(QWidget* container)
{
    m_container = container;
}

void TMenuItem::add(TMenuItem* item)
{
    insert(-1, item);
}

void TMenuItem::insert(int index, TMenuItem* item)
{
    if (!item || item == this)
        return;
    // An item has one parent at a time. It leaves the old one before the index is looked up, so
    // within one parent the index counts without the item: in A, B, C, insert(2, A) finds B, C and
    // appends, giving B, C, A.
    if (item->m_parentItem)
        item->m_parentItem->remove(item);
    QWidget* c = container();
    // An index that is negative or past the end gives no item to insert before, and both the list
    // and the widget then append.
    TMenuItem* before = index >= 0 && index < m_items.size() ? m_items.at(index) : nullptr;
    item->setParent(this);
    item->m_parentItem = this;
    if (before)
        m_items.insert(index, item);
    else
        m_items.append(item);
    c->insertAction(before, item);
    // The new root may have another image list, so indexed pictures are fetched again for the item
    // and all under it.
    item->refreshImages();
}

void TMenuItem::remove(TMenuItem* item)
{
    if (!m_items.removeAll(item))
        return;
    if (m_container)
        m_container->removeAction(item);
    item->m_parentItem = nullptr;
    // The removed item has no QObject parent any more; the caller must delete it or add it
    // elsewhere.
    item->setParent(nullptr);
}

void TMenuItem::clear()
{
    const QList<TMenuItem*> children = m_items;
    // The list is emptied and each parent pointer cleared before the delete, so the child's
    // destructor has nothing to take out of it.
    m_items.clear();
    for (TMenuItem* child : children) {
        if (m_container)
            m_container->removeAction(child);
        child->m_parentItem = nullptr;
        delete child;
    }
}

TMenuItem* TMenuItem::find(const QString& caption) const
{
    // Mnemonic marks and case do not count: "file" finds "&File". Only direct children are
    // searched, and the first match wins.
    const QString wanted = QString(caption).remove(QLatin1Char('&'));
    for (TMenuItem* item : m_items)
        if (QString(item->caption()).remove(QLatin1Char('&')).compare(wanted, Qt::CaseInsensitive) == 0)
            return item;
    return nullptr;
}

TMenuItem* TMenuItem::root()
{
    TMenuItem* r = this;
    while (r->m_parentItem)
        r = r->m_parentItem;
    return r;
}

const TMenuItem* TMenuItem::root() const
{
    const TMenuItem* r = this;
    while (r->m_parentItem)
        r = r->m_parentItem;
    return r;
}

void TMenuItem::setImages(TImageList* images)
{
    m_images = images;
    refreshImages();
}

TImageList* TMenuItem::images() const
{
    // Only the root's list counts; one set on an inner item is not used while that item has a
    // parent.
    return root()->m_images;
}

void TMenuItem::refreshImages()
{
    // An own bitmap takes precedence over the index. With an index but no list, or one past the
    // list's end, the icon is emptied.
    if (m_imageIndex >= 0 && m_bitmap.isNull()) {
        TImageList* list = images();
        setIcon(list && m_imageIndex < list->count() ? list->icon(m_imageIndex) : QIcon());
    }
    for (TMenuItem* child : m_items)
        child->refreshImages();
}
