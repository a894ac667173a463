#pragma once

#include "tdatasetaction.h"

// The standard data-set action that puts the data set into edit state; enabled when it takes edits and is browsing.
class TDataSetEdit : public TDataSetAction {
    Q_OBJECT
public:
    explicit TDataSetEdit(QObject* owner = nullptr);

    void updateTarget(QObject* target) override;
    void executeTarget(QObject* target) override;
};
