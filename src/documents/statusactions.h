#pragma once

#include "tdatasetaction.h"

#include <QString>

// The status changes of the control panel's action list: approve (OP), cancel the approval (NA)
// and audit (FP) the document of the focused data set (or of the focused lines). Enabled when
// the document has records, is browsing and has a status column. The change (with the day of approval or audit) is
// written at once (the data set's pending changes with it); the
// data set's master, when it has one, is read again and put back on its record. A server
// refusal goes on to the error handler; the record goes back to what the server holds (read
// again when nothing else of the data set is pending), so no refused change stays behind.
class TStatusAction : public TDataSetAction {
    Q_OBJECT
public:
    TStatusAction(const QString& code, QObject* owner = nullptr);
    const QString& code() const { return m_code; }

    void updateTarget(QObject* target) override;
    void executeTarget(QObject* target) override;
    // the change itself, on a data set
    void ApplyStatus(db::DataSet& set);
    // The data set whose status the action changes for a focused one: itself when it has a
    // status column; for the lines of a document (no status, a master that has one) the
    // document's header, once the lines are saved; otherwise none.
    static db::DataSet* DocumentOf(db::DataSet* set);
    // Reads again the open queries whose master is the data set (the document an entry window
    // shows for the list's record).
    static void ReloadDetails(db::DataSet& set);

private:
    static void RestoreFromServer(db::DataSet& set);
    QString m_code;
};

class TOpaction : public TStatusAction {
    Q_OBJECT
public:
    explicit TOpaction(QObject* owner = nullptr) : TStatusAction(QStringLiteral("OP"), owner) {}
};

class TNaaction : public TStatusAction {
    Q_OBJECT
public:
    explicit TNaaction(QObject* owner = nullptr) : TStatusAction(QStringLiteral("NA"), owner) {}
};

class TFpaction : public TStatusAction {
    Q_OBJECT
public:
    explicit TFpaction(QObject* owner = nullptr) : TStatusAction(QStringLiteral("FP"), owner) {}
};

// Registers the three classes with the control panel's action list.
void RegisterStatusActions();
