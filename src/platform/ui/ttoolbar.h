#pragma once

#include "control.h"

#include <QPointer>

#include "timagelist.h"
#include <QToolBar>

class TToolButton;

// A tool bar of TToolButtons, left to right in the order they were added. showCaptions and list
// choose how the buttons show caption and picture; buttonWidth and buttonHeight are the least
// size of a button.
class TToolBar : public QToolBar, public ui::Control<TToolBar> {
    Q_OBJECT
    Q_PROPERTY(QString caption READ caption WRITE setCaption)
public:
    explicit TToolBar(QWidget* parent = nullptr);

    QString caption() const { return windowTitle(); }
    void setCaption(const QString& caption) { setWindowTitle(caption); }

    TImageList* images() const { return m_images; }
    void setImages(TImageList* images);
    bool flat() const { return m_flat; }
    void setFlat(bool on) { m_flat = on; }
    bool list() const { return m_list; }
    void setList(bool on);
    bool showCaptions() const { return m_showCaptions; }
    void setShowCaptions(bool on);
    int buttonWidth() const { return m_buttonWidth; }
    void setButtonWidth(int width);
    int buttonHeight() const { return m_buttonHeight; }
    void setButtonHeight(int height);
    Qt::ToolButtonStyle buttonStyle() const;

    void addButton(TToolButton* button);
    // a new button at the right end, with its component name, caption and hint (none when empty)
    TToolButton* addButton(const QString& name, const QString& caption, const QString& hint = {});
    void insertButton(int index, TToolButton* button);
    // the buttons, left to right
    QList<TToolButton*> buttons() const;
    int buttonCount() const { return buttons().size(); }
    TToolButton* button(int index) const { return buttons().value(index); }

private:
    void refreshButtons();
    QPointer<TImageList> m_images;
    bool m_flat = true;
    bool m_list = false;
    bool m_showCaptions = false;
    int m_buttonWidth = 23;
    int m_buttonHeight = 22;
};
