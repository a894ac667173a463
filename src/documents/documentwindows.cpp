#include "documentwindows.h"

#include "tf_bomrpt.h"
#include "tf_initstock.h"
#include "tf_mondend.h"
#include "tf_repare.h"
#include "tftkgrid.h"

void RegisterDocumentWindows()
{
    Tftkgrid::Register();
    Tf_mondend::Register();
    Tf_initstock::Register();
    TF_BomRpt::Register();
    Tf_repare::Register();
}
