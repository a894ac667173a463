#include "formatsettings.h"

#include <QLocale>
#include <QRegularExpression>

namespace db {

namespace {

QString pad(int value, int width)
{
    return QString::number(value).rightJustified(width, QLatin1Char('0'));
}

bool hasAmPm(const QString& pattern)
{
    // tt/t (Windows), am/pm, a/p, ampm (Delphi), outside quotes
    QChar quote;
    for (int i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern.at(i);
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
            continue;
        }
        const QChar l = c.toLower();
        if (l == QLatin1Char('t'))
            return true;
        if (l == QLatin1Char('a')
            && (pattern.mid(i, 5).compare(QLatin1String("am/pm"), Qt::CaseInsensitive) == 0
                || pattern.mid(i, 3).compare(QLatin1String("a/p"), Qt::CaseInsensitive) == 0
                || pattern.mid(i, 4).compare(QLatin1String("ampm"), Qt::CaseInsensitive) == 0))
            return true;
    }
    return false;
}

int twoDigitYear(int year)
{
    return year < 50 ? 2000 + year : 1900 + year;
}

QList<int> numbersIn(const QString& text)
{
    QList<int> numbers;
    static const QRegularExpression digits(QStringLiteral("\\d+"));
    auto it = digits.globalMatch(text);
    while (it.hasNext())
        numbers << it.next().captured(0).toInt();
    return numbers;
}

} // namespace

FormatSettings& FormatSettings::current()
{
    static FormatSettings settings;
    return settings;
}

QString FormatSettings::format(const QString& pattern, const QDateTime& value) const
{
    const QDate date = value.date();
    const QTime time = value.time();
    const bool twelveHour = hasAmPm(pattern);
    const QLocale locale;
    QString out;
    bool lastWasHour = false;
    int i = 0;
    const int n = pattern.size();
    auto run = [&](QChar letter) {
        int count = 0;
        while (i + count < n && pattern.at(i + count).toLower() == letter)
            ++count;
        return count;
    };
    while (i < n) {
        const QChar c = pattern.at(i);
        const QChar l = c.toLower();
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            const int end = pattern.indexOf(c, i + 1);
            out += pattern.mid(i + 1, end < 0 ? -1 : end - i - 1);
            i = end < 0 ? n : end + 1;
            continue;
        }
        if (c == QLatin1Char('/')) {
            out += dateSeparator;
            ++i;
            continue;
        }
        if (c == QLatin1Char(':')) {
            out += timeSeparator;
            ++i;
            continue;
        }
        if (l == QLatin1Char('a')) {
            if (pattern.mid(i, 5).compare(QLatin1String("am/pm"), Qt::CaseInsensitive) == 0) {
                out += time.hour() < 12 ? QStringLiteral("am") : QStringLiteral("pm");
                if (pattern.at(i).isUpper())
                    out = out.left(out.size() - 2) + out.right(2).toUpper();
                i += 5;
                continue;
            }
            if (pattern.mid(i, 3).compare(QLatin1String("a/p"), Qt::CaseInsensitive) == 0) {
                out += time.hour() < 12 ? QLatin1Char('a') : QLatin1Char('p');
                i += 3;
                continue;
            }
            if (pattern.mid(i, 4).compare(QLatin1String("ampm"), Qt::CaseInsensitive) == 0) {
                out += time.hour() < 12 ? amDesignator : pmDesignator;
                i += 4;
                continue;
            }
        }
        const int count = (l == QLatin1Char('y') || l == QLatin1Char('m') || l == QLatin1Char('d')
                           || l == QLatin1Char('h') || l == QLatin1Char('n')
                           || l == QLatin1Char('s') || l == QLatin1Char('z')
                           || l == QLatin1Char('t'))
            ? run(l)
            : 0;
        if (count == 0) {
            out += c;
            ++i;
            continue;
        }
        i += count;
        bool isHour = false;
        switch (l.unicode()) {
        case 'y':
            out += count <= 2 ? pad(date.year() % 100, 2) : pad(date.year(), 4);
            break;
        case 'm':
            if (lastWasHour && count <= 2)
                out += pad(time.minute(), count);
            else if (count <= 2)
                out += pad(date.month(), count);
            else if (count == 3)
                out += locale.monthName(date.month(), QLocale::ShortFormat);
            else
                out += locale.monthName(date.month(), QLocale::LongFormat);
            break;
        case 'd':
            if (count <= 2)
                out += pad(date.day(), count);
            else if (count == 3)
                out += locale.dayName(date.dayOfWeek(), QLocale::ShortFormat);
            else if (count == 4)
                out += locale.dayName(date.dayOfWeek(), QLocale::LongFormat);
            else if (count == 5)
                out += formatDate(date);
            else
                out += format(longDateFormat, value);
            break;
        case 'h': {
            int hour = time.hour();
            if (twelveHour) {
                hour %= 12;
                if (hour == 0)
                    hour = 12;
            }
            out += pad(hour, qMin(count, 2));
            isHour = true;
            break;
        }
        case 'n':
            out += pad(time.minute(), qMin(count, 2));
            break;
        case 's':
            out += pad(time.second(), qMin(count, 2));
            break;
        case 'z':
            out += count >= 3 ? pad(time.msec(), 3) : QString::number(time.msec());
            break;
        case 't': {
            const QString designator = time.hour() < 12 ? amDesignator : pmDesignator;
            out += count >= 2 ? designator : designator.left(1);
            break;
        }
        }
        // "m" after an hour (with blanks or separators between) means minutes
        if (isHour)
            lastWasHour = true;
        else if (l != QLatin1Char('m'))
            lastWasHour = false;
        else
            lastWasHour = false;
    }
    return out;
}

QString FormatSettings::formatDate(const QDate& date) const
{
    if (!date.isValid())
        return {};
    return format(shortDateFormat, QDateTime(date, QTime(0, 0)));
}

QString FormatSettings::formatTime(const QTime& time) const
{
    if (!time.isValid())
        return {};
    return format(timeFormat, QDateTime(QDate(2000, 1, 1), time));
}

QString FormatSettings::formatDateTime(const QDateTime& value) const
{
    if (!value.isValid())
        return {};
    if (value.time() == QTime(0, 0))
        return formatDate(value.date());
    return formatDate(value.date()) + QLatin1Char(' ') + formatTime(value.time());
}

QDate FormatSettings::parseDate(const QString& text) const
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return {};
    static const QRegularExpression iso(QStringLiteral("^(\\d{4})-(\\d{1,2})-(\\d{1,2})"));
    const auto m = iso.match(trimmed);
    if (m.hasMatch())
        return QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    const QList<int> numbers = numbersIn(trimmed);
    if (numbers.size() < 3)
        return {};
    // the order of year, month and day in the short date format
    QString order;
    const QString lower = shortDateFormat.toLower();
    for (QChar c : lower)
        if ((c == QLatin1Char('y') || c == QLatin1Char('m') || c == QLatin1Char('d'))
            && !order.contains(c))
            order += c;
    if (order.size() != 3)
        order = QStringLiteral("ymd");
    int year = 0, month = 0, day = 0;
    for (int k = 0; k < 3; ++k) {
        const QChar c = order.at(k);
        if (c == QLatin1Char('y'))
            year = numbers.at(k);
        else if (c == QLatin1Char('m'))
            month = numbers.at(k);
        else
            day = numbers.at(k);
    }
    if (year < 100)
        year = twoDigitYear(year);
    return QDate(year, month, day);
}

QTime FormatSettings::parseTime(const QString& text) const
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return {};
    const QList<int> numbers = numbersIn(trimmed);
    if (numbers.isEmpty())
        return {};
    int hour = numbers.value(0), minute = numbers.value(1), second = numbers.value(2);
    int msec = 0;
    static const QRegularExpression fraction(QStringLiteral("[.,](\\d+)\\s*$|[.,](\\d+)\\D"));
    if (numbers.size() > 3) {
        const auto m = fraction.match(trimmed);
        QString digits = m.hasMatch() ? (m.captured(1).isEmpty() ? m.captured(2) : m.captured(1))
                                      : QString::number(numbers.value(3));
        msec = (digits + QStringLiteral("000")).left(3).toInt();
    }
    const bool pm = (!pmDesignator.isEmpty() && trimmed.contains(pmDesignator, Qt::CaseInsensitive))
        || trimmed.contains(QLatin1String("pm"), Qt::CaseInsensitive);
    const bool am = (!amDesignator.isEmpty() && trimmed.contains(amDesignator, Qt::CaseInsensitive))
        || trimmed.contains(QLatin1String("am"), Qt::CaseInsensitive);
    if (pm && hour < 12)
        hour += 12;
    else if (am && !pm && hour == 12)
        hour = 0;
    return QTime(hour, minute, second, msec);
}

QDateTime FormatSettings::parseDateTime(const QString& text) const
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return {};
    // the date part is everything up to the first blank or "T" after the third number
    static const QRegularExpression split(QStringLiteral("^(\\D*\\d+\\D+\\d+\\D+\\d+)(.*)$"));
    const auto m = split.match(trimmed);
    if (!m.hasMatch())
        return {};
    const QDate date = parseDate(m.captured(1));
    if (!date.isValid())
        return {};
    QString rest = m.captured(2).trimmed();
    if (rest.startsWith(QLatin1Char('T')))
        rest = rest.mid(1);
    if (rest.isEmpty())
        return QDateTime(date, QTime(0, 0));
    const QTime time = parseTime(rest);
    if (!time.isValid())
        return {};
    return QDateTime(date, time);
}

} // namespace db
