#pragma once

#include <QString>
#include <QStringList>

class QWidget;
class TDataSource;
class TVqscrollbox;

namespace db {
class Connection;
}

// What the entry windows ask of their record panel dbgm, in one place: creating it, naming its
// layout, giving it the lookups, building it (layout file, stored layout, else the automatic
// layout) and the design questions of closing.

// A new panel "dbgm" on the parent, editing the data source's record, with design mode allowed.
TVqscrollbox* CreateRecordPanel(QWidget* parent, TDataSource* source, db::Connection* connection);
QWidget* RecordPanelWidget(TVqscrollbox* panel);
void SetRecordPanelFormName(TVqscrollbox* panel, const QString& formname);
// The lookup list is not owned by the panel: the caller keeps it alive.
void SetRecordPanelLookups(TVqscrollbox* panel, const QStringList* lookups);
// The layout file of that name when there is one (the user's own copy first), else the layout
// stored in SysCustForm, else the automatic one. The panel writes its layout file where the user
// can write (LayoutFile::pathFor).
void BuildRecordPanel(TVqscrollbox* panel, const QString& layoutName);
bool RecordPanelDesigning(const TVqscrollbox* panel);
void SaveRecordPanelLayout(TVqscrollbox* panel);
void SetRecordPanelDesignAllowed(TVqscrollbox* panel, bool allowed);
// The data control of a field ("de", "cb", "dm" or "di" followed by the field name; names compare
// without regard to case), nullptr when the panel has none.
QWidget* RecordPanelControl(const TVqscrollbox* panel, const QString& fieldName);
// Writes what the user typed into a control of the panel and has not left yet into its field, so
// the record's modified state tells the truth (a tool-bar button takes no focus).
void FlushRecordPanel(TVqscrollbox* panel);
