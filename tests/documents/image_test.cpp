#include "tf_image.h"

#include "closingfixture.h"

#include "picturefile.h"
#include "tvqadoquery.h"

#include "field.h"
#include "tbitbtn.h"
#include "tdatasource.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QImage>
#include <QPainter>
#include <QScrollArea>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

QImage testPicture(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(30, 120, 200));
    QPainter painter(&image);
    painter.fillRect(0, 0, width / 2, height / 2, Qt::yellow);
    return image;
}

class PictureFiles : public ::testing::Test {
protected:
    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
    QString write(const char* name, const QByteArray& bytes) const
    {
        QFile file(path(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    }
    QByteArray encoded(const QImage& image, const char* format) const
    {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, format);
        return bytes;
    }
    QTemporaryDir dir;
};

TEST_F(PictureFiles, ReadsPngJpegAndBmpByTheirContent)
{
    const QImage picture = testPicture(40, 30);
    for (const char* format : {"PNG", "JPEG", "BMP"}) {
        SCOPED_TRACE(format);
        // the name does not decide: a PNG called .bmp is still read
        const QString file = write("picture.bmp", encoded(picture, format));
        const QImage read = picturefile::ReadPictureFile(file);
        EXPECT_EQ(read.size(), QSize(40, 30));
        const QImage stored = QImage::fromData(picturefile::BitmapBytes(read), "BMP");
        EXPECT_EQ(stored.size(), QSize(40, 30));
    }
}

TEST_F(PictureFiles, RefusesWhatCannotBeReadWithTheSystemsMessage)
{
    QByteArray png = encoded(testPicture(64, 64), "PNG");
    QByteArray huge(picturefile::MaxFileBytes + 1, '\0');
    huge.replace(0, png.size(), png);
    struct Case {
        const char* name;
        QByteArray bytes;
        const char* message;
    };
    const Case cases[] = {
        {"notes.png", QByteArray("just a text, no picture"), "圖片文件notes.png不是PNG、JPEG或BMP圖片,圖片沒有更改......"},
        {"damaged.png", png.left(png.size() / 2), "圖片文件damaged.png已經損壞,不能讀取,圖片沒有更改......"},
        {"wide.png", encoded(testPicture(picturefile::MaxSide + 1, 8), "PNG"),
         "圖片文件wide.png太大(寬和高不能超過4096像素),圖片沒有更改......"},
        {"heavy.png", huge, "圖片文件heavy.png太大(不能超過16MB),圖片沒有更改......"},
        {"empty.bmp", QByteArray(), "圖片文件empty.bmp不是PNG、JPEG或BMP圖片,圖片沒有更改......"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = write(c.name, c.bytes);
        try {
            picturefile::ReadPictureFile(file);
            ADD_FAILURE() << "read";
        } catch (const PictureFileError& error) {
            EXPECT_EQ(error.message(), QString::fromUtf8(c.message));
        }
    }
    EXPECT_THROW(picturefile::ReadPictureFile(path("missing.png")), PictureFileError);
}

TEST_F(PictureFiles, ExportKeepsAPictureExtensionAndAppendsBmpToAnyOther)
{
    const struct {
        const char* chosen;
        const char* written;
        const char* format;
    } cases[] = {
        {"out", "out.BMP", "bmp"},           {"out.bmp", "out.bmp", "bmp"}, {"out.PNG", "out.PNG", "png"},
        {"out.jpg", "out.jpg", "jpeg"},      {"out.jpeg", "out.jpeg", "jpeg"}, {"out.txt", "out.txt.BMP", "bmp"},
    };
    const QImage picture = testPicture(20, 10);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chosen);
        const QString written = picturefile::WritePictureFile(picture, path(c.chosen));
        EXPECT_EQ(written, path(c.written));
        QImageReader reader(written);
        reader.setDecideFormatFromContent(true);
        EXPECT_EQ(reader.format(), QByteArray(c.format));
        EXPECT_EQ(reader.size(), QSize(20, 10));
    }
    EXPECT_THROW(picturefile::WritePictureFile(QImage(), path("none")), PictureFileError);
}

// The viewer opened by the show-picture action of the item list.
class PictureViewer : public closing_test::ClientFixture {
protected:
    void SetUp() override
    {
        ClientFixture::SetUp();
        list = std::make_unique<TVqADOQuery>(nullptr, &module.SysConnect);
        list->SetCommandText(QStringLiteral("select item_code,item_name,imageno from item order by item_code"));
        list->SetImageField(QStringLiteral("imageno"));
        list->open();
        source = std::make_unique<TDataSource>(nullptr, list.get());
    }

    std::unique_ptr<TVqADOQuery> list;
    std::unique_ptr<TDataSource> source;
    QTemporaryDir dir;
};

TEST_F(PictureViewer, ShowsTheRecordsPictureScaledKeepingItsShapeAndExportsIt)
{
    // a picture 4:1 wide for the item
    database.exec("update item set imageno='WIDE' where item_code='FG-PU80'");
    database.exec("insert into image (imageno,image) values ('WIDE',decode('"
                  + picturefile::BitmapBytes(testPicture(80, 20)).toHex().toStdString() + "','hex'))");
    list->close();
    list->open();
    ASSERT_TRUE(list->locate(QStringLiteral("item_code"), QStringLiteral("FG-PU80")));

    QRect drawn;
    QSize control;
    QString exported;
    bool stretchedAfterZoom = true;
    QString zoomCaption;
    prompts.saveFileAnswer(dir.filePath(QStringLiteral("wide")));
    support::ModalScript script;
    script.then([&](TForm& form) {
        auto& viewer = static_cast<TF_Image&>(form);
        viewer.resize(500, 400);
        QCoreApplication::processEvents();
        control = viewer.DBImage1->size();
        drawn = viewer.DBImage1->pictureRect();
        exported = viewer.ExportClick();
        viewer.Zoom->click();
        stretchedAfterZoom = viewer.DBImage1->stretch();
        zoomCaption = viewer.Zoom->caption();
        viewer.Exit->click();
    });
    EXPECT_TRUE(TF_Image::ShowFor(source.get()));
    EXPECT_EQ(script.captions(), QStringList{QStringLiteral("圖片瀏覽")});
    // as wide as the control allows, a quarter of that high, centred
    ASSERT_FALSE(drawn.isEmpty());
    EXPECT_EQ(drawn.width(), control.width());
    EXPECT_NEAR(drawn.height(), control.width() / 4, 1);
    EXPECT_NEAR(drawn.center().y(), control.height() / 2, 1);
    EXPECT_EQ(exported, dir.filePath(QStringLiteral("wide.BMP")));
    EXPECT_EQ(QImage(exported).size(), QSize(80, 20));
    EXPECT_FALSE(stretchedAfterZoom);
    EXPECT_EQ(zoomCaption, QStringLiteral("縮小"));
}

TEST_F(PictureViewer, AListWithoutThePictureColumnOpensNothing)
{
    list->SetImageField(QStringLiteral("picture_no"));
    support::ModalScript none;
    EXPECT_FALSE(TF_Image::ShowFor(source.get()));
    EXPECT_EQ(prompts.texts(), QStringList{QStringLiteral("沒有可以顯示的圖片......")});
    EXPECT_TRUE(none.captions().isEmpty());
}

TEST_F(PictureViewer, TheDemoItemsCarryReadablePictures)
{
    db::Query pictures(&module.SysConnect);
    pictures.setSql(QStringLiteral("select i.item_code, m.image from item i join image m on m.imageno=i.imageno"));
    pictures.open();
    EXPECT_GE(pictures.recordCount(), 3);
    for (pictures.first(); !pictures.eof(); pictures.next()) {
        SCOPED_TRACE(pictures.fieldByName(QStringLiteral("item_code"))->asString().toStdString());
        const QImage image = QImage::fromData(pictures.fieldByName(QStringLiteral("image"))->asBytes());
        EXPECT_FALSE(image.isNull());
    }
}

} // namespace
