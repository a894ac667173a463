/*
 * Adds a picture page to the single-record entry window and keeps the picture in a query of its
 * own, Q_d, whose master is the record in q_m. ChooseClick only loads a file into the current Q_d
 * row; SaveImageClick posts that row and sends the batch to the database, and DeleteImageClick
 * sends its deletion the same way. RecordImageNo links the two queries: it numbers new picture
 * rows and decides whether saving is possible. InitImageEntry must run the base initialisation
 * before Q_d is opened, because the record supplies the query's parameter.
 */
#include "tf_imagemange.h"

#include "fixedtexts.h"

#include "picturefile.h"
#include "tf_image.h"
#include "tf_insert.h"
#include "tvqadoquery.h"

#include "repository.h"
#include "sysdatamodule.h"

#include "field.h"
#include "parameter.h"
#include "prompts.h"
#include "tbitbtn.h"
#include "tdatasource.h"
#include "tpagecontrol.h"
#include "ttabsheet.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

// This caption key has no underscore, unlike the object name f_imagemange set in the constructor,
// so objectName() cannot stand in for it.
const QString kCaptionForm = QStringLiteral("fimagemange");

bool editing(const db::DataSet& set)
{
    return set.state() == db::DataSetState::Edit || set.state() == db::DataSetState::Insert;
}

} // namespace

QString Tf_imagemange::PictureSql()
{
    return QStringLiteral("select imageno,image from image where imageno=:imageno");
}

Tf_imagemange::Tf_imagemange(QWidget* owner)
    : TF_singinsert(owner)
{
    setObjectName(QStringLiteral("f_imagemange"));
    setBounds(41, 114, 730, 460);

    db::Connection* connection = TSysDataModule::instance() ? &TSysDataModule::instance()->SysConnect : nullptr;
    Q_d = new TVqADOQuery(this, connection);
    Q_d->setObjectName(QStringLiteral("Q_d"));
    // With batch locking a post or delete stays in the client until updateBatch sends it, which is
    // why both saving and deleting end with that call.
    Q_d->setLockType(db::LockType::BatchOptimistic);
    Q_d->SetCommandText(PictureSql());
    // The parameter stems from the statement's text, so it is typed after SetCommandText and
    // before the data source can supply a value.
    Q_d->paramByName(QStringLiteral("imageno")).setDataType(db::FieldType::String);
    Q_d->paramByName(QStringLiteral("imageno")).setSize(20);
    Q_d->setDataSource(ds_m);
    // a new picture row belongs to the record shown
    Q_d->onNewRecord = [this](db::DataSet& set) { set.fieldByName(QStringLiteral("imageno"))->setAsString(RecordImageNo()); };
    ds_d = new TDataSource(this, Q_d);
    ds_d->setObjectName(QStringLiteral("ds_d"));

    TabSheet1->setTabVisible(true);
    TabSheet1->setCaption(FixedText(QStringLiteral("fimagemange"), QStringLiteral("DataEditing"), QStringLiteral("數據編輯")));
    TabSheet2 = new TTabSheet(PageControl1);
    TabSheet2->setObjectName(QStringLiteral("TabSheet2"));
    TabSheet2->setCaption(FixedText(QStringLiteral("fimagemange"), QStringLiteral("Pictures"), QStringLiteral("圖片管理")));
    PageControl1->addPage(TabSheet2);

    DBImage1 = new TFitDBImage(TabSheet2);
    DBImage1->setObjectName(QStringLiteral("DBImage1"));
    DBImage1->setDataSource(ds_d);
    DBImage1->setDataField(QStringLiteral("image"));
    auto makeButton = [this](const char* name, const QString& caption) {
        auto* button = new TBitBtn(TabSheet2);
        button->setObjectName(QString::fromLatin1(name));
        button->setCaption(caption);
        return button;
    };
    DeletePicture = makeButton("DeletePicture", QStringLiteral("圖片刪除"));
    ExportPicture = makeButton("ExportPicture", QStringLiteral("圖片導出"));
    ChoosePicture = makeButton("ChoosePicture", QStringLiteral("圖片選擇"));
    SavePicture = makeButton("SavePicture", QStringLiteral("保存圖片"));
    Zoom = makeButton("Zoom", QStringLiteral("放大"));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (TBitBtn* button : {DeletePicture, ExportPicture, ChoosePicture, SavePicture, Zoom})
        buttons->addWidget(button);
    auto* layout = new QVBoxLayout(TabSheet2);
    layout->addWidget(DBImage1, 1);
    layout->addLayout(buttons);
    PageControl1->setActivePage(TabSheet2);

    connect(ChoosePicture, &QAbstractButton::clicked, this, [this] { ChooseClick(); });
    connect(SavePicture, &QAbstractButton::clicked, this, [this] { SaveImageClick(); });
    connect(DeletePicture, &QAbstractButton::clicked, this, [this] { DeleteImageClick(); });
    connect(ExportPicture, &QAbstractButton::clicked, this, [this] { ExportClick(); });
    connect(Zoom, &QAbstractButton::clicked, this, [this] { ZoomClick(); });
}

Tf_imagemange::~Tf_imagemange()
{
    // Detached first, so the picture control no longer follows Q_d when it closes.
    DBImage1->setDataSource(nullptr);
    Q_d->close();
}

// The static_cast in init holds because create in the same entry makes exactly this class; change
// the two together.
void Tf_imagemange::Register()
{
    const auto create = []() -> Tf_singbasic* { return createForm<Tf_imagemange>(); };
    const auto init = [](Tf_singbasic* window, TF_insert& browse) {
        static_cast<Tf_imagemange*>(window)->InitImageEntry(browse.FormName(), browse.caption());
    };
    RegisterEntryWindowClass(EntryWindowClass{QStringLiteral("image"), false, false, create, init});
}

void Tf_imagemange::InitImageEntry(const QString& formName, const QString& caption)
{
    InitEntry(formName, caption);
    // Closing and opening again makes Q_d read :imageno from the record that InitEntry has just
    // set up, also when the query was already open.
    Q_d->close();
    Q_d->open();
    PageControl1->setActivePage(TabSheet2);
}

// A closed q_m, a missing imageno column and a blank number all give an empty string, so callers
// need only one test.
QString Tf_imagemange::RecordImageNo() const
{
    const db::Field* number = q_m->isActive() ? q_m->findField(QStringLiteral("imageno")) : nullptr;
    return number ? number->asString().trimmed() : QString();
}

bool Tf_imagemange::ChooseClick()
{
    const std::optional<QString> chosen = ui::Prompts::current().openFile(ChoosePicture->caption(), QString(), picturefile::OpenFilter());
    if (!chosen || chosen->isEmpty())
        return false;
    // The file is read before Q_d is touched, so a failure here returns without having opened the
    // query or put a row into edit.
    picturefile::StoredPicture picture;
    try {
        picture = picturefile::ReadStoredPicture(*chosen);
    } catch (const PictureFileError& error) {
        ui::Prompts::warning(error.message());
        return false;
    }
    if (!Q_d->isActive())
        Q_d->open();
    // An empty set means the record has no picture yet: insert starts a row and onNewRecord
    // numbers it. Otherwise edit replaces the picture in the existing row. When a row is already
    // being edited, a second choice just overwrites the picture that is still pending.
    if (!editing(*Q_d)) {
        if (Q_d->isEmpty())
            Q_d->insert();
        else
            Q_d->edit();
    }
    DBImage1->loadPictureBytes(picture.bytes);
    if (picture.scaled())
        ui::Prompts::information(picturefile::ScaledMessage(picture));
    return true;
}

// Works in two stages: post ends the editing of the row, updateBatch writes it. If the write
// throws, the row is already posted, so the next click skips the post and goes straight to
// updateBatch. With no row in edit the batch is still sent and the answer is true.
bool Tf_imagemange::SaveImageClick()
{
    const QString number = RecordImageNo();
    if (number.isEmpty()) {
        ui::Prompts::showMessage(QStringLiteral("圖片編號不能為空,圖片不能保存......"));
        return false;
    }
    if (!Q_d->isActive())
        return false;
    if (editing(*Q_d)) {
        // a picture chosen before the record got its number goes under the number it has now
        if (Q_d->state() == db::DataSetState::Insert)
            Q_d->fieldByName(QStringLiteral("imageno"))->setAsString(number);
        Q_d->post();
    }
    // a refused write keeps the picture pending and the database as it was
    Q_d->updateBatch();
    return true;
}

void Tf_imagemange::DeleteImageClick()
{
    if (ui::Prompts::ask(ui::Prompts::Kind::Warning, QStringLiteral("確定要刪除當前圖片嗎?"), ui::Prompts::Buttons::YesNo) != ui::mrYes)
        return;
    if (!Q_d->isActive())
        return;
    // Unsaved changes are dropped first. If the pending row was a new one, cancelling leaves the
    // set empty and the test below ends the method with nothing to delete.
    if (editing(*Q_d))
        Q_d->cancel();
    if (Q_d->isEmpty())
        return;
    Q_d->deleteRecord();
    Q_d->updateBatch();
}

QString Tf_imagemange::ExportClick()
{
    if (DBImage1->picture().isNull()) {
        ui::Prompts::showMessage(QStringLiteral("沒有可以導出的圖片......"));
        return {};
    }
    const std::optional<QString> chosen = ui::Prompts::current().saveFile(ExportPicture->caption(), QString(), picturefile::SaveFilter());
    if (!chosen || chosen->isEmpty())
        return {};
    try {
        return picturefile::WritePictureFile(DBImage1->picture().toImage(), *chosen);
    } catch (const PictureFileError& error) {
        ui::Prompts::warning(error.message());
        return {};
    }
}

void Tf_imagemange::ShowZoomCaption()
{
    const char* name = DBImage1->stretch() ? "ZoomIn" : "ZoomOut";
    QString caption = GetFieldCaption(kCaptionForm, QString::fromLatin1(name));
    if (caption.isEmpty())
        caption = DBImage1->stretch() ? QStringLiteral("放大") : QStringLiteral("縮小");
    Zoom->setCaption(caption);
}

// There is no scroll area here, so a picture larger than the control is centred and cut at the
// edges: 1000 pixels in a width of 700 start at -150, showing the middle part.
void Tf_imagemange::ZoomClick()
{
    DBImage1->setStretch(!DBImage1->stretch());
    ShowZoomCaption();
}

void Tf_imagemange::doShow()
{
    TF_singinsert::doShow();
    Translate(kCaptionForm);
    for (auto [sheet, name] : {std::pair{TabSheet1, "DataEditing"}, std::pair{TabSheet2, "Pictures"}}) {
        const QString caption = GetFieldCaption(kCaptionForm, QString::fromLatin1(name));
        // A missing text keeps the caption that the constructor took from FixedText.
        if (!caption.isEmpty())
            sheet->setCaption(caption);
    }
    // Comes after Translate so that the button's caption follows the stretch state, whatever was
    // set before.
    ShowZoomCaption();
}
