#include "documentwindows.h"

#include "datasetactions.h"

#include "tf_bomrpt.h"
#include "tf_imagemange.h"
#include "tf_initstock.h"
#include "tf_insert.h"
#include "tf_mondend.h"
#include "tf_repare.h"
#include "tf_report.h"
#include "tf_singinsert.h"
#include "tshowimageaction.h"

#include "tf_fielter.h"
#include "tvqadoquery.h"
#include "tvqdbgrid.h"

void RegisterDocumentWindows()
{
    Tf_mondend::Register();
    Tf_initstock::Register();
    TF_BomRpt::Register();
    Tf_repare::Register();
    // the data windows print through the report manager
    SetReportHook([](TVqADOQuery* master, TVqADOQuery* detail, const QString& title) {
        PrintThroughReportManager(master, detail, title);
    });
    TVqdbgrid::SetFilterBuilderOpener(&ShowFilterBuilder);
    TF_insert::Register();
    TF_singinsert::Register();
    Tf_imagemange::Register();
    Tshowimageaction::Register();
    RegisterDataSetActions();
}
