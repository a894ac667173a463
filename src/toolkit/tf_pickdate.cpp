#include "tf_pickdate.h"

#include "formatsettings.h"
#include "tbitbtn.h"
#include "tmonthcalendar.h"
#include "tpanel.h"
#include "tspeedbutton.h"

#include <QAbstractItemView>
#include <QKeyEvent>

TF_pickdate::TF_pickdate(QWidget* owner)
    : Tf_CompBasic(owner)
{
    setObjectName(QStringLiteral("F_pickdate"));
    setCaption(QStringLiteral("系統日期"));
    setBorderStyle(bsDialog);
    setPosition(poScreenCenter);
    QWidget* area = client();
    area->setFixedSize(236, 236);

    m_panel = new TPanel(area);
    m_panel->setObjectName(QStringLiteral("Panel1"));
    m_panel->setBounds(0, 0, 236, 30);
    auto makeButton = [this](const char* name, const QString& caption, int left) {
        auto* button = new TSpeedButton(m_panel);
        button->setObjectName(QString::fromLatin1(name));
        button->setCaption(caption);
        button->setFlat(true);
        button->setBounds(left, 4, 22, 22);
        return button;
    };
    m_yearBack = makeButton("SpeedButton1", QStringLiteral("<<"), 4);
    m_monthBack = makeButton("SpeedButton2", QStringLiteral("<"), 28);
    m_monthForward = makeButton("SpeedButton3", QStringLiteral(">"), 186);
    m_yearForward = makeButton("SpeedButton4", QStringLiteral(">>"), 210);

    m_calendar = new TMonthCalendar(area);
    m_calendar->setObjectName(QStringLiteral("MonthCalendar1"));
    m_calendar->setFirstDayOfWeek(Qt::Sunday);
    m_calendar->setBounds(0, 32, 236, 168);

    m_ok = new TBitBtn(area);
    m_ok->setObjectName(QStringLiteral("BitBtn1"));
    m_ok->setCaption(QStringLiteral("確定"));
    m_ok->setBounds(40, 206, 75, 25);
    m_cancel = new TBitBtn(area);
    m_cancel->setObjectName(QStringLiteral("BitBtn2"));
    m_cancel->setCaption(QStringLiteral("退出"));
    m_cancel->setBounds(124, 206, 75, 25);

    connect(m_yearBack, &QAbstractButton::clicked, this, [this] { ShiftCalendar(-1, 0); });
    connect(m_monthBack, &QAbstractButton::clicked, this, [this] { ShiftCalendar(0, -1); });
    connect(m_monthForward, &QAbstractButton::clicked, this, [this] { ShiftCalendar(0, 1); });
    connect(m_yearForward, &QAbstractButton::clicked, this, [this] { ShiftCalendar(1, 0); });
    connect(m_calendar, &QCalendarWidget::clicked, this, [this] { RecomputeDate(); });
    connect(m_calendar, &QCalendarWidget::selectionChanged, this, [this] { RecomputeDate(); });
    connect(m_calendar, &QCalendarWidget::activated, this, [this] {
        RecomputeDate();
        setModalResult(ui::mrOk);
    });
    connect(m_ok, &QAbstractButton::clicked, this, [this] {
        RecomputeDate();
        setModalResult(ui::mrOk);
    });
    connect(m_cancel, &QAbstractButton::clicked, this, [this] { setModalResult(ui::mrCancel); });
    // Enter on the calendar goes to "確定" instead of confirming
    if (auto* view = m_calendar->findChild<QAbstractItemView*>())
        view->installEventFilter(this);

    m_calendar->setDate(QDate::currentDate());
    RecomputeDate();
}

void TF_pickdate::ShiftCalendar(int years, int months)
{
    m_calendar->setDate(m_calendar->date().addYears(years).addMonths(months));
    RecomputeDate();
}

void TF_pickdate::RecomputeDate()
{
    const QDate date = m_calendar->date();
    m_selected = QDateTime(QDate(date.year(), date.month(), date.day()), QTime(0, 0));
    m_panel->setCaption(db::FormatSettings::current().formatDateTime(m_selected));
}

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
