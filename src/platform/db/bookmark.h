#pragma once

#include <QVariant>
#include <QVariantList>

namespace db {

// A position in a DataSet that survives sort, filter and a reopen that brings the same rows
// back (refresh): it holds the record's storage slot and its key values (the base table's
// primary key when known, else every value of the record). An empty bookmark is invalid.
class Bookmark {
public:
    Bookmark() = default;
    bool isValid() const { return m_slot >= 0; }
    bool operator==(const Bookmark& other) const
    {
        return m_slot == other.m_slot && m_generation == other.m_generation;
    }

private:
    friend class DataSet;
    int m_slot = -1;
    quint64 m_generation = 0;
    QVariantList m_key;
};

} // namespace db
