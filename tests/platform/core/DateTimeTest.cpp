/*
 * Checks a date value held as a floating-point count of days, where 0 is 1899-12-30 and the
 * fraction is the time of day. Encoding, decoding, Unix seconds, QDateTime and time zone moves all
 * go through this one number, so the cases look at its sign, its rounding and its range.
 */
#include "platform/core/DateTime.h"
#include "platform/core/Exception.h"
#include "tests/support/ZoneScope.h"

#include <QTimeZone>
#include <gtest/gtest.h>

TEST(DateTime, EncodesKnownDayNumbers)
{
    struct Case { int y, m, d; double days; };
    // 1900-01-01 is day 2 and the day before the origin is -1. The Unix epoch is 25569.
    const Case cases[] = {
        {1899, 12, 30, 0}, {1900, 1, 1, 2}, {1970, 1, 1, 25569}, {2000, 2, 29, 36585},
        {1899, 12, 29, -1}, {2038, 1, 20, 50425}, {9999, 12, 31, 2958465},
    };
    for (const Case &c : cases) {
        EXPECT_DOUBLE_EQ(EncodeDate(c.y, c.m, c.d), c.days) << c.y << "-" << c.m << "-" << c.d;
        int y, m, d;
        DecodeDate(c.days, y, m, d);
        EXPECT_EQ(y, c.y);
        EXPECT_EQ(m, c.m);
        EXPECT_EQ(d, c.d);
    }
}

TEST(DateTime, RejectsDatesAndTimesThatDoNotExist)
{
    EXPECT_THROW(EncodeDate(2023, 2, 29), EConvertError);
    EXPECT_THROW(EncodeDate(2023, 13, 1), EConvertError);
    EXPECT_THROW(EncodeDate(2023, 4, 31), EConvertError);
    EXPECT_THROW(EncodeDate(0, 1, 1), EConvertError);
    EXPECT_THROW(EncodeTime(24, 0, 0, 0), EConvertError);
    EXPECT_THROW(EncodeTime(12, 60, 0, 0), EConvertError);
    EXPECT_NO_THROW(EncodeDate(2024, 2, 29));
    EXPECT_NO_THROW(EncodeTime(23, 59, 59, 999));
}

TEST(DateTime, TimeOfDayDecodesToTheMillisecond)
{
    int h, n, s, ms;
    // The day number 45418 takes up part of the double's precision, so the fraction is not exact
    // and the decoder has to round to reach 123 ms.
    DecodeTime(EncodeDate(2024, 5, 6) + EncodeTime(13, 45, 7, 123), h, n, s, ms);
    EXPECT_EQ(h, 13);
    EXPECT_EQ(n, 45);
    EXPECT_EQ(s, 7);
    EXPECT_EQ(ms, 123);
    // Rounding must not carry the last millisecond of the day over to 24:00.
    DecodeTime(EncodeTime(23, 59, 59, 999), h, n, s, ms);
    EXPECT_EQ(h, 23);
    EXPECT_EQ(ms, 999);
}

TEST(DateTime, NegativeValuesAddTheirTimeToTheDay)
{
    // 1899-12-29 06:00 is -1.25: the whole part is the day, the fraction still adds time.
    const TDateTime value = ComposeDateTime(EncodeDate(1899, 12, 29), EncodeTime(6, 0, 0, 0));
    EXPECT_DOUBLE_EQ(value, -1.25);
    const QDateTime qt = DateTimeToQDateTime(value, Qt::UTC);
    EXPECT_EQ(qt, QDateTime(QDate(1899, 12, 29), QTime(6, 0), Qt::UTC));
    EXPECT_DOUBLE_EQ(QDateTimeToDateTime(qt), -1.25);
    // The fraction of -1.25 comes back without its sign: 0.25 is 06:00.
    EXPECT_DOUBLE_EQ(TimeOf(value), 0.25);
    EXPECT_DOUBLE_EQ(DateOf(value), -1);
}

TEST(DateTime, UnixSecondsAreSixtyFourBit)
{
    struct Case { qint64 seconds; QDateTime utc; };
    // 2147483648 is one more than a signed 32-bit count can hold. -90000 is a day and an hour
    // before the epoch, so it falls on 1969-12-30 at 23:00.
    const Case cases[] = {
        {0, QDateTime(QDate(1970, 1, 1), QTime(0, 0), Qt::UTC)},
        {2147483648LL, QDateTime(QDate(2038, 1, 19), QTime(3, 14, 8), Qt::UTC)},
        {4102444800LL, QDateTime(QDate(2100, 1, 1), QTime(0, 0), Qt::UTC)},
        {-86400 - 3600, QDateTime(QDate(1969, 12, 30), QTime(23, 0), Qt::UTC)},
    };
    for (const Case &c : cases) {
        const TDateTime value = UnixToDateTime(c.seconds);
        EXPECT_EQ(DateTimeToQDateTime(value, Qt::UTC), c.utc) << c.seconds;
        EXPECT_EQ(DateTimeToUnix(value), c.seconds);
    }
}

TEST(DateTime, ZoneMovesUseTheOffsetOfThatDate)
{
    ZoneScope zone("Europe/Berlin");
    // Winter: +1 h; summer: +2 h, whatever today's offset is.
    const TDateTime winter = EncodeDate(2024, 1, 15) + EncodeTime(12, 0, 0, 0);
    const TDateTime summer = EncodeDate(2024, 7, 15) + EncodeTime(12, 0, 0, 0);
    // The tolerance of 1e-9 days is about 0.09 ms, enough for the rounding of the double.
    EXPECT_NEAR(UTCToLocal(winter) - winter, 1.0 / 24, 1e-9);
    EXPECT_NEAR(UTCToLocal(summer) - summer, 2.0 / 24, 1e-9);
    EXPECT_NEAR(LocalToUTC(summer), summer - 2.0 / 24, 1e-9);
}
