/*
 * Displays the picture that belongs to the current row of a list, either fitted to the window or
 * in its own size with scrolling. ShowFor checks the list, creates the viewer, binds it through
 * SetList and runs it modally. SetList makes the list the master of q_image, which supplies
 * :imageno, and the picture reaches DBImage1 through ds_image. The stretch flag of DBImage1 is the
 * one zoom state: painting, size hint, scroll area and button caption all follow it.
 */
#include "tf_image.h"

#include "picturefile.h"
#include "tvqadoquery.h"

#include "repository.h"

#include "error.h"
#include "field.h"
#include "prompts.h"
#include "tbitbtn.h"
#include "tdatasource.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include <memory>

TFitDBImage::TFitDBImage(QWidget* parent)
    : TDBImage(parent)
{
    setStretch(true);
}

// Scales the picture's size, not the picture, and centres the result in the control. Stretched, an
// 800x400 picture in a 400x300 control becomes 400x200 with its top at 50. Unstretched, the size
// stays 800x400 and the parts beyond the control are cut off. Without a picture the rectangle is
// empty.
QRect TFitDBImage::pictureRect() const
{
    const QPixmap shown = picture();
    if (shown.isNull())
        return {};
    QSize size = shown.size();
    if (stretch())
        size.scale(this->size(), Qt::KeepAspectRatio);
    QRect r(QPoint(0, 0), size);
    r.moveCenter(rect().center());
    return r;
}

// The picture's own size counts only when unstretched; a fitted or missing picture asks for a
// fixed 320x240.
QSize TFitDBImage::sizeHint() const
{
    return stretch() || picture().isNull() ? QSize(320, 240) : picture().size();
}

void TFitDBImage::paintEvent(QPaintEvent*)
{
    const QPixmap shown = picture();
    if (shown.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(pictureRect(), shown);
}

QString TF_Image::PictureSql()
{
    return QStringLiteral("select image from image where imageno=:imageno");
}

TF_Image::TF_Image(QWidget* owner)
    : Tf_ShowModalBasic(owner)
{
    setObjectName(QStringLiteral("F_Image"));
    setCaption(QStringLiteral("圖片瀏覽"));
    setFormStyle(fsStayOnTop);
    setPosition(poScreenCenter);
    setBorderIcons(biSystemMenu);
    resize(480, 400);

    q_image = new TVqADOQuery(this);
    q_image->setObjectName(QStringLiteral("q_image"));
    q_image->setLockType(db::LockType::ReadOnly);
    q_image->SetCommandText(PictureSql());
    ds_image = new TDataSource(this, q_image);
    ds_image->setObjectName(QStringLiteral("ds_image"));

    ScrollBox1 = new QScrollArea(client());
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    ScrollBox1->setAlignment(Qt::AlignCenter);
    ScrollBox1->setWidgetResizable(true);
    DBImage1 = new TFitDBImage;
    DBImage1->setObjectName(QStringLiteral("DBImage1"));
    DBImage1->setReadOnly(true);
    DBImage1->setDataSource(ds_image);
    DBImage1->setDataField(QStringLiteral("image"));
    ScrollBox1->setWidget(DBImage1);

    auto makeButton = [this](const char* name, const QString& caption) {
        auto* button = new TBitBtn(client());
        button->setObjectName(QString::fromLatin1(name));
        button->setCaption(caption);
        return button;
    };
    Zoom = makeButton("Zoom", QStringLiteral("放大"));
    Export = makeButton("Export", QStringLiteral("圖片導出"));
    Exit = makeButton("Exit", QStringLiteral("退出"));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Zoom);
    buttons->addWidget(Export);
    buttons->addWidget(Exit);
    auto* layout = new QVBoxLayout(client());
    layout->addWidget(ScrollBox1, 1);
    layout->addLayout(buttons);

    connect(Zoom, &QAbstractButton::clicked, this, [this] { ZoomClick(); });
    connect(Export, &QAbstractButton::clicked, this, [this] { ExportClick(); });
    connect(Exit, &QAbstractButton::clicked, this, [this] { close(); });
}

TF_Image::~TF_Image()
{
    // The control lets go of the data source before the query closes, so it no longer follows
    // q_image while the window is taken down.
    DBImage1->setDataSource(nullptr);
    q_image->close();
}

// The query is closed before its connection and master change and opened last, so that :imageno is
// filled from the new list. A list whose data set is not a db::Query leaves the connection as it
// was.
void TF_Image::SetList(TDataSource* list)
{
    q_image->close();
    auto* listQuery = list ? dynamic_cast<db::Query*>(list->dataSet()) : nullptr;
    if (listQuery)
        q_image->setConnection(listQuery->connection());
    q_image->setDataSource(list);
    q_image->open();
}

void TF_Image::ShowZoomCaption()
{
    // the caption names what the next click does
    const char* name = DBImage1->stretch() ? "ZoomIn" : "ZoomOut";
    QString caption = GetFieldCaption(objectName(), QString::fromLatin1(name));
    if (caption.isEmpty())
        caption = DBImage1->stretch() ? QStringLiteral("放大") : QStringLiteral("縮小");
    Zoom->setCaption(caption);
}

void TF_Image::ZoomClick()
{
    DBImage1->setStretch(!DBImage1->stretch());
    // A resizable scroll area sizes DBImage1 to its viewport, which is what fitting needs. For the
    // own size that is switched off and the control takes the picture's size instead; a 1200x900
    // picture in a smaller viewport then gets scroll bars.
    ScrollBox1->setWidgetResizable(DBImage1->stretch());
    if (!DBImage1->stretch())
        DBImage1->resize(DBImage1->picture().size());
    ShowZoomCaption();
}

QString TF_Image::ExportClick()
{
    if (DBImage1->picture().isNull()) {
        ui::Prompts::showMessage(QStringLiteral("沒有可以導出的圖片......"));
        return {};
    }
    const std::optional<QString> chosen = ui::Prompts::current().saveFile(Export->caption(), QString(), picturefile::SaveFilter());
    if (!chosen || chosen->isEmpty())
        return {};
    try {
        // The pixmap itself is written, not what is painted, so the zoom state has no effect on
        // the file.
        return picturefile::WritePictureFile(DBImage1->picture().toImage(), *chosen);
    } catch (const PictureFileError& error) {
        ui::Prompts::warning(error.message());
        return {};
    }
}

bool TF_Image::ShowFor(TDataSource* list, QWidget* owner)
{
    auto* listQuery = list ? dynamic_cast<TVqADOQuery*>(list->dataSet()) : nullptr;
    const QString imageField = listQuery ? listQuery->ImageField().trimmed() : QString();
    // The null test has to stay first, since the later ones use listQuery. ImageField only decides
    // whether the viewer opens; the picture itself is found through imageno in PictureSql.
    if (!listQuery || imageField.isEmpty() || !listQuery->isActive() || !listQuery->findField(imageField)) {
        ui::Prompts::showMessage(QStringLiteral("沒有可以顯示的圖片......"));
        return false;
    }
    std::unique_ptr<TF_Image> viewer(createForm<TF_Image>(owner));
    viewer->SetList(list);
    viewer->showModal();
    return true;
}
