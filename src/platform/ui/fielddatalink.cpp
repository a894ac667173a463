/*
 * Keeps one listener on the data source and turns its events into the control's callbacks.
 * Opening, closing or changing the source goes through refresh(), which finds the field again and
 * reports both the active change and the data; other events report the data, the editing state or
 * the wish for an update alone. m_shown lets the data set change that follows an open pass without
 * a second display, and m_startingEdit holds onDataChange back while edit() starts an edit.
 */
#include "fielddatalink.h"

#include "dataset.h"
#include "field.h"

#include <QScopedValueRollback>

namespace ui {

FieldDataLink::FieldDataLink() = default;

FieldDataLink::~FieldDataLink()
{
    // The listener's lambdas hold this, so they must leave the source before the link goes.
    detach();
}

void FieldDataLink::setDataSource(TDataSource* source)
{
    if (m_source == source)
        return;
    // Runs while m_source is still the old source, because the listener has to be removed from
    // that one.
    detach();
    m_source = source;
    attach();
    refresh();
}

void FieldDataLink::setFieldName(const QString& name)
{
    if (m_fieldName == name)
        return;
    m_fieldName = name;
    m_shown.forget();
    resolve();
    dataChanged();
}

// Expects no listener of this link to be registered: m_listener is overwritten, and an earlier id
// would be lost.
void FieldDataLink::attach()
{
    if (!m_source)
        return;
    db::DataSource::Listener l;
    l.activeChanged = [this] {
        refresh();
        // Remembered only after refresh() has shown the record, so that dataSetChanged can tell it
        // is already on display.
        m_shown.remember(dataSet(), m_field);
    };
    l.stateChanged = [this] {
        m_shown.forget();
        if (onEditingChange)
            onEditingChange();
    };
    // A null field stands for the whole record. A change to another field shows nothing here but
    // still ends the remembered record.
    l.recordChanged = [this](const db::Field* f) {
        m_shown.forget();
        if (!f || f == m_field)
            dataChanged();
    };
    l.dataSetChanged = [this] {
        // the record just shown for the open, still current: its text stands
        const db::Field* shown = m_field;
        // The lookup may answer another field object, so an unchanged record is skipped only when
        // the pointer is the same too.
        resolve();
        if (m_shown.unchanged(dataSet()) && m_field == shown)
            return;
        dataChanged();
    };
    l.updateData = [this] {
        m_shown.forget();
        if (onUpdateData)
            onUpdateData();
    };
    // The source is going away and takes its listeners along, so only the id and the field pointer
    // are dropped.
    l.destroyed = [this] { forget(); };
    m_listener = m_source->addListener(std::move(l));
}

void FieldDataLink::detach()
{
    if (m_source && m_listener)
        m_source->removeListener(m_listener);
    forget();
}

void FieldDataLink::forget()
{
    m_listener = 0;
    m_field = nullptr;
}

void FieldDataLink::resolve()
{
    db::DataSet* ds = dataSet();
    m_field = ds && ds->isActive() && !m_fieldName.isEmpty() ? ds->findField(m_fieldName) : nullptr;
}

void FieldDataLink::refresh()
{
    resolve();
    if (onActiveChange)
        onActiveChange();
    dataChanged();
}

void FieldDataLink::dataChanged()
{
    if (!m_startingEdit && onDataChange)
        onDataChange();
}

db::DataSet* FieldDataLink::dataSet() const
{
    return m_source ? m_source->dataSet() : nullptr;
}

db::Field* FieldDataLink::field() const
{
    return m_field;
}

bool FieldDataLink::active() const
{
    db::DataSet* ds = dataSet();
    return ds && ds->isActive() && m_source->isEnabled();
}

bool FieldDataLink::editing() const
{
    if (!active())
        return false;
    const db::DataSetState s = dataSet()->state();
    return s == db::DataSetState::Edit || s == db::DataSetState::Insert;
}

bool FieldDataLink::canModify() const
{
    return active() && m_field && !m_field->isReadOnly() && dataSet()->canModify();
}

bool FieldDataLink::edit()
{
    if (!canModify())
        return false;
    if (!editing() && m_source->autoEdit()) {
        // The rollback restores the flag even when the source's edit() throws; otherwise the
        // control would get no more data changes.
        const QScopedValueRollback starting(m_startingEdit, true);
        m_source->edit();
    }
    return editing();
}

} // namespace ui
