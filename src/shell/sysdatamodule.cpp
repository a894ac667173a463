/*
 * Holds the connection and the shared queries, and brings them up at program start. The
 * constructor binds the queries to SysConnect and gives most of them a statement, but opens
 * nothing. ConnectAtStart then opens the connection and the common queries, falling back to a
 * retry and the connection dialog. Statements that depend on the language are put in separately by
 * SetMenuSql and SetConBtnSql. A later change of server comes back through a handler as a queued
 * message.
 */
#include "sysdatamodule.h"

#include "connectsettings.h"
#include "language.h"
#include "regional.h"
#include "repository.h"
#include "shelllog.h"
#include "tf_failed.h"
#include "tf_flash.h"
#include "tf_language.h"

#include "prompts.h"
#include "tform.h"

namespace {

// Points to the module constructed last; the destructor clears it only for its own object.
TSysDataModule* g_instance = nullptr;

} // namespace

// The queries keep the address of SysConnect, which is declared before them in the class. It is
// therefore built first and destroyed last; moving its declaration below them would break that.
TSysDataModule::TSysDataModule(QObject* parent)
    : QObject(parent)
    , Q_UserLib(&SysConnect)
    , Ds_UserLib(nullptr, &Q_UserLib)
    , Q_SysFactory(&SysConnect)
    , Ds_SysFactory(nullptr, &Q_SysFactory)
    , Q_MenuLimit(&SysConnect)
    , q_limit(&SysConnect)
    , q_form(&SysConnect)
    , Q_getname(&SysConnect)
    , Q_menu(&SysConnect)
    , q_menugroup(&SysConnect)
    , Q_SysConBtn(&SysConnect)
    , Q_SysInf(&SysConnect)
    , m_defaultConnectionString(DefaultConnectionString())
{
    setObjectName(QStringLiteral("SysDataModule"));
    SysConnect.setConnectTimeout(30);
    SysConnect.setConnectionString(m_defaultConnectionString);

    Q_UserLib.setName(QStringLiteral("Q_UserLib"));
    // The inner join gives one row per rights line, with the user's name and department repeated
    // in each. A user without any rights line gets no row at all, not even the name.
    Q_UserLib.setSql(QStringLiteral("select d.username,d.dept_code,dl.* from zquser d ,zquserline dl where "
                                    "d.usercode=dl.usercode\nand d.usercode=:usercode"));
    Ds_UserLib.setName(QStringLiteral("Ds_UserLib"));
    Q_SysFactory.setName(QStringLiteral("Q_SysFactory"));
    Q_SysFactory.setSql(QStringLiteral("select * from SysFactory"));
    Ds_SysFactory.setName(QStringLiteral("Ds_SysFactory"));
    Q_MenuLimit.setName(QStringLiteral("Q_MenuLimit"));
    // Same statement as q_limit below, but a separate query, so each keeps its own parameters and
    // current row.
    Q_MenuLimit.setSql(QStringLiteral("select * from zquserline where  usercode=:usercode and formname=:formname"));
    q_limit.setName(QStringLiteral("q_limit"));
    q_limit.setSql(QStringLiteral("select * from zquserline where usercode=:usercode and formname=:formname"));
    q_form.setName(QStringLiteral("q_form"));
    q_form.setSql(QStringLiteral("select * from form"));
    Q_getname.setName(QStringLiteral("Q_getname"));
    Q_getname.setSql(QStringLiteral("select * from Sysmenu where tag=:tag"));
    Q_getname.paramByName(QStringLiteral("tag")).setDataType(db::FieldType::Integer);
    // Gets only its name here; SetMenuSql must supply the statement before it is opened.
    Q_menu.setName(QStringLiteral("Q_menu"));
    q_menugroup.setName(QStringLiteral("q_menugroup"));
    q_menugroup.setSql(QStringLiteral("select * from SysMenuGroup order by ord"));
    Q_SysConBtn.setName(QStringLiteral("Q_SysConBtn"));
    Q_SysConBtn.setSql(QStringLiteral("select * from SysConBtn where CurIndex=:CurIndex and usercode=:usercode"));
    Q_SysInf.setName(QStringLiteral("Q_SysInf"));
    Q_SysInf.setSql(QStringLiteral("Select * From SysInf"));
    // after the statement that reconnected has run: the clerk hears of it once the work in hand
    // is done
    SysConnect.setServerChangeHandler([this](const QString& from, const QString& to) {
        // Queued, so the message box opens from the event loop and not in the middle of a database
        // call. The names are captured by value because the references end with the handler, and
        // with this as context the call is dropped if the module is destroyed first.
        QMetaObject::invokeMethod(this, [this, from, to] { TellServerChanged(from, to); }, Qt::QueuedConnection);
    });
    g_instance = this;
    ProgramDataModule::setCurrent(this);
}

TSysDataModule::~TSysDataModule()
{
    // If a newer module has taken the place, its pointer must survive the end of this one.
    if (g_instance == this)
        g_instance = nullptr;
    ProgramDataModule::release(this);
}

TSysDataModule* TSysDataModule::instance()
{
    return g_instance;
}

QString TSysDataModule::ReadServerName() const
{
    // The leading :: reaches the free function; without it the method would call itself without
    // end.
    return ::ReadServerName();
}

// An exception from one open leaves the later queries unopened and goes to the caller;
// ConnectAtStart counts it as a failed attempt.
void TSysDataModule::OpenSysQueries()
{
    Q_SysFactory.open();
    q_menugroup.open();
    Q_SysInf.open();
}

void TSysDataModule::SetMenuSql()
{
    // The join brings in two tables, so the caption columns carry the prefix of Sysmenu. The fixed
    // alias lets readers ask for caption whatever the language.
    const QString caption = CaptionExpression(ReadLanguage(), kSysmenuCaptions, QStringLiteral("m."))
        + QStringLiteral(" as caption");
    Q_menu.setSql(QStringLiteral("select s.mode,s.menuname as name,") + caption
                  + QStringLiteral(",s.line,m.image from Sysmenu m join Sysmodname s on  s.MenuTag=m.tag "
                                   "where mode=:mode order by s.line"));
}

void TSysDataModule::SetConBtnSql()
{
    const QString caption = CaptionExpression(ReadLanguage(), kConBtnCaptions) + QStringLiteral(" as menucaption");
    Q_SysConBtn.setSql(QStringLiteral("select usercode,curindex,menuname,") + caption
                       + QStringLiteral(",btnleft,btnright,btnpic,btnwide,btnheight,btnenabled from SysConBtn"
                                        " where CurIndex=:CurIndex and usercode=:usercode"));
    // Set after the statement, since the parameter belongs to the statement just given.
    Q_SysConBtn.paramByName(QStringLiteral("CurIndex")).setDataType(db::FieldType::Integer);
}

void TSysDataModule::TellServerChanged(const QString& from, const QString& to)
{
    // The English sentence serves twice: as the field name of its SysFont row and as the text
    // shown when that row is missing, blank or unreadable. The clerk is told in either case.
    const QString key = QStringLiteral("Now connected to %2");
    QString text;
    try {
        SysConnect.attempt([&] { text = GetFieldCaption(SysConnect, QStringLiteral("fsysdata"), key); });
    } catch (const std::exception& error) {
        qCWarning(lcShell) << "the text of a change of server cannot be read:" << error.what();
    }
    if (text.isEmpty())
        text = key;
    // A translation may name both servers, %1 the one lost and %2 the new one; the English text
    // uses only %2.
    ui::Prompts::information(text.replace(QStringLiteral("%1"), from).replace(QStringLiteral("%2"), to));
}

bool TSysDataModule::connectionDialog(QWidget* parent)
{
    // the splash stays on top: it must not cover the dialog
    HideSplash();
    // The answer is kept in ok before the dialog is deleted. Only mrOk leads on to the shared
    // queries, which need SysConnect to be usable by then.
    auto* dialog = createForm<Tf_failed>(this, parent);
    const bool ok = dialog->showModal() == ui::mrOk;
    delete dialog;
    if (ok)
        OpenSysQueries();
    return ok;
}

bool TSysDataModule::ConnectAtStart(QWidget* parent)
{
    // Closed first, so that the connection string is set on a closed connection.
    SysConnect.close();
    bool result = true;

    // A stored value that no longer opens (another machine's key, damaged) counts as a failed
    // attempt: the default connection string must not silently stand in for the chosen server.
    bool storedReadable = true;
    try {
        const QString stored = ReadServerName();
        SysConnect.setConnectionString(stored.isEmpty() ? m_defaultConnectionString : stored);
    } catch (const std::exception& error) {
        qCWarning(lcShell) << "ServerName cannot be read:" << error.what();
        storedReadable = false;
    }

    // An unreadable stored value skips the first attempt. The retry below reads it again, and if
    // that throws too, control passes to the connection dialog.
    bool failed = !storedReadable;
    if (!failed) {
        try {
            if (SysConnect.connectionString().trimmed().isEmpty())
                return connectionDialog(parent);
            // Success means more than a connection: the shared queries must open as well, or the
            // retry follows.
            SysConnect.open();
            OpenSysQueries();
        } catch (const std::exception& error) {
            // the message of a connection failure never holds the password, but stay on the safe
            // side and log only that the attempt failed
            qCInfo(lcShell) << "first connection attempt failed";
            failed = true;
        }
    }
    if (failed) {
        try {
            // The stored value is read afresh, so the retry does not depend on what the first
            // attempt left behind.
            const QString stored = ReadServerName();
            SysConnect.setConnectionString(stored.isEmpty() ? m_defaultConnectionString : stored);
            SysConnect.open();
            OpenSysQueries();
        } catch (const std::exception&) {
            qCInfo(lcShell) << "second connection attempt failed";
            // A failure may have come from a query after the connection was already open, so it is
            // closed before the dialog takes over.
            SysConnect.close();
            result = connectionDialog(parent);
        }
    }

    // Reached even when the connection dialog was cancelled; the language question does not change
    // the result.
    if (ReadLanguage().isEmpty()) {
        HideSplash();
        auto* dialog = createForm<TF_Language>(parent);
        dialog->showModal();
        delete dialog;
    }
    CopyRegionalValues();
    return result;
}

// The connection remains a member of the module: callers must not delete it or keep the pointer
// beyond the module's life.
db::Connection* TSysDataModule::programConnection()
{
    return &SysConnect;
}

QString TSysDataModule::languageCode() const
{
    return ReadLanguage();
}

QString TSysDataModule::userCode() const
{
    return CurrentUserCode();
}

// Hands out the live query, not a copy, so moving its current row also moves it for the other
// users of Q_UserLib.
db::DataSet* TSysDataModule::rightsSource()
{
    return &Q_UserLib;
}
