#pragma once

#include "fieldtype.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <QVariant>

#include <functional>

namespace db {

class DataSet;

// One column of an open DataSet. Owned by the data set; valid until it closes.
//
// Getters and setters work on the data set's current record (the edit buffer while it is in
// edit or insert state). setValue() and the as-setters put a browsing data set into edit state
// (as a data-aware control does through its data source), convert the value to the field's type
// and raise ConversionError with a plain message ("'abc' is not a valid integer value for field
// qty") when they cannot, and for a text longer than a string field's width (blanks past it are
// dropped, as the server drops them); a read-only field raises db::Error.
//
// Type mapping from PostgreSQL: varchar(n) -> String(n); char(n) -> FixedChar(n); citext
// through a domain whose check limits length(value) -> String(width); text, unbounded citext ->
// Memo; int2/int4/int8 -> SmallInt/Integer/LargeInt; float4/8 -> Float; numeric -> BCD; money
// -> Currency; bool -> Boolean; date -> Date; time -> Time; timestamp(tz) -> DateTime; bytea
// -> Blob; uuid -> Guid. Values: strings are QString, integers int/qlonglong, Float and BCD and
// Currency double, Boolean bool, Date QDate, Time QTime, DateTime QDateTime, Blob QByteArray.
class Field {
public:
    Field(const Field&) = delete;
    Field& operator=(const Field&) = delete;

    DataSet* dataSet() const { return m_dataSet; }
    int index() const { return m_index; } // position among the data set's fields
    const QString& fieldName() const { return m_name; }
    FieldType dataType() const { return m_type; }
    int size() const { return m_size; } // characters of a string field; 0 when unbounded
    int precision() const { return m_precision; } // BCD digits, 0 when unconstrained
    int scale() const { return m_scale; }         // BCD digits after the point

    // where the column comes from (0/0 for an expression)
    unsigned tableOid() const { return m_tableOid; }
    int tableColumn() const { return m_tableColumn; }
    // the server's type of the column
    unsigned typeOid() const { return m_typeOid; }

    const QString& displayLabel() const { return m_displayLabel; } // default: the name
    void setDisplayLabel(const QString& label);
    // characters, at most MaxDisplayWidth (a wider or negative width is bounded)
    static constexpr int MaxDisplayWidth = 1000;
    int displayWidth() const { return m_displayWidth; }
    void setDisplayWidth(int width);
    const QString& editMask() const { return m_editMask; }
    void setEditMask(const QString& mask);
    bool isVisible() const { return m_visible; }
    void setVisible(bool visible);
    bool isReadOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly);
    bool isRequired() const { return m_required; } // not null in the base table
    void setRequired(bool required) { m_required = required; }
    // Whether a write of the record checks that the column still holds what was read (true).
    // A column the writer stamps on every change (who changed the row last) is written but not
    // compared: two changes of different columns must not conflict over the stamp.
    bool isCompared() const { return m_compared; }
    void setCompared(bool compared) { m_compared = compared; }

    // current record
    bool isNull() const;
    QVariant value() const;    // a null QVariant of the field's type when null
    QVariant oldValue() const; // the value as read from the server (before pending changes)
    void setValue(const QVariant& value);
    void clear(); // set to null

    QString asString() const; // the value as plain text (dates ISO), empty when null
    void setAsString(const QString& text);
    int asInteger() const;
    void setAsInteger(int value);
    qlonglong asLargeInt() const;
    double asFloat() const;
    void setAsFloat(double value);
    bool asBoolean() const;
    void setAsBoolean(bool value);
    QDate asDate() const;
    QTime asTime() const;
    QDateTime asDateTime() const;
    void setAsDateTime(const QDateTime& value);
    QByteArray asBytes() const;

    // The value formatted for display with the client's formats (FormatSettings): dates in
    // the short date format, times in the time format, date-times both; Boolean "True"/"False";
    // BCD and floats without exponent; strings unchanged; empty when null.
    QString text() const;
    // Parse text typed by a user: dates in the short date format (or ISO), numbers, "True"/
    // "False"/"Y"/"N"/"1"/"0"; an empty text sets null for non-string fields.
    void setText(const QString& text);

    // Called after the value changed through this field.
    std::function<void(Field&)> onChange;

private:
    friend class DataSet;
    // a text for a string field of a width: as it is when it fits, else ConversionError
    QString fitted(const QString& text) const;
    Field(DataSet* dataSet, int index) : m_dataSet(dataSet), m_index(index) {}

    DataSet* m_dataSet;
    int m_index;
    QString m_name;
    FieldType m_type = FieldType::Unknown;
    int m_size = 0;
    int m_precision = 0;
    int m_scale = 0;
    unsigned m_tableOid = 0;
    int m_tableColumn = 0;
    unsigned m_typeOid = 0;
    QString m_displayLabel;
    int m_displayWidth = 10;
    QString m_editMask;
    bool m_visible = true;
    bool m_readOnly = false;
    bool m_required = false;
    bool m_compared = true;
};

} // namespace db
