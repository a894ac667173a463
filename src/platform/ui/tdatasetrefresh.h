#pragma once

#include "tdatasetaction.h"

// The standard data-set action that reads the rows again and returns to the current record; enabled when the data set is open.
class TDataSetRefresh : public TDataSetAction {
    Q_OBJECT
public:
    explicit TDataSetRefresh(QObject* owner = nullptr);

    void updateTarget(QObject* target) override;
    void executeTarget(QObject* target) override;
};
