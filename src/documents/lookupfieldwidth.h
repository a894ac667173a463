#pragma once

#include "tdsfieldpanel.h"

#include "tedit.h"
#include "tlabel.h"
#include "tspeedbutton.h"

// Gives the caption of a lookup field panel the room of the longest caption of the three
// languages and keeps the panel at its new size (a layout must neither shrink nor stretch it).
inline void SetLookupLabelWidth(TDsFieldpanel* panel, int labelWidth)
{
    TLabel* label = panel->Label();
    TEdit* edit = panel->Edit();
    TSpeedButton* button = panel->Button();
    label->setGeometry(label->x(), label->y(), labelWidth, label->height());
    edit->move(label->x() + labelWidth + 1, edit->y());
    button->move(edit->x() + edit->width(), button->y());
    panel->setFixedSize(button->x() + button->width() + 2, panel->height());
}
