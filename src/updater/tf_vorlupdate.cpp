/*
 * Runs the updater's window: the constructor builds the controls and wires the buttons, doCreate
 * fills the edit with the remembered folder, and the handlers do the rest. The OK handler takes
 * whatever the edit holds, typed or picked, and copies on the calling thread while a callback
 * feeds the progress dialog. Only afterwards does it store the folder and, after a success, quit.
 */
#include "tf_vorlupdate.h"
#include "updatertexts.h"

#include "foldercopy.h"
#include "sourcedir.h"
#include "updaterlog.h"
#include "updatetarget.h"

#include "paths.h"
#include "prompts.h"
#include "tapplication.h"
#include "tbitbtn.h"
#include "tcheckbox.h"
#include "tedit.h"
#include "tlabel.h"
#include "tmemo.h"

#include <QCoreApplication>
#include <QProgressDialog>

namespace {

// Runs a handler; what it raises goes to the application's error handler, as for any event.
template <class F>
void guarded(F&& handler)
{
    // Qt does not support exceptions leaving a slot, so they are stopped here; only std::exception
    // and types derived from it are caught.
    try {
        handler();
    } catch (const std::exception& error) {
        TApplication::handleException(error);
    }
}

} // namespace

Tf_VorlUpdate::Tf_VorlUpdate(QWidget* owner)
    : TForm(owner)
{
    setObjectName(QStringLiteral("f_VorlUpdate"));
    setCaption(updater::text(QStringLiteral("系統更新程式")));
    setBorderStyle(bsDialog);
    setBorderIcons(biSystemMenu);
    setPosition(poScreenCenter);
    resize(430, noteHiddenHeight);

    QWidget* c = client();
    Label1 = new TLabel(c);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setCaption(updater::text(QStringLiteral("請選擇更新源資料庫:")));
    Label1->setGeometry(24, 24, 300, 20);

    Edit = new TEdit(c);
    Edit->setObjectName(QStringLiteral("Edit"));
    Edit->setGeometry(24, 50, 340, 24);

    BitBtn1 = new TBitBtn(c);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setCaption(QStringLiteral("..."));
    BitBtn1->setGeometry(370, 50, 32, 24);

    CheckBox1 = new TCheckBox(c);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->setCaption(updater::text(QStringLiteral("記住路徑")));
    CheckBox1->setChecked(true);
    CheckBox1->setGeometry(24, 88, 200, 22);

    const auto button = [c](const char* name, const QString& caption, int left) {
        auto* b = new TBitBtn(c);
        b->setObjectName(QString::fromLatin1(name));
        b->setCaption(caption);
        b->setGeometry(left, 140, 96, 30);
        return b;
    };
    Ok = button("Ok", updater::text(QStringLiteral("確定")), 24);
    Exit = button("Exit", updater::text(QStringLiteral("退出")), 165);
    BitBtn2 = button("BitBtn2", updater::text(QStringLiteral("備註")), 306);

    Memo = new TMemo(c);
    Memo->setObjectName(QStringLiteral("Memo"));
    Memo->setReadOnly(true);
    Memo->setGeometry(24, 200, 378, 80);
    // The key is taken from sourDirKey(), so the note names the very place that is read and
    // written.
    Memo->setLines({updater::text(QStringLiteral("1.註冊表位置為:")) + updater::sourDirKey(),
                    updater::text(QStringLiteral("2.選擇資料庫名稱與執行文件的資料庫名稱一定要一樣."))});
    Memo->setVisible(false);

    connect(BitBtn1, &QPushButton::clicked, this, [this] { guarded([this] { BitBtn1Click(); }); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
    connect(Ok, &QPushButton::clicked, this, [this] { guarded([this] { OkClick(); }); });
    connect(Exit, &QPushButton::clicked, this, [this] { ExitClick(); });
}

void Tf_VorlUpdate::doCreate()
{
    resize(width(), noteHiddenHeight);
    m_remembered = updater::readSourDir();
    Edit->setText(m_remembered);
}

void Tf_VorlUpdate::BitBtn1Click()
{
    // The chooser gets the folder read at creation, not the edit's current text; without a choice
    // the edit stays as it was.
    const std::optional<QString> chosen = ui::Prompts::current().folder(Label1->caption(), m_remembered);
    if (chosen)
        Edit->setText(*chosen);
}

void Tf_VorlUpdate::BitBtn2Click()
{
    // The memo's own visibility is the toggle's state; its lower edge at 280 needs the taller
    // window.
    if (Memo->isVisible()) {
        resize(width(), noteHiddenHeight);
        Memo->setVisible(false);
    } else {
        resize(width(), noteShownHeight);
        Memo->setVisible(true);
    }
}

void Tf_VorlUpdate::OkClick()
{
    const QString source = Edit->text();
    // For a program in /opt/erp/bin the target is /opt/erp, so source /media/new/bin replaces
    // /opt/erp/bin, while /media/new/client would land in /opt/erp/client.
    updater::FolderCopy copy(source, updater::updateTarget(core::exeDir()));

    // by bytes, in steps of a thousandth; each step lets the window draw and Cancel answer
    constexpr int steps = 1000;
    QProgressDialog progress(QString(), updater::text(QStringLiteral("取消")), 0, steps, this);
    progress.setWindowTitle(caption());
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(500);
    // The bar can reach 1000 before the staged folder is switched in; with auto reset the dialog
    // would then reset itself while run() is still working.
    progress.setAutoReset(false);
    progress.setAutoClose(false);
    copy.setProgress([&progress](qint64 done, qint64 total, const QString& file) {
        if (!file.isEmpty() && progress.labelText() != file)
            progress.setLabelText(file);
        // Multiplying before dividing keeps the fraction: 512 of 2048 bytes gives 512 * 1000 /
        // 2048 = 250. A source without bytes shows a full bar instead of dividing by zero.
        progress.setValue(total > 0 ? int(done * steps / total) : steps);
        // The copy occupies this thread, so a click on Cancel is handled here, just before the
        // answer is formed.
        QCoreApplication::processEvents();
        return !progress.wasCanceled();
    });
    const bool copied = copy.run();
    progress.close();
    qCInfo(lcUpdater) << "copy of" << source << "into" << copy.destination() << (copied ? "done" : "failed");

    if (!copied) {
        // A cancel leaves the error empty and shows just the general message; a failure shows its
        // reason first.
        if (!copy.error().isEmpty())
            ui::Prompts::error(copy.error());
        ui::Prompts::showMessage(updater::text(QStringLiteral("系統更新失敗......")));
    }
    // Unticking the box does not erase a folder stored earlier.
    if (CheckBox1->isChecked())
        updater::writeSourDir(source);
    if (copied) {
        close();
        QCoreApplication::quit();
    }
}

void Tf_VorlUpdate::ExitClick()
{
    close();
}
