#pragma once

#include "tdatasetaction.h"

// The standard data-set action that deletes the current record; enabled when the data set takes edits and has records.
class TDataSetDelete : public TDataSetAction {
    Q_OBJECT
public:
    explicit TDataSetDelete(QObject* owner = nullptr);

    void updateTarget(QObject* target) override;
    void executeTarget(QObject* target) override;
};
