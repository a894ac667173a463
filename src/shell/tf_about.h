#pragma once

#include "tform.h"

class TBitBtn;
class TImage;
class TLabel;

// The About box: a picture, the system's name and version, the firm and a mail link to the
// contact address (ERP_CONTACT_MAIL). The dispatcher gives it the menu item's caption, shows it
// modally and frees it.
class Tf_about : public TForm {
    Q_OBJECT
public:
    explicit Tf_about(QWidget* owner = nullptr);

    TImage* Image1;
    TLabel* LbVersion;
    TLabel* LbEnterprise;
    TLabel* LbResource;
    TLabel* LbPlaning;
    TLabel* LbFirm;
    TLabel* LbMail;
    TBitBtn* exit;

    // Opens the mail program addressed to the contact address.
    void LbMailClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void doShow() override;
};
