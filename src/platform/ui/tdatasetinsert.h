#pragma once

#include "tdatasetaction.h"

// The standard data-set action that inserts a record; enabled when the data set takes edits.
class TDataSetInsert : public TDataSetAction {
    Q_OBJECT
public:
    explicit TDataSetInsert(QObject* owner = nullptr);

    void updateTarget(QObject* target) override;
    void executeTarget(QObject* target) override;
};
