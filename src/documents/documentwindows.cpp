#include "documentwindows.h"

#include "tftkgrid.h"

void RegisterDocumentWindows()
{
    Tftkgrid::Register();
}
