#pragma once

#include "programdatamodule.h"

#include "connection.h"
#include "tdatasource.h"
#include "query.h"

#include <QObject>
#include <QString>

class QWidget;

// The client's data module: its one database connection SysConnect and the queries that every
// window shares. Created once at program entry and alive until the program ends; instance()
// answers it (nullptr before and after). Every window reaches the database through SysConnect
// or through queries bound to it. The members carry the component names of the system. It is the
// program's data module of the toolkit for its lifetime.
class TSysDataModule : public QObject, public ProgramDataModule {
    Q_OBJECT
public:
    explicit TSysDataModule(QObject* parent = nullptr);
    ~TSysDataModule() override;

    static TSysDataModule* instance();

    // ProgramDataModule: SysConnect, the stored language, the user of Q_UserLib and its rights rows
    db::Connection* programConnection() override;
    QString languageCode() const override;
    QString userCode() const override;
    db::DataSet* rightsSource() override;

    db::Connection SysConnect;
    // the logged-in user: name, department and one rights row per window; its field usercode is
    // the current user code
    db::Query Q_UserLib;
    TDataSource Ds_UserLib;
    db::Query Q_SysFactory;
    TDataSource Ds_SysFactory;
    db::Query Q_MenuLimit;
    db::Query q_limit;
    db::Query q_form;
    db::Query Q_getname;
    db::Query Q_menu;
    db::Query q_menugroup;
    db::Query Q_SysConBtn;
    db::Query Q_SysInf;

    // The connection string used while ServerName is empty (DefaultConnectionString() unless
    // changed).
    QString defaultConnectionString() const { return m_defaultConnectionString; }
    void setDefaultConnectionString(const QString& text) { m_defaultConnectionString = text; }

    // Connects with the stored connection string (or the default), retries once silently, then
    // asks with the connection dialog; asks for a language when none is set and re-applies the
    // saved regional formats. False when there is no connection. Dialogs are parented to the
    // given window.
    bool ConnectAtStart(QWidget* parent = nullptr);
    // ServerName opened; empty when missing.
    QString ReadServerName() const;
    // Opens Q_SysFactory, q_menugroup and Q_SysInf, in this order.
    void OpenSysQueries();
    // Puts the statement of the current language into Q_menu (parameter mode).
    void SetMenuSql();
    // Puts the statement of the current language into Q_SysConBtn (parameters CurIndex and
    // usercode); the caption column comes back as menucaption in every language.
    void SetConBtnSql();

    // Tells the clerk that the connection, lost, was made again on another server (a standby
    // that took the primary's place): edits not yet saved stay in the windows and are saved
    // there. Runs when SysConnect reconnected elsewhere, after the statement in hand.
    void TellServerChanged(const QString& from, const QString& to);

private:
    bool connectionDialog(QWidget* parent);

    QString m_defaultConnectionString;
};
