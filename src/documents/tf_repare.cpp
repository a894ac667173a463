/*
 * Keeps one please-wait window behind static calls: g_window is the state they share, and showing,
 * hiding and freeing all go through it. Register hands those three functions to the shell's hooks,
 * so whoever calls the hooks needs no knowledge of this class. The bar's range carries the
 * animation state: 0 to 0 runs, 0 to 1 rests, and animating() reads the range back instead of
 * keeping a flag.
 */
#include "tf_repare.h"

#include "fixedtexts.h"

#include "preparewindow.h"
#include "tapplication.h"
#include "tpanel.h"
#include "tprogressbar.h"

#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace {

// A QPointer turns null by itself when the window is destroyed, whoever destroys it, so the next
// showing creates a new one.
QPointer<Tf_repare> g_window;

} // namespace

Tf_repare::Tf_repare(QWidget* owner)
    : TForm(owner)
{
    setObjectName(QStringLiteral("f_repare"));
    setCaption(FixedText(QStringLiteral("f_repare"), QStringLiteral("f_repare"), QStringLiteral("正在準備數據,請稍後")));
    setPosition(poScreenCenter);
    setBorderStyle(bsSingle);
    setBorderIcons(0);
    // it only informs: the window the clerk works in keeps the activation and the keyboard
    setAttribute(Qt::WA_ShowWithoutActivating);
    setWindowFlag(Qt::WindowDoesNotAcceptFocus);
    QWidget* area = client();
    auto* layout = new QVBoxLayout(area);
    Panel1 = new TPanel(area);
    Panel1->setObjectName(QStringLiteral("PleaseWait"));
    Panel1->setCaption(FixedText(QStringLiteral("f_repare"), QStringLiteral("PleaseWait"), QStringLiteral("正在準備數據,請稍後.............")));
    Panel1->setStyleSheet(QStringLiteral("TPanel { background: #c0dcc0; color: navy; }"));
    Panel1->setMinimumSize(Panel1->fontMetrics().horizontalAdvance(Panel1->caption()) + 40,
                           Panel1->fontMetrics().height() * 3);
    layout->addWidget(Panel1);
    // the running bar stands in for the find-folder clip
    Animate1 = new TProgressBar(area);
    Animate1->setObjectName(QStringLiteral("Animate1"));
    Animate1->setTextVisible(false);
    Animate1->setRange(0, 1);
    layout->addWidget(Animate1);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    adjustSize();
}

bool Tf_repare::animating() const
{
    return Animate1->maximum() == 0;
}

Tf_repare* Tf_repare::instance()
{
    return g_window.data();
}

void Tf_repare::ShowPrepareWindow()
{
    if (!g_window)
        g_window = createForm<Tf_repare>();
    g_window->show();
    g_window->raise();
    g_window->Animate1->setRange(0, 0);
    // Painted synchronously, since the work that follows may keep the event loop from delivering a
    // paint event.
    g_window->repaint();
}

void Tf_repare::HidePrepareWindow()
{
    if (!g_window)
        return;
    g_window->Animate1->setRange(0, 1);
    g_window->hide();
}

void Tf_repare::FreePrepareWindow()
{
    // Deleting null does nothing, so this may run before the first showing or twice in a row.
    delete g_window.data();
}

void Tf_repare::Register()
{
    SetPrepareWindowHooks({&Tf_repare::ShowPrepareWindow, &Tf_repare::HidePrepareWindow, &Tf_repare::FreePrepareWindow});
}
