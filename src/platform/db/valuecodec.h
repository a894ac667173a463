#pragma once

#include "fieldtype.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>

namespace db {

// Conversions between the server's text form, QVariant values of a field type and the text a
// user types. Conversion failures raise ConversionError naming the value and the target.
class ValueCodec {
public:
    // a cell as the server sent it (text format) -> value of the field type
    static QVariant decode(FieldType type, const char* text, int length);
    // a value -> the server's text form for a libpq parameter (null QByteArray for null)
    static QByteArray encode(const QVariant& value, FieldType type);
    // any value -> a value of the field type; what + name names the target in the message
    // ("field " and "qty"), joined only when the conversion fails
    static QVariant convert(const QVariant& value, FieldType type, QStringView what, QStringView name = {});
    // text typed by a user -> value of the field type (client formats for dates)
    static QVariant parseText(const QString& text, FieldType type, QStringView what, QStringView name = {});
    // value -> display text with the client's formats
    static QString displayText(const QVariant& value, FieldType type);
    static QMetaType metaType(FieldType type);
    // the field type of a server type (oid, type modifier); size and display width out
    static FieldType typeOf(unsigned oid, int modifier, int* size = nullptr, int* width = nullptr);
    static QVariant nullValue(FieldType type);

    // fast parsers of the server's text
    static bool parseInteger(const char* text, int length, qint64* out);
    // "2024-02-29", "0044-03-15 BC", also the date part of a timestamp's text; infinity and
    // -infinity give the largest and smallest int
    static bool parseIsoDate(const char* text, int length, int* julianDay);

    // The server's infinity (sign > 0) and -infinity (sign < 0) of a date or timestamp: dates
    // beyond the server's range. infinity() tells which one a date is (0: neither). BC dates are
    // QDates of negative years (44 BC is the year -44); the end of the day of a time column
    // ("24:00:00"), which no QTime holds, is kept as the server's text.
    static QDate infiniteDate(int sign);
    static int infinity(const QDate& date);
    // milliseconds from the start of the Julian calendar, saturating (for sorting and filters)
    static qint64 timestampKey(const QDateTime& value);
    // the server's text of a timestamp, with the local offset when asked
    static QByteArray timestampText(const QDateTime& value, bool withOffset);
    static QByteArray decodeBytea(const char* text, int length);
};

} // namespace db
