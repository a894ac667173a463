#include "tf_connect.h"

#include "servlinklog.h"

#include "paths.h"
#include "prompts.h"
#include "tapplication.h"
#include "tbitbtn.h"
#include "tedit.h"
#include "timage.h"
#include "tlabel.h"

#include <QGridLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>

namespace {

QPixmap background()
{
    QPixmap picture(64, 256);
    QPainter painter(&picture);
    QLinearGradient gradient(0, 0, 0, picture.height());
    gradient.setColorAt(0, QColor(0xE8, 0xF0, 0xFA));
    gradient.setColorAt(1, QColor(0x9F, 0xB8, 0xD8));
    painter.fillRect(picture.rect(), gradient);
    return picture;
}

} // namespace

Tf_connect::Tf_connect(QWidget* owner)
    : TForm(owner)
{
    setObjectName(QStringLiteral("f_connect"));
    setCaption(QStringLiteral("Connect To Server"));
    setBorderStyle(bsDialog);
    setBorderIcons(biSystemMenu);
    setPosition(poScreenCenter);
    resize(470, 300);

    QWidget* c = client();
    Image1 = new TImage(c);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setStretch(true);
    Image1->setPicture(background());
    Image1->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    // the layout keeps the picture over the whole window; the controls are placed by hand on top
    auto* fill = new QGridLayout(c);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(Image1, 0, 0);

    int top = 20;
    const auto row = [c, &top](TLabel*& label, TEdit*& edit, const char* labelName, const QString& caption,
                               const char* editName, int width) {
        label = new TLabel(c);
        label->setObjectName(QString::fromLatin1(labelName));
        label->setCaption(caption);
        label->setTransparent(true);
        label->setGeometry(24, top + 3, 130, 20);
        edit = new TEdit(c);
        edit->setObjectName(QString::fromLatin1(editName));
        edit->setGeometry(160, top, width, 24);
        top += 36;
    };
    row(Label1, etServerName, "Label1", QStringLiteral("服務器名稱:"), "etServerName", 270);
    row(Label2, etusername, "Label2", QStringLiteral("登陸名稱:"), "etusername", 270);
    row(Label3, Etmask, "Label3", QStringLiteral("登陸密碼:"), "Etmask", 270);
    row(Label4, etDatabase, "Label4", QStringLiteral("數據庫名稱:"), "etDatabase", 270);
    row(Label5, EtMdf, "Label5", QStringLiteral("數據庫主文件名"), "EtMdf", 230);
    row(Label6, EtLdf, "Label6", QStringLiteral("數據庫日誌文件名"), "EtLdf", 230);
    Etmask->setPasswordChar(QLatin1Char('*'));

    const auto button = [c](const char* name, const QString& caption, int left, int y, int width) {
        auto* b = new TBitBtn(c);
        b->setObjectName(QString::fromLatin1(name));
        b->setCaption(caption);
        b->setGeometry(left, y, width, width < 60 ? 24 : 30);
        return b;
    };
    BitBtn3 = button("BitBtn3", QStringLiteral("..."), 396, EtMdf->y(), 34);
    BitBtn4 = button("BitBtn4", QStringLiteral("..."), 396, EtLdf->y(), 34);
    BitBtn5 = button("BitBtn5", QStringLiteral("應用"), 60, top + 8, 96);
    BitBtn1 = button("BitBtn1", QStringLiteral("確定"), 186, top + 8, 96);
    BitBtn2 = button("BitBtn2", QStringLiteral("退出"), 312, top + 8, 96);
    BitBtn1->setVisible(false);

    const auto guarded = [](auto handler) {
        return [handler] {
            try {
                handler();
            } catch (const std::exception& error) {
                TApplication::handleException(error);
            }
        };
    };
    connect(BitBtn3, &QPushButton::clicked, this, guarded([this] { BitBtn3Click(); }));
    connect(BitBtn4, &QPushButton::clicked, this, guarded([this] { BitBtn4Click(); }));
    connect(BitBtn5, &QPushButton::clicked, this, guarded([this] { BitBtn5Click(); }));
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
}

QString Tf_connect::fileFilter()
{
    return QStringLiteral("數據庫主文件(*.sql)|*.sql|數據庫日誌文件(*.sql)|*.sql");
}

void Tf_connect::doCreate()
{
    m_initialDir = core::exeDir();
}

void Tf_connect::pickFile(TEdit* box, const QString& caption)
{
    const std::optional<QString> file = ui::Prompts::current().openFile(caption, m_initialDir, fileFilter());
    if (file)
        box->setText(*file);
}

void Tf_connect::BitBtn3Click()
{
    pickFile(EtMdf, Label5->caption());
}

void Tf_connect::BitBtn4Click()
{
    pickFile(EtLdf, Label6->caption());
}

void Tf_connect::BitBtn5Click()
{
    ADOConnection.connectTo(etServerName->text(), etusername->text(), Etmask->text());
    ADOConnection.attach(etDatabase->text(), EtMdf->text(), EtLdf->text());
}

void Tf_connect::BitBtn1Click()
{
    close();
}

void Tf_connect::BitBtn2Click()
{
    close();
}
