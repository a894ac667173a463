/*
 * Builds a captioned frame by handing the parent to QGroupBox.
 */
#include "tgroupbox.h"

TGroupBox::TGroupBox(QWidget* parent)
    : QGroupBox(parent)
{
}
