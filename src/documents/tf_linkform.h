#pragma once

#include "tf_compbasic.h"

class TBitBtn;
class TDataSource;
class TVqADOQuery;
class TVqdbgrid;

// "Show Detail Data": the rows a list's linked statement (LinkSql) gives for its current record,
// read-only. The statement's parameters take their values by name from the list's record.
class Tf_linkform : public Tf_CompBasic {
    Q_OBJECT
public:
    explicit Tf_linkform(QWidget* owner = nullptr);

    // Q_d on the master's connection, following the master's current record, with the statement
    // and captions of the master's query (form key "d" + its FontName); opening errors leave the
    // grid empty.
    void OpenFor(TDataSource* master, TVqADOQuery& masterQuery);

    // "FieldDefine": the field property editor on Q_d, widths only
    void FieldDefineClick();

    TVqADOQuery* Q_d;
    TDataSource* Ds_d;
    TVqdbgrid* dbgd;
    TBitBtn* CANCEL;
    TBitBtn* FieldDefine;

protected:
    void doShow() override;
};
