#include "paneldesign.h"

#include "tf_align.h"
#include "tf_showresult.h"
#include "tvqbitbtn.h"
#include "tvqlabel.h"

#include "tf_fielddefine.h"

#include "tf_sysmask.h"

#include "error.h"

#include "dragmanager.h"
#include "tform.h"
#include "tmenuitem.h"
#include "tpopupmenu.h"
#include "tradiobutton.h"
#include "tscrollbox.h"

#include <QCheckBox>
#include <QEvent>
#include <QLineEdit>
#include <QMouseEvent>

#include <memory>

TPopupMenu* PanelDesign::Host::popupOutsideDesign(QWidget*) const
{
    return nullptr;
}

QChar PanelDesign::Host::passwordCharOf(QWidget*) const
{
    return {};
}

void PanelDesign::Host::setPasswordCharOf(QWidget*, QChar) {}

PanelDesign::PanelDesign(TScrollBox* panel, Host* host)
    : m_panel(panel)
    , m_host(host)
    , m_controlPopup(new TPopupMenu(panel))
{
    m_controlPopup->setObjectName(QStringLiteral("ControlPopup"));
    const auto add = [this](const QString& caption, void (PanelDesign::*command)()) {
        auto* item = new TMenuItem(m_controlPopup->items());
        item->setObjectName(caption);
        item->setCaption(caption);
        item->setOnClick([this, command](TMenuItem*) { (this->*command)(); });
        m_controlPopup->items()->add(item);
    };
    add(QStringLiteral("Align"), &PanelDesign::alignSelected);
    add(QStringLiteral("Design"), &PanelDesign::floatSelected);
    add(QStringLiteral("Delete"), &PanelDesign::deleteSelected);
}

bool PanelDesign::enter()
{
    db::Connection* connection = m_host->designConnection();
    if (!connection || !AskAdminPassword(*connection))
        return false;
    m_savedColor = m_panel->color();
    m_designing = true;
    if (auto* form = qobject_cast<TForm*>(m_panel->parentWidget()))
        ui::DragManager::setDockSite(form, false);
    for (QWidget* child : m_panel->controls())
        prepare(child);
    m_panel->setColor(ui::clSilver);
    ui::DragManager::setDockSite(m_panel, true);
    return true;
}

void PanelDesign::leave()
{
    for (QWidget* child : m_panel->controls())
        release(child);
    ui::DragManager::setDockSite(m_panel, false);
}

void PanelDesign::finish()
{
    m_designing = false;
    m_panel->setColor(m_savedColor);
}

void PanelDesign::restore()
{
    m_designing = true;
    for (QWidget* child : m_panel->controls())
        prepare(child);
    m_panel->setColor(ui::clSilver);
    ui::DragManager::setDockSite(m_panel, true);
}

void PanelDesign::prepare(QWidget* control)
{
    ui::DragManager::setDragMode(control, true, ui::DragManager::Kind::Dock);
    TPopupMenu::assign(control, m_controlPopup);
    if (auto* label = qobject_cast<TVqLabel*>(control)) {
        label->SetShowDesign(true);
        label->setColor(ui::clTeal);
    }
    // a check box shows its own colour while it is designed
    if (qobject_cast<QCheckBox*>(control))
        control->setAutoFillBackground(true);
}

void PanelDesign::release(QWidget* control)
{
    ui::DragManager::setDragMode(control, false);
    ui::DragManager::setOnEndDrag(control, nullptr);
    if (auto* label = qobject_cast<TVqLabel*>(control)) {
        label->SetShowDesign(false);
        if (label->color() == ui::clTeal)
            label->setColor(ui::clBtnFace);
    }
    TPopupMenu::assign(control, m_host->popupOutsideDesign(control));
}

void PanelDesign::deleteSelected()
{
    QWidget* selected = m_selected;
    if (!m_designing || !selected)
        return;
    for (const QString& name : m_host->companionsOf(selected))
        for (QWidget* child : m_panel->controls())
            if (child != selected && child->objectName().compare(name, Qt::CaseInsensitive) == 0) {
                delete child;
                break;
            }
    m_selected = nullptr;
    delete selected;
}

void PanelDesign::floatSelected()
{
    QWidget* selected = m_selected;
    if (!m_designing || !selected)
        return;
    ui::DragManager::manualFloat(selected, selected->mapToGlobal(QPoint(0, 0)));
}

void PanelDesign::alignSelected()
{
    QWidget* selected = m_selected;
    if (!m_designing || !selected)
        return;
    const AlignKind kind = m_host->alignKindOf(selected);
    std::unique_ptr<Tf_Align> dialog(createForm<Tf_Align>());
    dialog->SetBounds(selected->geometry());
    if (kind.colours || kind.wholeFont)
        dialog->SetSample(ui::color(selected), ui::fontColor(selected));
    if (kind.wholeFont)
        dialog->SetSampleFont(selected->font());
    if (kind.passwordChar)
        dialog->SetPasswordChar(m_host->passwordCharOf(selected));
    if (dialog->showModal() != ui::mrOk)
        return;
    const QRect bounds = dialog->Bounds();
    selected->move(bounds.left(), bounds.top());
    selected->resize(bounds.width(), bounds.height());
    if (kind.colours || kind.wholeFont) {
        ui::setColor(selected, dialog->SampleColor());
        ui::setFontColor(selected, dialog->SampleFontColor());
    }
    if (kind.wholeFont)
        selected->setFont(dialog->SampleFont());
    if (kind.passwordChar) {
        const QChar c = dialog->PasswordChar();
        if (!c.isNull() || kind.emptyPasswordClears)
            m_host->setPasswordCharOf(selected, c);
    }
}

void PanelDesign::showResult(const QString& formName)
{
    std::unique_ptr<Tf_ShowResult> dialog(createForm<Tf_ShowResult>());
    dialog->SetParentName(m_panel->objectName());
    dialog->SetFormName(formName);
    dialog->SetConnection(m_host->designConnection());
    dialog->showModal();
}

std::optional<PanelDesign::Insertion> PanelDesign::askInsertion() const
{
    std::unique_ptr<Tf_fielddefine> dialog(createForm<Tf_fielddefine>(m_panel->window()));
    if (db::Connection* connection = m_host->designConnection()) {
        try {
            dialog->Translate(dialog->objectName(), *connection);
        } catch (const db::Error&) {
            // the dialog's own captions do as well
        }
    }
    if (dialog->showModal() != ui::mrOk)
        return std::nullopt;
    Insertion asked;
    asked.name = dialog->FieldName();
    if (dialog->rbIncludeButton->isChecked())
        asked.kind = Insertion::IncludeButton;
    else if (dialog->rbOnlyButton->isChecked())
        asked.kind = Insertion::OnlyButton;
    return asked;
}

namespace {
const char* const kInsertedAt = "zqInsertedAt";
}

void PanelDesign::adoptInserted(QWidget* control)
{
    prepare(control);
    control->setProperty(kInsertedAt, control->pos());
    ui::DragManager::setOnEndDrag(control, [this](QWidget* source, QWidget*, const QPoint&) { settleInserted(source); });
}

void PanelDesign::settleInserted(QWidget* control)
{
    if (!control->property(kInsertedAt).isValid())
        return;
    control->setProperty(kInsertedAt, QVariant());
    m_selected = control;
    if (qobject_cast<TVqLabel*>(control)) {
        if (ui::color(control) == ui::clCream)
            ui::setColor(control, ui::clTeal);
    } else if (qobject_cast<TVqbitBtn*>(control)) {
        if (ui::fontColor(control) == ui::clRed)
            ui::setFontColor(control, ui::clWindowText);
    } else if (qobject_cast<QLineEdit*>(control)) {
        if (ui::color(control) == ui::clCream)
            ui::setColor(control, ui::clWindow);
    }
}

void PanelDesign::noteMove(QObject* watched, QEvent* event)
{
    // a label is moved by its design grip rather than dragged: its first move ends the "drag"
    if (event->type() != QEvent::Move || !watched->isWidgetType())
        return;
    auto* control = static_cast<QWidget*>(watched);
    const QVariant at = control->property(kInsertedAt);
    if (at.isValid() && at.toPoint() != control->pos())
        settleInserted(control);
}

QWidget* PanelDesign::noteRightPress(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::MouseButtonPress || !watched->isWidgetType())
        return nullptr;
    auto* widget = static_cast<QWidget*>(watched);
    if (widget->parentWidget() != m_panel->client() || static_cast<QMouseEvent*>(event)->button() != Qt::RightButton)
        return nullptr;
    return widget;
}
