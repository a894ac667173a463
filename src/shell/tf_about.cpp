/*
 * Builds a small fixed-size window from code: a picture, text labels, a clickable mail label and a
 * button that closes it. The constructor sets all texts, taking the firm's name from the factory
 * data set when that is open. The mail label has no handlers of its own: the window filters its
 * events to colour it under the mouse and to open the mail program. Translation waits until the
 * window is shown and is skipped without a system connection.
 */
#include "tf_about.h"

#include "language.h"

#include "installsettings.h"
#include "shelllog.h"
#include "sysdatamodule.h"
#include "sysfiles.h"
#include "translateform.h"

#include "shellexec.h"
#include "tbitbtn.h"
#include "timage.h"
#include "tlabel.h"

#include <QEvent>
#include <QFile>
#include <QMouseEvent>

namespace {

TLabel* label(QWidget* parent, const char* name, const QString& caption, int left, int top, int size, bool bold)
{
    auto* l = new TLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setCaption(caption);
    QFont font = l->font();
    font.setPointSize(size);
    font.setBold(bold);
    l->setFont(font);
    // 280 wide, but never past the box's right edge
    const int room = parent->width() > 0 ? parent->width() - left - 4 : 280;
    // In a parent 430 wide, left 132 leaves room for 294, so the label gets the full 280; left 162
    // leaves 264 and left 192 leaves 234, which then limit it. The height follows the font: 14
    // points give 36.
    l->setGeometry(left, top, qMin(280, room), size * 2 + 8);
    return l;
}

// Falls back to the built-in name when the data module is missing, its factory query is closed or
// has no rows, or the name is blank after trimming. The result is fixed when the window is built.
QString firmName()
{
    TSysDataModule* module = TSysDataModule::instance();
    // in English the firm's English name
    const bool english = CurrentLanguage() == Language::English;
    if (module && module->Q_SysFactory.isActive() && !module->Q_SysFactory.isEmpty()) {
        const QString name = module->Q_SysFactory.fieldByName(english ? QStringLiteral("Fac_Ename") : QStringLiteral("Fac_Name"))
                                 ->asString().trimmed();
        if (!name.isEmpty())
            return name;
    }
    return InLanguage(QStringLiteral("Velmora精密機械有限公司"), QStringLiteral("Velmora精密机械有限公司"),
                      QStringLiteral("Velmora Precision Machinery Co., Ltd."));
}

} // namespace

Tf_about::Tf_about(QWidget* owner)
    : TForm(owner)
{
    setObjectName(QStringLiteral("f_about"));
    setBorderStyle(bsDialog);
    setBorderIcons(0);
    setPosition(poScreenCenter);
    resize(430, 230);

    QWidget* c = client();
    // The client area is sized before the first label is made, because label() computes its width
    // from the parent's.
    c->resize(430, 230);
    Image1 = new TImage(c);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setStretch(true);
    Image1->setGeometry(14, 14, 100, 150);
    if (const QString file = ExeDir() + QStringLiteral("/pic/about.bmp"); QFile::exists(file))
        Image1->loadFromFile(file);

    LbVersion = label(c, "LbVersion", QStringLiteral("VERSION (2002 1.0)"), 132, 12, 10, true);
    LbEnterprise = label(c, "LbEnterprise", QStringLiteral("ENTERPRISE "), 132, 40, 14, true);
    LbResource = label(c, "LbResource", QStringLiteral("RESOURCE "), 162, 70, 14, true);
    LbPlaning = label(c, "LbPlaning", QStringLiteral("PLANING"), 192, 100, 14, true);
    for (TLabel* l : {LbEnterprise, LbResource, LbPlaning})
        l->setFontColor(ui::clNavy);
    LbFirm = label(c, "LbFirm", firmName(), 132, 136, 10, false);
    LbMail = label(c, "LbMail", QStringLiteral("E-mail: ") + ContactMail(), 132, 160, 10, false);
    LbMail->setFontColor(ui::clMaroon);
    LbMail->setCursor(Qt::PointingHandCursor);
    LbMail->setAttribute(Qt::WA_Hover);
    // Routes the label's mouse events through eventFilter() below; without it neither the hover
    // colour nor the click would work.
    LbMail->installEventFilter(this);

    exit = new TBitBtn(c);
    exit->setObjectName(QStringLiteral("exit"));
    exit->setCaption(QStringLiteral("退出"));
    exit->setGeometry(320, 190, 90, 28);
    connect(exit, &QPushButton::clicked, this, [this] { close(); });
}

void Tf_about::LbMailClick()
{
    if (!core::openUrl(QStringLiteral("mailto:") + ContactMail()))
        qCWarning(lcShell) << "no mail program takes mailto:" << ContactMail();
}

bool Tf_about::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == LbMail) {
        switch (event->type()) {
        case QEvent::Enter:
            LbMail->setFontColor(ui::clHotLight);
            break;
        case QEvent::Leave:
            LbMail->setFontColor(ui::clMaroon);
            break;
        case QEvent::MouseButtonRelease:
            if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
                LbMailClick();
            break;
        default:
            break;
        }
    }
    // The event is passed on even after it was handled here, so the label's own processing is not
    // cut off.
    return TForm::eventFilter(watched, event);
}

void Tf_about::doShow()
{
    TForm::doShow();
    if (TSysDataModule* module = TSysDataModule::instance(); module && module->SysConnect.isConnected())
        TranslateForm(this, QStringLiteral("f_about"), module->SysConnect);
}
