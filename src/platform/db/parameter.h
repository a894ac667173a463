#pragma once

#include "fieldtype.h"

#include <QString>
#include <QVariant>

namespace db {

enum class ParameterDirection { Input, Output, InputOutput, ReturnValue };

// One parameter of a statement or stored procedure. Its value travels to the server apart from
// the statement text (libpq parameters), never spliced into it.
class Parameter {
public:
    Parameter() = default;
    explicit Parameter(const QString& name, FieldType type = FieldType::Unknown,
                       ParameterDirection direction = ParameterDirection::Input, int size = 0);

    const QString& name() const { return m_name; }
    void setName(const QString& name) { m_name = name; }
    FieldType dataType() const { return m_type; } // Unknown: the server infers it
    void setDataType(FieldType type) { m_type = type; }
    ParameterDirection direction() const { return m_direction; }
    void setDirection(ParameterDirection direction) { m_direction = direction; }
    int size() const { return m_size; }
    void setSize(int size) { m_size = size; }
    unsigned typeOid() const { return m_typeOid; } // server type when known (stored procedures)
    void setTypeOid(unsigned oid) { m_typeOid = oid; }

    const QVariant& value() const { return m_value; }
    // Stores the value; with a known data type it is converted at once (ConversionError in
    // plain words when it cannot be).
    void setValue(const QVariant& value);
    bool isNull() const;
    void clear() { m_value = QVariant(); }
    // Text is converted to the parameter's type (numbers, dates in the short date format or
    // ISO, booleans); empty text is null for non-string types.
    void setText(const QString& text);
    QString text() const;

private:
    QString m_name;
    FieldType m_type = FieldType::Unknown;
    ParameterDirection m_direction = ParameterDirection::Input;
    int m_size = 0;
    unsigned m_typeOid = 0;
    QVariant m_value;
};

} // namespace db
