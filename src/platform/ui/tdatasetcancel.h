#pragma once

#include "tdatasetaction.h"

// The standard data-set action that drops the edit; enabled while editing or inserting.
class TDataSetCancel : public TDataSetAction {
    Q_OBJECT
public:
    explicit TDataSetCancel(QObject* owner = nullptr);

    void updateTarget(QObject* target) override;
    void executeTarget(QObject* target) override;
};
