#pragma once

#include "tf_compbasic.h"

#include <QDateTime>

class TBitBtn;
class TMonthCalendar;
class TPanel;
class TSpeedButton;

// The date picker "系統日期": a month calendar (weeks from Sunday) under a panel that shows the
// selected date, with buttons a year back, a month back, a month forward and a year forward.
// Opens on today; "確定" or a double click on a day answers mrOk, "退出" mrCancel. The opener
// reads SelectedDate() after mrOk. Created, shown modally and freed by its opener.
class TF_pickdate : public Tf_CompBasic {
    Q_OBJECT
public:
    explicit TF_pickdate(QWidget* owner = nullptr);

    QDateTime SelectedDate() const { return m_selected; }
    TMonthCalendar* Calendar() const { return m_calendar; }

protected:
    // the captions in the client's language, from the system connection
    void doShow() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShiftCalendar(int years, int months);
    void RecomputeDate();

    TPanel* m_panel;
    TSpeedButton* m_yearBack;
    TSpeedButton* m_monthBack;
    TSpeedButton* m_monthForward;
    TSpeedButton* m_yearForward;
    TMonthCalendar* m_calendar;
    TBitBtn* m_ok;
    TBitBtn* m_cancel;
    QDateTime m_selected;
};
