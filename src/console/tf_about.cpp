/*
 * Lays out the About dialog at fixed pixel positions in its constructor; Tf_main creates it, shows
 * it modally and deletes it.
 */
#include "tf_about.h"

#include "paths.h"
#include "tbitbtn.h"
#include "tcolor.h"
#include "timage.h"
#include "tlabel.h"

#include <QFile>

namespace {

TLabel* label(QWidget* parent, const char* name, const QString& caption, int left, int top, int size)
{
    auto* l = new TLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setCaption(caption);
    QFont font = l->font();
    font.setPointSize(size);
    font.setBold(true);
    l->setFont(font);
    // The height follows the point size: 14 gives 14 * 2 + 8 = 36 pixels, 10 gives 28. The width
    // is the same for every label.
    l->setGeometry(left, top, 260, size * 2 + 8);
    return l;
}

} // namespace

Tf_about::Tf_about(QWidget* owner)
    : TForm(owner)
{
    setObjectName(QStringLiteral("f_about"));
    setCaption(QStringLiteral("關於系統"));
    setBorderStyle(bsDialog);
    // With an empty set of border icons the title bar offers no buttons, so BitBtn1 is the way out
    // that the user sees.
    setBorderIcons(0);
    setPosition(poScreenCenter);
    resize(400, 210);

    QWidget* c = client();
    Image1 = new TImage(c);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setStretch(true);
    Image1->setGeometry(14, 14, 100, 150);
    // Without the bitmap on disk the picture stays empty and the dialog still opens.
    if (const QString file = core::installPath(QStringLiteral("pic/about.bmp")); QFile::exists(file))
        Image1->loadFromFile(file);

    Label1 = label(c, "Label1", QStringLiteral("ENTERPRISE "), 132, 30, 14);
    Label2 = label(c, "Label2", QStringLiteral("RESOURCE "), 162, 62, 14);
    Label3 = label(c, "Label3", QStringLiteral("PLANING"), 192, 94, 14);
    Label4 = label(c, "Label4", QStringLiteral("VERSION (2002 1.0)"), 132, 136, 10);
    // Label4, the version line, is left out and keeps the default colour.
    for (TLabel* l : {Label1, Label2, Label3})
        l->setFontColor(ui::clNavy);

    BitBtn1 = new TBitBtn(c);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setCaption(QStringLiteral("退出"));
    BitBtn1->setGeometry(290, 170, 90, 28);
    connect(BitBtn1, &QPushButton::clicked, this, [this] { close(); });
}
