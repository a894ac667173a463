/*
 * Lets the user pick a day from a month calendar and keeps it in m_selected as a date at midnight.
 * Clicks, selection changes and the year and month buttons lead to RecomputeDate, which copies the
 * calendar's date into m_selected and shows it on the panel. Confirming sets the modal result to
 * OK. Because m_selected follows the calendar all the time, the result decides whether the date
 * counts.
 */
#include "tf_pickdate.h"

#include "programdatamodule.h"

#include "formatsettings.h"
#include "tbitbtn.h"
#include "tmonthcalendar.h"
#include "tpanel.h"
#include "tspeedbutton.h"

#include <QAbstractItemView>
#include <QHBoxLayout>
#include <QLocale>
#include <QVBoxLayout>
#include <QKeyEvent>

TF_pickdate::TF_pickdate(QWidget* owner)
    : Tf_CompBasic(owner)
{
    setObjectName(QStringLiteral("F_pickdate"));
    setCaption(QStringLiteral("系統日期"));
    setBorderStyle(bsDialog);
    setPosition(poScreenCenter);
    QWidget* area = client();

    m_panel = new TPanel(area);
    m_panel->setObjectName(QStringLiteral("Panel1"));
    auto makeButton = [this](const char* name, const QString& caption) {
        auto* button = new TSpeedButton(m_panel);
        button->setObjectName(QString::fromLatin1(name));
        button->setCaption(caption);
        button->setFlat(true);
        button->setMinimumSize(22, 22);
        return button;
    };
    m_yearBack = makeButton("SpeedButton1", QStringLiteral("<<"));
    m_monthBack = makeButton("SpeedButton2", QStringLiteral("<"));
    m_monthForward = makeButton("SpeedButton3", QStringLiteral(">"));
    m_yearForward = makeButton("SpeedButton4", QStringLiteral(">>"));
    auto* panelRow = new QHBoxLayout(m_panel);
    panelRow->setContentsMargins(4, 4, 4, 4);
    panelRow->setSpacing(2);
    panelRow->addWidget(m_yearBack);
    panelRow->addWidget(m_monthBack);
    panelRow->addStretch(1);
    panelRow->addWidget(m_monthForward);
    panelRow->addWidget(m_yearForward);

    // month and weekday names in the language of the client (the application's locale)
    m_calendar = new TMonthCalendar(area);
    m_calendar->setObjectName(QStringLiteral("MonthCalendar1"));
    m_calendar->setFirstDayOfWeek(Qt::Sunday);
    m_calendar->setLocale(QLocale());

    m_ok = new TBitBtn(area);
    m_ok->setObjectName(QStringLiteral("OK"));
    m_ok->setCaption(QStringLiteral("確定"));
    m_cancel = new TBitBtn(area);
    m_cancel->setObjectName(QStringLiteral("Exit"));
    m_cancel->setCaption(QStringLiteral("退出"));

    // the designed 236 by 236 where the fonts fit, larger where the calendar's names need more
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (TBitBtn* button : {m_ok, m_cancel}) {
        button->setMinimumSize(75, 25);
        buttons->addWidget(button);
    }
    buttons->addStretch(1);
    auto* body = new QVBoxLayout(area);
    body->setContentsMargins(0, 0, 0, 4);
    body->setSpacing(2);
    body->addWidget(m_panel);
    body->addWidget(m_calendar, 1);
    body->addLayout(buttons);
    body->setSizeConstraint(QLayout::SetFixedSize);
    area->setMinimumSize(236, 236);
    m_panel->setMinimumHeight(30);
    m_calendar->setMinimumSize(236, 168);

    connect(m_yearBack, &QAbstractButton::clicked, this, [this] { ShiftCalendar(-1, 0); });
    connect(m_monthBack, &QAbstractButton::clicked, this, [this] { ShiftCalendar(0, -1); });
    connect(m_monthForward, &QAbstractButton::clicked, this, [this] { ShiftCalendar(0, 1); });
    connect(m_yearForward, &QAbstractButton::clicked, this, [this] { ShiftCalendar(1, 0); });
    // Clicking the day that is already selected changes no selection, so both signals are
    // connected. When both arrive, the second call just computes the same date again.
    connect(m_calendar, &QCalendarWidget::clicked, this, [this] { RecomputeDate(); });
    connect(m_calendar, &QCalendarWidget::selectionChanged, this, [this] { RecomputeDate(); });
    // Qt emits activated for a double click and for Enter on a day. eventFilter takes Enter away
    // from the inner view, which leaves the double click as the quick way to confirm.
    connect(m_calendar, &QCalendarWidget::activated, this, [this] {
        RecomputeDate();
        setModalResult(ui::mrOk);
    });
    // Computes the date once more before confirming, so the result matches the calendar whatever
    // signals came before.
    connect(m_ok, &QAbstractButton::clicked, this, [this] {
        RecomputeDate();
        setModalResult(ui::mrOk);
    });
    // m_selected is not put back on cancel; it keeps the last day looked at.
    connect(m_cancel, &QAbstractButton::clicked, this, [this] { setModalResult(ui::mrCancel); });
    // Enter on the calendar goes to "確定" instead of confirming
    if (auto* view = m_calendar->findChild<QAbstractItemView*>())
        view->installEventFilter(this);

    m_calendar->setDate(QDate::currentDate());
    // Called directly because a calendar that already stands on today emits no change signal, and
    // the panel and m_selected would stay unset.
    RecomputeDate();
}

// Moves the date by years and then by months; negative numbers go back. QDate falls back to the
// last day of a shorter month: 31 January plus one month gives 28 or 29 February, and one month
// back from there gives the 28th or 29th of January, not the 31st.
void TF_pickdate::ShiftCalendar(int years, int months)
{
    m_calendar->setDate(m_calendar->date().addYears(years).addMonths(months));
    RecomputeDate();
}

// Brings m_selected and the panel's text in line with the calendar. It changes nothing in the
// calendar, so it can be called from the calendar's own signals without a loop.
void TF_pickdate::RecomputeDate()
{
    const QDate date = m_calendar->date();
    m_selected = QDateTime(QDate(date.year(), date.month(), date.day()), QTime(0, 0));
    // date and time, also at midnight
    const db::FormatSettings& format = db::FormatSettings::current();
    m_panel->setCaption(format.formatDate(m_selected.date()) + QLatin1Char(' ') + format.formatTime(m_selected.time()));
}

void TF_pickdate::doShow()
{
    Tf_CompBasic::doShow();
    // Without a program connection the captions from the constructor stay.
    if (db::Connection* connection = ProgramConnection())
        Translate(objectName(), *connection);
}

// Watches the calendar's inner view, where the key presses arrive. Enter moves the focus to the OK
// button and is consumed, so the calendar does not emit activated and close the dialog at once.
bool TF_pickdate::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            m_ok->setFocus();
            return true;
        }
    }
    return Tf_CompBasic::eventFilter(watched, event);
}
