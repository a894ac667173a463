/*
 * Connects the document windows to the rest of the program at start-up. The windows and the image
 * action enter themselves through their Register functions, while features that other classes
 * start, such as printing, filtering, history and parameter editing, are handed over as callbacks.
 * The action classes of the control panel follow last.
 */
#include "documentwindows.h"

#include "datasetactions.h"
#include "recordhistory.h"
#include "statusactions.h"
#include "tf_bomrpt.h"
#include "tf_imagemange.h"
#include "tf_initstock.h"
#include "tf_insert.h"
#include "tf_manyinsert.h"
#include "tf_moduleinsert.h"
#include "tf_mondend.h"
#include "tf_opna.h"
#include "tf_repare.h"
#include "tf_report.h"
#include "tf_singbrowser.h"
#include "tf_singinsert.h"
#include "tf_sp.h"
#include "tf_sppar.h"
#include "tpanelstore.h"
#include "tf_threequ.h"
#include "tshowimageaction.h"

#include "tf_fielter.h"
#include "tvqadoquery.h"
#include "tvqdbgrid.h"

#include <memory>

void RegisterDocumentWindows()
{
    Tf_mondend::Register();
    Tf_initstock::Register();
    TF_BomRpt::Register();
    Tf_repare::Register();
    // the data windows print through the report manager
    SetReportHook([](TVqADOQuery* master, TVqADOQuery* detail, const QString& title, const std::vector<int>& documents) {
        // Captures nothing, so the hook can be called long after this function has returned.
        PrintThroughReportManager(master, detail, title, documents);
    });
    // The grid gets a plain function pointer to the same filter builder that TFielteraction opens.
    TVqdbgrid::SetFilterBuilderOpener(&ShowFilterBuilder);
    // the 歷史記錄 item of every data window
    Tf_basic::SetHistoryOpener(&ShowRecordHistory);
    Tf_historyadmin::Register();
    TF_insert::Register();
    TF_singinsert::Register();
    Tf_singbrowser::Register();
    TF_sp::Register();
    TpanelStore::SetParameterEditorOpener([](TVqAdoStoredProc* proc) {
        // A new editor is made for each call and freed when its modal run ends; the procedure is
        // set before it is shown.
        std::unique_ptr<TF_sppar> editor(createForm<TF_sppar>());
        editor->SetProcedure(proc);
        editor->showModal();
    });
    Tf_imagemange::Register();
    Tshowimageaction::Register();
    Tf_moduleinsert::Register();
    TF_threequ::Register();
    Tf_manyInsert::Register();
    TF_OpNa::Register();
    // the status actions of the control panel's list
    RegisterStatusActions();
    // the other data-set actions of the list
    RegisterDataSetActions();
}
