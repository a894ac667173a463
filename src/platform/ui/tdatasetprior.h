#pragma once

#include "tdatasetaction.h"

// The standard data-set action that moves to the previous record; enabled as TDataSetFirst.
class TDataSetPrior : public TDataSetAction {
    Q_OBJECT
public:
    explicit TDataSetPrior(QObject* owner = nullptr);

    void updateTarget(QObject* target) override;
    void executeTarget(QObject* target) override;

protected:
    bool settlesDetailsFirst() const override { return false; }
};
