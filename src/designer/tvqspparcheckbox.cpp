/*
 * Hands the parent on; the parameter stays null until SetParm.
 */
#include "tvqspparcheckbox.h"

TVqSpParcheckbox::TVqSpParcheckbox(QWidget* parent)
    : TCheckBox(parent)
{
}
