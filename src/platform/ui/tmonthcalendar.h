/*
 * Offers the calendar's selected date as its date, held by the Qt widget alone.
 */
#pragma once

#include "control.h"

#include <QCalendarWidget>

// A month calendar.
class TMonthCalendar : public QCalendarWidget, public ui::Control<TMonthCalendar> {
    Q_OBJECT
public:
    explicit TMonthCalendar(QWidget* parent = nullptr);

    QDate date() const { return selectedDate(); }
    void setDate(const QDate& date) { setSelectedDate(date); }
};
