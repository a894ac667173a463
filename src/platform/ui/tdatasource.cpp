/*
 * Turns the data source's listener callbacks into Qt signals. The callbacks capture this object,
 * so the destructor removes the listener by its stored id.
 */
#include "tdatasource.h"

TDataSource::TDataSource(QObject* owner, db::DataSet* dataSet)
    : QObject(owner)
    , db::DataSource(dataSet)
{
    Listener l;
    l.activeChanged = [this] { emit activeChanged(); };
    l.stateChanged = [this] { emit stateChanged(); };
    l.recordChanged = [this](const db::Field* field) { emit recordChanged(field); };
    l.dataSetChanged = [this] { emit dataSetChanged(); };
    m_listener = addListener(std::move(l));
}

TDataSource::~TDataSource()
{
    removeListener(m_listener);
}
