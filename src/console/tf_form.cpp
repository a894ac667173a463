/*
 * Edits the rows of table form that belong to the menu item selected in Sysmenu. q_m lists the
 * items and q_d reads the rows for the current one; a hook on each query keeps them in step, one
 * refusing to leave unsaved rows, the other stamping the form name on a posted row. Editing is a
 * cycle: tbeditClick unlocks the detail grid, changes gather in q_d's batch, then tbsaveClick
 * writes them or tbcancelClick drops them.
 */
#include "tf_form.h"

#include "serverrefusal.h"

#include "consolewindow.h"
#include "tf_sqlbrow.h"

#include "tvqadoquery.h"
#include "tvqdbgrid.h"

#include "abort.h"
#include "error.h"
#include "field.h"
#include "prompts.h"
#include "tcolumn.h"
#include "ttoolbutton.h"

namespace {

// a database error as the implementer reads it
QString messageOf(const std::exception& error)
{
    return ShownErrorText(error);
}

// True while the current row holds input that has not been posted. Such a row has to be posted or
// cancelled before the batch as a whole is written or dropped.
bool editing(const db::DataSet& set)
{
    return set.state() == db::DataSetState::Edit || set.state() == db::DataSetState::Insert;
}

} // namespace

QStringList Tf_form::FormTypes()
{
    // The closing empty string gives the pick list a blank choice.
    return {QStringLiteral("singinsert"), QStringLiteral("singbrowser"), QStringLiteral("moduleinsert"),
            QStringLiteral("manyinsert"), QStringLiteral("modulebrowser"), QStringLiteral("singedit"),
            QStringLiteral("moduleedit"), QStringLiteral("formsp"), QStringLiteral("FqueryPar"),
            QStringLiteral("f_threequ"), QStringLiteral("opna"), QStringLiteral("bomrpt"),
            QStringLiteral("help"), QStringLiteral("about"), QStringLiteral("mondend"),
            QStringLiteral("initstock"), QStringLiteral("image"), QStringLiteral("CalcPrice"), QString()};
}

QStringList Tf_form::ControlNames()
{
    return {QStringLiteral("q_brow"), QStringLiteral("q_m"), QStringLiteral("q_d"), QStringLiteral("qbtablename"),
            QStringLiteral("tablename"), QStringLiteral("qdtablename"), QStringLiteral("qdonetablename"),
            QStringLiteral("qdtwotablename"), QStringLiteral("qdthreetablename"), QStringLiteral("qdfourtablename"),
            QStringLiteral("q_third"), QStringLiteral("q_sp"), QStringLiteral("dbgm"), QStringLiteral("dbgd"),
            QStringLiteral("q_mafterinsert"), QStringLiteral("q_mnewrecord"), QStringLiteral("q_mafterinsert1"),
            QStringLiteral("q_mafterinsert2"), QStringLiteral("q_calcshow"), QStringLiteral("q_op"),
            QStringLiteral("q_opfield"), QStringLiteral("q_dline"), QStringLiteral("imagefield"),
            QStringLiteral("q_sppar"), QStringLiteral("bomsql"), QStringLiteral("q_dqty"), QStringLiteral("QmIsNull"),
            QStringLiteral("QdIsNull"), QStringLiteral("Createsql"), QStringLiteral("freeSql"), QStringLiteral("q_done"),
            QStringLiteral("q_dtwo"), QStringLiteral("q_dthree"), QStringLiteral("q_dfour"), QStringLiteral("dbgdone"),
            QStringLiteral("dbgdtwo"), QStringLiteral("dbgdthree"), QStringLiteral("dbgdfour"),
            QStringLiteral("q_doneline"), QStringLiteral("q_dtwoline"), QStringLiteral("q_dthreeline"),
            QStringLiteral("q_dfourline"), QString()};
}

Tf_form::Tf_form(QWidget* owner)
    : TF_formbasic(owner)
{
    setObjectName(QStringLiteral("f_form"));
    setCaption(QStringLiteral("窗體編輯器"));

    q_m->SetCommandText(QStringLiteral("select * from Sysmenu  order by prname,height"));
    // The parameter has the name of the master's field formname, from which it is filled through
    // ds_m, set as data source below. Renaming either side breaks the link.
    q_d->SetCommandText(QStringLiteral("select * from form where name=:formname"));
    // No single column identifies a row of form, so five are named together. One of them is name,
    // which is why the beforePost hook has to fill it.
    q_d->SetkeyFields(QStringLiteral("name,type,control,conid,sqlid"));
    q_d->SetdeleteTableName(QStringLiteral("form"));
    q_d->setDataSource(ds_m);

    // the form rows are read again for every menu item: unsaved rows would go
    q_m->beforeScroll = [this](db::DataSet&) {
        // This runs before the cursor moves, so the exception keeps the current item and its rows
        // in place. The message is shown first because the exception only stops the move.
        if (HasUnsavedChanges(*q_d)) {
            ui::Prompts::showMessage(QStringLiteral("數據已經修改,請先保存......"));
            throw ui::Abort();
        }
    };
    // Runs for edited rows as well as new ones, so a row posted here carries the selected item's
    // form name. The name column is hidden in the grid, and the user does not type it.
    q_d->beforePost = [this](db::DataSet& set) {
        const QString formname = currentFormName();
        db::Field* name = set.fieldByName(QStringLiteral("name"));
        // an item without a form name leaves the row without its key: the server refuses it
        if (formname.isEmpty())
            name->clear();
        else
            name->setAsString(formname);
    };

    dbgm->setReadOnly(true);
    const struct {
        const char* field;
        QString title;
    } masterColumns[] = {
        {"prname", QStringLiteral("父件名稱")},   {"name", QStringLiteral("菜單名稱")},
        {"caption", QStringLiteral("窗體標題(繁)")}, {"formname", QStringLiteral("窗體名稱")},
        {"height", QStringLiteral("排序碼")},     {"HasChild", QStringLiteral("是否包括子項")},
    };
    for (const auto& column : masterColumns)
        dbgm->addColumn(QString::fromLatin1(column.field))->setTitle(column.title);

    dbgd->setReadOnly(true);
    // Deletions made in the grid reach the server at once: they do not wait for tbsaveClick, and
    // tbcancelClick does not bring the rows back.
    dbgd->SetCustDeleteRecord(true);
    const struct {
        const char* field;
        QString title;
    } detailColumns[] = {
        {"type", QStringLiteral("窗體類型")},
        {"control", QStringLiteral("控件類型/ID")},
        {"conid", QStringLiteral("子控件類型/ID")},
        {"sqlid", QStringLiteral("SqlId")},
        {"name", QString()},
    };
    for (const auto& column : detailColumns)
        dbgd->addColumn(QString::fromLatin1(column.field))->setTitle(column.title);
    dbgd->columnByField(QStringLiteral("type"))->setPickList(FormTypes());
    dbgd->columnByField(QStringLiteral("control"))->setPickList(ControlNames());
    dbgd->columnByField(QStringLiteral("sqlid"))->setButtonStyle(TColumn::cbsEllipsis);
    dbgd->columnByField(QStringLiteral("name"))->setVisible(false);
    dbgd->setOnEditButtonClick([this](TDBGrid*) { SqlIdButtonClick(); });

    // Neither the base class nor this editor binds a handler to these two buttons, so they are
    // hidden.
    tbinsert->setVisible(false);
    tbdelete->setVisible(false);
    connect(tbrefresh, &QToolButton::clicked, this, [this] { tbrefreshClick(); });
    connect(tbedit, &QToolButton::clicked, this, [this] { tbeditClick(); });
    connect(tbsave, &QToolButton::clicked, this, [this] { tbsaveClick(); });
    connect(tbcancel, &QToolButton::clicked, this, [this] { tbcancelClick(); });
}

void Tf_form::doCreate()
{
    TF_formbasic::doCreate();
    // The master opens first because the detail needs the form name of its current row. That step
    // may already have activated the detail through the data source, hence the check before
    // opening it.
    q_m->open();
    if (!q_d->isActive())
        q_d->open();
}

QString Tf_form::currentFormName() const
{
    // A closed or empty master has no current row. The empty result makes the beforePost hook
    // clear the name field.
    if (!q_m->isActive() || q_m->currentRow() < 0)
        return QString();
    return q_m->fieldByName(QStringLiteral("formname"))->asString().trimmed();
}

void Tf_form::tbrefreshClick()
{
    q_m->requery();
}

void Tf_form::tbeditClick()
{
    // The read-only flag is more than a display setting: SqlIdButtonClick tests it too, so
    // unlocking the grid also enables the SQL picker.
    dbgd->setReadOnly(false);
    if (q_d->isActive())
        q_d->edit();
}

bool Tf_form::tbsaveClick()
{
    try {
        // The row being typed is not in the batch yet. Posting it first runs beforePost and adds
        // it; with updateBatch alone it would be left behind.
        if (editing(*q_d))
            q_d->post();
        q_d->updateBatch();
    } catch (const ui::Abort&) {
        // Handlers are tried in order, so this one stands first: an Abort travels on to the caller
        // instead of being shown as a database error.
        throw;
    } catch (const std::exception& error) {
        // The grid stays writable after a failure, so the refused rows can be corrected and saved
        // again.
        ui::Prompts::error(messageOf(error));
        return false;
    }
    dbgd->setReadOnly(true);
    return true;
}

void Tf_form::tbcancelClick()
{
    // The same order as in saving: the open row is given up first, then the posted changes of the
    // batch.
    if (editing(*q_d))
        q_d->cancel();
    q_d->cancelBatch();
}

void Tf_form::SqlIdButtonClick()
{
    // The ellipsis click can arrive while the grid is locked, and the assignment below would
    // bypass that lock.
    if (dbgd->readOnly())
        return;
    auto* picker = createForm<TF_sqlbrow>(this);
    const int result = picker->showModal();
    // The id is read before the picker is deleted. A negative one means that no row was picked,
    // even if the dialog ended with OK.
    const int id = picker->PickedId();
    delete picker;
    if (result != ui::mrOk || id < 0)
        return;
    // A field can be assigned only in edit or insert state; a row being inserted keeps its state.
    // The id stays in the client until tbsaveClick writes the batch.
    if (!editing(*q_d))
        q_d->edit();
    q_d->fieldByName(QStringLiteral("sqlid"))->setAsInteger(id);
}
