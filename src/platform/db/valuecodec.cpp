#include "valuecodec.h"

#include "error.h"
#include "formatsettings.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <QTimeZone>
#include <QRegularExpression>
#include <QUuid>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace db {

namespace {

// Every local date and time shown or read goes through mktime/localtime, and without TZ in the
// environment glibc looks at /etc/localtime again at each of them (a stat of the file per value).
// Naming that same file in TZ, before anything else runs, keeps the local time zone exactly as it
// was and lets glibc read it once. A TZ the user has set is left alone.
const bool g_localZoneNamed = [] {
    if (!qEnvironmentVariableIsSet("TZ"))
        qputenv("TZ", ":/etc/localtime");
    // The constant only gives the lambda a moment to run, while the globals are initialised.
    return true;
}();

// Throws the error for a value that does not fit its type. what and name are joined without a
// space, so what must bring its own separator.
[[noreturn]] void conversionFailed(const QVariant& value, FieldType type, QStringView what, QStringView name)
{
    QString kind;
    switch (type) {
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::LargeInt: kind = QStringLiteral("integer"); break;
    case FieldType::Float:
    case FieldType::BCD:
    case FieldType::Currency: kind = QStringLiteral("number"); break;
    case FieldType::Boolean: kind = QStringLiteral("boolean"); break;
    case FieldType::Date: kind = QStringLiteral("date"); break;
    case FieldType::Time: kind = QStringLiteral("time"); break;
    case FieldType::DateTime: kind = QStringLiteral("date and time"); break;
    default: kind = fieldTypeName(type).toLower(); break;
    }
    QString shown = value.toString();
    // Long values are cut to 40 characters and three dots, to keep the message readable.
    if (shown.size() > 40)
        shown = shown.left(40) + QStringLiteral("...");
    // All four texts go into one arg call, so a "%2" inside the shown value is not taken for a
    // place marker.
    throw ConversionError(QStringLiteral("'%1' is not a valid %2 value for %3%4").arg(shown, kind, what, name));
}

// Returns 0 to 15 for a hex digit of either case, and -1 for another character.
int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Compares the whole length, so a longer text that merely begins with the word does not match.
bool isText(const char* text, int length, const char* word)
{
    const int n = int(std::strlen(word));
    return length == n && std::memcmp(text, word, size_t(n)) == 0;
}

QDateTime infiniteStamp(int sign)
{
    return QDateTime(ValueCodec::infiniteDate(sign), QTime(0, 0), Qt::UTC);
}

QDateTime decodeTimestamp(const char* text, int length)
{
    // "YYYY-MM-DD HH:MM:SS[.ffffff][+HH[:MM[:SS]]][ BC]", "infinity", "-infinity"
    if (isText(text, length, "infinity"))
        return infiniteStamp(1);
    if (isText(text, length, "-infinity"))
        return infiniteStamp(-1);
    int jd = 0;
    // Reads just the leading date, with its era and years of more than four digits. Text that is
    // no date gives an invalid QDateTime.
    if (!ValueCodec::parseIsoDate(text, length, &jd))
        return QDateTime();
    const QDate date = QDate::fromJulianDay(jd);
    QString s = QString::fromLatin1(text, length);
    // The era is already counted in the Julian day; left on, it would end up in the time or the
    // offset.
    if (s.endsWith(QLatin1String(" BC")))
        s.chop(3);
    const int space = s.indexOf(QLatin1Char(' '));
    if (space < 0)
        return QDateTime(date, QTime(0, 0));
    const QString rest = s.mid(space + 1);
    int tzAt = -1;
    // "HH:MM:SS" fills positions 0 to 7, so a sign can first stand at 8. In "12:34:56.789+02" it
    // is found at 12.
    for (int i = 8; i < rest.size(); ++i)
        if (rest.at(i) == QLatin1Char('+') || rest.at(i) == QLatin1Char('-')) {
            tzAt = i;
            break;
        }
    const QString main = tzAt < 0 ? rest : rest.left(tzAt);
    QTime time = QTime::fromString(main.left(8), QStringLiteral("HH:mm:ss"));
    // Position 8 is the point. Padding and cutting to three digits gives milliseconds: ".5"
    // becomes 500 and ".123456" becomes 123; further digits are dropped, not rounded.
    if (main.size() > 9) {
        const QString frac = (main.mid(9) + QStringLiteral("000")).left(3);
        time = time.addMSecs(frac.toInt());
    }
    // Without an offset the text names no instant, so date and time are taken as they stand.
    if (tzAt < 0)
        return QDateTime(date, time);
    const QString tz = rest.mid(tzAt);
    const int sign = tz.at(0) == QLatin1Char('-') ? -1 : 1;
    const QStringList parts = tz.mid(1).split(QLatin1Char(':'));
    // The sign covers all parts, and missing ones count as 0: "-03:30" gives -(3 * 3600 + 30 * 60)
    // = -12600 seconds.
    const int offset = sign * (parts.value(0).toInt() * 3600 + parts.value(1).toInt() * 60 + parts.value(2).toInt());
    // Same instant, shown in local time; the date may change with it.
    return QDateTime(date, time, Qt::OffsetFromUTC, offset).toLocalTime();
}

// the date part as the server writes it: "2024-02-29", "10000-01-01", "0044-03-15 BC" is split
// into its digits and the era, which the caller appends at the very end
QString dateDigits(const QDate& date)
{
    // QDate has no year 0 and counts 1 BC as -1, so the magnitude is the year as the server writes
    // it.
    const int year = date.year() < 0 ? -date.year() : date.year();
    return QString::asprintf("%04d-%02d-%02d", year, date.month(), date.day());
}

QString numberText(double value)
{
    if (std::isnan(value) || std::isinf(value))
        return QString::number(value);
    QString text = QString::number(value, 'f', 10);
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    // A tiny negative such as -1e-12 rounds to "-0.0000000000" and is trimmed to "-0".
    if (text == QLatin1String("-0"))
        text = QStringLiteral("0");
    return text;
}

// a whole number of the 64-bit range; false for a fraction, infinity, NaN or out of range
bool wholeNumber(double d, qlonglong* out)
{
    // The limits are -2^63 and 2^63. The lower one fits a qlonglong, the upper one does not, hence
    // < on one side and >= on the other. The test must come before the cast, which is undefined
    // for a value out of range.
    if (!std::isfinite(d) || std::floor(d) != d || d < -9223372036854775808.0 || d >= 9223372036854775808.0)
        return false;
    *out = qlonglong(d);
    return true;
}

// encode knows no field and passes both parts empty, which selects the general message; convert
// passes what its caller gave.
[[noreturn]] void nulRefused(QStringView what, QStringView name)
{
    throw ConversionError(what.isEmpty() && name.isEmpty()
                              ? QStringLiteral("A text value holds a NUL character, which the server cannot store")
                              : QStringLiteral("The value for %1%2 holds a NUL character, which the server cannot store")
                                    .arg(what, name));
}

// Ignores case and surrounding blanks. An unknown word also returns false, so callers must look at
// ok.
bool textToBool(const QString& text, bool* ok)
{
    const QString t = text.trimmed().toLower();
    *ok = true;
    if (t == QLatin1String("true") || t == QLatin1String("t") || t == QLatin1String("y")
        || t == QLatin1String("yes") || t == QLatin1String("1") || t == QLatin1String("on"))
        return true;
    if (t == QLatin1String("false") || t == QLatin1String("f") || t == QLatin1String("n")
        || t == QLatin1String("no") || t == QLatin1String("0") || t == QLatin1String("off"))
        return false;
    *ok = false;
    return false;
}

} // namespace

// Accepts an optional sign and then digits to the very end, with no blanks. On failure out is not
// written, so a caller's starting value stays.
bool ValueCodec::parseInteger(const char* text, int length, qint64* out)
{
    int i = 0;
    bool negative = false;
    if (i < length && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    if (i >= length)
        return false;
    if (length - i <= 18) {
        // up to 18 digits cannot overflow
        qint64 value = 0;
        for (; i < length; ++i) {
            // A character below '0' wraps round to a huge unsigned value, so one comparison
            // refuses both sides of the digit range.
            const unsigned digit = unsigned(static_cast<unsigned char>(text[i])) - unsigned('0');
            if (digit > 9)
                return false;
            value = value * 10 + qint64(digit);
        }
        *out = negative ? -value : value;
        return true;
    }
    // accumulated as a negative number, which reaches the most negative value too
    qint64 value = 0;
    for (; i < length; ++i) {
        const char c = text[i];
        if (c < '0' || c > '9')
            return false;
        const int digit = c - '0';
        // Tests before multiplying, because signed overflow is undefined. The division rounds
        // towards zero, which gives the lowest value that can still take the digit: with
        // -922337203685477580 collected, a final 8 just reaches the minimum and a 9 is refused.
        if (value < (std::numeric_limits<qint64>::min() + digit) / 10)
            return false;
        value = value * 10 - digit;
    }
    // 9223372036854775808 without a minus sign has no positive qint64, and negating the minimum
    // would overflow.
    if (!negative && value == std::numeric_limits<qint64>::min())
        return false;
    *out = negative ? value : -value;
    return true;
}

// Turns a leading date into a Julian day number without building a QDate. The infinities take the
// two ends of int and so sort outside all finite dates. Text behind the day is not examined apart
// from a closing " BC", so a whole timestamp may be passed.
bool ValueCodec::parseIsoDate(const char* t, int length, int* julianDay)
{
    if (isText(t, length, "infinity")) {
        *julianDay = std::numeric_limits<int>::max();
        return true;
    }
    if (isText(t, length, "-infinity")) {
        *julianDay = std::numeric_limits<int>::min();
        return true;
    }
    auto digit = [&](int i) { return i < length && t[i] >= '0' && t[i] <= '9'; };
    int i = 0;
    qint64 year = 0;
    while (digit(i) && i < 8)
        year = year * 10 + (t[i++] - '0');
    // The length test stands before the reads at t[i] and beyond, so a short text is refused
    // without reading past its end. The year needs at least four digits.
    if (i < 4 || i + 6 > length || t[i] != '-' || t[i + 3] != '-' || !digit(i + 1) || !digit(i + 2)
        || !digit(i + 4) || !digit(i + 5))
        return false;
    const int month = (t[i + 1] - '0') * 10 + (t[i + 2] - '0');
    const int day = (t[i + 4] - '0') * 10 + (t[i + 5] - '0');
    if (month < 1 || month > 12 || day < 1 || day > 31)
        return false;
    if (length >= 3 && std::memcmp(t + length - 3, " BC", 3) == 0)
        year = 1 - year; // 1 BC is the year 0 of the proleptic calendar
    // Fliegel & Van Flandern
    const qint64 a = (14 - month) / 12;
    // Years are counted from March here, so the leap day falls at the end. For 2024-02-29: a = 1,
    // y = 6823, m = 11, and the sum below is 29 + 337 + 2490395 + 1705 - 68 + 17 - 32045 =
    // 2460370.
    const qint64 y = year + 4800 - a;
    const qint64 m = month + 12 * a - 3;
    // The divisions below round towards zero, which would give wrong days for a negative y.
    if (y < 0)
        return false;
    const qint64 jd = day + (153 * m + 2) / 5 + 365 * y + y / 4 - y / 100 + y / 400 - 32045;
    // The largest int is kept for infinity, so a finite day must stay below it.
    if (jd >= std::numeric_limits<int>::max())
        return false;
    *julianDay = int(jd);
    return true;
}

// Decoding and the infinity test share these dates, so both must come from here. The sign picks
// the end: below 0 the early one, otherwise the late one.
QDate ValueCodec::infiniteDate(int sign)
{
    // beyond either end of the server's dates (4713 BC to 5874897 AD)
    return QDate(sign < 0 ? -9999999 : 9999999, 1, 1);
}

int ValueCodec::infinity(const QDate& date)
{
    if (!date.isValid())
        return 0;
    return date >= infiniteDate(1) ? 1 : (date <= infiniteDate(-1) ? -1 : 0);
}

// Gives a timestamp a number that sorts like it: Julian day times 86400000 plus the milliseconds
// of the day. 2024-02-29 00:00:01 gives 2460370 * 86400000 + 1000 = 212575968001000. Date and time
// are taken as the value holds them, with no change of zone.
qint64 ValueCodec::timestampKey(const QDateTime& value)
{
    if (!value.isValid())
        return std::numeric_limits<qint64>::min();
    const QDate date = value.date();
    // The ends of the range are shared out in order: the minimum for an invalid value, one above
    // it for -infinity, the maximum for infinity.
    if (const int sign = infinity(date))
        return sign > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min() + 1;
    qint64 key = 0;
    // A product or sum too large for 64 bits is pinned just inside the infinities, so it still
    // sorts between them and the other dates.
    if (__builtin_mul_overflow(date.toJulianDay(), qint64(86400000), &key)
        || __builtin_add_overflow(key, qint64(value.time().msecsSinceStartOfDay()), &key))
        return date.year() > 0 ? std::numeric_limits<qint64>::max() - 1 : std::numeric_limits<qint64>::min() + 2;
    return key;
}

QByteArray ValueCodec::timestampText(const QDateTime& value, bool withOffset)
{
    if (const int sign = infinity(value.date()))
        return sign > 0 ? QByteArrayLiteral("infinity") : QByteArrayLiteral("-infinity");
    QString text = dateDigits(value.date()) + value.time().toString(QStringLiteral(" HH:mm:ss.zzz"));
    if (withOffset) {
        // with the offset, so a timestamptz column gets the right instant; timestamp ignores it
        const int offset = value.offsetFromUtc();
        // Sign and magnitude are written apart, so the padding to two digits works for negative
        // offsets: 19800 seconds give "+05:30".
        text += QStringLiteral("%1%2:%3")
                    .arg(offset < 0 ? QLatin1Char('-') : QLatin1Char('+'))
                    .arg(qAbs(offset) / 3600, 2, 10, QLatin1Char('0'))
                    .arg((qAbs(offset) % 3600) / 60, 2, 10, QLatin1Char('0'));
    }
    // The era closes the whole text, behind the time and any offset.
    if (value.date().year() < 0)
        text += QStringLiteral(" BC");
    return text.toLatin1();
}

// Reads both of the server's bytea forms; a leading "\x" marks the hex form.
QByteArray ValueCodec::decodeBytea(const char* text, int length)
{
    if (length >= 2 && text[0] == '\\' && text[1] == 'x') {
        QByteArray out;
        out.resize((length - 2) / 2);
        // Two hex digits make one byte: in "\x4142", '4' and '1' give 4 * 16 + 1 = 65, and two
        // bytes come out in all.
        for (int i = 2, o = 0; i + 1 < length; i += 2, ++o)
            out[o] = char(hexValue(text[i]) * 16 + hexValue(text[i + 1]));
        return out;
    }
    // escape format
    QByteArray out;
    for (int i = 0; i < length; ++i) {
        if (text[i] == '\\' && i + 1 < length && text[i + 1] == '\\') {
            out += '\\';
            ++i;
        } else if (text[i] == '\\' && i + 3 < length) {
            // A backslash and three octal digits make one byte: "\101" gives 1 * 64 + 0 * 8 + 1 =
            // 65. The doubled backslash must be tested first, as it starts the same way.
            out += char((text[i + 1] - '0') * 64 + (text[i + 2] - '0') * 8 + (text[i + 3] - '0'));
            i += 3;
        } else {
            out += text[i];
        }
    }
    return out;
}

// The variant type that belongs to a field type; types without a case of their own are held as
// strings. nullValue uses it too, so a null carries the same type as a value.
QMetaType ValueCodec::metaType(FieldType type)
{
    switch (type) {
    case FieldType::SmallInt:
    case FieldType::Integer: return QMetaType(QMetaType::Int);
    case FieldType::LargeInt: return QMetaType(QMetaType::LongLong);
    case FieldType::Float:
    case FieldType::BCD:
    case FieldType::Currency: return QMetaType(QMetaType::Double);
    case FieldType::Boolean: return QMetaType(QMetaType::Bool);
    case FieldType::Date: return QMetaType(QMetaType::QDate);
    case FieldType::Time: return QMetaType(QMetaType::QTime);
    case FieldType::DateTime: return QMetaType(QMetaType::QDateTime);
    case FieldType::Blob: return QMetaType(QMetaType::QByteArray);
    default: return QMetaType(QMetaType::QString);
    }
}

// Chooses the field type for a server type and its modifier, with a size in characters (0 where
// none applies) and a display width. Either output pointer may be null.
FieldType ValueCodec::typeOf(unsigned oid, int mod, int* sizeOut, int* widthOut)
{
    auto set = [&](FieldType type, int size, int width) {
        if (sizeOut)
            *sizeOut = size;
        if (widthOut)
            *widthOut = width;
        return type;
    };
    switch (oid) {
    case 16: return set(FieldType::Boolean, 0, 5);
    case 17: return set(FieldType::Blob, 0, 10);
    case 18: return set(FieldType::FixedChar, 1, 1);
    case 19: return set(FieldType::String, 63, 20);
    case 20: return set(FieldType::LargeInt, 0, 15);
    case 21: return set(FieldType::SmallInt, 0, 6);
    case 23: return set(FieldType::Integer, 0, 10);
    case 26: return set(FieldType::LargeInt, 0, 10);
    case 700:
    case 701: return set(FieldType::Float, 0, 10);
    case 790: return set(FieldType::Currency, 0, 10);
    case 1042: {
        // The modifier is the declared length plus 4: 14 means 10 characters. Without a declared
        // length the size is 1.
        const int n = mod > 4 ? mod - 4 : 1;
        return set(FieldType::FixedChar, n, n);
    }
    case 1043:
        // With a declared length this is a sized string, 54 meaning 50 characters; without one
        // there is no limit to give a field, so it becomes a memo.
        if (mod > 4)
            return set(FieldType::String, mod - 4, mod - 4);
        return set(FieldType::Memo, 0, 10);
    case 1082: return set(FieldType::Date, 0, 10);
    case 1083:
    case 1266: return set(FieldType::Time, 0, 10);
    case 1114:
    case 1184: return set(FieldType::DateTime, 0, 18);
    case 1700: return set(FieldType::BCD, 0, 10);
    case 2950: return set(FieldType::Guid, 38, 38);
    case 25:
    case 114:
    case 142:
    case 3802: return set(FieldType::Memo, 0, 10);
    // A type not listed is still readable, because its server text is shown as a memo.
    default: return set(FieldType::Memo, 0, 10);
    }
}

QVariant ValueCodec::nullValue(FieldType type)
{
    return QVariant(metaType(type));
}

// Reads the text of a cell that is not null; callers test for null beforehand. Text that is no
// valid integer gives 0, since parseInteger then leaves v alone, and a bad date gives an invalid
// QDate.
QVariant ValueCodec::decode(FieldType type, const char* text, int length)
{
    switch (type) {
    case FieldType::SmallInt:
    case FieldType::Integer: {
        qint64 v = 0;
        parseInteger(text, length, &v);
        return QVariant(int(v));
    }
    case FieldType::LargeInt: {
        qint64 v = 0;
        parseInteger(text, length, &v);
        return QVariant(qlonglong(v));
    }
    case FieldType::Float:
    case FieldType::BCD:
        // strtod takes no length and stops at the NUL that libpq puts behind a value.
        return QVariant(std::strtod(text, nullptr));
    case FieldType::Currency: {
        // money: "$1,234.50" or "-$1.00" depending on lc_monetary; keep digits, sign, point
        QByteArray digits;
        // Grouping commas and currency signs are dropped: "$1,234.50" becomes 1234.50. An opening
        // bracket stands for a minus, so "(5.00)" becomes -5.00.
        for (int i = 0; i < length; ++i) {
            const char c = text[i];
            if ((c >= '0' && c <= '9') || c == '.' || c == '-')
                digits += c;
            else if (c == '(')
                digits += '-';
        }
        return QVariant(digits.toDouble());
    }
    case FieldType::Boolean:
        return QVariant(length > 0 && text[0] == 't');
    case FieldType::Date: {
        if (isText(text, length, "infinity"))
            return QVariant(infiniteDate(1));
        if (isText(text, length, "-infinity"))
            return QVariant(infiniteDate(-1));
        int jd = 0;
        if (parseIsoDate(text, length, &jd))
            return QVariant(QDate::fromJulianDay(jd));
        return QVariant(QDate());
    }
    case FieldType::Time: {
        // the end of the day, which no QTime holds, stays the server's text
        if (length >= 2 && text[0] == '2' && text[1] == '4')
            return QVariant(QString::fromLatin1(text, length));
        QString s = QString::fromLatin1(text, length);
        // The search starts behind "HH:MM:SS". The offset is cut off, not applied: "12:34:56.5+02"
        // becomes 12:34:56.500.
        const int tz = s.indexOf(QLatin1Char('+'), 8) >= 0 ? s.indexOf(QLatin1Char('+'), 8)
                                                           : s.indexOf(QLatin1Char('-'), 8);
        if (tz > 0)
            s = s.left(tz);
        QTime time = QTime::fromString(s.left(8), QStringLiteral("HH:mm:ss"));
        // Padded and cut to milliseconds in the same way as in decodeTimestamp.
        if (s.size() > 9)
            time = time.addMSecs((s.mid(9) + QStringLiteral("000")).left(3).toInt());
        return QVariant(time);
    }
    case FieldType::DateTime:
        return QVariant(decodeTimestamp(text, length));
    case FieldType::Blob:
        return QVariant(decodeBytea(text, length));
    default:
        return QVariant(QString::fromUtf8(text, length));
    }
}

// Writes a value as server text, going by the variant's own type first and the field type second,
// so a value that has not been through convert is written too. A null gives a null QByteArray.
QByteArray ValueCodec::encode(const QVariant& value, FieldType type)
{
    if (!value.isValid() || value.isNull())
        return QByteArray();
    const int id = value.metaType().id();
    switch (id) {
    case QMetaType::Bool:
        return value.toBool() ? QByteArrayLiteral("t") : QByteArrayLiteral("f");
    case QMetaType::QDate: {
        const QDate date = value.toDate();
        if (const int sign = infinity(date))
            return sign > 0 ? QByteArrayLiteral("infinity") : QByteArrayLiteral("-infinity");
        return (dateDigits(date) + (date.year() < 0 ? QStringLiteral(" BC") : QString())).toLatin1();
    }
    case QMetaType::QTime:
        return value.toTime().toString(QStringLiteral("HH:mm:ss.zzz")).toLatin1();
    case QMetaType::QDateTime:
        // Sent without an offset: the date and time go as the value holds them.
        return timestampText(value.toDateTime(), false);
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = value.toDouble();
        // 17 significant digits are enough to read the same double back. The other number types
        // take the fixed notation of numberText, with at most ten decimals.
        if (type == FieldType::Float)
            return QByteArray::number(d, 'g', 17);
        return numberText(d).toLatin1();
    }
    case QMetaType::QByteArray:
        // Bytes for a blob, or for an unknown type, go in hex form, where a NUL does no harm. For
        // other types they are sent as text, so a NUL must be refused.
        if (type == FieldType::Blob || type == FieldType::Unknown)
            return QByteArrayLiteral("\\x") + value.toByteArray().toHex();
        if (value.toByteArray().contains('\0'))
            nulRefused({}, {});
        return value.toByteArray();
    case QMetaType::QUuid:
        return value.toUuid().toString(QUuid::WithoutBraces).toLatin1();
    default:
        break;
    }
    // Words such as "yes" or "off" are brought to t or f. An unknown word falls through and is
    // sent as it is, for the server to judge.
    if (type == FieldType::Boolean) {
        bool ok = false;
        const bool b = textToBool(value.toString(), &ok);
        if (ok)
            return b ? QByteArrayLiteral("t") : QByteArrayLiteral("f");
    }
    QByteArray text = value.toString().toUtf8();
    // the server's text cannot hold NUL, and libpq would cut the value there
    if (text.contains('\0'))
        nulRefused({}, {});
    return text;
}

// Brings a value to the variant type of its field or throws ConversionError, with what and name
// going into the message. A null becomes a typed null, and an unknown type passes the value
// through unchanged.
QVariant ValueCodec::convert(const QVariant& value, FieldType type, QStringView what, QStringView name)
{
    if (!value.isValid() || value.isNull())
        return nullValue(type);
    const int id = value.metaType().id();
    switch (type) {
    case FieldType::Unknown:
        return value;
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::LargeInt: {
        bool ok = false;
        qlonglong v = 0;
        if (id == QMetaType::Double || id == QMetaType::Float) {
            // 3.0 is taken as 3; 3.5 is refused rather than rounded.
            if (!wholeNumber(value.toDouble(), &v))
                conversionFailed(value, type, what, name);
            ok = true;
        } else if (id == QMetaType::Bool) {
            v = value.toBool() ? 1 : 0;
            ok = true;
        } else if (id == QMetaType::QString || id == QMetaType::QByteArray) {
            const QString t = value.toString().trimmed();
            v = t.toLongLong(&ok);
            // Plain digits that toLongLong refused are out of range and must not be tried as a
            // double: "-9223372036854775809" would round to -2^63 and pass as a valid number.
            const bool digitsOnly = !t.isEmpty()
                && std::all_of(t.begin() + (t.startsWith(QLatin1Char('-')) || t.startsWith(QLatin1Char('+')) ? 1 : 0),
                               t.end(), [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
            if (!ok && !digitsOnly) {
                // "1e3", "12.0"; never a value beyond the 64-bit range
                const double d = t.toDouble(&ok);
                ok = ok && wholeNumber(d, &v);
            }
        } else {
            v = value.toLongLong(&ok);
        }
        if (!ok)
            conversionFailed(value, type, what, name);
        // The value was read with 64 bits, so the narrower types need their own limits before the
        // cast to int below could cut it.
        if (type == FieldType::SmallInt && (v < -32768 || v > 32767))
            conversionFailed(value, type, what, name);
        if (type == FieldType::Integer && (v < INT_MIN || v > INT_MAX))
            conversionFailed(value, type, what, name);
        return type == FieldType::LargeInt ? QVariant(v) : QVariant(int(v));
    }
    case FieldType::Float:
    case FieldType::BCD:
    case FieldType::Currency: {
        bool ok = false;
        double d = 0;
        if (id == QMetaType::QString || id == QMetaType::QByteArray) {
            QString t = value.toString().trimmed();
            // Commas are taken as grouping: "1,234.5" reads as 1234.5.
            t.remove(QLatin1Char(','));
            d = t.toDouble(&ok);
        } else if (id == QMetaType::Bool) {
            d = value.toBool() ? 1 : 0;
            ok = true;
        } else {
            d = value.toDouble(&ok);
        }
        if (!ok)
            conversionFailed(value, type, what, name);
        return QVariant(d);
    }
    case FieldType::Boolean: {
        if (id == QMetaType::Bool)
            return value;
        // Any number other than 0 is true. Remaining types go through their text, where only the
        // words textToBool knows are accepted.
        if (id == QMetaType::Int || id == QMetaType::LongLong || id == QMetaType::Double)
            return QVariant(value.toDouble() != 0);
        bool ok = false;
        const bool b = textToBool(value.toString(), &ok);
        if (!ok)
            conversionFailed(value, type, what, name);
        return QVariant(b);
    }
    case FieldType::Date: {
        QDate d;
        if (id == QMetaType::QDate)
            d = value.toDate();
        else if (id == QMetaType::QDateTime)
            d = value.toDateTime().date();
        else if (id == QMetaType::QString || id == QMetaType::QByteArray)
            d = FormatSettings::current().parseDate(value.toString());
        // d also stays invalid when the source type is none of the above, so this one test catches
        // unreadable text and unsuitable types alike. Time and DateTime below work the same way.
        if (!d.isValid())
            conversionFailed(value, type, what, name);
        return QVariant(d);
    }
    case FieldType::Time: {
        if (id == QMetaType::QString) {
            // the end of the day, as the server writes it
            static const QRegularExpression endOfDay(QStringLiteral("^24:00(:00(\\.0*)?)?$"));
            // "24:00", "24:00:00" and "24:00:00.000" all become the same text. It stays a string,
            // as in decode, because a QTime ends before 24:00.
            if (endOfDay.match(value.toString().trimmed()).hasMatch())
                return QVariant(QStringLiteral("24:00:00"));
        }
        QTime t;
        if (id == QMetaType::QTime)
            t = value.toTime();
        else if (id == QMetaType::QDateTime)
            t = value.toDateTime().time();
        else if (id == QMetaType::QString || id == QMetaType::QByteArray)
            t = FormatSettings::current().parseTime(value.toString());
        if (!t.isValid())
            conversionFailed(value, type, what, name);
        return QVariant(t);
    }
    case FieldType::DateTime: {
        QDateTime dt;
        if (id == QMetaType::QDateTime)
            dt = value.toDateTime();
        else if (id == QMetaType::QDate)
            dt = QDateTime(value.toDate(), QTime(0, 0));
        else if (id == QMetaType::QString || id == QMetaType::QByteArray)
            dt = FormatSettings::current().parseDateTime(value.toString());
        if (!dt.isValid())
            conversionFailed(value, type, what, name);
        return QVariant(dt);
    }
    case FieldType::Blob:
        // Text is stored as its UTF-8 bytes; it is not read as hex.
        if (id == QMetaType::QString)
            return QVariant(value.toString().toUtf8());
        return QVariant(value.toByteArray());
    default: {
        // strings
        if (id == QMetaType::QString) {
            // Refused here, where the field's name is known for the message, rather than later in
            // encode.
            if (value.toString().contains(QChar(0)))
                nulRefused(what, name);
            return value;
        }
        // Dates and times put into a string field take the local display format, not the server's.
        if (id == QMetaType::QDate)
            return QVariant(FormatSettings::current().formatDate(value.toDate()));
        if (id == QMetaType::QDateTime)
            return QVariant(FormatSettings::current().formatDateTime(value.toDateTime()));
        if (id == QMetaType::QTime)
            return QVariant(FormatSettings::current().formatTime(value.toTime()));
        if (id == QMetaType::Double)
            return QVariant(numberText(value.toDouble()));
        if (id == QMetaType::Bool)
            return QVariant(value.toBool() ? QStringLiteral("True") : QStringLiteral("False"));
        if (id == QMetaType::QByteArray) {
            if (value.toByteArray().contains('\0'))
                nulRefused(what, name);
            return QVariant(QString::fromUtf8(value.toByteArray()));
        }
        // Types that Qt cannot turn into a string are refused instead of becoming an empty text.
        if (!value.canConvert<QString>())
            conversionFailed(value, type, what, name);
        return QVariant(value.toString());
    }
    }
}

// Takes what a user typed. String and unknown types keep the text as it is, blanks included.
QVariant ValueCodec::parseText(const QString& text, FieldType type, QStringView what, QStringView name)
{
    if (isStringType(type) || type == FieldType::Unknown)
        return QVariant(text);
    // For the other types an empty or blank input means null, not an error.
    if (text.trimmed().isEmpty())
        return nullValue(type);
    return convert(QVariant(text), type, what, name);
}

// Shows a value in the local formats, going by the variant's own type; the field type matters only
// for byte arrays. Null shows as an empty text.
QString ValueCodec::displayText(const QVariant& value, FieldType type)
{
    if (!value.isValid() || value.isNull())
        return {};
    const FormatSettings& f = FormatSettings::current();
    switch (value.metaType().id()) {
    case QMetaType::QDate:
    case QMetaType::QDateTime: {
        // infinity and the era as the server shows them
        const bool stamp = value.metaType().id() == QMetaType::QDateTime;
        // A plain date is given midnight so both kinds can share the code below.
        const QDateTime dt = stamp ? value.toDateTime() : QDateTime(value.toDate(), QTime(0, 0));
        const QDate date = stamp ? dt.date() : value.toDate();
        if (const int sign = infinity(date))
            return sign > 0 ? QStringLiteral("infinity") : QStringLiteral("-infinity");
        if (date.isValid() && date.year() < 0) {
            // The formatter gets the same day in the positive year, and the era is added behind
            // it: year -44 is shown as year 44 with " BC".
            const QDate shown(-date.year(), date.month(), date.day());
            // The positive year may lack the day: 29 February 5 BC exists, but year 5 is no leap
            // year. The plain digits "0005-02-29" are shown then.
            QString text = shown.isValid() ? f.formatDate(shown) : dateDigits(date);
            // A time of midnight is left out.
            if (stamp && dt.time() != QTime(0, 0))
                text += QLatin1Char(' ') + f.formatTime(dt.time());
            return text + QStringLiteral(" BC");
        }
        return stamp ? f.formatDateTime(dt) : f.formatDate(date);
    }
    case QMetaType::QTime: return f.formatTime(value.toTime());
    case QMetaType::Bool: return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::Double: {
        QString t = numberText(value.toDouble());
        // numberText writes a point, so the local separator is put in afterwards.
        if (f.decimalSeparator != QLatin1Char('.'))
            t.replace(QLatin1Char('.'), f.decimalSeparator);
        return t;
    }
    case QMetaType::QByteArray:
        // A blob shows a fixed mark instead of its bytes; other byte arrays are read as UTF-8
        // text.
        return type == FieldType::Blob ? QStringLiteral("(BLOB)")
                                       : QString::fromUtf8(value.toByteArray());
    default: return value.toString();
    }
}

} // namespace db
