#pragma once

#include "tf_basic.h"

#include <QDate>

class TBitBtn;
class TDataSource;
class TEdit;
class TLabel;
class TPanel;
class TSpeedButton;
class TVqADOQuery;
class TVqAdoStoredProc;
class TVqdbgrid;

// The month-end closing window (form kind "mondend"): an MDI child, maximised, whose grid shows
// the latest run of mondendline. "執行" closes the period from the day after the latest closing
// up to the date typed in edDate (or chosen with "23") through the database procedure prMonCalc,
// after the user confirmed; from then on the database refuses every change to the documents of
// that period, whichever client writes. A date on or before the latest closing is refused here
// already. Captions come from SysFont under the component name f_mondend.
class Tf_mondend : public Tf_basic {
    Q_OBJECT
public:
    explicit Tf_mondend(QWidget* owner = nullptr);
    ~Tf_mondend() override;

    // The closing date of the latest run; the zero date 1899-12-30 before the first closing.
    QDateTime LatestClosing() const;
    // The date in edDate; a text that is no date raises db::ConversionError.
    QDate TypedDate() const;

    void ExecuteClick();
    void RefreshClick();
    void DateButtonClick();

    TPanel* Panel1;
    TBitBtn* Execute;
    TBitBtn* Refresh;
    TBitBtn* Exit;
    TLabel* ClosingDate;
    TEdit* edDate;
    TSpeedButton* btnDate;
    TVqADOQuery* q_mondend;
    TDataSource* ds_mondend;
    TVqdbgrid* dbg_mondend;
    TVqAdoStoredProc* sp_moncalc;

    static const QDate& ZeroDate();
    // the statement of the latest run
    static QString LatestRunSql();

    // Registers the window class with the form dispatcher.
    static void Register();

protected:
    void doShow() override;

private:
    void ReopenLatestRun();
    bool m_maximised = false;
};
