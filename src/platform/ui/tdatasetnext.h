#pragma once

#include "tdatasetaction.h"

// The standard data-set action that moves to the next record; enabled when the data set is open and not at its last record.
class TDataSetNext : public TDataSetAction {
    Q_OBJECT
public:
    explicit TDataSetNext(QObject* owner = nullptr);

    void updateTarget(QObject* target) override;
    void executeTarget(QObject* target) override;

protected:
    bool settlesDetailsFirst() const override { return false; }
};
