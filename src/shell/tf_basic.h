#pragma once

#include "query.h"
#include "tform.h"

#include <exception>

// The base window of the main window and of the data windows.
//
// On creation a window takes the application-wide error handler, so the window created last
// is the one named in the error log; when it goes, the main window takes the handler back.
// LogAndShowError appends a SysError row (window, message, operator) and shows TF_err; when the
// row cannot be written the handler ends without the dialog and leaves the message in the
// program's log (erp.shell). An error raised while the dialog is up is logged without a second
// dialog. A ui::Abort (an operation ended after its reason was told) is neither logged nor shown.
// Leaving the program from the dialog asks first when a window holds edits not yet saved.
//
// Closing frees the window, shows the main window's group bar and maximises the control panel.
// Translate() is the caption hook: TranslateForm on this window under a form name, reading
// SysFont on the system connection.
class Tf_basic : public TForm {
    Q_OBJECT
public:
    explicit Tf_basic(QWidget* owner = nullptr);
    ~Tf_basic() override;

    // Appends rows to SysError only ("Select * From SysError Where 1=0"); bound to SysConnect
    // when it is first used, since the main window exists before the data module.
    db::Query Q_sysError;

    void LogAndShowError(const std::exception& error);
    // A data source of any window shows a data set with an unposted or unsaved change.
    static bool EditsPending();
    void Translate(const QString& formname);

    // The window that owns the error handler now, nullptr when there is none.
    static Tf_basic* errorHandlerOwner();

protected:
    void doCreate() override;
    void doClose(CloseAction& action) override;

    // Makes this window the one that takes the handler back when its owner goes (the main
    // window does this on creation).
    void becomeHandlerHome();

private:
    void takeErrorHandler();
};
