#pragma once

#include "datasource.h"

#include <QObject>

// A data source as a component: a db::DataSource (so a query can take it as its master) that
// also tells Qt code about its data set through signals. It does not own the data set.
class TDataSource : public QObject, public db::DataSource {
    Q_OBJECT
public:
    explicit TDataSource(QObject* owner = nullptr, db::DataSet* dataSet = nullptr);
    ~TDataSource() override;

signals:
    void activeChanged();
    void stateChanged();
    // field is nullptr when the cursor moved or the whole record changed
    void recordChanged(const db::Field* field);
    void dataSetChanged();

private:
    int m_listener = 0;
};
