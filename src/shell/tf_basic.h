#pragma once

#include "query.h"
#include "tform.h"

#include <exception>
#include <functional>

namespace db {
class DataSet;
}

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
//
// The history of the current record (歷史記錄): once a data window is shown, every popup menu of
// it ends with the item "miHistory" (Ctrl+H, also a key of the window), and a window whose
// controls have no popup gets one with that item alone. The item shows the history of the
// record of the control the popup belongs to (HistoryRecord) through the opener the document
// windows register; without an opener no item is added.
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

    using HistoryOpener = std::function<void(db::DataSet& record, QWidget* owner)>;
    static void SetHistoryOpener(HistoryOpener opener);
    // The record a control's history shows: in an entry window its document, the master query
    // q_m (its lines show under it); elsewhere the data set of the grid the control is (or is
    // in), followed up to its master while that is a query of this window (a detail row up to
    // the list's record); without such a grid the window's list q_brow or Q_m. nullptr when the
    // window has none.
    db::DataSet* HistoryRecord(QWidget* control) const;
    // The history of HistoryRecord(control), through the opener.
    void ShowHistory(QWidget* control);

protected:
    void doCreate() override;
    void doClose(CloseAction& action) override;
    // Maximises the window and brings it in front of the control panel once the frame holds it
    // (queued from the show handler).
    void MaximiseInFrontOnceShown();
    void showEvent(QShowEvent* event) override;

    // Makes this window the one that takes the handler back when its owner goes (the main
    // window does this on creation).
    void becomeHandlerHome();

private:
    void takeErrorHandler();
    void AddHistoryItems();

    bool m_historyItems = false;
};
