#pragma once

#include "tform.h"

// The holder of the report designer, created once at program entry after the data module and
// never shown. It carries no report components yet: the report manager fills it in.
class TF_DesReport : public TForm {
    Q_OBJECT
public:
    explicit TF_DesReport(QWidget* owner = nullptr);
    ~TF_DesReport() override;

    // The holder of this run, nullptr before program entry created it or after it was freed.
    static TF_DesReport* instance();
};
