#pragma once

#include "tf_browbasic.h"

#include <QMap>
#include <QString>

class QSplitter;
class TLabel;
class TVqAdoStoredProc;
class TpanelStore;

// A report a stored procedure prepares: the clerk fills in the procedure's parameters in the
// parameter panel and presses " 制  表 ". The form's rows name the procedure (q_sp), the result
// query (q_m), lookups of parameters (q_sppar), default texts of parameters and the statements
// run when the window opens and closes (freeSql, Createsql).
//
// A form with a q_m statement shows that query, re-read after the procedure has run (the
// procedure fills a work table). A form without one shows the procedure's own rows: the
// procedure is a set-returning function, called with the panel's values.
//
// When the procedure fails, the clerk reads the server's message; the grid keeps the result it
// had and the line above it says the result was not refreshed.
class TF_sp : public TF_browbasic {
    Q_OBJECT
public:
    explicit TF_sp(QWidget* owner = nullptr);
    ~TF_sp() override;

    void OpenProcForm(const QString& formName, const QString& caption);
    // A default text ("select name=value;name=\"query\"") applied to the procedure's parameters.
    void ApplyDefaultText(const QString& text);
    // " 制  表 ": true when the result was refreshed.
    bool ebexecClick();
    void tbprintClick() override;

    bool ShowsProcedureRows() const { return m_procedureRows; }
    bool ResultIsStale() const { return m_stale; }

    TVqAdoStoredProc* sp;
    TDataSource* DataSource1;
    TpanelStore* panelStore;
    TLabel* LbState; // shown while the grid holds an old result

    static void Register();

protected:
    void doShow() override;
    // a parameter panel left in design mode offers to keep its layout
    bool closeQuery() override;
    void doKeyDown(int& key, Qt::KeyboardModifiers modifiers) override;

private:
    void runLogged(const QString& what, const QString& sql);
    void logError(const QString& text);
    TVqADOQuery* newResultQuery();
    QString callStatement(QStringList* names) const;
    void markStale(bool stale);

    QString m_freeSql;
    bool m_procedureRows = false;
    bool m_stale = false;
};
