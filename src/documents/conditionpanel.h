#pragma once

class QString;
class QWidget;
class TLabel;
class TPanel;

// The condition panel above a list: the window's default condition on its first line (LbDefCon),
// "過濾條件：" and the current filter (LbFilter) on the second.
struct ConditionPanel {
    TPanel* Panel1;
    TLabel* LbDefCon;
    TLabel* Label2;
    TLabel* LbFilter;
};

ConditionPanel NewConditionPanel(QWidget* parent);

// A condition's readable lines ("狀態 = NA", " AND ", ...) as the one line the panel shows.
QString ConditionLine(const QString& description);
