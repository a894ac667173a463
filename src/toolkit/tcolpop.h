#pragma once

#include "tscrollbox.h"

#include <QList>

class TCheckBox;
class TDBGrid;

namespace db {
class DataSet;
}

// The check-box panel of the column dialog: one box per field of the data set, named as the
// field and captioned with its display label, ticked and enabled exactly when the field is
// visible (a field hidden by SysFont cannot be switched on here). 13 boxes stand in each
// 100-pixel column; the panel sizes itself to them.
class TcolPop : public TScrollBox {
    Q_OBJECT
public:
    explicit TcolPop(QWidget* parent = nullptr);

    TDBGrid* DbGrid() const { return m_grid; } // not owned
    void SetDbGrid(TDBGrid* grid) { m_grid = grid; }
    db::DataSet* DataSet() const { return m_dataSet; } // not owned
    // builds the boxes anew
    void SetDataSet(db::DataSet* dataSet);

    const QList<TCheckBox*>& Boxes() const { return m_boxes; }

private:
    TDBGrid* m_grid = nullptr;
    db::DataSet* m_dataSet = nullptr;
    QList<TCheckBox*> m_boxes;
};
