/*
 * Shows a start picture with a progress bar driven by the clock, not by real work. The free
 * functions share one window through a guarded pointer: running the progress creates it when
 * needed, hiding keeps it for the next run, and freeing destroys it. The run blocks its caller for
 * about a second, plus up to roughly half a second while the window system brings the window up.
 * It handles pending events itself in between, leaving user input out.
 */
#include "tf_flash.h"

#include "language.h"

#include "sysfiles.h"

#include "timage.h"
#include "tlabel.h"
#include "tprogressbar.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QWindow>
#include <QFile>
#include <QLinearGradient>
#include <QPainter>
#include <QPointer>

namespace {

// A QPointer turns null by itself when the window is deleted, so no function here has to reset it.
QPointer<TF_flash> g_splash;

constexpr int kClientWidth = 423;
constexpr int kClientHeight = 251;
constexpr int kBarHeight = 16;

// The installation's picture (pic/flash.bmp or pic/flash.png), else a plain shaded face.
QPixmap splashPicture()
{
    // The bitmap wins when both files exist. A file that exists but cannot be loaded is passed
    // over like a missing one.
    for (const char* name : {"/pic/flash.bmp", "/pic/flash.png"}) {
        QPixmap picture;
        if (const QString file = ExeDir() + QString::fromLatin1(name); QFile::exists(file) && picture.load(file))
            return picture;
    }
    // The drawn face is as large as the image area, 423 by 235 pixels, since the bar takes 16 of
    // the 251 in height.
    QPixmap picture(kClientWidth, kClientHeight - kBarHeight);
    QPainter painter(&picture);
    QLinearGradient gradient(0, 0, kClientWidth, kClientHeight);
    gradient.setColorAt(0, QColor(240, 248, 255));
    gradient.setColorAt(1, QColor(166, 202, 240));
    painter.fillRect(picture.rect(), gradient);
    return picture;
}

} // namespace

TF_flash::TF_flash(QWidget* owner)
    : TForm(owner)
{
    setObjectName(QStringLiteral("F_flash"));
    setCaption(InLanguage(QStringLiteral("歡迎使用Tarnis進銷存管理系統"), QStringLiteral("欢迎使用Tarnis进销存管理系统"),
                          QStringLiteral("Welcome to Velmora")));
    setFormStyle(fsStayOnTop);
    setBorderStyle(bsToolWindow);
    setBorderIcons(0);
    setPosition(poScreenCenter);
    resize(kClientWidth, kClientHeight);

    QWidget* c = client();
    Image1 = new TImage(c);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setStretch(true);
    Image1->setPicture(splashPicture());
    Image1->setGeometry(0, 0, kClientWidth, kClientHeight - kBarHeight);

    Label1 = new TLabel(c);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setCaption(InLanguage(QStringLiteral("Velmora進銷存管理系統"), QStringLiteral("Velmora进销存管理系统"),
                                  QStringLiteral("Velmora ERP")));
    Label1->setFontColor(ui::clRed);
    QFont big = Label1->font();
    big.setPointSize(20);
    big.setBold(true);
    Label1->setFont(big);
    Label1->setGeometry(16, 16, 390, 40);

    Label2 = new TLabel(c);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setCaption(InLanguage(QStringLiteral("Velmora精密機械 版本 1.0"), QStringLiteral("Velmora精密机械 版本 1.0"),
                                  QStringLiteral("Velmora Machinery, version 1.0")));
    Label2->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label2->setGeometry(kClientWidth - 256, kClientHeight - kBarHeight - 28, 240, 22);

    ProgressBar = new TProgressBar(c);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    ProgressBar->setMin(0);
    // With a step of 30000 this makes 43 steps, one about every 23 milliseconds.
    ProgressBar->setMax(1290000);
    ProgressBar->setStep(30000);
    ProgressBar->setSmooth(true);
    ProgressBar->setTextVisible(false);
    ProgressBar->setGeometry(0, kClientHeight - kBarHeight, kClientWidth, kBarHeight);
}

void TF_flash::RunProgress()
{
    show();
    raise();
    // the window must be on the screen before the wait: a window system maps and exposes it
    // only through its events, and a repaint before that paints nothing anyone sees
    QElapsedTimer mapping;
    mapping.start();
    // Ends as soon as the window is exposed; the 500 millisecond limit keeps the start from
    // hanging where the window system never reports it.
    while (mapping.elapsed() < 500 && !(windowHandle() && windowHandle()->isExposed()))
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 20);
    repaint();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);

    // about one second; the bar moves on by its step as the time passes, and every step is
    // painted and handed to the window system (no input is handled meanwhile)
    QElapsedTimer clock;
    clock.start();
    // Both qMax calls guard the arithmetic: a step of 0 cannot divide by zero, and a range smaller
    // than one step still gives one step.
    const int steps = qMax(1, (ProgressBar->max() - ProgressBar->min()) / qMax(1, ProgressBar->step()));
    int shown = 0;
    for (qint64 elapsed = clock.elapsed(); elapsed <= 999; elapsed = clock.elapsed()) {
        // The position follows the elapsed time, so a slow repaint skips steps and does not
        // lengthen the run. At 500 milliseconds 500 * 43 / 1000 gives 21, which is position
        // 630000.
        const int due = int(elapsed * steps / 1000);
        if (due > shown) {
            ProgressBar->setPosition(ProgressBar->min() + due * ProgressBar->step());
            shown = due;
            ProgressBar->repaint();
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        }
        QThread::msleep(2);
    }
    // The loop reaches at most step 42, since 999 * 43 / 1000 rounds down to 42, so the end of the
    // bar is set here.
    ProgressBar->setPosition(ProgressBar->max());
    ProgressBar->repaint();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

TF_flash* SplashWindow()
{
    return g_splash.data();
}

void RunSplashProgress()
{
    if (!g_splash)
        g_splash = createForm<TF_flash>();
    g_splash->RunProgress();
}

void HideSplash()
{
    if (g_splash)
        g_splash->hide();
}

void FreeSplash()
{
    // Deleting a null pointer does nothing, so this may be called without a splash window or
    // twice. A later RunSplashProgress creates a new one.
    delete g_splash.data();
}
