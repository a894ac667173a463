/*
 * Passes the parent on to Qt's radio button.
 */
#include "tradiobutton.h"

TRadioButton::TRadioButton(QWidget* parent)
    : QRadioButton(parent)
{
}
