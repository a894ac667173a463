#pragma once

#include <QMenuBar>

class TImageList;
class TMenuItem;

// A form's menu bar. items() is the root item: the items added to it are the bar's entries; an
// entry with a picture shows it beside its caption (MenuBarStyle).
class TMainMenu : public QMenuBar {
    Q_OBJECT
public:
    explicit TMainMenu(QWidget* parent = nullptr);

    TMenuItem* items() const { return m_items; }
    TImageList* images() const;
    void setImages(TImageList* images);
    // Qt adds no hot keys of its own; kept for the windows that switch it off
    bool autoHotkeys() const { return false; }
    void setAutoHotkeys(bool) {}

private:
    TMenuItem* m_items;
};
