#include "recordpanel.h"

#include "layoutfile.h"
#include "tvqscrollbox.h"


#include <QFileInfo>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QSplitter>

#include <algorithm>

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

namespace {

// the room a window may take: its MDI area's viewport, or the available part of its screen
QRect roomOf(const QWidget* frame)
{
    if (const QWidget* parent = frame->parentWidget())
        return parent->rect();
    const QScreen* screen = frame->screen() ? frame->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

// a gap kept below and right of the last control
constexpr int kSpare = 4;
// the least a splitter's other part keeps (a line grid shows its titles and a few rows)
constexpr int kLeastOtherPart = 120;

} // namespace

void ShowRecordPanelWhole(TVqscrollbox* panel)
{
    const QRect extent = panel->controlsExtent();
    if (extent.isEmpty())
        return;
    const auto missing = [&] {
        const QSize view = panel->maximumViewportSize();
        return QSize(std::max(0, extent.right() + 1 + kSpare - view.width()),
                     std::max(0, extent.bottom() + 1 + kSpare - view.height()));
    };
    const QSize wanted = missing();
    if (wanted.isNull())
        return;

    QWidget* frame = panel->window();
    for (QWidget* w = panel->parentWidget(); w; w = w->parentWidget())
        if (qobject_cast<QMdiSubWindow*>(w)) {
            frame = w;
            break;
        }
    if (!frame->isMaximized() && !frame->isFullScreen()) {
        const QRect room = roomOf(frame);
        QRect bounds = frame->geometry();
        bounds.setSize(QSize(std::min(bounds.width() + wanted.width(), room.width()),
                             std::min(bounds.height() + wanted.height(), room.height())));
        if (bounds.right() > room.right())
            bounds.moveRight(room.right());
        if (bounds.bottom() > room.bottom())
            bounds.moveBottom(room.bottom());
        bounds.moveTopLeft(QPoint(std::max(bounds.left(), room.left()), std::max(bounds.top(), room.top())));
        frame->setGeometry(bounds); // the layouts follow at once
    }

    // in a splitter the panel's part takes what the window's growth did not give it from the
    // other parts
    auto* splitter = qobject_cast<QSplitter*>(panel->parentWidget());
    if (!splitter || splitter->orientation() != Qt::Vertical)
        return;
    int taller = missing().height();
    if (taller == 0)
        return;
    QList<int> sizes = splitter->sizes();
    const int own = splitter->indexOf(panel);
    for (int i = 0; i < sizes.size() && taller > 0; ++i) {
        if (i == own)
            continue;
        const int give = std::clamp(sizes[i] - kLeastOtherPart, 0, taller);
        sizes[i] -= give;
        sizes[own] += give;
        taller -= give;
    }
    splitter->setSizes(sizes);
}

void LookUpTypedCode(TVqscrollbox* panel)
{
    if (panel)
        panel->LookUpTyped();
}
