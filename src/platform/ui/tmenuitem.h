#pragma once

#include <QAction>
#include <QList>
#include <QPixmap>
#include <QPointer>

#include "timagelist.h"

#include <functional>

class QMenu;
class TAction;
namespace ui {
class ActionLink;
}

// An item of a TMainMenu or TPopupMenu, and the list of the items under it. A caption "-" makes
// a separator. Items added under an item open as its submenu; an item given an empty submenu
// (setSubmenu) shows one. The shortcut has a stored integer form (ui::ShortCut). Children are
// QObject children of their item, so a window finds them by name.
class TMenuItem : public QAction {
    Q_OBJECT
    Q_PROPERTY(QString caption READ caption WRITE setCaption)
public:
    using ClickHandler = std::function<void(TMenuItem*)>;

    explicit TMenuItem(QObject* owner = nullptr);
    ~TMenuItem() override;

    QString caption() const { return isSeparator() ? QStringLiteral("-") : text(); }
    void setCaption(const QString& caption);
    QString hint() const;
    void setHint(const QString& hint);
    QPixmap bitmap() const { return m_bitmap; }
    void setBitmap(const QPixmap& bitmap);
    // a picture stored as the bytes of an image file (BMP, PNG, ...); nothing when empty or unreadable
    void setBitmapData(const QByteArray& data);
    int imageIndex() const { return m_imageIndex; }
    void setImageIndex(int index);
    int shortCut() const;
    void setShortCut(int shortCut);
    int tag() const;
    void setTag(int tag);

    void setOnClick(ClickHandler handler) { m_onClick = std::move(handler); }
    // Runs the item as a click does (only when it is enabled).
    void click();

    void setAction(TAction* action);
    TAction* action() const;

    // the items under this one
    int count() const { return m_items.size(); }
    TMenuItem* item(int index) const { return m_items.value(index); }
    const QList<TMenuItem*>& items() const { return m_items; }
    void add(TMenuItem* item);
    void insert(int index, TMenuItem* item);
    void remove(TMenuItem* item);
    // deletes every item under this one
    void clear();
    int indexOf(const TMenuItem* item) const { return m_items.indexOf(const_cast<TMenuItem*>(item)); }
    TMenuItem* find(const QString& caption) const;
    TMenuItem* parentItem() const { return m_parentItem; }
    // Gives the item a submenu even without children.
    void setSubmenu();

    // for TMainMenu and TPopupMenu: the widget the root item's children are shown in
    void setContainer(QWidget* container);
    void setImages(TImageList* images);
    TImageList* images() const;
    void refreshImages();

private:
    QWidget* container();
    TMenuItem* root();
    const TMenuItem* root() const;

    QList<TMenuItem*> m_items;
    TMenuItem* m_parentItem = nullptr;
    QWidget* m_container = nullptr; // the submenu (owned) or the menu bar / popup (not owned)
    QMenu* m_ownMenu = nullptr;
    QPointer<TImageList> m_images; // root items only
    QPixmap m_bitmap;
    int m_imageIndex = -1;
    ClickHandler m_onClick;
    ui::ActionLink* m_link = nullptr;
};
