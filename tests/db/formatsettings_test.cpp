/*
 * Checks date and time text in both directions: patterns to text, and typed text back to QDate,
 * QTime and QDateTime. Each test builds its own FormatSettings and sets what it needs, so no state
 * passes between them. Text that is no real date comes back as an invalid QDate.
 */
#include "formatsettings.h"

#include <gtest/gtest.h>

using namespace db;

TEST(DbFormatSettings, FormatsWithTheRegionalPatterns)
{
    FormatSettings f;
    f.amDesignator = QStringLiteral("上午");
    f.pmDesignator = QStringLiteral("下午");
    const QDateTime afternoon(QDate(2024, 3, 7), QTime(15, 4, 9));
    const QDateTime morning(QDate(2024, 3, 7), QTime(0, 30, 0));
    // The same letters change meaning with their neighbours: mm is the month in yyyy/mm/dd but the
    // minutes after hh. Alone, hh shows 15:04 as it is; with tt or am/pm it becomes 03:04, and
    // 00:30 becomes 12:30.
    const struct {
        const char* pattern;
        QDateTime value;
        const char* expected;
    } cases[] = {
        {"yyyy/mm/dd", afternoon, "2024/03/07"},
        {"yyyy/m/d", afternoon, "2024/3/7"},
        {"yyyy-mm-dd", afternoon, "2024-03-07"},
        {"yyyy'年'MM'月'dd'日'", afternoon, "2024年03月07日"},
        {"yyyy'年'M'月'd'日'", afternoon, "2024年3月7日"},
        {"hh:mm:ss", afternoon, "15:04:09"},
        {"tt hh:mm:ss", afternoon, "下午 03:04:09"},
        {"tt h:mm:ss", morning, "上午 12:30:00"},
        {"h:mm:ss", afternoon, "15:04:09"},
        {"h:mm am/pm", afternoon, "3:04 pm"},
        {"yy.mm.dd hh:nn", afternoon, "24.03.07 15:04"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pattern);
        EXPECT_EQ(f.format(QString::fromUtf8(c.pattern), c.value), QString::fromUtf8(c.expected));
    }
    f.dateSeparator = QLatin1Char('-');
    EXPECT_EQ(f.formatDate(afternoon.date()), QStringLiteral("2024-03-07")); // "/" is the separator
}

TEST(DbFormatSettings, ReadsDatesAndTimesAsTyped)
{
    FormatSettings f;
    // The day-first pattern decides that 07/03/2024 is 7 March and not 3 July.
    f.shortDateFormat = QStringLiteral("dd/mm/yyyy");
    f.amDesignator = QStringLiteral("上午");
    f.pmDesignator = QStringLiteral("下午");
    EXPECT_EQ(f.parseDate(QStringLiteral("07/03/2024")), QDate(2024, 3, 7));
    EXPECT_EQ(f.parseDate(QStringLiteral("7-3-24")), QDate(2024, 3, 7));
    EXPECT_EQ(f.parseDate(QStringLiteral("2024-03-07")), QDate(2024, 3, 7)); // ISO always
    // An impossible day is refused, not rolled over into March.
    EXPECT_FALSE(f.parseDate(QStringLiteral("31/02/2024")).isValid());
    EXPECT_FALSE(f.parseDate(QStringLiteral("soon")).isValid());
    EXPECT_EQ(f.parseTime(QStringLiteral("下午 3:04:09")), QTime(15, 4, 9));
    // English AM is read too although the designators are Chinese, and 12 AM is midnight.
    EXPECT_EQ(f.parseTime(QStringLiteral("12:00 AM")), QTime(0, 0));
    EXPECT_EQ(f.parseTime(QStringLiteral("08:15:30.250")), QTime(8, 15, 30, 250));
    EXPECT_EQ(f.parseDateTime(QStringLiteral("07/03/2024 15:04")), QDateTime(QDate(2024, 3, 7), QTime(15, 4)));
    EXPECT_EQ(f.parseDateTime(QStringLiteral("2024-03-07T15:04:09")), QDateTime(QDate(2024, 3, 7), QTime(15, 4, 9)));
}
