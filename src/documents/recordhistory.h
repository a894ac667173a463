#pragma once

#include "tf_basic.h"
#include "tf_compbasic.h"

#include <QString>

#include <optional>

class QDateEdit;
class TBitBtn;
class TComboBox;
class TDataSource;
class TLabel;
class TPanel;
class TVqADOQuery;
class TVqdbgrid;

namespace db {
class DataSet;
}

// Which row of which table a data set's current record is: the first table among its fields'
// tables whose whole primary key the record carries, and the key's values as text
// ({"po_no": "PO1", "line_no": "3"}, JSON). Nothing when the record has no such table or the
// data set is not open on a record.
struct HistoryKey {
    QString table;
    QString key;
};
std::optional<HistoryKey> HistoryKeyOf(const db::DataSet& record);

// "歷史記錄": the history of one record and of its lines, read-only: time, user, action, record,
// field, old and new value, the record's own entries first, as the database lets the user read
// them (erp_record_history).
class Tf_history : public Tf_CompBasic {
    Q_OBJECT
public:
    explicit Tf_history(QWidget* owner = nullptr);

    // opens the history of the key on the connection; false (the grid empty) when it cannot
    bool OpenFor(db::Connection& connection, const HistoryKey& key, const QString& caption);

    TVqADOQuery* q_history;
    TDataSource* ds_history;
    TVqdbgrid* dbg;
    TBitBtn* CANCEL;
};

// The opener of the windows' 歷史記錄 item: the dialog for the record, modal, freed afterwards;
// a record without a key says so.
void ShowRecordHistory(db::DataSet& record, QWidget* owner);

// The administrators' history window (form type "history", menu 系統管理): every entry the
// user may read, one row per changed field, filtered by user, table, date range and action,
// newest first; exported to Excel as the grid shows it.
class Tf_historyadmin : public Tf_basic {
    Q_OBJECT
public:
    explicit Tf_historyadmin(QWidget* owner = nullptr);
    ~Tf_historyadmin() override;

    void Init(const QString& caption);
    // reads the entries of the filters (a date range of the days from and to, both included)
    void SearchClick();
    void ExportClick();

    TPanel* Panel1;
    TComboBox* cbUser;
    TComboBox* cbTable;
    TComboBox* cbAction;
    QDateEdit* deFrom;
    QDateEdit* deTo;
    TBitBtn* btSearch;
    TBitBtn* btExport;
    TBitBtn* btClose;
    TLabel* lbCount;
    TVqADOQuery* q_history;
    TDataSource* ds_history;
    TVqdbgrid* dbg;

    static void Register();

protected:
    void doShow() override;

private:
    void fillChoices();
};

// the column titles of the history grids, in the current language
void SetHistoryTitles(TVqADOQuery& query);
