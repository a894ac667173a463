#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

namespace db {

// The client's regional formats, used by Field::text() and Field::setText(). One process-wide
// instance (current()); the shell fills it from the registry at start-up and after the regional
// dialog. Patterns use the Windows/Delphi notation of the registry values sShortDate, sLongDate
// and sTimeFormat: y, yy, yyyy; m, mm, mmm, mmmm (minutes when right after an hour); d, dd,
// ddd, dddd; h, hh (12-hour when an AM/PM token is present), n, nn, s, ss, z, zzz; tt, t,
// am/pm, a/p, ampm; "/" is the date separator, ":" the time separator; text in quotes is
// literal. Letters are case-insensitive ("MM" = "mm").
struct FormatSettings {
    QString shortDateFormat = QStringLiteral("yyyy/mm/dd");
    QString longDateFormat = QStringLiteral("yyyy'年'mm'月'dd'日'");
    QString timeFormat = QStringLiteral("hh:mm:ss");
    QString amDesignator = QStringLiteral("AM");
    QString pmDesignator = QStringLiteral("PM");
    QChar dateSeparator = QLatin1Char('/');
    QChar timeSeparator = QLatin1Char(':');
    QChar decimalSeparator = QLatin1Char('.');

    static FormatSettings& current();

    QString formatDate(const QDate& date) const;          // short date
    QString formatTime(const QTime& time) const;          // time format
    QString formatDateTime(const QDateTime& value) const; // short date, blank, time (time
                                                          // left out at midnight, as Delphi)
    QString format(const QString& pattern, const QDateTime& value) const;

    // Read a date typed in the order of the short date format (any separator), or as
    // yyyy-mm-dd; an invalid QDate when the text is no date.
    QDate parseDate(const QString& text) const;
    QTime parseTime(const QString& text) const;
    QDateTime parseDateTime(const QString& text) const;
};

} // namespace db
