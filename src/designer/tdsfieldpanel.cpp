/*
 * Lays out a caption, a text box and a hidden button, and fills the box from a modal lookup. The
 * button's click runs Lookup, which picks the date picker or the SQL browser by data type and
 * writes the choice through SetText. An event filter turns the box's focus changes into EditEnter
 * and EditExit, which recolour the panel behind the box.
 */
#include "tdsfieldpanel.h"

#include "tf_pickdate.h"
#include "tf_sql.h"
#include "tvqadoquery.h"
#include "tvqdbgrid.h"

#include "sysdatamodule.h"

#include "field.h"
#include "formatsettings.h"
#include "tdatasource.h"
#include "tedit.h"
#include "tlabel.h"
#include "tspeedbutton.h"

#include <QEvent>

#include <memory>

TDsFieldpanel::TDsFieldpanel(QWidget* parent)
    : TPanel(parent)
{
    setBevelOuter(bvNone);
    setBevelInner(bvNone);

    m_dataSource = new TDataSource(this);
    m_edit = new TEdit(this);
    m_edit->setObjectName(QStringLiteral("edit"));
    // 27 pixels high where the text box fits (21 pixels); taller fonts make the text box taller,
    // and the panel keeps 3 pixels around it for the red focus frame
    const int editHeight = qMax(21, m_edit->sizeHint().height());
    resize(190, qMax(27, editHeight + 6));
    m_label = new TLabel(this);
    m_label->setObjectName(QStringLiteral("label"));
    m_label->setAutoSize(false);
    m_label->setBounds(2, 3, width() / 3, editHeight + 2);
    m_edit->setBounds(width() / 3 + 1, 3, 121, editHeight);
    m_edit->setColor(ui::clInfoBk);
    m_button = new TSpeedButton(this);
    m_button->setObjectName(QStringLiteral("button"));
    m_button->setFlat(true);
    m_button->setCaption(QStringLiteral("..."));
    m_button->setBounds(m_edit->width() + m_label->width(), 3, 0, editHeight);
    m_button->hide();

    connect(m_button, &QAbstractButton::clicked, this, [this] { Lookup(); });
    m_edit->installEventFilter(this);
}

void TDsFieldpanel::SetLabCap(const QString& caption)
{
    m_labCap = caption;
    m_label->setCaption(caption);
}

QString TDsFieldpanel::Text() const
{
    return m_edit->text();
}

void TDsFieldpanel::SetText(const QString& text)
{
    m_edit->setText(text);
}

// An empty statement is ignored and leaves the earlier one and the button as they were. Otherwise
// the box shrinks from 121 to 108 pixels and the button moves to 108 + 63 = 171 (the label is 190
// / 3 = 63 wide), so its 17 pixels end at 188, inside the panel's 190.
void TDsFieldpanel::SetSqlText(const QString& sql)
{
    if (sql.isEmpty())
        return;
    m_sqlText = sql;
    m_button->show();
    m_button->resize(17, m_button->height());
    m_edit->resize(108, m_edit->height());
    m_button->move(m_edit->width() + m_label->width(), m_button->y());
}

// Null when no connection was given and there is no system data module either.
db::Connection* TDsFieldpanel::Connection() const
{
    if (m_connection)
        return m_connection;
    TSysDataModule* module = TSysDataModule::instance();
    return module ? &module->SysConnect : nullptr;
}

void TDsFieldpanel::Lookup()
{
    // The type is tested before the statement, so a date field never runs its SqlText; there the
    // text merely brings up the button.
    if (m_dataType == db::FieldType::Date || m_dataType == db::FieldType::DateTime) {
        std::unique_ptr<TF_pickdate> picker(createForm<TF_pickdate>(window()));
        if (picker->showModal() == ui::mrOk)
            SetText(db::FormatSettings::current().formatDate(picker->SelectedDate().date()));
        return;
    }
    if (m_sqlText.isEmpty())
        return;
    std::unique_ptr<TF_sql> browser(createForm<TF_sql>(window()));
    // one row at a time; the grid's other options as the browser's own, editing included
    browser->SetMultiSelect(false);
    browser->dbgrid1->setOption(TDBGrid::dgEditing, true);
    browser->SetConnection(Connection());
    browser->SetParamSource(m_dataSource);
    browser->SetStatement(m_sqlText);
    // Ok on a closed or empty result, or on one without the key field, leaves the text unchanged.
    if (browser->showModal() == ui::mrOk && browser->q_tmp->isActive() && !browser->q_tmp->isEmpty()) {
        if (db::Field* key = browser->q_tmp->findField(m_keyField))
            SetText(key->text());
    }
}

void TDsFieldpanel::EditEnter()
{
    // A read-only box gets no red frame: the box itself takes the button colour and keeps it after
    // the focus leaves.
    if (m_edit->isReadOnly())
        m_edit->setColor(ui::clBtnFace);
    else
        setColor(ui::clRed);
    m_label->setColor(ui::clBtnFace);
    m_button->setFlat(false);
}

void TDsFieldpanel::EditExit()
{
    if (m_edit->isReadOnly())
        m_edit->setColor(ui::clBtnFace);
    else
        setColor(ui::clBtnFace);
    m_button->setFlat(true);
}

bool TDsFieldpanel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_edit) {
        if (event->type() == QEvent::FocusIn)
            EditEnter();
        else if (event->type() == QEvent::FocusOut)
            EditExit();
    }
    return TPanel::eventFilter(watched, event);
}
