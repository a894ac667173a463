#pragma once

#include "tmainmenu.h"
#include "ttoolbar.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class TImageList;
class TToolButton;

namespace db {
class Connection;
}

// Builds the buttons of the menu-group bar from SysMenuGroup, in the current language: one tool
// button per group, named by its mode, left to right in ascending ord, tagged from the last
// group (1) to the first (N), with the pictures pic/1.bmp ... pic/N.bmp of the program folder
// (a missing file is skipped, so the later pictures move up one index). A button's click goes to
// the control bar's click event with the button as sender.
//
// Not kept from the original component: the BDE database property, which the client never used.
class TVqControl : public QObject {
    Q_OBJECT
public:
    using ClickHandler = std::function<void(QObject* sender)>;

    explicit TVqControl(QObject* owner = nullptr);

    TMainMenu* menu() const { return m_menu; }
    // nullptr is ignored
    void setMenu(TMainMenu* menu);
    TToolBar* ControlBar() const { return m_controlBar; }
    void setControlBar(TToolBar* bar) { m_controlBar = bar; }
    db::Connection* Connect() const { return m_connect; }
    void setConnect(db::Connection* connection) { m_connect = connection; } // not owned
    // The language code the last build read from the registry.
    QString Language() const { return m_language; }
    void setLanguage(const QString& code) { m_language = code; }

    // the control bar's click event
    void setOnControlBarClick(ClickHandler handler) { m_onClick = std::move(handler); }

    TImageList* images() const { return m_images; }

    // Removes the buttons of an earlier build and builds them anew.
    void BuildGroupBar();
    // The statement BuildGroupBar runs for a language code (empty or unknown codes: lgmudle).
    static QString GroupSql(const QString& languageCode);

private:
    QPointer<TMainMenu> m_menu;
    QPointer<TToolBar> m_controlBar;
    db::Connection* m_connect = nullptr;
    QString m_language;
    TImageList* m_images;
    ClickHandler m_onClick;
};
