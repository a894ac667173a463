#pragma once

#include "tdbimage.h"
#include "tf_showmodalbasic.h"

class QScrollArea;
class TBitBtn;
class TDataSource;
class TVqADOQuery;

// A data-aware picture that, stretched, fills as much of the control as the picture's shape
// allows (the aspect ratio kept, centred); not stretched it shows the picture in its own size.
class TFitDBImage : public TDBImage {
    Q_OBJECT
public:
    explicit TFitDBImage(QWidget* parent = nullptr);
    // the rectangle the picture is drawn into
    QRect pictureRect() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The picture viewer "圖片瀏覽": stay-on-top, centred, the picture of one record read with
// "select image from image where imageno=:imageno" (read-only), the parameter taken from the
// imageno column of the list that is the query's master. "放大" toggles between the picture
// scaled to the window and its own size; "圖片導出" writes it to a PNG, JPEG or BMP file;
// "退出" closes. The opener creates it, binds q_image to its list (SetList or ShowFor), shows it
// modally and frees it.
class TF_Image : public Tf_ShowModalBasic {
    Q_OBJECT
public:
    explicit TF_Image(QWidget* owner = nullptr);
    ~TF_Image() override;

    // q_image on the list's connection with the list as its master, opened.
    void SetList(TDataSource* list);
    void ZoomClick();
    // Answers the file written, empty when the user cancelled.
    QString ExportClick();

    // The show-picture action: opens the viewer on the current record of the list when the
    // list's query has the column its ImageField names, otherwise shows
    // "沒有可以顯示的圖片......". True when the viewer was shown.
    static bool ShowFor(TDataSource* list, QWidget* owner = nullptr);

    static QString PictureSql();

    TVqADOQuery* q_image;
    TDataSource* ds_image;
    QScrollArea* ScrollBox1;
    TFitDBImage* DBImage1;
    TBitBtn* Zoom;
    TBitBtn* Export;
    TBitBtn* Exit;

private:
    void ShowZoomCaption();
};
