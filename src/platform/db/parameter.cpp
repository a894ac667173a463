/*
 * Converts a parameter's value or text to its declared type through ValueCodec at the moment it is
 * stored; while the type is Unknown, the input is kept as given.
 */
#include "parameter.h"

#include "valuecodec.h"

namespace db {

Parameter::Parameter(const QString& name, FieldType type, ParameterDirection direction, int size)
    : m_name(name), m_type(type), m_direction(direction), m_size(size)
{
}

void Parameter::setValue(const QVariant& value)
{
    // A null or invalid value skips the codec, so it can be stored whatever the type.
    if (m_type == FieldType::Unknown || !value.isValid() || value.isNull())
        m_value = value;
    else
        m_value = ValueCodec::convert(value, m_type, u"parameter ", m_name);
}

bool Parameter::isNull() const
{
    return !m_value.isValid() || m_value.isNull();
}

void Parameter::setText(const QString& text)
{
    if (m_type == FieldType::Unknown)
        m_value = text;
    else
        m_value = ValueCodec::parseText(text, m_type, u"parameter ", m_name);
}

QString Parameter::text() const
{
    return ValueCodec::displayText(m_value, m_type);
}

} // namespace db
