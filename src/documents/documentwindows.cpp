#include "documentwindows.h"

#include "tf_repare.h"
#include "tftkgrid.h"

void RegisterDocumentWindows()
{
    Tftkgrid::Register();
    Tf_repare::Register();
}
