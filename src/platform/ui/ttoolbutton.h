#pragma once

#include "control.h"

#include <QToolButton>

class QAction;
class TAction;
class TToolBar;
class TPopupMenu;
namespace ui {
class ActionLink;
}

// A button of a TToolBar. Created with a tool bar as parent, it is appended to it. Its picture is
// the tool bar's image of imageIndex. Bound to an action it follows the action.
class TToolButton : public QToolButton, public ui::Control<TToolButton> {
    Q_OBJECT
    Q_PROPERTY(QString caption READ caption WRITE setCaption)
public:
    enum Style { tbsButton, tbsCheck, tbsDropDown, tbsSeparator, tbsDivider };

    explicit TToolButton(QWidget* parent = nullptr);

    QString caption() const { return text(); }
    void setCaption(const QString& caption) { setText(caption); }
    int imageIndex() const { return m_imageIndex; }
    void setImageIndex(int index);
    Style style() const { return m_style; }
    void setStyle(Style style);
    bool down() const { return isChecked(); }
    void setDown(bool down) { setChecked(down); }
    void setDropdownMenu(TPopupMenu* menu);

    // A click, as a mouse click does it: what was typed into the window's controls is written
    // into their fields first (TForm::commitEdits); a refused text stops the click.
    void click();

    void setAction(TAction* action);
    TAction* action() const;

    TToolBar* toolBar() const;
    // the tool bar's place for this button (set by the tool bar)
    void setToolBarAction(QAction* action) { m_toolBarAction = action; }
    void setVisible(bool visible) override;
    // the button's own visibility, whether or not its tool bar is shown
    bool visible() const;
    // Picks up the tool bar's images and style again.
    void refreshFromToolBar();

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    int m_imageIndex = -1;
    Style m_style = tbsButton;
    QAction* m_toolBarAction = nullptr;
    ui::ActionLink* m_link = nullptr;
};
