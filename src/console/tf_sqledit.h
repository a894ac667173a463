#pragma once

#include "tform.h"

class TDataSource;
class TDBMemo;
class TSplitter;
class TToolBar;
class TToolButton;
class TVqADOQuery;
class TVqdbgrid;

// The SQL editor " SQL語句編輯器": the texts of table sql on the left, the current text in a memo on
// the right with a preview grid below it. A row is written when posted or deleted; its text is
// stored lower-cased. A new row takes the largest id plus 1 (nothing reserves it until the post).
// An MDI child, maximised, freed when closed.
class TF_sqledit : public TForm {
    Q_OBJECT
public:
    explicit TF_sqledit(QWidget* owner = nullptr);

    TVqADOQuery* q_sql;
    TDataSource* ds_sql;
    TVqADOQuery* q_preview;
    TDataSource* ds_preview;
    TVqdbgrid* dbg;
    TDBMemo* DBMemo1;
    TVqdbgrid* dbgPreview;
    TToolBar* ToolBar1;
    TToolButton* tbfirst;
    TToolButton* tbprior;
    TToolButton* tbnext;
    TToolButton* tblast;
    TToolButton* tbinsert;
    TToolButton* tbedit;
    TToolButton* tbdelete;
    TToolButton* tbpreview;
    TToolButton* tbsave;
    TToolButton* tbexit;

    // "  新  增  ": a new row with the next id
    void tbinsertClick();
    // "  刪  除  ": asks "確定要刪除當前記錄嗎....?" and deletes the row on Yes
    void tbdeleteClick();
    // "預 覽": the memo's statement into the preview; one that returns no rows is executed;
    // errors leave the preview as it was
    void tbpreviewClick();
    // "  保  存  ": posts the current row; a refused row shows the server's message and stays in
    // editing (a new row whose id was taken meanwhile is given the next free id)
    bool tbsaveClick();
    // the largest id plus 1, 1 for an empty table
    int NextId() const;

protected:
    void doCreate() override;
    void doShow() override;
    void doClose(CloseAction& action) override;
};
