/*
 * Builds the connection window and runs the whole attach from one click. The file buttons fill the
 * two path boxes, and BitBtn5Click passes the typed values to ADOConnection, which connects,
 * checks the database name and then attaches the files. During that work a callback feeds the
 * progress window and carries the cancel request back. The returned result decides whether to stay
 * silent, report the cancellation or go on to the administrator's password. Exceptions from these
 * handlers end in the application's error handler.
 */
#include "tf_connect.h"

#include "servlinklog.h"
#include "tf_adminmask.h"

#include "paths.h"
#include "prompts.h"
#include "tapplication.h"
#include "tbitbtn.h"
#include "tedit.h"
#include "timage.h"
#include "tlabel.h"

#include <QApplication>
#include <QGridLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>
#include <QProgressDialog>
#include <QScopeGuard>

#include <memory>

namespace {

// Paints a vertical gradient in a small pixmap; the colour changes only from top to bottom, so
// Image1 can stretch it to the window's size. A QPixmap needs the running application object,
// hence a function and not a static value.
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
    // With Ignored in both directions the picture's own 64 by 256 size has no say in the layout,
    // and the image simply takes the space it is given.
    Image1->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    // the layout keeps the picture over the whole window; the controls are placed by hand on top
    auto* fill = new QGridLayout(c);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(Image1, 0, 0);

    // Shared by the row calls through a reference capture: each row moves it down by 36. The six
    // rows start at 20, 56, 92, 128, 164 and 200, which leaves 236 for the buttons below, so the
    // order of the calls is the order on the screen.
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
        // The narrow "..." buttons get the height of an edit box, 24; the 96 wide ones get 30.
        b->setGeometry(left, y, width, width < 60 ? 24 : 30);
        return b;
    };
    // Takes its height from the box it belongs to, so the rows must exist first. The left edge 396
    // leaves 6 pixels after a box that starts at 160 and is 230 wide.
    BitBtn3 = button("BitBtn3", QStringLiteral("..."), 396, EtMdf->y(), 34);
    BitBtn4 = button("BitBtn4", QStringLiteral("..."), 396, EtLdf->y(), 34);
    BitBtn5 = button("BitBtn5", QStringLiteral("應用"), 60, top + 8, 96);
    BitBtn1 = button("BitBtn1", QStringLiteral("確定"), 186, top + 8, 96);
    BitBtn2 = button("BitBtn2", QStringLiteral("退出"), 312, top + 8, 96);
    BitBtn1->setVisible(false);

    // Wraps a click handler so that a std::exception stops here and is shown, because an exception
    // must not travel through Qt's signal delivery into the event loop. By the time the catch
    // runs, the handler's locals are gone, including its progress window and wait cursor.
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

// Label and pattern list alternate, separated by "|", and the patterns within one list by ";". The
// first pair covers all the database file types together.
QString Tf_connect::fileFilter()
{
    return QStringLiteral("數據庫文件(*.sql;*.dump;*.backup;*.tar)|*.sql;*.dump;*.backup;*.tar"
                          "|SQL 腳本與 pg_dump 文本(*.sql)|*.sql"
                          "|pg_dump 存檔(*.dump;*.backup;*.tar)|*.dump;*.backup;*.tar"
                          "|所有文件(*)|*");
}

void Tf_connect::doCreate()
{
    // The file dialogs start in the program's own folder.
    m_initialDir = core::exeDir();
}

// Shared by both file buttons. Without a chosen file the box keeps its text.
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
    // Declared outside the block below because the messages after it still need both values.
    servlink::ServerLink::Result result;
    QString database;
    {
        // the wait cursor and the progress window go before any message is shown
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // The guards and the dialog unwind in reverse order, on an exception too: first the
        // callback is dropped, then the progress window it refers to is destroyed, and last the
        // cursor is restored. Keep this order of declaration, or ADOConnection could hold a
        // callback to a dead window.
        const auto restoreCursor = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
        // The range 0 to 0 makes the bar a busy indicator until a total is known.
        QProgressDialog progress(QStringLiteral("正在連接服務器 ......"), QStringLiteral("取消"), 0, 0, this);
        progress.setWindowTitle(caption());
        progress.setWindowModality(Qt::WindowModal);
        // Work that ends within about 300 milliseconds does not flash a window.
        progress.setMinimumDuration(300);
        // Reaching the maximum would otherwise reset and hide the window, although another step
        // may follow with a count of its own.
        progress.setAutoReset(false);
        progress.setAutoClose(false);
        // The bar counts in thousandths because a qint64 total may not fit the int range of
        // QProgressDialog. With 3,000,000,000 done of 4,000,000,000 the value is 750.
        constexpr int steps = 1000;
        ADOConnection.setProgress([&progress](qint64 done, qint64 total, const QString& step) {
            if (progress.labelText() != step)
                progress.setLabelText(step);
            // A total of zero or less means the length is unknown, and the bar goes back to busy.
            progress.setMaximum(total > 0 ? steps : 0);
            progress.setValue(total > 0 ? int(done * steps / total) : 0);
            // The work runs on the window's own thread, so events are handled here to repaint the
            // bar and to let a click on Cancel arrive before wasCanceled is asked. False is the
            // request to stop.
            QCoreApplication::processEvents();
            return !progress.wasCanceled();
        });
        const auto dropProgress = qScopeGuard([this] { ADOConnection.setProgress({}); });
        QCoreApplication::processEvents();
        ADOConnection.connectTo(etServerName->text(), etusername->text(), Etmask->text());
        // The name as checked replaces the typed one in the box, and the same value goes to attach
        // and into the later messages, so all of them speak of one name.
        database = ADOConnection.checkedName(etDatabase->text());
        etDatabase->setText(database);
        result = ADOConnection.attach(database, EtMdf->text(), EtLdf->text());
    }
    if (result.cancelled) {
        ui::Prompts::showMessage(QStringLiteral("已取消, 數據庫 \"%1\" 沒有建立......").arg(database));
        return;
    }
    // Nothing is said after a success unless the database has users and either some of them or the
    // administrator check lacks a password.
    if (!result.hasUsers || (result.usersWithoutPassword.isEmpty() && !result.adminCheckWithoutPassword))
        return;
    offerAdminPassword(database, result);
}

// Names the users without a password if there are any, else the missing administrator check, then
// asks. Declining the question or cancelling the dialog leaves the database as attached. An
// exception from setAdminPassword passes up to the wrapper around the button's handler.
void Tf_connect::offerAdminPassword(const QString& database, const servlink::ServerLink::Result& result)
{
    QString text = QStringLiteral("數據庫 \"%1\" 已建立, 但是").arg(database);
    if (!result.usersWithoutPassword.isEmpty())
        text += QStringLiteral("這些用戶還沒有密碼: %1").arg(result.usersWithoutPassword.join(QStringLiteral(", ")));
    else
        text += QStringLiteral("系統管理員檢查還沒有密碼");
    text += QStringLiteral("。\n現在設定系統管理員 admin 的密碼嗎?");
    if (ui::Prompts::confirm(text) != ui::mrYes)
        return;
    // The dialog has this window as owner but is deleted at the end of this function, so the typed
    // password does not stay in a hidden form until the window closes.
    std::unique_ptr<Tf_AdminMask> dialog(createForm<Tf_AdminMask>(this));
    if (dialog->showModal() != ui::mrOk)
        return;
    ADOConnection.setAdminPassword(database, dialog->password());
    ui::Prompts::showMessage(QStringLiteral("系統管理員 admin 的密碼已設定......"));
}

void Tf_connect::BitBtn1Click()
{
    close();
}

void Tf_connect::BitBtn2Click()
{
    close();
}
