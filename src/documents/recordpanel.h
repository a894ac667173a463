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
// The lookup of a code typed into a field of the panel and left, when it has not run yet.
void LookUpTypedCode(TVqscrollbox* panel);
// Makes room for the panel's controls, so that it shows them whole without scrolling: its
// window grows (as far as the main window's area or the screen allows, moving back from the
// right and bottom edges when needed), and in a splitter the panel's part grows at the cost of
// the other parts down to their minimum. A maximised window keeps its size. What the room does not
// hold stays reachable by the scroll bars.
void ShowRecordPanelWhole(TVqscrollbox* panel);
