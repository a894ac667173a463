/*
 * Shows a panel above a grid whose rows come from a statement kept in the form's definition.
 * doCreate reads that statement into m_showSql and opens Q_show with it; ReopenShow runs the same
 * text again, so it does nothing while m_showSql is empty. SetFormName has to come before the
 * first showing if doShow is to translate the captions then, because an empty name skips that
 * step.
 */
#include "tf_calcbasic.h"

#include "tvqadoquery.h"
#include "tvqdbgrid.h"

#include "repository.h"
#include "sysdatamodule.h"

#include "error.h"
#include "prompts.h"
#include "tdatasource.h"
#include "tpanel.h"

#include <QVBoxLayout>

Tf_calcbasic::Tf_calcbasic(QWidget* owner)
    : Tf_basic(owner)
{
    setObjectName(QStringLiteral("f_calcbasic"));
    setFormStyle(fsMDIChild);
    setKeyPreview(true);
    resize(820, 560);

    db::Connection* connection = TSysDataModule::instance() ? &TSysDataModule::instance()->SysConnect : nullptr;

    Panel1 = new TPanel(client());
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(37);

    Q_show = new TVqADOQuery(this, connection);
    Q_show->setObjectName(QStringLiteral("Q_show"));
    Q_show->SetTableName(QStringLiteral("q_show"));
    Ds_show = new TDataSource(this, Q_show);
    Ds_show->setObjectName(QStringLiteral("Ds_show"));

    Db_show = new TVqdbgrid(client());
    Db_show->setObjectName(QStringLiteral("Db_show"));
    Db_show->setDataSource(Ds_show);

    auto* layout = new QVBoxLayout(client());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Panel1);
    layout->addWidget(Db_show, 1);
}

Tf_calcbasic::~Tf_calcbasic()
{
    // The grid goes first, while the data source and query it displays still exist; only then is
    // Q_show closed.
    delete Db_show;
    Q_show->close();
}

void Tf_calcbasic::doCreate()
{
    Tf_basic::doCreate();
    db::Query* definition = FormDefQuery();
    if (definition && definition->isActive())
        m_showSql = GetControlSql(*definition, QStringLiteral("q_calcshow"));
    if (m_showSql.isEmpty()) {
        ui::Prompts::showMessage(QStringLiteral("窗體參數錯誤,請檢查......"));
        return;
    }
    Q_show->SetCommandText(m_showSql);
    try {
        Q_show->open();
    } catch (const db::Error&) {
        // a report that cannot be opened yet shows an empty grid
    }
}

void Tf_calcbasic::SetFormName(const QString& name)
{
    m_formName = name;
    setObjectName(name);
    Q_show->SetFontName(name);
    // Only an open query takes the field settings at once; for a closed one just the name is set
    // here.
    if (Q_show->isActive())
        Q_show->ApplyFieldSettings();
}

void Tf_calcbasic::ReopenShow()
{
    if (m_showSql.isEmpty())
        return;
    Q_show->disableControls();
    // The destructor gives the controls back on every way out, even if ReopenWithCommand throws,
    // so the disable above stays balanced.
    struct Enable {
        TVqADOQuery* query;
        ~Enable() { query->enableControls(); }
    } enable{Q_show};
    ReopenWithCommand(*Q_show, m_showSql);
}

void Tf_calcbasic::doShow()
{
    Tf_basic::doShow();
    if (!m_formName.isEmpty())
        Translate(m_formName);
    if (!m_maximised && formStyle() == fsMDIChild) {
        m_maximised = true;
        setFormWindowState(wsMaximized);
    }
}
