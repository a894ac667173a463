#include "field.h"

#include "datasetprivate.h"
#include "error.h"
#include "valuecodec.h"

#include <algorithm>

namespace db {

namespace {

DataSet::Private& priv(DataSet* ds)
{
    return DataSetAccess::of(*ds);
}

} // namespace

void Field::setDisplayLabel(const QString& label)
{
    if (label == m_displayLabel)
        return;
    m_displayLabel = label;
    priv(m_dataSet).notifyDataSet();
}

void Field::setDisplayWidth(int width)
{
    width = std::clamp(width, 0, MaxDisplayWidth);
    if (width == m_displayWidth)
        return;
    m_displayWidth = width;
    priv(m_dataSet).notifyDataSet();
}

void Field::setEditMask(const QString& mask)
{
    m_editMask = mask;
}

void Field::setVisible(bool visible)
{
    if (visible == m_visible)
        return;
    m_visible = visible;
    priv(m_dataSet).notifyDataSet();
}

void Field::setReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
}

bool Field::isNull() const
{
    const DataSet::Private& d = priv(m_dataSet);
    const int slot = d.currentSlot();
    return slot < 0 || d.cellIsNull(slot, m_index);
}

QVariant Field::value() const
{
    const DataSet::Private& d = priv(m_dataSet);
    const int slot = d.currentSlot();
    if (slot < 0)
        return ValueCodec::nullValue(m_type);
    return d.cell(slot, m_index);
}

QVariant Field::oldValue() const
{
    const DataSet::Private& d = priv(m_dataSet);
    const int slot = d.currentSlot();
    if (slot < 0)
        return ValueCodec::nullValue(m_type);
    return d.originalValue(slot, m_index);
}

void Field::setValue(const QVariant& value)
{
    DataSet::Private& d = priv(m_dataSet);
    if (m_readOnly)
        throw Error(QStringLiteral("Field '%1' cannot be modified").arg(m_name));
    if (d.filterSlot >= 0)
        throw Error(QStringLiteral("Field '%1' cannot be modified while filtering").arg(m_name));
    QVariant converted = ValueCodec::convert(value, m_type, u"field ", m_name);
    if (m_size > 0 && isStringType(m_type) && !converted.isNull())
        converted = fitted(converted.toString());
    if (d.state == DataSetState::Browse)
        m_dataSet->edit();
    if (d.state != DataSetState::Edit && d.state != DataSetState::Insert)
        throw Error(QStringLiteral("Dataset not in edit or insert mode"));
    d.buffer[size_t(m_index)] = converted;
    d.bufferChanged[size_t(m_index)] = true;
    d.modified = true;
    d.newRecordUntouched = false;
    d.notifyRecord(this);
    if (onChange)
        onChange(*this);
}

QString Field::fitted(const QString& text) const
{
    // the server counts characters, where a QString counts UTF-16 units
    const auto characters = [](const QString& s) { return s.size() > 0 ? qsizetype(s.toUcs4().size()) : 0; };
    if (text.size() <= m_size || characters(text) <= m_size)
        return text;
    // blanks past the width are dropped, as the server drops them from a char or varchar
    QString trimmed = text;
    while (!trimmed.isEmpty() && trimmed.back() == QLatin1Char(' '))
        trimmed.chop(1);
    if (characters(trimmed) <= m_size)
        return trimmed;
    QString shown = text.left(40);
    if (shown.size() < text.size())
        shown += QStringLiteral("...");
    throw ConversionError(QStringLiteral("'%1' is longer than the %2 characters of field %3").arg(shown).arg(m_size).arg(m_name));
}

void Field::clear()
{
    setValue(QVariant());
}

QString Field::asString() const
{
    const QVariant v = value();
    if (!v.isValid() || v.isNull())
        return QString();
    switch (m_type) {
    case FieldType::Date: return v.toDate().toString(Qt::ISODate);
    case FieldType::Time: return v.toTime().toString(QStringLiteral("HH:mm:ss"));
    case FieldType::DateTime: return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case FieldType::Boolean: return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case FieldType::Float:
    case FieldType::BCD:
    case FieldType::Currency: return ValueCodec::convert(v, FieldType::String, m_name).toString();
    case FieldType::Blob: return QString::fromUtf8(v.toByteArray());
    default: return v.toString();
    }
}

void Field::setAsString(const QString& text)
{
    if (isStringType(m_type) || m_type == FieldType::Blob) {
        setValue(text);
        return;
    }
    setValue(ValueCodec::parseText(text, m_type, u"field ", m_name));
}

int Field::asInteger() const
{
    const QVariant v = value();
    if (v.isNull())
        return 0;
    return ValueCodec::convert(v, FieldType::Integer, u"field ", m_name).toInt();
}

void Field::setAsInteger(int value)
{
    setValue(value);
}

qlonglong Field::asLargeInt() const
{
    const QVariant v = value();
    if (v.isNull())
        return 0;
    return ValueCodec::convert(v, FieldType::LargeInt, u"field ", m_name).toLongLong();
}

double Field::asFloat() const
{
    const QVariant v = value();
    if (v.isNull())
        return 0;
    return ValueCodec::convert(v, FieldType::Float, u"field ", m_name).toDouble();
}

void Field::setAsFloat(double value)
{
    setValue(value);
}

bool Field::asBoolean() const
{
    const QVariant v = value();
    if (v.isNull())
        return false;
    return ValueCodec::convert(v, FieldType::Boolean, u"field ", m_name).toBool();
}

void Field::setAsBoolean(bool value)
{
    setValue(value);
}

QDate Field::asDate() const
{
    const QVariant v = value();
    if (v.isNull())
        return QDate();
    return ValueCodec::convert(v, FieldType::Date, u"field ", m_name).toDate();
}

QTime Field::asTime() const
{
    const QVariant v = value();
    if (v.isNull())
        return QTime();
    return ValueCodec::convert(v, FieldType::Time, u"field ", m_name).toTime();
}

QDateTime Field::asDateTime() const
{
    const QVariant v = value();
    if (v.isNull())
        return QDateTime();
    return ValueCodec::convert(v, FieldType::DateTime, u"field ", m_name).toDateTime();
}

void Field::setAsDateTime(const QDateTime& value)
{
    setValue(value);
}

QByteArray Field::asBytes() const
{
    const QVariant v = value();
    if (v.isNull())
        return QByteArray();
    if (v.metaType().id() == QMetaType::QString)
        return v.toString().toUtf8();
    return v.toByteArray();
}

QString Field::text() const
{
    return ValueCodec::displayText(value(), m_type);
}

void Field::setText(const QString& text)
{
    setValue(ValueCodec::parseText(text, m_type, u"field ", m_name));
}

} // namespace db
