#pragma once

#include <QString>

namespace db {

// Field and parameter data types, after ADO's: how a PostgreSQL type maps is in field.h.
enum class FieldType {
    Unknown,
    String,    // varchar(n), citext through a length-checked domain (size = the check's width)
    FixedChar, // char(n)
    Memo,      // text, unbounded citext, json, xml and other text-like types
    SmallInt,  // int2
    Integer,   // int4, oid
    LargeInt,  // int8
    Float,     // float4, float8
    BCD,       // numeric
    Currency,  // money
    Boolean,   // bool
    Date,      // date
    Time,      // time, timetz
    DateTime,  // timestamp, timestamptz
    Blob,      // bytea
    Guid,      // uuid
};

QString fieldTypeName(FieldType type);
bool isStringType(FieldType type);  // String, FixedChar, Memo, Guid
bool isNumericType(FieldType type); // the integer types, Float, BCD, Currency

} // namespace db
