#pragma once

#include "control.h"

#include <QPointer>
#include <QWidget>

class QToolButton;
#include "tdatasource.h"

// Buttons that move through and edit a data source's data set. Each button is enabled when its
// command can run (first/prior off at the first record, next/last off at the last, post/cancel
// only while editing, ...). Delete asks "Delete record?" first when confirmDelete is on.
class TDBNavigator : public QWidget, public ui::Control<TDBNavigator> {
    Q_OBJECT
public:
    enum Button { nbFirst, nbPrior, nbNext, nbLast, nbInsert, nbDelete, nbEdit, nbPost, nbCancel, nbRefresh };
    static constexpr int ButtonCount = 10;

    explicit TDBNavigator(QWidget* parent = nullptr);
    ~TDBNavigator() override;

    TDataSource* dataSource() const { return m_source; }
    void setDataSource(TDataSource* source);
    // bit (1 << Button) per visible button; all by default
    int visibleButtons() const { return m_visible; }
    void setVisibleButtons(int buttons);
    bool confirmDelete() const { return m_confirmDelete; }
    void setConfirmDelete(bool on) { m_confirmDelete = on; }

    QToolButton* button(Button which) const { return m_buttons[which]; }
    bool isButtonEnabled(Button which) const;
    // Runs a button's command as a click does.
    void btnClick(Button which);
    // Re-reads the buttons' enabled states.
    void updateButtons();

private:
    QPointer<TDataSource> m_source;
    int m_listener = 0;
    QToolButton* m_buttons[ButtonCount];
    int m_visible = (1 << ButtonCount) - 1;
    bool m_confirmDelete = true;
};
