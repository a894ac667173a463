#include "recordpanel.h"

#include "layoutfile.h"
#include "tvqscrollbox.h"

#include "tdbedit.h"
#include "tdbmemo.h"

#include <QFileInfo>

TVqscrollbox* CreateRecordPanel(QWidget* parent, TDataSource* source, db::Connection* connection)
{
    auto* panel = new TVqscrollbox(parent);
    panel->setObjectName(QStringLiteral("dbgm"));
    panel->Setdatasource(source);
    panel->SetConnect(connection);
    panel->SetshowDesign(true);
    return panel;
}

QWidget* RecordPanelWidget(TVqscrollbox* panel)
{
    return panel;
}

void SetRecordPanelFormName(TVqscrollbox* panel, const QString& formname)
{
    panel->Setformname(formname);
}

void SetRecordPanelLookups(TVqscrollbox* panel, const QStringList* lookups)
{
    panel->SetLookupList(lookups);
}

void BuildRecordPanel(TVqscrollbox* panel, const QString& layoutName)
{
    const QString readFrom = LayoutFile::readPathFor(layoutName);
    const bool loaded = QFileInfo::exists(readFrom) && panel->LoadLayoutFile(readFrom);
    // what is saved goes where the user can write, also when the layout came from the installation
    panel->Setfileneme(LayoutFile::pathFor(layoutName));
    if (loaded)
        return;
    if (!panel->LoadLayout(false))
        panel->Setactive(true);
}

bool RecordPanelDesigning(const TVqscrollbox* panel)
{
    return panel->IsDesigning();
}

void SaveRecordPanelLayout(TVqscrollbox* panel)
{
    panel->SaveLayout();
}

void SetRecordPanelDesignAllowed(TVqscrollbox* panel, bool allowed)
{
    panel->SetshowDesign(allowed);
}

QWidget* RecordPanelControl(const TVqscrollbox* panel, const QString& fieldName)
{
    for (const char* prefix : {"de", "cb", "dm", "di"}) {
        const QString name = QString::fromLatin1(prefix) + fieldName;
        for (QWidget* child : panel->controls())
            if (child->objectName().compare(name, Qt::CaseInsensitive) == 0)
                return child;
    }
    return nullptr;
}

void FlushRecordPanel(TVqscrollbox* panel)
{
    for (QWidget* control : panel->controls()) {
        if (auto* edit = qobject_cast<TDBEdit*>(control); edit && edit->modified())
            edit->updateRecord();
        else if (auto* memo = qobject_cast<TDBMemo*>(control); memo && memo->modified())
            memo->updateRecord();
    }
}
