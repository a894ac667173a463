#pragma once

#include <QString>

class QObject;
class QWidget;

namespace db {
class ReadAhead;
}
class TLabel;
class TPanel;

// The condition panel above a list: the window's default condition on its first line (LbDefCon),
// "過濾條件：" and the current filter (LbFilter) on the second. The texts it shows when no
// condition applies, and the prefixes of the first line and of the main window's record count,
// are the installation's (ReadTexts, in the current language).
struct ConditionPanel {
    TPanel* Panel1 = nullptr;
    TLabel* LbDefCon = nullptr;
    TLabel* Label2 = nullptr;
    TLabel* LbFilter = nullptr;
    QString noCondition;   // ("finsert", copySqlVar)
    QString defaultPrefix; // ("finsert", formDefCon)
    QString countPrefix;   // ("fmain", panel4)

    void ReadTexts();
    // ReadTexts' reads named ahead (on the system connection)
    static void ReadTextsAhead(db::ReadAhead& ahead);
    // The list opened: the second line shows no condition, the first the default condition's
    // description (blank: no condition).
    void ShowOpened(const QString& defaultDescription) const;
    // The list filtered: the second line shows the filter's description (empty: no condition).
    void ShowFiltered(const QString& filterDescription) const;
    void ShowRecordCount(int count) const;
};

ConditionPanel NewConditionPanel(QWidget* parent);

// The main window's record-count panel: the prefix, a blank and the count of the list of the
// window that from belongs to.
void ShowRecordCount(const QString& prefix, int count, QObject* from);

// A label and its value on one line: "窗體默認條件：全部", "Default condition: All".
QString Labelled(const QString& label, const QString& value);

// A condition's readable lines ("狀態 = NA", " AND ", ...) as the one line the panel shows.
QString ConditionLine(const QString& description);
