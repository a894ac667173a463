#pragma once

#include "tf_basic.h"

#include <QPointer>

namespace db {
class DataSet;
class Query;
}

class QProgressBar;
class TComboBox;
class TMainMenu;
class TMenuItem;
class TStatusBar;
class TSysDataModule;
class TToolBar;
class TToolButton;
class TVqColorButton;
class TVqControl;
class Tpic;
class TAction;

// The client's MDI frame, titled "Velmora進銷存管理系統".
//
// StartMain connects, checks the database version (handing over to Update when it differs) and
// builds the flat top-level menu of the first group. After the login the control panel builds
// the group bar (VqControl) and the menus of the first group (BuildMenus): the main menu mm from
// Sysmodname and Sysmenu in the current language, to any depth, each item enabled by the user's
// zquserline row for its window. A group button (CBOldClick) switches menus and panel buttons.
//
// MenuItemClick and PanelButtonClick open a window: an open window of the form name (or "d" +
// form name) is brought forward, otherwise the form's type from table form goes to the
// dispatcher (OpenFormWindow).
//
// The tool bar at the bottom (ToolBar1) runs the control panel's actions and ends in the window
// switcher Lbform; the status bar shows the user, the clock (on idle) and the record count that
// the data windows write.
class Tmain : public Tf_basic {
    Q_OBJECT
public:
    explicit Tmain(QWidget* owner = nullptr);
    ~Tmain() override;

    // The frame of this run, nullptr when there is none.
    static Tmain* instance();

    TMainMenu* mm;
    TToolBar* cb;
    TVqControl* VqControl;
    TToolBar* ToolBar1;
    TToolButton* tbinter;
    TToolButton* tbcalc;
    TToolButton* tbmemo;
    TToolButton* ToolButton6;
    TToolButton* ToolButton2;
    TToolButton* ToolButton9; // separator
    TToolButton* ToolButton1;
    TToolButton* ToolButton5;
    TToolButton* ToolButton7;
    TToolButton* ToolButton4;
    TToolButton* ToolButton8;
    TToolButton* ToolButton3;
    TToolButton* Tbhelp;
    TComboBox* Lbform;
    TStatusBar* StatusBar;

    // The start-up: true when the client goes on (the control panel is created next), false
    // when it ends (no connection, or the updater was started).
    bool StartMain();
    // The top-level items of Q_menu, from its current row on, without click handlers.
    void BuildTopMenu();
    // The whole menu of Q_menu's group: top-level items and their submenus.
    void BuildMenus();
    // The children of an item, recursively; an item whose haschild is "1" always gets a submenu.
    void BuildSubmenu(TMenuItem* item);
    void MenuItemClick(TMenuItem* item);
    void PanelButtonClick(TVqColorButton* button);
    // The group bar's click: the menus and panel buttons of the sender's group.
    void CBOldClick(QObject* sender);
    void LbformDropDown();
    // The window list shows the open windows with the active one chosen, as the frame changes.
    void ShowWindowList();
    void LbformChange();
    // The clock panel shows the current date and time in the regional formats.
    void ShowClock();
    // The regional settings dialog; a change of language applies to the main window at once.
    void ToolButton6Click();
    // The main window's texts in the current language (captions, tool bar, status bar, window
    // list, the control panel's title); with rebuild also its group bar, menus and panel buttons.
    void ApplyLanguage(bool rebuild);
    // "系統控制面板" and, after a group was chosen, "-----" and the group's caption
    QString ControlPanelCaption() const;
    // Opens a new control-panel designer for the current group.
    void ToolButton3Click();

    QString currentGroupMode() const { return m_groupMode; }
    void setCurrentGroupMode(const QString& mode) { m_groupMode = mode; }
    int currentGroupTag() const { return m_groupTag; }
    // passed to the dispatcher; nothing assigns it
    QString extraParam() const { return m_extraParam; }

    // Binds the tool bar to the control panel's actions and the menus to its pictures.
    void AttachControlPanel(Tpic* pic);
    // The group bar's look once the first build after the login is done.
    void SetGroupBarReady();
    // The style sheet that gives the menus their flat look.
    static QString MenuStyleSheet();

    // The status panels, by position.
    enum Panel { UserPanel = 0, TimeLabelPanel = 1, ClockPanel = 2, RecordCountPanel = 3 };
    void setPanelText(Panel panel, const QString& text);
    // the record-count panel written by a window's list (from: the list or one of its widgets);
    // the text comes back when that window is activated again
    void setRecordCountText(QObject* from, const QString& text);
    QString panelText(Panel panel) const;

protected:
    bool closeQuery() override;
    void doClose(CloseAction& action) override;

private:
    void buildToolBar();
    void bindButton(TToolButton* button, TAction* action);
    void applyMenuStyle(TMenuItem* item);
    // a top-level item for the current row of the menu query
    TMenuItem* addTopItem(db::Query& menu);
    void buildSubmenu(TMenuItem* item, QStringList& path);
    // After a click that opened no window that stays: the panel and the group bar come back.
    void restoreWhenNothingOpened(TForm* opened);
    // Rows of a data set arrived after its open: the record count of the active window follows
    // them, and the progress indication shows while they arrive.
    void fetchProgress(db::DataSet& dataSet, int countBefore);
    // the MDI child an object belongs to
    TForm* childOf(QObject* object) const;
    // a child came in front: it shows its record count again
    void childActivated(TForm* child);
    // the frame's children a clerk can switch to, in the frame's order (the active first)
    QList<TForm*> listedWindows() const;

    QMetaObject::Connection m_clock;
    QMetaObject::Connection m_childActivation; // cut before the frame's children go
    QProgressBar* m_fetchProgress = nullptr;
    QPointer<QObject> m_fetching; // the data set whose rows the indication follows
    QPointer<TForm> m_countWindow; // the child whose count the record-count panel shows
    QPointer<QObject> m_countOf; // the data set whose count the record-count panel was given last
    int m_countShown = 0;
    QString m_groupMode;
    int m_groupTag = 0;
    QString m_extraParam;
};

// For the data windows: the record-count panel shows the fmain/panel4 text, a blank and the
// count; the group bar shown or hidden; every stay-on-top window closed.
void ShowRecordCount(int count);
void ShowGroupBar(bool visible);
void CloseStayOnTopForms();
