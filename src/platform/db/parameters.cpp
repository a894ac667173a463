/*
 * Keeps a statement's parameters in a flat list searched linearly by name, and rebuilds that list
 * from the SQL text, carrying over what was set before.
 */
#include "parameters.h"

#include "error.h"
#include "parsedstatement.h"

namespace db {

int Parameters::indexOf(const QString& name) const
{
    for (size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i].name().compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    // With duplicate names, which add() does not reject, the first entry wins.
    return -1;
}

Parameter* Parameters::find(const QString& name)
{
    const int i = indexOf(name);
    return i < 0 ? nullptr : &m_items[size_t(i)];
}

const Parameter* Parameters::find(const QString& name) const
{
    const int i = indexOf(name);
    return i < 0 ? nullptr : &m_items[size_t(i)];
}

Parameter& Parameters::byName(const QString& name)
{
    if (Parameter* p = find(name))
        return *p;
    throw Error(QStringLiteral("Parameter '%1' not found").arg(name));
}

const Parameter& Parameters::byName(const QString& name) const
{
    if (const Parameter* p = find(name))
        return *p;
    throw Error(QStringLiteral("Parameter '%1' not found").arg(name));
}

Parameter& Parameters::add(const Parameter& parameter)
{
    // Growing the vector may move its items, which leaves earlier references and pointers
    // dangling.
    m_items.push_back(parameter);
    return m_items.back();
}

QStringList Parameters::names() const
{
    QStringList list;
    for (const Parameter& p : m_items)
        list << p.name();
    return list;
}

void Parameters::parseSql(const QString& sql)
{
    const ParsedStatement parsed = ParsedStatement::parse(sql);
    std::vector<Parameter> items;
    for (const QString& name : parsed.names()) {
        if (const Parameter* old = find(name)) {
            // The whole entry is carried over, including direction, size and server type; only the
            // spelling of the name follows the new statement.
            Parameter p = *old;
            p.setName(name);
            items.push_back(p);
        } else {
            items.emplace_back(name);
        }
    }
    // Replaced only now, because find() in the loop still searches the old list.
    m_items = std::move(items);
}

} // namespace db
