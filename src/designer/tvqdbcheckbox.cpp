/*
 * Constructs the check box on its parent and adds no behaviour.
 */
#include "tvqdbcheckbox.h"

TVqdbcheckBox::TVqdbcheckBox(QWidget* parent)
    : TDBCheckBox(parent)
{
}
