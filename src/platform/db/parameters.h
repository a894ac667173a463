#pragma once

#include "parameter.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace db {

// The parameters of a statement, in order of first appearance. Names match without regard to
// case. Parameter references stay valid until the list is rebuilt (parse/clear/add).
class Parameters {
public:
    int count() const { return int(m_items.size()); }
    bool isEmpty() const { return m_items.empty(); }
    Parameter& at(int index) { return m_items.at(size_t(index)); }
    const Parameter& at(int index) const { return m_items.at(size_t(index)); }
    Parameter& operator[](int index) { return at(index); }

    Parameter* find(const QString& name);
    const Parameter* find(const QString& name) const;
    // throws db::Error "Parameter 'x' not found" when there is none
    Parameter& byName(const QString& name);
    const Parameter& byName(const QString& name) const;
    int indexOf(const QString& name) const;

    Parameter& add(const Parameter& parameter);
    void clear() { m_items.clear(); }
    QStringList names() const;

    // Rebuild the list from the :name references of a statement. Parameters of a name that was
    // there before keep their type and value.
    void parseSql(const QString& sql);

    std::vector<Parameter>::iterator begin() { return m_items.begin(); }
    std::vector<Parameter>::iterator end() { return m_items.end(); }
    std::vector<Parameter>::const_iterator begin() const { return m_items.begin(); }
    std::vector<Parameter>::const_iterator end() const { return m_items.end(); }

private:
    std::vector<Parameter> m_items;
};

} // namespace db
