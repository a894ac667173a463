#pragma once

#include "tdatasetaction.h"

// The standard data-set action that posts the record being edited; enabled while editing or inserting.
class TDataSetPost : public TDataSetAction {
    Q_OBJECT
public:
    explicit TDataSetPost(QObject* owner = nullptr);

    void updateTarget(QObject* target) override;
    void executeTarget(QObject* target) override;
};
