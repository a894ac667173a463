#pragma once

#include "taction.h"
#include "tdatasource.h"

#include <QPointer>

namespace db {
class DataSet;
}

// An action that works on a data set. Its target is a TDataSource: the one set on the action,
// else that of the focused data-aware control, else that of the first visible data-aware control
// of the active window (of the active MDI child in an MDI frame). The idle hook updates it:
// with a target updateTarget() decides, without one the action is disabled. A click runs
// executeTarget() on the target.
class TDataSetAction : public TAction {
    Q_OBJECT
public:
    explicit TDataSetAction(QObject* owner = nullptr);

    TDataSource* dataSource() const { return m_dataSource; }
    void setDataSource(TDataSource* source) { m_dataSource = source; }

    virtual bool handlesTarget(QObject* target) const;
    virtual void updateTarget(QObject* target);
    virtual void executeTarget(QObject* target);

    // the data set behind a target, nullptr when it has none
    db::DataSet* dataSet(QObject* target) const;
    // the target the action would work on now, nullptr when none
    TDataSource* findTarget() const;

protected:
    bool executeWithTarget() override;
    bool updateWithTarget() override;

private:
    QPointer<TDataSource> m_dataSource;
};
