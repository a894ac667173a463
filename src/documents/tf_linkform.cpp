/*
 * Shows, in a read-only grid, the rows that another query's linked statement yields for its
 * current record. The caller constructs the window, calls OpenFor to bind and open Q_d, then shows
 * it; doShow uses the connection that OpenFor handed to Q_d. FieldDefine opens the field editor on
 * that same query.
 */
#include "tf_linkform.h"

#include "tf_field.h"
#include "tvqadoquery.h"
#include "tvqdbgrid.h"

#include "error.h"
#include "tbitbtn.h"
#include "tdatasource.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include <memory>

Tf_linkform::Tf_linkform(QWidget* owner)
    : Tf_CompBasic(owner)
{
    setObjectName(QStringLiteral("f_linkform"));
    setCaption(QStringLiteral("Show Detail Data"));
    setPosition(poScreenCenter);
    resize(640, 400);
    QWidget* area = client();

    Q_d = new TVqADOQuery(this);
    Q_d->setObjectName(QStringLiteral("Q_d"));
    Q_d->setName(QStringLiteral("Q_d"));
    Q_d->SetTableName(QStringLiteral("q_d"));
    Ds_d = new TDataSource(this, Q_d);
    Ds_d->setObjectName(QStringLiteral("Ds_d"));

    dbgd = new TVqdbgrid(area);
    dbgd->setObjectName(QStringLiteral("dbgd"));
    dbgd->setDataSource(Ds_d);
    dbgd->setReadOnly(true);

    CANCEL = new TBitBtn(area);
    CANCEL->setObjectName(QStringLiteral("CANCEL"));
    CANCEL->setCaption(QStringLiteral("CANCEL"));
    FieldDefine = new TBitBtn(area);
    FieldDefine->setObjectName(QStringLiteral("FieldDefine"));
    FieldDefine->setCaption(QStringLiteral("FieldDefine"));

    auto* layout = new QVBoxLayout(area);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(dbgd, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (TBitBtn* button : {FieldDefine, CANCEL}) {
        button->setMinimumSize(90, 26);
        buttons->addWidget(button);
    }
    layout->addLayout(buttons);

    connect(CANCEL, &QAbstractButton::clicked, this, [this] { close(); });
    connect(FieldDefine, &QAbstractButton::clicked, this, [this] { FieldDefineClick(); });
}

void Tf_linkform::OpenFor(TDataSource* master, TVqADOQuery& masterQuery)
{
    // Connection, master source and statement are set before the open, which takes its parameter
    // values through them. A master FontName of "orders" gives the form key "dorders".
    Q_d->setConnection(masterQuery.connection());
    Q_d->setDataSource(master);
    Q_d->SetCommandText(masterQuery.LinkSql());
    Q_d->SetFontName(QStringLiteral("d") + masterQuery.FontName());
    try {
        Q_d->open();
    } catch (const db::Error&) {
        // a linked statement that does not open shows as an empty grid
    }
}

void Tf_linkform::FieldDefineClick()
{
    // After a failed open in OpenFor the query is closed and there are no fields to edit, so the
    // click does nothing.
    if (!Q_d->isActive())
        return;
    std::unique_ptr<Tf_field> editor(createForm<Tf_field>(this));
    editor->OpenOn(*Q_d);
    editor->showModal();
}

void Tf_linkform::doShow()
{
    Tf_CompBasic::doShow();
    // The object name set in the constructor is the key for the translation; without a connection
    // this step is skipped.
    if (db::Connection* connection = Q_d->connection())
        Translate(objectName(), *connection);
}
