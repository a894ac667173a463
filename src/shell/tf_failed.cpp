/*
 * Collects connection parameters and puts them to use in two stages. The boxes are joined into one
 * connection string, which is first opened on the dialog's private connection and then given to
 * the shared SysConnect, whose dependent queries are reopened. The string is stored only after all
 * of that has worked. A failure in the first stage leaves SysConnect alone, while one in the
 * second closes it.
 */
#include "tf_failed.h"

#include "language.h"

#include "connectsettings.h"
#include "shelllog.h"
#include "sysdatamodule.h"

#include "prompts.h"
#include "tbitbtn.h"
#include "tcombobox.h"
#include "tedit.h"
#include "tlabel.h"

Tf_failed::Tf_failed(TSysDataModule* module, QWidget* owner)
    : TForm(owner)
    , m_module(module)
{
    setObjectName(QStringLiteral("f_failed"));
    setCaption(InLanguage(QStringLiteral("INPUT CONNECT DATABASE PARAMETER"), QStringLiteral("INPUT CONNECT DATABASE PARAMETER"),
                          QStringLiteral("Connect to the Database")));
    setBorderStyle(bsDialog);
    setBorderIcons(biSystemMenu);
    setPosition(poScreenCenter);
    resize(380, 266);

    QWidget* c = client();
    // The label and edit are taken as references to pointers, so that the members themselves are
    // set. The label sits 3 pixels below the top of its box to line up the texts: top 20 puts the
    // label at 23.
    const auto row = [c](TLabel*& label, TEdit*& edit, const char* labelName, const QString& caption,
                         const char* editName, int top) {
        label = new TLabel(c);
        label->setObjectName(QString::fromLatin1(labelName));
        label->setCaption(caption);
        label->setGeometry(24, top + 3, 120, 20);
        edit = new TEdit(c);
        edit->setObjectName(QString::fromLatin1(editName));
        edit->setGeometry(150, top, 200, 24);
    };
    // shown when the repository cannot be read: the texts come with the program
    const auto text = [](const char* design, const char* english) {
        return InLanguage(QString::fromUtf8(design), QString::fromUtf8(design), QString::fromUtf8(english));
    };
    row(Label1, Edit1, "Label1", text("Server  Name:", "Server:"), "Edit1", 20);
    row(Label2, Edit2, "Label2", text("DataBName：", "Database:"), "Edit2", 56);
    row(Label3, Edit3, "Label3", text("Login   Name：", "Login:"), "Edit3", 92);
    row(Label4, Edit4, "Label4", text("password       ：", "Password:"), "Edit4", 128);
    Edit4->setPasswordChar(QLatin1Char('*'));

    // TLS towards a server on the network; verify-full also checks the server's name
    Label5 = new TLabel(c);
    Label5->setObjectName(QStringLiteral("Label5"));
    Label5->setCaption(QStringLiteral("SSL Mode:"));
    Label5->setGeometry(24, 167, 120, 20);
    cbSslMode = new TComboBox(c);
    cbSslMode->setObjectName(QStringLiteral("cbSslMode"));
    cbSslMode->setStyle(TComboBox::csDropDownList);
    cbSslMode->setItems({QStringLiteral("prefer"), QStringLiteral("disable"), QStringLiteral("require"),
                         QStringLiteral("verify-ca"), QStringLiteral("verify-full")});
    cbSslMode->setItemIndex(0);
    cbSslMode->setGeometry(150, 164, 200, 24);

    const auto button = [c](const char* name, const char* caption, int left) {
        auto* b = new TBitBtn(c);
        b->setObjectName(QString::fromLatin1(name));
        b->setCaption(QString::fromLatin1(caption));
        b->setGeometry(left, 212, 96, 28);
        return b;
    };
    BitBtn3 = button("BitBtn3", "REPLAY", 24);
    BitBtn1 = button("BitBtn1", "OK", 140);
    BitBtn2 = button("BitBtn2", "CANCEL", 256);
    BitBtn1->setModalResult(ui::mrOk);
    // OK stays disabled until a test has gone through to the end, so mrOk cannot come from this
    // button before SysConnect has been moved over.
    BitBtn1->setEnabled(false);
    BitBtn2->setModalResult(ui::mrCancel);
    BitBtn2->setCancel(true);

    m_testConnection.setConnectTimeout(120);
    connect(BitBtn3, &QPushButton::clicked, this, &Tf_failed::BitBtn3Click);
}

QString Tf_failed::connectionString() const
{
    return BuildConnectionString(Edit1->text(), Edit2->text(), Edit3->text(), Edit4->text(), cbSslMode->text());
}

void Tf_failed::BitBtn3Click()
{
    // Read once, so the string tested, the one given to SysConnect and the one stored are the same
    // even if a box changes while the message is open.
    const QString text = connectionString();
    // Tells the handler below which stage failed.
    bool systemTouched = false;
    try {
        m_testConnection.close();
        m_testConnection.setConnectionString(text);
        m_testConnection.setConnectTimeout(120);
        m_testConnection.open();
        ui::Prompts::showMessage(QStringLiteral("系統登陸成功......"));

        // Set before the close, so that a failure in any later step, including the close itself,
        // counts as having disturbed SysConnect.
        systemTouched = true;
        db::Connection& sys = m_module->SysConnect;
        sys.close();
        sys.setConnectionString(text);
        sys.open();
        // Both queries may hold rows from the former connection; closing and opening them reads
        // the new database and also proves that it has these tables.
        m_module->q_menugroup.close();
        m_module->q_menugroup.open();
        m_module->Q_SysFactory.close();
        m_module->Q_SysFactory.open();
        // Comes after the queries have opened, so parameters that reach a server but not a usable
        // database are not stored.
        WriteServerName(text);
        m_testConnection.close();
        BitBtn1->setEnabled(true);
        BitBtn1->setFocus();
    } catch (const std::exception&) {
        // the error may quote connection parameters: it is not shown or logged in full
        qCInfo(lcShell) << "the connection parameters were refused";
        m_testConnection.close();
        // When only the test failed, SysConnect and the OK button stay as they were: after one
        // successful run, a second try with a mistyped server still leaves OK enabled for the
        // first parameters.
        if (systemTouched) {
            // SysConnect no longer stands on the parameters a successful test gave it
            m_module->SysConnect.close();
            BitBtn1->setEnabled(false);
        }
        ui::Prompts::showMessage(QStringLiteral("系統登陸失敗......"));
    }
}
