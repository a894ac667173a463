#pragma once

#include "tform.h"

class TMainMenu;
class TStatusBar;
class TSysDataModule;
class TToolBar;

// The client's MDI frame, titled "Velmora進銷存管理系統". StartMain connects, checks the
// database version (handing over to Update when it differs) and builds the flat top-level menu
// of the first menu group.
//
// For now the frame carries the menu, the group bar (kept hidden) and the status bar with its
// four panels: user, time label, clock and record count.
class Tmain : public TForm {
    Q_OBJECT
public:
    explicit Tmain(QWidget* owner = nullptr);
    ~Tmain() override;

    // The frame of this run, nullptr when there is none.
    static Tmain* instance();

    TMainMenu* mm;
    TToolBar* cb;
    TStatusBar* StatusBar;

    // The start-up: true when the client goes on (the control panel is created next), false
    // when it ends (no connection, or the updater was started).
    bool StartMain();
    // The top-level items of Q_menu, from its current row on, without click handlers.
    void BuildTopMenu();
    // The clock panel shows the current date and time in the regional formats.
    void ShowClock();

    // The status panels, by position.
    enum Panel { UserPanel = 0, TimeLabelPanel = 1, ClockPanel = 2, RecordCountPanel = 3 };
    void setPanelText(Panel panel, const QString& text);
    QString panelText(Panel panel) const;

protected:
    bool closeQuery() override;

private:
    QMetaObject::Connection m_clock;
};
