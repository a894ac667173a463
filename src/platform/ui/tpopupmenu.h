#pragma once

#include <QMenu>

#include <functional>

class TAction;
class TImageList;
class TMenuItem;

// A popup menu. items() is the root item: the items added to it are the menu's entries.
// popupAt() shows it; aboutToShow() is the popup event.
class TPopupMenu : public QMenu {
    Q_OBJECT
public:
    explicit TPopupMenu(QWidget* parent = nullptr);

    TMenuItem* items() const { return m_items; }
    TImageList* images() const;
    void setImages(TImageList* images);
    void popupAt(int x, int y) { popup(QPoint(x, y)); }
    // Gives a widget this menu as its context menu (right button); nullptr removes it.
    static void assign(QWidget* widget, TPopupMenu* menu);
    static TPopupMenu* assigned(const QWidget* widget);

    // Adds an entry owned by owner (a form finds it by name): its caption, the key shown beside
    // it (0: none; a key the window answers itself) and what a click runs (empty: nothing, as
    // for a separator "-").
    TMenuItem* addItem(QObject* owner, const QString& name, const QString& caption, int key,
                       std::function<void()> onClick);
    // Adds an entry linked to a shared action; nothing for a null action.
    TMenuItem* addAction(QObject* owner, TAction* action);

private:
    TMenuItem* m_items;
};
