#include "documentwindows.h"

#include "tf_insert.h"
#include "tf_singinsert.h"
#include "tftkgrid.h"

void RegisterDocumentWindows()
{
    Tftkgrid::Register();
    TF_insert::Register();
    TF_singinsert::Register();
}
