/*
 * Passes the parent to QSplitter and sets up nothing else.
 */
#include "tsplitter.h"

TSplitter::TSplitter(QWidget* parent)
    : QSplitter(parent)
{
}
