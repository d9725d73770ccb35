// The texts of the transfer list and the queue: sizes and rates, state names, progress, times.
#include "engine/queue/ovRemoteFileStorageTaskInfo.h"
#include "engine/transfers/ovTransferTexts.h"
#include "tests/support/TestText.h"

#include <QLocale>
#include <gtest/gtest.h>

namespace {

// The cell texts are worked out from an item's fields and a time passed in by the caller, so these
// tests need no window, worker or clock. Most tests are tables: Item() builds an item in a given
// state, and the text of a column is compared with the expected one.
class TransferTextsTest : public ::testing::Test
{
protected:
    // The program's locale decides separators; these cases use the C locale's.
    void SetUp() override
    {
        // The default locale belongs to the whole process, so it is kept here and put back in
        // TearDown; otherwise later tests in the same program would format with the C locale.
        FSaved = QLocale();
        QLocale::setDefault(QLocale::c());
    }
    void TearDown() override { QLocale::setDefault(FSaved); }

    TTaskInfoContainer Container;
    // Takes the raw state code, so a case can name any state directly. The container owns the
    // item, and the reference is good for as long as the fixture lives. Speed is in bytes per
    // second.
    TTaskInfo &Item(quint8 AState, qint64 ASize, qint64 AProgress, quint32 ASpeed = 0)
    {
        TTaskInfo *item = Container.TaskInfoItems().Add();
        item->SetTaskState(AState);
        item->SetFilesize(ASize);
        item->TransferProgress = AProgress;
        item->SetSpeed(ASpeed);
        return *item;
    }

private:
    QLocale FSaved;
};

TEST_F(TransferTextsTest, FormatSizePicksTheBinaryUnit)
{
    const struct
    {
        bool Rate;
        // A unit starts at its full power of 1024: 1023 stays in B, 1024 becomes 1 KB. Rates use
        // the same steps, so 1000000 / 1024 = 976.5625 is shown as 976.56 KBps.
        qint64 Bytes;
        // With an empty format trailing zeros are dropped (1.5 KB, 5 GB); "0.00" keeps two
        // decimals (1.50 KB).
        const char *Format;
        const char *Expected;
    } cases[] = {
        {true, 1536, "", "1.5 KBps"},
        {false, 512, "", "512 B"},
        {false, 0, "", "0 B"},
        {false, 1023, "", "1023 B"},
        {false, 1024, "", "1 KB"},
        {false, 5 * (Q_INT64_C(1) << 30), "", "5 GB"},
        {false, (Q_INT64_C(1) << 20) + (Q_INT64_C(1) << 19), "", "1.5 MB"},
        {false, 3 * (Q_INT64_C(1) << 40), "", "3 TB"},
        {true, 1000000, "", "976.56 KBps"},
        {false, 1536, "0.00", "1.50 KB"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Bytes);
        EXPECT_EQ(FormatSize(Q(c.Format), c.Rate, c.Bytes), Q(c.Expected));
    }
}

TEST_F(TransferTextsTest, StateNames)
{
    const struct
    {
        // Several codes can share a name, such as 'K' and 'P' for Pending; a code without a name
        // gives an empty text.
        quint8 State;
        const char *Expected;
    } cases[] = {{12, "Failed"},   {'@', "Stopped"}, {'J', "Canceled"}, {'K', "Pending"}, {'P', "Pending"},
                 {'L', "Active"},  {'Q', "Active"},  {'M', "Error"},    {'O', "OK"},      {'A', ""}, {0, ""}};
    for (const auto &c : cases)
        EXPECT_EQ(TaskStateText(c.State), Q(c.Expected)) << int(c.State);
}

TEST_F(TransferTextsTest, ProgressAndTransferredCells)
{
    const struct
    {
        // A size of 0 must give 0.00 % without a division. The cap at 100 applies to the
        // percentage alone: 1500 of 1000 still shows the real byte counts.
        qint64 Size;
        qint64 Progress;
        const char *Progressed;
        const char *Transferred;
    } cases[] = {
        {0, 500, "0.00 %", "500 / 0 Bytes"},        // size unknown
        {1000, 250, "25.00 %", "250 / 1,000 Bytes"},
        {1000, 1500, "100.00 %", "1,500 / 1,000 Bytes"}, // above 100 shows 100
        {3, 1, "33.33 %", "1 / 3 Bytes"},
    };
    for (const auto &c : cases) {
        const TTaskInfo &item = Item('Q', c.Size, c.Progress);
        EXPECT_EQ(TransferCellText(item, tcProgress, 0), Q(c.Progressed));
        EXPECT_EQ(TransferCellText(item, tcTransferred, 0), Q(c.Transferred));
    }
}

TEST_F(TransferTextsTest, TimesByState)
{
    const TDateTime start = EncodeDate(2026, 12, 14) + EncodeTime(10, 0, 5, 0);
    // TDateTime counts in days, so times can be added as fractions of a day. The extra 400 ms must
    // not show in the elapsed time.
    const TDateTime now = start + EncodeTime(1, 2, 3, 400);
    const struct
    {
        quint8 State;
        quint32 Speed;
        const char *StartTime;
        const char *Elapsed;
        // Remaining time is the bytes left divided by the speed, cut to whole seconds: (1000 - 50)
        // / 100 = 9.5 gives 00:00:09. With speed 0, state 'Q' shows zeros and 'M' nothing.
        const char *Remaining;
        const char *SpeedText;
    } cases[] = {
        {'Q', 0, "10:00:05", "01:02:03", "00:00:00", "0 Bps"}, // no speed yet
        {'L', 100, "10:00:05", "01:02:03", "00:00:09", "100 Bps"},
        // In Error nothing moves until the next attempt, which shows its own speed.
        {'M', 0, "10:00:05", "01:02:03", "", ""},
        {'M', 100, "10:00:05", "01:02:03", "00:00:09", "100 Bps"},
        {'O', 100, "10:00:05", "00:00:30", "", "100 Bps"},
        {12, 100, "10:00:05", "00:00:30", "", "100 Bps"},
        {'K', 100, "", "", "", "100 Bps"},
        {'J', 100, "", "", "", "100 Bps"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.State));
        TTaskInfo &item = Item(c.State, 1000, 50, c.Speed);
        item.StartTime = start;
        // The end time is set for every state, so 01:02:03 in the running and Error rows shows
        // that they count up to now, while 'O' and 12 stop at the 30 seconds between start and
        // end.
        item.EndTime = start + EncodeTime(0, 0, 30, 0);
        EXPECT_EQ(TransferCellText(item, tcStartTime, now), Q(c.StartTime));
        EXPECT_EQ(TransferCellText(item, tcTimeElapsed, now), Q(c.Elapsed));
        EXPECT_EQ(TransferCellText(item, tcTimeRemaining, now), Q(c.Remaining));
        EXPECT_EQ(TransferCellText(item, tcSpeed, now), Q(c.SpeedText));
    }
    // 360061 seconds are 100 hours, 1 minute and 1 second: hours neither wrap into days at 24 nor
    // lose their third digit.
    EXPECT_EQ(FormatDuration(100 * 3600 + 61), Q("100:01:01"));
}

TEST_F(TransferTextsTest, AnItemWithoutAStartShowsNoTimes)
{
    const TDateTime now = EncodeDate(2026, 12, 14) + EncodeTime(10, 0, 5, 0);
    // These states do show a start and an elapsed time once StartTime is set, as TimesByState
    // checks; Item() leaves it unset.
    for (quint8 state : {quint8('Q'), quint8('L'), quint8('M'), quint8('O'), quint8(12)}) {
        SCOPED_TRACE(int(state));
        TTaskInfo &item = Item(state, 1000, 50, 100);
        EXPECT_EQ(TransferCellText(item, tcStartTime, now), QString());
        EXPECT_EQ(TransferCellText(item, tcTimeElapsed, now), QString()) << "not the hours since 1899";
    }
}

TEST_F(TransferTextsTest, TheRetryColumnCountsRetriesNotAttempts)
{
    const struct
    {
        // The stored number counts attempts, the first one included, so the column shows one less:
        // 4 gives 3. For 0 it stays at 0 and doesn't turn negative.
        int Retry;
        const char *Shown;
    } cases[] = {{0, "0"}, {1, "0"}, {2, "1"}, {4, "3"}};
    for (const auto &c : cases) {
        TTaskInfo &item = Item('Q', 1000, 0);
        item.SetRetry(c.Retry);
        EXPECT_EQ(TransferCellText(item, tcRetry, 0), Q(c.Shown)) << c.Retry << " attempts";
    }
}

// A later attempt that moves bytes again shows its number; "Error" stays for the wait before it.
TEST_F(TransferTextsTest, TheStatusOfARetry)
{
    const struct
    {
        // In state 'M' the speed decides: 0 means waiting and shows "Error", anything above means
        // bytes are moving. The attempt number is shown as stored, so 2 reads "Attempt 2" here but
        // "1" in the retry column.
        quint32 Speed;
        int Retry;
        const char *Shown;
    } cases[] = {{0, 2, "Error"}, {2915041, 2, "Attempt 2"}, {100, 5, "Attempt 5"}};
    for (const auto &c : cases) {
        TTaskInfo &item = Item('M', 104857600, 95944704, c.Speed);
        item.SetRetry(c.Retry);
        EXPECT_EQ(TransferCellText(item, tcStatus, 0), Q(c.Shown)) << c.Speed << " Bps, attempt " << c.Retry;
    }
}

TEST_F(TransferTextsTest, OtherCellsAndTheQueue)
{
    TTaskInfo &item = Item('K', 2048, 0, 1536);
    item.LocalFile = Q("/home/u/Down/a b.txt");
    item.Hostname = Q("ftp.example.org");
    item.RemoteURL = Q("/pub/a b.txt");
    item.SetRetry(3);
    // The list is in column order, because the loop uses the position as the column index; moving
    // a column means moving its text here too.
    const QStringList expected = {Q("a b.txt"), Q("ftp.example.org"), Q("/pub/a b.txt"), Q("/home/u/Down/a b.txt"),
                                  Q("0.00 %"), Q("0 / 2,048 Bytes"), Q("1.5 KBps"), Q("2"), Q("Pending")};
    for (int column = 0; column < expected.size(); ++column)
        EXPECT_EQ(TransferCellText(item, column, 0), expected[column]) << column;
    // The column count is one past the last valid index and must give an empty text.
    EXPECT_EQ(TransferCellText(item, TransferColumnCount, 0), QString());

    item.TaskType = ttPut;
    EXPECT_EQ(QueueCellText(item, qcTaskType), Q("Upload"));
    item.TaskType = ttGet;
    const QStringList queue = {Q("a b.txt"), Q("Download"), Q("ftp.example.org"), Q("/pub/a b.txt"),
                               Q("/home/u/Down/a b.txt")};
    for (int column = 0; column < queue.size(); ++column)
        EXPECT_EQ(QueueCellText(item, column), queue[column]) << column;
    // Headers and column constants are kept apart, so a column added to one without the other
    // shows up here.
    EXPECT_EQ(TransferColumnHeaders().size(), TransferColumnCount);
    EXPECT_EQ(QueueColumnHeaders().size(), QueueColumnCount);
}

TEST_F(TransferTextsTest, DatesForTheTaskPlanner)
{
    EXPECT_EQ(ovDateTimeToStr(0), Q("Never"));
    // Anything below 1 has no day part and counts as no date: 0.99 would be just a time of day,
    // 23:45:36.
    EXPECT_EQ(ovDateTimeToStr(0.99), Q("Never"));
    const TDateTime value = EncodeDate(2026, 3, 4) + EncodeTime(7, 8, 9, 0);
    // The date follows the current locale, so the expected text is built the same way. The time
    // has a fixed form, with the hour not padded: 7:08:09.
    const QString date = QLocale().toString(QDate(2026, 3, 4), QLocale::ShortFormat);
    EXPECT_EQ(ovDateTimeToStr(value), date + Q(" at 7:08:09"));
}

} // namespace
