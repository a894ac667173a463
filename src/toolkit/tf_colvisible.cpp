/*
 * Builds the modal dialog around the check-box panel and carries its ticks to three places: the
 * grid's columns, the data set's fields, and rows of SysDbColVisible. The caller hands the panel
 * its data set and grid before showing, because doShow takes the size from the panel and the ticks
 * from the grid. The form name must be set before SaveDefault, which uses it as part of the key.
 * Boxes are matched by field name everywhere except in ApplyToGrid, which goes by position.
 */
#include "tf_colvisible.h"

#include "programdatamodule.h"
#include "tcolpop.h"

#include "connection.h"
#include "error.h"
#include "field.h"
#include "tbitbtn.h"
#include "tcheckbox.h"
#include "tcolumn.h"
#include "tdbgrid.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

Tf_colvisible::Tf_colvisible(QWidget* owner)
    : Tf_ShowModalBasic(owner)
{
    setObjectName(QStringLiteral("f_colvisible"));
    setCaption(QStringLiteral("列顯示屬性設置"));
    setPosition(poScreenCenter);
    resize(470, 300);
    QWidget* area = client();

    m_pop = new TcolPop(area);
    auto makeButton = [area](const char* name, const QString& caption) {
        auto* button = new TBitBtn(area);
        button->setObjectName(QString::fromLatin1(name));
        button->setCaption(caption);
        return button;
    };
    // named by what they do: in English the names are the captions
    BitBtn1 = makeButton("OK", QStringLiteral("確定"));
    BitBtn2 = makeButton("Close", QStringLiteral("關閉"));
    BitBtn3 = makeButton("SelectAll", QStringLiteral("全選"));
    BitBtn4 = makeButton("Clear", QStringLiteral("清除"));
    BitBtn5 = makeButton("SaveDefault", QStringLiteral("默認值設定"));
    BitBtn6 = makeButton("Preview", QStringLiteral("預覽"));

    // the buttons in a row under the boxes, each at its designed width or wider where its
    // caption needs it; the dialog grows to hold the whole row
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(4, 4, 4, 6);
    buttons->setSpacing(6);
    for (TBitBtn* button : {BitBtn3, BitBtn4, BitBtn6, BitBtn5, BitBtn1, BitBtn2}) {
        button->setMinimumSize(button == BitBtn5 ? 90 : 70, 26);
        buttons->addWidget(button);
    }
    buttons->addStretch(1);
    auto* body = new QVBoxLayout(area);
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    body->addWidget(m_pop, 1);
    body->addLayout(buttons);

    m_query.setSql(QStringLiteral("select * from SysDbColVisible where formname=:formname and usercode=:usercode"));
    // With batch locking, posted rows stay in the client until updateBatch, so SaveDefault sends
    // its changes together.
    m_query.setLockType(db::LockType::BatchOptimistic);
    m_query.paramByName(QStringLiteral("formname")).setDataType(db::FieldType::String);
    m_query.paramByName(QStringLiteral("formname")).setSize(30);
    m_query.paramByName(QStringLiteral("usercode")).setDataType(db::FieldType::String);
    m_query.paramByName(QStringLiteral("usercode")).setSize(10);

    connect(BitBtn1, &QAbstractButton::clicked, this, [this] {
        ApplyToGrid();
        setModalResult(ui::mrOk);
    });
    connect(BitBtn2, &QAbstractButton::clicked, this, [this] { close(); });
    connect(BitBtn3, &QAbstractButton::clicked, this, [this] { SelectAll(); });
    connect(BitBtn4, &QAbstractButton::clicked, this, [this] { ClearAll(); });
    connect(BitBtn5, &QAbstractButton::clicked, this, [this] { SaveDefault(); });
    connect(BitBtn6, &QAbstractButton::clicked, this, [this] { Preview(); });
}

QString Tf_colvisible::UserCode() const
{
    return m_userCode.isEmpty() ? ProgramUserCode() : m_userCode;
}

// Can be null when neither a connection nor a data set was given, so callers have to allow for
// that.
db::Connection* Tf_colvisible::connection() const
{
    if (m_connection)
        return m_connection;
    return m_pop->DataSet() ? m_pop->DataSet()->connection() : nullptr;
}

// The panel ticked its boxes from the fields; where the grid has a column of the same field name,
// its visibility replaces that tick. A box without such a column keeps the tick it had.
void Tf_colvisible::doShow()
{
    Tf_ShowModalBasic::doShow();
    // the dialog takes the size the panel asked for, with the buttons below it
    const QSize asked = m_pop->size();
    // A panel of 220 by 241 gives a dialog of 470 by 281: the width never falls below 470, and 40
    // pixels are left for the button row.
    resize(qMax(asked.width(), 470), asked.height() + 40);
    TDBGrid* grid = m_pop->DbGrid();
    if (!grid)
        return;
    for (TCheckBox* box : m_pop->Boxes()) {
        for (int index = 0; index < grid->columnCount(); ++index)
            if (grid->column(index)->fieldName() == box->objectName()) {
                box->setChecked(grid->column(index)->visible());
                break;
            }
    }
}

void Tf_colvisible::ApplyToGrid()
{
    TDBGrid* grid = m_pop->DbGrid();
    if (!grid)
        return;
    const QList<TCheckBox*>& boxes = m_pop->Boxes();
    // Box k must belong to column k, so the grid's columns have to stand in the field order of the
    // data set. The loop ends at the shorter of the two lists.
    for (int k = 0; k < grid->columnCount() && k < boxes.size(); ++k)
        grid->column(k)->setVisible(boxes.at(k)->isChecked());
}

void Tf_colvisible::SelectAll()
{
    // Boxes disabled by the panel belong to fields that were hidden when it was built, and they
    // are passed over.
    for (TCheckBox* box : m_pop->Boxes())
        if (box->isEnabled())
            box->setChecked(true);
}

void Tf_colvisible::ClearAll()
{
    for (TCheckBox* box : m_pop->Boxes())
        box->setChecked(false);
}

// Changes the fields of the data set, not the grid columns that ApplyToGrid sets. Nothing happens
// without an open data set, and a box whose field is not found is skipped.
void Tf_colvisible::Preview()
{
    db::DataSet* set = m_pop->DataSet();
    if (!set || !set->isActive())
        return;
    for (TCheckBox* box : m_pop->Boxes())
        if (db::Field* field = set->findField(box->objectName()))
            field->setVisible(box->isChecked());
}

// Reads the rows this user already has for the form, then edits the row of each box or appends
// one, so saving twice updates rather than duplicates.
void Tf_colvisible::SaveDefault()
{
    const QString user = UserCode();
    // Closed first so that the open below reads with the connection, form and user of this call,
    // not those of an earlier save.
    m_query.close();
    m_query.setConnection(connection());
    m_query.paramByName(QStringLiteral("formname")).setValue(m_formName);
    m_query.paramByName(QStringLiteral("usercode")).setValue(user);
    try {
        if (db::Connection* c = connection())
            c->attempt([&] { m_query.open(); });
        else
            m_query.open();
    } catch (const db::Error&) {
        return; // nothing can be saved without the table
    }
    // Taken before the loop appends anything: on a first save every box goes straight to append,
    // without a search.
    const bool hadRows = !m_query.isEmpty();
    for (TCheckBox* box : m_pop->Boxes()) {
        const QString fieldName = box->objectName();
        if (hadRows && m_query.locate(QStringLiteral("formname;usercode;fieldname"), {m_formName, user, fieldName})) {
            m_query.edit();
        } else {
            m_query.append();
            m_query.fieldByName(QStringLiteral("formname"))->setAsString(m_formName);
            m_query.fieldByName(QStringLiteral("usercode"))->setAsString(user);
            m_query.fieldByName(QStringLiteral("fieldname"))->setAsString(fieldName);
        }
        m_query.fieldByName(QStringLiteral("visible"))->setAsString(box->isChecked() ? QStringLiteral("Y") : QStringLiteral("N"));
        m_query.post();
    }
    m_query.updateBatch();
}
