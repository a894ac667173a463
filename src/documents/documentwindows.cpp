#include "documentwindows.h"

#include "tf_insert.h"
#include "tf_singinsert.h"

void RegisterDocumentWindows()
{
    TF_insert::Register();
    TF_singinsert::Register();
}
