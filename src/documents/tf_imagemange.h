#pragma once

#include "tf_singinsert.h"

class TBitBtn;
class TDataSource;
class TFitDBImage;
class TTabSheet;
class TVqADOQuery;

// The entry window of forms of type "image": the single-record window with a second tab
// "圖片管理" (shown first) that keeps the record's picture in table image, found by the record's
// imageno (Q_d follows ds_m). A picture is chosen from a PNG, JPEG or BMP file ("圖片選擇"),
// written only by "保存圖片", deleted after a question ("圖片刪除"), exported ("圖片導出") and
// shown fitted to the tab or in its own size ("放大"). A file that cannot be read is refused
// with a message and leaves the picture as it was; a record without a picture number keeps no
// picture.
class Tf_imagemange : public TF_singinsert {
    Q_OBJECT
public:
    explicit Tf_imagemange(QWidget* owner = nullptr);
    ~Tf_imagemange() override;

    // The single-record initialisation, then Q_d opened on the record's picture.
    void InitImageEntry(const QString& formName, const QString& caption);

    // true when a picture was taken into the window (not saved yet)
    bool ChooseClick();
    // true when the picture was written
    bool SaveImageClick();
    void DeleteImageClick();
    // the file written, empty when nothing was
    QString ExportClick();
    void ZoomClick();

    static QString PictureSql();

    TTabSheet* TabSheet2;
    TFitDBImage* DBImage1;
    TBitBtn* DeletePicture;
    TBitBtn* ExportPicture;
    TBitBtn* ChoosePicture;
    TBitBtn* SavePicture;
    TBitBtn* Zoom;
    TVqADOQuery* Q_d;
    TDataSource* ds_d;

    static void Register();

protected:
    void doShow() override;

private:
    QString RecordImageNo() const;
    void ShowZoomCaption();
};
