#pragma once

#include "tdatasetaction.h"

// The show-picture action of the control panel's action list: enabled while the target's query
// names a picture column (ImageField); executed, it shows the picture of the target's current
// record in the viewer TF_Image, or "沒有可以顯示的圖片......" when the target lacks that column.
class Tshowimageaction : public TDataSetAction {
    Q_OBJECT
public:
    explicit Tshowimageaction(QObject* owner = nullptr);

    void updateTarget(QObject* target) override;
    void executeTarget(QObject* target) override;

    // Enters the class into the action classes the control panel creates its actions from.
    static void Register();
};
