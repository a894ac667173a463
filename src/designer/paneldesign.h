#pragma once

#include "tcolor.h"

#include <QPointer>
#include <QString>
#include <QStringList>

#include <optional>

class QEvent;
class QObject;
class QWidget;
class TPopupMenu;
class TScrollBox;

namespace db {
class Connection;
}

// The design mode of a designable panel, shared by the record panel and the parameter panel:
// the administrator check, the children made draggable and dockable on the panel with the
// control popup ("Align", "Design", "Delete"), the selected control (the last one the right
// button was pressed on), and the commands on it. What differs between the panels (which
// controls go with a deleted one, what Align changes, which popup a control carries outside
// design mode) is asked of the panel through Host.
class PanelDesign {
public:
    // What Align changes on a control besides its place and size.
    struct AlignKind {
        bool colours = false;       // colour and font colour from the sample
        bool wholeFont = false;     // the sample's whole font (name, size, style, colour)
        bool passwordChar = false;  // the password character of the box
        bool emptyPasswordClears = true; // an empty box removes the password character
    };

    class Host {
    public:
        virtual db::Connection* designConnection() const = 0;
        // the names of the controls that go with a deleted control (found without regard to case)
        virtual QStringList companionsOf(QWidget* control) const = 0;
        // the popup a control carries outside design mode (nullptr: none)
        virtual TPopupMenu* popupOutsideDesign(QWidget* control) const;
        virtual AlignKind alignKindOf(QWidget* control) const = 0;
        virtual QChar passwordCharOf(QWidget* control) const;
        virtual void setPasswordCharOf(QWidget* control, QChar c);

    protected:
        ~Host() = default;
    };

    // What INSERT asked for: a caption label and a data control, a button only, or all three.
    struct Insertion {
        enum Kind { LabelAndControl, IncludeButton, OnlyButton };
        QString name;
        Kind kind = LabelAndControl;
    };

    PanelDesign(TScrollBox* panel, Host* host);

    TPopupMenu* ControlPopup() const { return m_controlPopup; }
    bool designing() const { return m_designing; }
    ui::TColor savedColor() const { return m_savedColor; }
    void setSavedColor(ui::TColor colour) { m_savedColor = colour; }
    QWidget* selected() const { return m_selected; }
    void setSelected(QWidget* control) { m_selected = control; }

    // DESIGN: true when the administrator check was passed and the panel is in design mode.
    bool enter();
    // Undoes enter's preparation of the children; the design flag stays (finish clears it).
    void leave();
    // The design flag off and the panel's own colour back.
    void finish();
    // After a failed write: design mode again, as it was.
    void restore();
    void prepare(QWidget* control);
    void release(QWidget* control);

    // The control popup's commands (design mode only, with a selected control).
    void deleteSelected();
    void floatSelected();
    void alignSelected();
    // SHOWRESULT's dialog over the stored rows of (formName, the panel's name).
    void showResult(const QString& formName);

    // INSERT's dialog: the name and kind asked for, nothing when cancelled.
    std::optional<Insertion> askInsertion() const;
    // A control made by INSERT: prepared as in enter() (the caller gives it its stand-out
    // colours afterwards); when a drag of it ends it becomes the selected control and loses
    // them (a cream label turns teal, a cream edit takes the window colour, a red button font
    // the window-text colour).
    void adoptInserted(QWidget* control);
    // Watches the panel's children for the move that ends the first drag of an inserted one.
    void noteMove(QObject* watched, QEvent* event);

    // A right-button press on a child of the panel's client selects that child; answers the child.
    QWidget* noteRightPress(QObject* watched, QEvent* event);

private:
    void settleInserted(QWidget* control);

    TScrollBox* m_panel;
    Host* m_host;
    TPopupMenu* m_controlPopup;
    QPointer<QWidget> m_selected;
    bool m_designing = false;
    ui::TColor m_savedColor = ui::clBtnFace;
};
