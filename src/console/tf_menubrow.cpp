/*
 * Lists the Sysmenu rows that at least one row names as its parent and hands back the ones the
 * user marks. The constructor sets up query and grid, and doCreate opens the query. A caller reads
 * PickedMenus after the dialog has closed but before deleting it, because the answer is worked out
 * from the live query and the grid's selection.
 */
#include "tf_menubrow.h"

#include "tdm_managedatamodule.h"

#include "tvqadoquery.h"
#include "tvqdbgrid.h"

#include "field.h"
#include "tbitbtn.h"
#include "tcolumn.h"
#include "tdatasource.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

TF_menuBrow::TF_menuBrow(QWidget* owner)
    : Tf_ShowModalBasic(owner)
{
    setObjectName(QStringLiteral("F_menuBrow"));
    setCaption(QStringLiteral("菜單項瀏覽"));
    setPosition(poScreenCenter);
    resize(560, 380);

    Tdm_ManageDataModule* module = Tdm_ManageDataModule::instance();
    q_brow = new TVqADOQuery(this, module ? &module->ManageConnec : nullptr);
    q_brow->setObjectName(QStringLiteral("q_brow"));
    // The self-join keeps an item m1 only if some m2 names it as parent. An item with three
    // children matches three times, and distinct folds that into one row. tag has no grid column;
    // it is fetched for PickedMenus.
    q_brow->SetCommandText(QStringLiteral("select distinct m1.prname,m1.name,m1.caption,m1.simpcap,m1.engcap,m1.tag\n"
                                          "from Sysmenu m1,Sysmenu m2 \n"
                                          "where m1.name=m2.prname\n"));
    ds_brow = new TDataSource(this, q_brow);
    ds_brow->setObjectName(QStringLiteral("ds_brow"));

    QWidget* c = client();
    auto* layout = new QVBoxLayout(c);
    dbg = new TVqdbgrid(c);
    dbg->setObjectName(QStringLiteral("dbg"));
    dbg->setReadOnly(true);
    dbg->setOption(TDBGrid::dgMultiSelect, true);
    dbg->setOption(TDBGrid::dgRowSelect, true);
    dbg->setDataSource(ds_brow);
    const struct {
        const char* field;
        QString title;
    } columns[] = {
        {"prname", QStringLiteral("父件編號")},
        {"name", QStringLiteral("菜單名稱")},
        {"caption", QStringLiteral("菜單標題(繁)")},
        {"simpcap", QStringLiteral("菜單標題(簡)")},
        {"engcap", QStringLiteral("菜單標題(英)")},
    };
    for (const auto& column : columns)
        dbg->addColumn(QString::fromLatin1(column.field))->setTitle(column.title);
    layout->addWidget(dbg, 1);

    AddOkExitButtons(layout, BitBtn1, BitBtn2);
}

void TF_menuBrow::doCreate()
{
    Tf_ShowModalBasic::doCreate();
    q_brow->open();
}

QList<TF_menuBrow::Picked> TF_menuBrow::PickedMenus() const
{
    QList<Picked> result;
    if (!q_brow->isActive() || q_brow->isEmpty())
        return result;
    const int nameCol = q_brow->fieldByName(QStringLiteral("name"))->index();
    const int tagCol = q_brow->fieldByName(QStringLiteral("tag"))->index();
    QList<int> rows;
    // A bookmark whose row number comes back negative is skipped.
    for (const db::Bookmark& mark : dbg->selectedRows())
        if (const int row = q_brow->rowOf(mark); row >= 0)
            rows << row;
    if (rows.isEmpty() && q_brow->currentRow() >= 0)
        rows << q_brow->currentRow();
    // Marks on rows 7, 2 and 5 are answered as 2, 5, 7, whatever order selectedRows gives them in.
    std::sort(rows.begin(), rows.end());
    for (int row : rows)
        result.append({q_brow->value(row, nameCol).toString().trimmed(), q_brow->value(row, tagCol).toInt()});
    return result;
}
