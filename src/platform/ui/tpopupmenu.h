#pragma once

#include <QMenu>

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

private:
    TMenuItem* m_items;
};
