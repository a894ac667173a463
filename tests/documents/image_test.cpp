/*
 * Follows a picture from a file on disk through reading, scaling and re-encoding into table image,
 * and back out through the viewer, the entry window and export. PictureFiles works on temporary
 * files alone, while PictureViewer and PictureEntry need the client fixtures with their database,
 * scripted prompts and modal scripts. In the window tests a file answer or modal script is set up
 * before the click that consumes it, because that click does not return until the dialog is done.
 * Picture sizes serve as identity: each test picks dimensions that tell its picture from the one
 * stored before.
 */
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

// Blue with the top left quarter yellow, so a test can pick a pixel of known colour. At 40 x 30
// the yellow covers x 0 to 19 and y 0 to 14, which leaves pixel (30, 20) blue.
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
    // Answers the full path. The file is closed when the local QFile goes out of scope, so the
    // bytes are on disk before the caller reads them. Writing the same name again replaces the
    // content. A failed open is recorded as a test failure, but a path is still returned.
    QString write(const char* name, const QByteArray& bytes) const
    {
        QFile file(path(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    }
    // The buffer writes straight into bytes. The result of save is not checked, so a format Qt
    // cannot write would give an empty array and show up in the caller's expectations.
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
    // Sizes are compared rather than pixels, because JPEG is lossy and its colours need not
    // survive exactly.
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

// A picture is stored in the compressed form it came in; a bitmap as PNG; one beyond StoredSide
// scaled down to fit it, with a message; a bitmap stored before reads as it did.
TEST_F(PictureFiles, PicturesAreStoredCompressedAndLargeOnesScaledDown)
{
    const QImage small = testPicture(40, 30);
    for (const char* format : {"PNG", "JPEG"}) {
        SCOPED_TRACE(format);
        const QByteArray bytes = encoded(small, format);
        const picturefile::StoredPicture stored = picturefile::ReadStoredPicture(write("small.pic", bytes));
        // Byte equality proves that the file was not decoded and encoded again; a JPEG saved a
        // second time would hardly match.
        EXPECT_EQ(stored.bytes, bytes) << "as it came";
        EXPECT_FALSE(stored.scaled());
    }
    const QByteArray bitmap = encoded(small, "BMP");
    const picturefile::StoredPicture fromBitmap = picturefile::ReadStoredPicture(write("small.bmp", bitmap));
    // The hex escape ends after 89 because P is not a hex digit, so this is the PNG signature byte
    // followed by the letters.
    EXPECT_TRUE(fromBitmap.bytes.startsWith("\x89PNG"));
    EXPECT_LT(fromBitmap.bytes.size(), bitmap.size());
    // PNG is lossless, so the blue pixel outside the yellow quarter must come back with exactly
    // the same colour.
    EXPECT_EQ(QImage::fromData(fromBitmap.bytes).pixelColor(30, 20), small.pixelColor(30, 20));

    // 4096 x 4096: kept at 2048 x 2048, a few kilobytes instead of 48 MB
    const picturefile::StoredPicture large =
        picturefile::ReadStoredPicture(write("large.png", encoded(testPicture(4096, 4096), "PNG")));
    EXPECT_TRUE(large.scaled());
    EXPECT_EQ(large.image.size(), QSize(2048, 2048));
    EXPECT_EQ(QImage::fromData(large.bytes).size(), QSize(2048, 2048));
    EXPECT_LT(large.bytes.size(), 1024 * 1024);
    EXPECT_EQ(picturefile::ScaledMessage(large), QStringLiteral("圖片4096×4096像素太大,已縮小為2048×2048像素保存......"));
    const picturefile::StoredPicture wide =
        picturefile::ReadStoredPicture(write("wide.jpg", encoded(testPicture(4000, 1000), "JPEG")));
    // The longer side decides the scale: 2048 / 4000 = 0.512, and 1000 * 0.512 = 512. The
    // proportions stay 4:1.
    EXPECT_EQ(wide.image.size(), QSize(2048, 512));
    EXPECT_TRUE(wide.bytes.startsWith("\xff\xd8")) << "still a JPEG";

    // what table image holds from before: a bitmap, read as it is
    EXPECT_EQ(QImage::fromData(picturefile::BitmapBytes(small)).size(), QSize(40, 30));
}

TEST_F(PictureFiles, RefusesWhatCannotBeReadWithTheSystemsMessage)
{
    QByteArray png = encoded(testPicture(64, 64), "PNG");
    // One byte over the file limit, with a valid PNG at the front. The replacement has the length
    // of what it replaces, so the total stays the same, and the size is the reason for refusal,
    // not the content.
    QByteArray huge(picturefile::MaxFileBytes + 1, '\0');
    huge.replace(0, png.size(), png);
    struct Case {
        const char* name;
        QByteArray bytes;
        const char* message;
    };
    // Each case breaks one rule. The halved PNG keeps its signature, so it is reported as damaged
    // and not as a file of another kind. The wide one is a single pixel over MaxSide but small as
    // a file, so the pixel limit has to catch it.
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
            // Returning normally is the failure here. An exception of another type is not caught
            // below and fails the test as well.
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
    // The extension is matched without regard to case and kept as typed, so out.PNG stays. An
    // unknown one is not replaced but extended: out.txt becomes out.txt.BMP.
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
        // Makes the reader ignore the file name, so the format checked next is that of the bytes
        // written and not of the extension.
        reader.setDecideFormatFromContent(true);
        EXPECT_EQ(reader.format(), QByteArray(c.format));
        EXPECT_EQ(reader.size(), QSize(20, 10));
    }
    EXPECT_THROW(picturefile::WritePictureFile(QImage(), path("none")), PictureFileError);
}

// The viewer opened by the show-picture action of the item list.
class PictureViewer : public closing_test::ClientFixture {
protected:
    // The base set-up comes first because the query opened here runs on the module's connection.
    // The image field names the column that holds the picture number, not the picture itself.
    void SetUp() override
    {
        ClientFixture::SetUp();
        list = std::make_unique<TVqADOQuery>(nullptr, &module.SysConnect);
        list->SetCommandText(QStringLiteral("select item_code,item_name,imageno from item order by item_code"));
        list->SetImageField(QStringLiteral("imageno"));
        list->open();
        source = std::make_unique<TDataSource>(nullptr, list.get());
    }

    // Declared before source so that it is destroyed after it: source was given a plain pointer to
    // this query.
    std::unique_ptr<TVqADOQuery> list;
    std::unique_ptr<TDataSource> source;
    QTemporaryDir dir;
};

TEST_F(PictureViewer, ShowsTheRecordsPictureScaledKeepingItsShapeAndExportsIt)
{
    // a picture 4:1 wide for the item
    database.exec("update item set imageno='WIDE' where item_code='FG-PU80'");
    // Hex text carries the binary bitmap inside the SQL statement, and decode turns it back into
    // bytes.
    database.exec("insert into image (imageno,image) values ('WIDE',decode('"
                  + picturefile::BitmapBytes(testPicture(80, 20)).toHex().toStdString() + "','hex'))");
    // The query was opened in SetUp, before the item got its picture number, so it has to be read
    // again.
    list->close();
    list->open();
    ASSERT_TRUE(list->locate(QStringLiteral("item_code"), QStringLiteral("FG-PU80")));

    QRect drawn;
    QSize control;
    QString exported;
    // Starts as true so that the check after the dialog fails if the script never reaches the zoom
    // click.
    bool stretchedAfterZoom = true;
    QString zoomCaption;
    prompts.saveFileAnswer(dir.filePath(QStringLiteral("wide")));
    support::ModalScript script;
    script.then([&](TForm& form) {
        auto& viewer = static_cast<TF_Image&>(form);
        viewer.resize(500, 400);
        // Lets the resize reach the layout before the control and the drawn rectangle are
        // measured. Both are taken before the zoom click, which switches stretching off.
        QCoreApplication::processEvents();
        control = viewer.DBImage1->size();
        drawn = viewer.DBImage1->pictureRect();
        exported = viewer.ExportClick();
        viewer.Zoom->click();
        stretchedAfterZoom = viewer.DBImage1->stretch();
        zoomCaption = viewer.Zoom->caption();
        // Closes the modal viewer; without it ShowFor would not return to the test.
        viewer.Exit->click();
    });
    EXPECT_TRUE(TF_Image::ShowFor(source.get()));
    EXPECT_EQ(script.captions(), QStringList{QStringLiteral("圖片瀏覽")});
    // as wide as the control allows, a quarter of that high, centred
    ASSERT_FALSE(drawn.isEmpty());
    EXPECT_EQ(drawn.width(), control.width());
    // One pixel of tolerance absorbs integer rounding: a control 470 wide gives 117.5, which the
    // division here cuts to 117.
    EXPECT_NEAR(drawn.height(), control.width() / 4, 1);
    EXPECT_NEAR(drawn.center().y(), control.height() / 2, 1);
    EXPECT_EQ(exported, dir.filePath(QStringLiteral("wide.BMP")));
    EXPECT_EQ(QImage(exported).size(), QSize(80, 20));
    EXPECT_FALSE(stretchedAfterZoom);
    EXPECT_EQ(zoomCaption, QStringLiteral("縮小"));
}

TEST_F(PictureViewer, AListWithoutThePictureColumnOpensNothing)
{
    // The query selects no column picture_no, so the viewer has nothing to look up. The script
    // without steps is there to show that no form opened.
    list->SetImageField(QStringLiteral("picture_no"));
    support::ModalScript none;
    EXPECT_FALSE(TF_Image::ShowFor(source.get()));
    EXPECT_EQ(prompts.texts(), QStringList{QStringLiteral("沒有可以顯示的圖片......")});
    EXPECT_TRUE(none.captions().isEmpty());
}

TEST_F(PictureViewer, TheDemoItemsCarryReadablePictures)
{
    db::Query pictures(&module.SysConnect);
    // The inner join leaves out items without a stored picture, so the count below covers items
    // that really have one.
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

#include "entryfixture.h"
#include "tf_imagemange.h"
#include "tshowimageaction.h"

#include "tpagecontrol.h"
#include "ttabsheet.h"

namespace {

// The picture tab of the item pictures' entry window, opened from its list as a clerk does.
class PictureEntry : public documents_test::EntryFixture {
protected:
    // Answers null when the list does not open or the entry window is of another class, so callers
    // assert on it before use. A failed locate is recorded, but the window still opens on whatever
    // record is current.
    Tf_imagemange* open(const char* item)
    {
        TF_insert* list = openList("fItemPictures", "物料圖片");
        if (!list)
            return nullptr;
        EXPECT_TRUE(list->q_brow->locate(QStringLiteral("item_code"), QString::fromLatin1(item)));
        list->DetailClick();
        return qobject_cast<Tf_imagemange*>(CurrentEntryWindow());
    }

    QString writeFile(const char* name, const QByteArray& bytes)
    {
        QFile file(dir.filePath(QString::fromLatin1(name)));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    }
    QString pngFile(const char* name, int width, int height)
    {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        testPicture(width, height).save(&buffer, "PNG");
        return writeFile(name, bytes);
    }
    // the stored picture's size, "none" without a row
    std::string storedSize(const char* imageno)
    {
        // Counting first keeps a missing row apart from an unreadable picture, which would give
        // 0x0.
        if (scalar(std::string("select count(*) from image where imageno='") + imageno + "'") == "0")
            return "none";
        const std::string hex = scalar(std::string("select encode(image,'hex') from image where imageno='") + imageno + "'");
        const QImage image = QImage::fromData(QByteArray::fromHex(QByteArray::fromStdString(hex)));
        return std::to_string(image.width()) + "x" + std::to_string(image.height());
    }

    QTemporaryDir dir;
};

TEST_F(PictureEntry, OpensOnThePictureTabWithTheRecordsPicture)
{
    Tf_imagemange* window = open("FG-DR100");
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->PageControl1->activePage(), window->TabSheet2);
    EXPECT_TRUE(window->TabSheet1->tabVisible());
    EXPECT_EQ(window->TabSheet1->caption(), QStringLiteral("數據編輯"));
    EXPECT_EQ(window->TabSheet2->caption(), QStringLiteral("圖片管理"));
    EXPECT_EQ(window->q_m->fieldByName(QStringLiteral("item_code"))->asString(), QStringLiteral("FG-DR100"));
    ASSERT_TRUE(window->Q_d->isActive());
    EXPECT_EQ(window->Q_d->recordCount(), 1);
    EXPECT_EQ(window->DBImage1->picture().size(), QSize(32, 32));

    const QString exported = [&] {
        prompts.saveFileAnswer(dir.filePath(QStringLiteral("drill.bmp")));
        return window->ExportClick();
    }();
    EXPECT_EQ(exported, dir.filePath(QStringLiteral("drill.bmp")));
    EXPECT_EQ(QImage(exported).size(), QSize(32, 32));
}

TEST_F(PictureEntry, AChosenPictureIsWrittenOnlyBySaveAndAnUnreadableFileChangesNothing)
{
    // Gives the item a number that has no row in table image yet, so the first save has to insert
    // one. It runs before the list opens, so the list reads the new number.
    database.exec("update item set imageno='PU80-PIC' where item_code='FG-PU80'");
    Tf_imagemange* window = open("FG-PU80");
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->Q_d->isEmpty());

    prompts.openFileAnswer(pngFile("pump.png", 60, 40));
    EXPECT_TRUE(window->ChooseClick());
    EXPECT_EQ(window->DBImage1->picture().size(), QSize(60, 40));
    // Choosing changes what the window shows but not the table; the row appears with the save.
    EXPECT_EQ(storedSize("PU80-PIC"), "none");
    EXPECT_TRUE(window->SaveImageClick());
    EXPECT_EQ(storedSize("PU80-PIC"), "60x40");

    // a damaged file and a text file: refused with the message, the picture kept as it was
    QByteArray png;
    {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        testPicture(50, 50).save(&buffer, "PNG");
    }
    for (const QString& file : {writeFile("broken.png", png.left(png.size() / 2)), writeFile("notes.jpg", "no picture")}) {
        SCOPED_TRACE(file.toStdString());
        // Drops the prompts of the previous round, so that exactly one warning can be expected for
        // this file.
        prompts.clear();
        prompts.openFileAnswer(file);
        EXPECT_FALSE(window->ChooseClick());
        ASSERT_EQ(prompts.shown().size(), 1);
        EXPECT_EQ(prompts.shown().first().kind, ui::Prompts::Kind::Warning);
        EXPECT_TRUE(prompts.lastText().endsWith(QStringLiteral(",圖片沒有更改......")));
        // Browse state means the refused file did not leave the row in an edit that a later save
        // could write.
        EXPECT_EQ(window->Q_d->state(), db::DataSetState::Browse);
        EXPECT_EQ(window->DBImage1->picture().size(), QSize(60, 40));
        EXPECT_EQ(storedSize("PU80-PIC"), "60x40");
    }

    // replacing the picture edits the row; deleting asks first
    prompts.openFileAnswer(pngFile("pump2.png", 30, 90));
    EXPECT_TRUE(window->ChooseClick());
    EXPECT_TRUE(window->SaveImageClick());
    EXPECT_EQ(storedSize("PU80-PIC"), "30x90");
    // Answering no must leave the row in place; the same click answered yes then removes it.
    prompts.answer(ui::mrNo, QStringLiteral("確定要刪除當前圖片嗎?"));
    window->DeleteImageClick();
    EXPECT_EQ(storedSize("PU80-PIC"), "30x90");
    prompts.answer(ui::mrYes, QStringLiteral("確定要刪除當前圖片嗎?"));
    window->DeleteImageClick();
    EXPECT_EQ(storedSize("PU80-PIC"), "none");
}

TEST_F(PictureEntry, ARecordWithoutAPictureNumberKeepsNoPicture)
{
    Tf_imagemange* window = open("FG-PU80");
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->q_m->fieldByName(QStringLiteral("imageno"))->isNull());
    prompts.openFileAnswer(pngFile("pump.png", 20, 20));
    EXPECT_TRUE(window->ChooseClick());
    EXPECT_FALSE(window->SaveImageClick());
    EXPECT_EQ(prompts.lastText(), QStringLiteral("圖片編號不能為空,圖片不能保存......"));
    // The table still holds its four rows, so the refused save inserted nothing.
    EXPECT_EQ(scalar("select count(*) from image"), "4");
}

TEST_F(PictureEntry, TheListsShowPictureActionOpensTheViewerOnTheCurrentItem)
{
    TF_insert* list = openList("fItemPictures", "物料圖片");
    ASSERT_NE(list, nullptr);
    Tshowimageaction action;
    action.setDataSource(list->Ds_Brow);
    ASSERT_TRUE(list->q_brow->locate(QStringLiteral("item_code"), QStringLiteral("FG-GR150")));
    // The enabled state is worked out in update, so it is called after the locate, and again below
    // once the image field is cleared.
    action.update();
    EXPECT_TRUE(action.isEnabled());
    QSize shown;
    support::ModalScript script;
    script.then([&](TForm& form) {
        // The size is copied out while the viewer is open, since the form is not to be relied on
        // after it closes.
        shown = static_cast<TF_Image&>(form).DBImage1->picture().size();
        static_cast<TF_Image&>(form).Exit->click();
    });
    EXPECT_TRUE(action.execute());
    EXPECT_EQ(script.captions(), QStringList{QStringLiteral("圖片瀏覽")});
    EXPECT_EQ(shown, QSize(32, 32));

    // a list whose query names no picture column: the action is disabled
    list->q_brow->SetImageField(QString());
    action.update();
    EXPECT_FALSE(action.isEnabled());
}

} // namespace
