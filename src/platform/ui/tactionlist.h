#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

#include "timagelist.h"

class TAction;

// A list of actions. The application updates every list's actions from its idle hook. When the
// list is owned by a widget, its actions are added to that widget's window so their shortcuts
// work across the application.
class TActionList : public QObject {
    Q_OBJECT
public:
    explicit TActionList(QObject* owner = nullptr);
    ~TActionList() override;

    TImageList* images() const { return m_images; }
    void setImages(TImageList* images);

    const QList<TAction*>& actions() const { return m_actions; }
    int actionCount() const { return m_actions.size(); }
    TAction* action(int index) const { return m_actions.value(index); }
    TAction* findAction(const QString& name) const;

    void addAction(TAction* action);
    void removeAction(TAction* action);

    // Runs update() of every action.
    void updateActions();

private:
    friend class TAction;
    QList<TAction*> m_actions;
    QPointer<TImageList> m_images;
};
