#pragma once


#include "tf_compbasic.h"

class TBitBtn;
class TEdit;
class TLabel;
class TMemo;
class TSpeedButton;
class TDBGrid;
class TVqADOQuery;

// "Please Input FileName": writes what a list shows to an .xlsx workbook (see ExcelExport). The
// proposed name is the export folder Excel/ beside the program and the window's caption; the
// file chooser's choice, or the name typed, is the file written.
class Tf_Excel : public Tf_CompBasic {
    Q_OBJECT
public:
    explicit Tf_Excel(QWidget* owner = nullptr);

    void SetDataSet(TVqADOQuery* query);
    // The grid that shows the query (not owned): its visible columns, in its order and under its
    // titles, are what is exported; without one, the query's visible fields.
    void SetGrid(const TDBGrid* grid) { m_grid = grid; }
    QString ExportFolder() const { return m_folder; }
    // the file the OK button writes: the typed name, ".xlsx" added when it has no "."
    QString FileName() const;

    void BrowseClick();
    void DemoClick();
    // "OK": exports and closes; a failed export stays open with the message shown
    bool OkClick();

    TLabel* Label1;
    TEdit* Edit;
    TSpeedButton* Browse;
    TBitBtn* OK;
    TBitBtn* CANCEL;
    TBitBtn* Demo;
    TLabel* Note;
    TMemo* Memo1;

protected:
    void doShow() override;

private:
    TVqADOQuery* m_query = nullptr; // not owned
    const TDBGrid* m_grid = nullptr; // not owned; outlives the dialog
    QString m_folder;
    bool m_demo = false;
};

// The Excel action's opener: the dialog for the query, modal, freed afterwards.
void ExportQueryToExcel(TVqADOQuery* query, const TDBGrid* grid = nullptr);
