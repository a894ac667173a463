#pragma once

#include "fieldtype.h"

#include <QString>
#include <QVariant>

#include <memory>
#include <vector>

namespace db {

class Field;
class RowStore;

// A compiled client-side filter (ADO filter syntax, see DataSet::setFilter). Conditions
// compare the server's text of a cell, or the encoded value of a changed cell, with constants
// converted once to the field's type. Strings compare without regard to case; char(n) cells
// without their trailing blanks. A null cell fails =, <, >, <=, >=, LIKE and IN and passes <>,
// NOT LIKE and NOT IN; for string fields a null cell counts as empty text.
class FilterExpression {
public:
    struct Node;

    // throws FilterError naming the position where the text cannot be read
    static std::unique_ptr<FilterExpression> parse(const QString& text,
                                                   const std::vector<std::unique_ptr<Field>>& fields);
    ~FilterExpression();

    // overlay: the record's values when it has changes, else nullptr (the stored row is read)
    bool matches(const RowStore& store, int sourceRow, const std::vector<QVariant>* overlay) const;

private:
    FilterExpression() = default;
    std::unique_ptr<Node> m_root;
};

} // namespace db
