#include "tf_sqlbrow.h"

#include "tdm_managedatamodule.h"

#include "tvqadoquery.h"
#include "tvqdbgrid.h"

#include "field.h"
#include "tbitbtn.h"
#include "tcolumn.h"
#include "tdatasource.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

TF_sqlbrow::TF_sqlbrow(QWidget* owner)
    : Tf_ShowModalBasic(owner)
{
    setObjectName(QStringLiteral("F_sqlbrow"));
    setCaption(QStringLiteral("SQL語句瀏覽器"));
    setPosition(poScreenCenter);
    resize(640, 420);

    Tdm_ManageDataModule* module = Tdm_ManageDataModule::instance();
    q_sql = new TVqADOQuery(this, module ? &module->ManageConnec : nullptr);
    q_sql->setObjectName(QStringLiteral("q_sql"));
    q_sql->SetCommandText(QStringLiteral("select * from sql order by id"));
    ds_sql = new TDataSource(this, q_sql);
    ds_sql->setObjectName(QStringLiteral("ds_sql"));

    QWidget* c = client();
    auto* layout = new QVBoxLayout(c);
    dbg = new TVqdbgrid(c);
    dbg->setObjectName(QStringLiteral("dbg"));
    dbg->setReadOnly(true);
    dbg->setOption(TDBGrid::dgRowSelect, true);
    dbg->setDataSource(ds_sql);
    dbg->addColumn(QStringLiteral("id"))->setTitle(QStringLiteral("SQL編號"));
    TColumn* text = dbg->addColumn(QStringLiteral("sql"));
    text->setTitle(QStringLiteral("SQL語句"));
    text->setWidth(500);
    dbg->setOnDblClick([this](TDBGrid*) {
        if (PickedId() >= 0)
            setModalResult(ui::mrOk);
    });
    layout->addWidget(dbg, 1);

    AddOkExitButtons(layout, BitBtn1, BitBtn2);
}

void TF_sqlbrow::doCreate()
{
    Tf_ShowModalBasic::doCreate();
    q_sql->open();
}

int TF_sqlbrow::PickedId() const
{
    if (!q_sql->isActive() || q_sql->isEmpty() || q_sql->currentRow() < 0)
        return -1;
    return q_sql->fieldByName(QStringLiteral("id"))->asInteger();
}
