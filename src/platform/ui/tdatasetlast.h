#pragma once

#include "tdatasetaction.h"

// The standard data-set action that moves to the last record; enabled as TDataSetNext.
class TDataSetLast : public TDataSetAction {
    Q_OBJECT
public:
    explicit TDataSetLast(QObject* owner = nullptr);

    void updateTarget(QObject* target) override;
    void executeTarget(QObject* target) override;

protected:
    bool settlesDetailsFirst() const override { return false; }
};
