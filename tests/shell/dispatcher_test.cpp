/*
 * Opens windows through OpenFormWindow in a logged-in main window and compares what comes back
 * with what the kind table promises: which types open, which buttons they hide, what happens to
 * modal windows and to the help. The fixture registers one pair of callbacks for two window class
 * names; the first callback creates a form and adds it to a list, the second stores the request it
 * is given. The tests therefore read the result from the returned pointer, the list and the stored
 * request. The callbacks hold the fixture's pointer, so they are unregistered before anything else
 * at tear-down.
 */
#include "mainwindowfixture.h"

#include "formdispatcher.h"
#include "installsettings.h"
#include "repository.h"
#include "tf_about.h"

#include "modalscript.h"
#include "query.h"
#include "tapplication.h"
#include "tbitbtn.h"

#include <QDesktopServices>
#include <QFile>
#include <QUrl>

#include <stdexcept>

namespace {

// Stands for the windows of the later libraries: a form with the buttons the table hides.
class FakeWindow : public TForm {
public:
    FakeWindow()
    {
        setObjectName(QStringLiteral("FakeWindow"));
        for (const char* name : {"Tbinsert", "ebdelete"}) {
            auto* button = new QWidget(client());
            button->setObjectName(QString::fromLatin1(name));
        }
    }
    // isHidden() tells whether the button itself was hidden, while isVisible() would also be false
    // when the window is not on the screen. Only the two names made in the constructor may be
    // asked for, because the result of findChild is used without a null check.
    bool shown(const char* name) const { return !findChild<QWidget*>(QString::fromLatin1(name))->isHidden(); }
    FormRequest request;
    QString listSql;
};

class ShellDispatcher : public shelltest::MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        loginAs("admin");
        // Both class names get the same pair of callbacks, so a type that leads to either one ends
        // in a FakeWindow, and the casts in the tests rely on that.
        for (const char* name : {"TF_insert", "Tf_initstock"})
            RegisterFormWindowClass(QString::fromLatin1(name), fake());
    }
    void TearDown() override
    {
        for (const char* name : {"TF_insert", "Tf_initstock"})
            UnregisterFormWindowClass(QString::fromLatin1(name));
        // A QPointer turns null when its form has already been destroyed elsewhere, and deleting
        // null does nothing, so forms freed during a test need no special care here.
        for (QPointer<TForm> form : opened)
            delete form.data();
        MainWindowTest::TearDown();
    }

    FormWindowClass fake()
    {
        // The first function creates the form and the second prepares it. The form is put on the
        // list at creation, so it is counted and later freed even when the preparation throws.
        return FormWindowClass{[this](const FormRequest&) -> TForm* {
                                   auto* form = createForm<FakeWindow>();
                                   opened << form;
                                   return form;
                               },
                               [this](TForm* form, const FormRequest& request) {
                                   auto* window = static_cast<FakeWindow*>(form);
                                   // The request is copied before the possible throw, so it is
                                   // recorded for a failing preparation as well.
                                   window->request = request;
                                   // the window reads its roles from the definition just loaded
                                   window->listSql = GetControlSql(*FormDefQuery(), QStringLiteral("q_brow"));
                                   if (failPrepare)
                                       throw std::runtime_error("the list cannot open");
                               }};
    }

    QList<QPointer<TForm>> opened;
    bool failPrepare = false;
};

} // namespace

TEST_F(ShellDispatcher, TheTableOpensHidesAndShowsByTheExactType)
{
    // For a type with opens set to false the two button columns are not read. The row for
    // manyinsert, for example, expects a window with Tbinsert shown and ebdelete hidden.
    struct Case {
        const char* type;
        bool opens;
        bool tbinsert;
        bool ebdelete;
    } cases[] = {
        {"singinsert", true, true, true},  {"image", true, true, true},
        {"moduleinsert", true, true, true}, {"f_threequ", true, true, true},
        {"singedit", true, false, true},   {"moduleedit", true, false, true},
        {"manyinsert", true, true, false},
        // exact comparison: a capital letter matches no row
        {"Manyinsert", false, true, true}, {"Singinsert", false, true, true},
        // no window: nothing at all, and no message (the help, a file, is tried below)
        {"CalcPrice", false, true, true},
        {"nosuchkind", false, true, true}, {"", false, true, true},
        // a kind whose window class this client does not have yet
        {"formsp", false, true, true},     {"bomrpt", false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // Windows of the earlier rows stay open and on the list, so the size is compared with the
        // one before the call: it grows by 1 for a type that opens and by 0 for the others.
        const int before = opened.size();
        TForm* form = OpenFormWindow(QStringLiteral("fPurchaseOrders"), QString::fromLatin1(c.type), QStringLiteral("採購訂單"), QString());
        // the definition rows are loaded for every type
        ASSERT_NE(FormDefQuery(), nullptr);
        EXPECT_TRUE(FormDefQuery()->isActive());
        // The bound parameter shows that the query was run again for this row and not left over
        // from the previous one; the type arrives unchanged, even when it is empty or unknown.
        EXPECT_EQ(FormDefQuery()->paramByName(QStringLiteral("type")).value().toString(), QString::fromLatin1(c.type));
        EXPECT_EQ(form != nullptr, c.opens);
        EXPECT_EQ(opened.size() - before, c.opens ? 1 : 0);
        if (!form)
            continue;
        auto* window = static_cast<FakeWindow*>(form);
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(window->shown("Tbinsert"), c.tbinsert);
        EXPECT_EQ(window->shown("ebdelete"), c.ebdelete);
        EXPECT_EQ(window->request.formName, QStringLiteral("fPurchaseOrders"));
        EXPECT_EQ(window->request.type, QString::fromLatin1(c.type));
        EXPECT_EQ(window->request.caption, QStringLiteral("採購訂單"));
        EXPECT_EQ(window->request.extra, QString());
    }
    // Checked once after the loop, so it covers all rows: a type that opens nothing says nothing
    // either.
    EXPECT_TRUE(prompts.texts().isEmpty());
    EXPECT_EQ(FormKindTypes().size(), 15);
}

// Takes the file URLs the desktop would open.
class FileOpener : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    // QDesktopServices finds this slot by the name given to setUrlHandler. That is why the class
    // needs Q_OBJECT, and the moc include at the end of the file.
    void open(const QUrl& url) { opened << url; }
};

TEST_F(ShellDispatcher, HelpOpensTheHelpFileOrSaysInTheClerksLanguageThatNoneIsInstalled)
{
    // The help file path belongs to the whole application, so the old value is kept here and put
    // back at the end of the test.
    const QString saved = ApplicationHelpFile();
    FileOpener opener;
    // From here on file URLs go to the opener instead of the desktop, so no browser starts, and an
    // empty list proves that nothing was asked for.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &opener, "open");
    const struct {
        const char* language;
        QString told;
    } cases[] = {
        {"lgmudle", QStringLiteral("系統沒有安裝幫助文件......")},
        {"lgsimp", QStringLiteral("系统没有安装帮助文件......")},
        {"lgenglish", QStringLiteral("No help is installed")},
    };
    SetApplicationHelpFile(dirs.exe() + QStringLiteral("/Help/none.html"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        WriteLanguage(QString::fromLatin1(c.language));
        // Cleared in each round, so the comparison below demands exactly one message, in the
        // language just written.
        prompts.clear();
        EXPECT_EQ(OpenFormWindow(QStringLiteral("fHelp"), QStringLiteral("help"), QStringLiteral("幫助"), QString()), nullptr);
        EXPECT_EQ(prompts.texts(), QStringList{c.told});
    }
    EXPECT_TRUE(opener.opened.isEmpty());

    // an installed help opens with the desktop's handler, without a word
    const QString file = dirs.exe() + QStringLiteral("/help.html");
    {
        // The file object lives in its own block: its destructor closes the file, so the contents
        // are on disk before the help is asked for.
        QFile help(file);
        ASSERT_TRUE(help.open(QIODevice::WriteOnly));
        help.write("<html>help</html>");
    }
    SetApplicationHelpFile(file);
    prompts.clear();
    OpenFormWindow(QStringLiteral("fHelp"), QStringLiteral("help"), QStringLiteral("幫助"), QString());
    EXPECT_EQ(opener.opened, QList<QUrl>{QUrl::fromLocalFile(file)});
    EXPECT_TRUE(prompts.texts().isEmpty());
    // The handler is a process-wide registration that points to the local opener, so it has to be
    // taken away before the opener goes out of scope.
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    SetApplicationHelpFile(saved);
}

TEST_F(ShellDispatcher, TheWindowReadsTheRolesOfTheFormAlsoWithoutTheirStatement)
{
    // The q_brow row points to sqlid 9999, for which no statement is found, and the qbtablename
    // row has only a conid. Both rows must still come back from the definition query, with an
    // empty list statement for the first and "item" for the second.
    db.exec("insert into form (name, type, control, conid, sqlid) values "
            "('ftest', 'singinsert', 'q_brow', '', 9999), ('ftest', 'singinsert', 'qbtablename', 'item', 0)");
    auto* window = static_cast<FakeWindow*>(OpenFormWindow(QStringLiteral("ftest"), QStringLiteral("singinsert"), QStringLiteral("測試"), QString()));
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(FormDefQuery()->recordCount(), 2);
    EXPECT_EQ(window->listSql, QString());
    EXPECT_EQ(GetControlConid(*FormDefQuery(), QStringLiteral("qbtablename")), QStringLiteral("item"));

    // the real rows of a list window
    window = static_cast<FakeWindow*>(OpenFormWindow(QStringLiteral("fSuppliers"), QStringLiteral("singinsert"), QStringLiteral("供應商資料"), QString()));
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(window->listSql.isEmpty());
}

TEST_F(ShellDispatcher, AFailedPreparationLeavesTheWindowOpenAndRaises)
{
    // The callback throws only after the form has been created, so the dispatcher already has a
    // window when the error passes through it.
    failPrepare = true;
    EXPECT_THROW(OpenFormWindow(QStringLiteral("fPurchaseOrders"), QStringLiteral("moduleinsert"), QStringLiteral("採購訂單"), QString()),
                 std::runtime_error);
    ASSERT_EQ(opened.size(), 1);
    // A null pointer here would mean that the dispatcher deleted the window on its way out; it
    // stays, and TearDown frees it.
    ASSERT_FALSE(opened.first().isNull());
    EXPECT_TRUE(opened.first()->isVisible());
}

TEST_F(ShellDispatcher, ModalKindsAreFreedOrKeptAsTheTableSays)
{
    // The steps are used up in the order in which modal windows appear, so the first one must
    // match the about window and the second one the stock window.
    support::ModalScript script;
    script.then([](TForm& form) { static_cast<Tf_about&>(form).exit->click(); });
    script.then([](TForm& form) { form.setModalResult(ui::mrOk); });
    EXPECT_EQ(OpenFormWindow(QStringLiteral("fAbout"), QStringLiteral("about"), QStringLiteral("關於"), QString()), nullptr);
    // The about window is freed after its modal run, which is why the call returned null and no
    // form with its name is left in the application's list.
    for (TForm* form : TApplication::forms())
        EXPECT_NE(form->objectName(), QStringLiteral("f_about"));

    TForm* stock = OpenFormWindow(QStringLiteral("fInitialiseStock"), QStringLiteral("initstock"), QStringLiteral("庫存初始化"), QString());
    ASSERT_NE(stock, nullptr);
    // This kind is kept instead: the caller gets the form back, hidden but still in the
    // application's list.
    EXPECT_FALSE(stock->isVisible());
    EXPECT_TRUE(TApplication::forms().contains(stock));
    // The second caption is empty because the fake never sets one: the caption given to
    // OpenFormWindow reaches it only inside the request.
    EXPECT_EQ(script.captions(), (QStringList{QStringLiteral("關於"), QString()}));
}

TEST_F(ShellDispatcher, LaterLibrariesAddAndReplaceKinds)
{
    // The new kind names TF_insert, which SetUp has registered, so it opens a FakeWindow; ebdelete
    // is the button it hides.
    RegisterFormKind({QStringLiteral("newkind"), QStringLiteral("TF_insert"), FormKind::Show::Show, QStringLiteral("ebdelete"), {}});
    TForm* form = OpenFormWindow(QStringLiteral("fPurchaseOrders"), QStringLiteral("newkind"), QStringLiteral("x"), QString());
    ASSERT_NE(form, nullptr);
    EXPECT_FALSE(static_cast<FakeWindow*>(form)->shown("ebdelete"));
    EXPECT_TRUE(FormKindTypes().contains(QStringLiteral("newkind")));
}

#include "dispatcher_test.moc"
