#include "datasource.h"

#include "datasetprivate.h"

#include <algorithm>

namespace db {

DataSource::DataSource(DataSet* dataSet)
{
    setDataSet(dataSet);
}

DataSource::~DataSource()
{
    if (m_dataSet) {
        auto& sources = DataSetAccess::of(*m_dataSet).sources;
        sources.erase(std::remove(sources.begin(), sources.end(), this), sources.end());
    }
    const auto listeners = m_listeners;
    for (const auto& [id, l] : listeners)
        if (l.destroyed)
            l.destroyed();
}

void DataSource::setDataSet(DataSet* dataSet)
{
    if (dataSet == m_dataSet)
        return;
    if (m_dataSet) {
        auto& sources = DataSetAccess::of(*m_dataSet).sources;
        sources.erase(std::remove(sources.begin(), sources.end(), this), sources.end());
    }
    m_dataSet = dataSet;
    if (m_dataSet)
        DataSetAccess::of(*m_dataSet).sources.push_back(this);
    if (m_enabled)
        each([](const Listener& l) {
            if (l.activeChanged)
                l.activeChanged();
        });
}

void DataSource::setEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    const auto listeners = m_listeners;
    for (const auto& [id, l] : listeners)
        if (l.activeChanged)
            l.activeChanged();
}

DataSetState DataSource::state() const
{
    if (!m_dataSet || !m_enabled)
        return DataSetState::Inactive;
    return m_dataSet->state();
}

void DataSource::edit()
{
    if (m_autoEdit && m_dataSet && m_dataSet->state() == DataSetState::Browse)
        m_dataSet->edit();
}

int DataSource::addListener(Listener listener)
{
    const int id = m_nextId++;
    m_listeners.emplace(id, std::move(listener));
    return id;
}

void DataSource::removeListener(int id)
{
    m_listeners.erase(id);
}

template <typename Call>
void DataSource::each(Call call)
{
    if (!m_enabled)
        return;
    // a listener may remove itself (or another) while being called
    std::vector<int> ids;
    ids.reserve(m_listeners.size());
    for (const auto& [id, l] : m_listeners)
        ids.push_back(id);
    for (int id : ids) {
        const auto it = m_listeners.find(id);
        if (it != m_listeners.end()) {
            const Listener copy = it->second;
            call(copy);
        }
    }
}

void DataSource::notifyActive()
{
    each([](const Listener& l) {
        if (l.activeChanged)
            l.activeChanged();
    });
}

void DataSource::notifyState()
{
    each([](const Listener& l) {
        if (l.stateChanged)
            l.stateChanged();
    });
}

void DataSource::notifyRecord(const Field* field)
{
    each([field](const Listener& l) {
        if (l.recordChanged)
            l.recordChanged(field);
    });
}

void DataSource::notifyDataSet()
{
    each([](const Listener& l) {
        if (l.dataSetChanged)
            l.dataSetChanged();
    });
}

void DataSource::notifyRowsAppended(int first, int count)
{
    each([first, count](const Listener& l) {
        if (l.rowsAppended)
            l.rowsAppended(first, count);
    });
}

void DataSource::notifyUpdateData()
{
    each([](const Listener& l) {
        if (l.updateData)
            l.updateData();
    });
}

void DataSource::notifyLeaving()
{
    each([](const Listener& l) {
        if (l.leaving)
            l.leaving();
    });
}

void DataSource::notifyRowsRefreshed(const RowsRefreshed& change)
{
    each([&change](const Listener& l) {
        if (l.rowsRefreshed)
            l.rowsRefreshed(change);
        else if (l.dataSetChanged)
            l.dataSetChanged();
    });
}

void DataSource::notifyBehind()
{
    each([](const Listener& l) {
        if (l.behindChanged)
            l.behindChanged();
    });
}

void DataSource::dataSetDestroyed()
{
    m_dataSet = nullptr;
    notifyActive();
}

} // namespace db
