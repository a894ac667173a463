/*
 * Passes the parent on to Qt's calendar widget.
 */
#include "tmonthcalendar.h"

TMonthCalendar::TMonthCalendar(QWidget* parent)
    : QCalendarWidget(parent)
{
}
