// The schedule page shared by the task dialogs: the repeat interval in minutes or hours, the
// group box of each schedule, the linked pickers, and stored values kept when left alone.
#include "dialogs/tasks/ovTaskSchedulePage.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSpinBox>
#include <gtest/gtest.h>

// The page shows hours only when the stored minutes are a non-zero multiple of 60. So 120 becomes
// 2 hours, while 90 and 545 stay in minutes, and 0 stays in minutes although it divides evenly.
// Whichever unit is shown, Values() must give back the stored minutes: 540 hours come back as
// 32400.
TEST(TaskSchedule, RepeatIntervalInMinutesOrHours)
{
    const struct
    {
        quint32 Minutes;
        int Value;
        bool Hours;
    } rows[] = {{10, 10, false}, {59, 59, false}, {60, 1, true}, {90, 90, false}, {120, 2, true},
                {0, 0, false},   {545, 545, false}, {600, 10, true}, {540 * 60, 540, true}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.Minutes);
        TTaskSchedulePage page(nullptr);
        TTaskSchedule schedule;
        schedule.MinutesInterval = row.Minutes;
        page.Load(schedule);
        EXPECT_EQ(page.seRepeatInterval->value(), row.Value);
        EXPECT_EQ(page.cbTimeUnits->currentIndex(), row.Hours ? 1 : 0);
        EXPECT_EQ(page.Values().MinutesInterval, row.Minutes);
    }
}

TEST(TaskSchedule, ChangedIntervalIsStoredInMinutes)
{
    TTaskSchedulePage page(nullptr);
    page.Load(TTaskSchedule());
    page.seRepeatInterval->setValue(2);
    // Switching the unit does not convert the number. The 2 stays in the box and is read as hours,
    // 2 * 60 = 120 minutes, and switching back makes it 2 minutes again.
    page.cbTimeUnits->setCurrentIndex(1);
    EXPECT_EQ(page.Values().MinutesInterval, 120u);
    page.cbTimeUnits->setCurrentIndex(0);
    EXPECT_EQ(page.Values().MinutesInterval, 2u);
}

// A control nobody touched must not write its own rounded or limited value over the stored one.
// Only the field whose control changes takes the new value.
TEST(TaskSchedule, StoredValuesOutsideTheRangesSurviveUntilChanged)
{
    TTaskSchedule stored;
    stored.Schedule = stDaily;
    stored.DaysInterval = 400;
    stored.WeeksInterval = 0;
    stored.EveryDayOfMonth = 40;
    stored.MinutesInterval = 0;
    stored.DaysOfTheWeek = 0x80; // a bit no box stands for
    // The fraction is 2:57:46.67 of a day, finer than the whole seconds the time field shows.
    // Reading the time back from the picker would lose the rest, which the exact comparisons below
    // would catch.
    stored.RunTime = 46000.123456789;
    stored.RepeatUntil = 46000.5;
    TTaskSchedulePage page(nullptr);
    page.Load(stored);
    EXPECT_EQ(page.seDaily->value(), 400);
    EXPECT_EQ(page.Values(), stored);
    page.seDaily->setValue(3);
    EXPECT_EQ(page.Values().DaysInterval, 3);
    // Two controls have changed by now, and the start time must still be the stored number to its
    // last digit.
    page.seRepeatInterval->setValue(5);
    EXPECT_EQ(page.Values().MinutesInterval, 5u);
    EXPECT_EQ(page.Values().RunTime, stored.RunTime);
}

TEST(TaskSchedule, GroupBoxOfTheScheduleAndRepeatAlways)
{
    for (int schedule = stOnce; schedule <= stMonthly; ++schedule) {
        SCOPED_TRACE(schedule);
        TTaskSchedulePage page(nullptr);
        TTaskSchedule values;
        values.Schedule = schedule;
        page.Load(values);
        // The boxes stand in the order of the schedule constants, because the index of a box is
        // compared with the schedule itself.
        const QGroupBox *const boxes[] = {page.grOnce, page.grDaily, page.grWeekly, page.grMonthly};
        for (int tag = 0; tag < 4; ++tag)
            EXPECT_EQ(boxes[tag]->isHidden(), tag != schedule);
        EXPECT_FALSE(page.grpRepeat->isHidden());
    }
    // No Load here: choosing another entry in the combo box must switch the group boxes by itself.
    TTaskSchedulePage page(nullptr);
    page.cbScheduleTask->setCurrentIndex(stMonthly);
    EXPECT_FALSE(page.grMonthly->isHidden());
    EXPECT_TRUE(page.grOnce->isHidden());
}

TEST(TaskSchedule, WeekdayAndMonthBitsByTag)
{
    // Bit n belongs to the box with index n. 0b1000101 has bits 0, 2 and 6, so boxes 0, 2 and 6
    // are checked. Checking box 1 adds bit 1 and gives 0b1000111, and clearing month box 0 leaves
    // 0b100000000010.
    TTaskSchedulePage page(nullptr);
    TTaskSchedule values;
    values.DaysOfTheWeek = 0b1000101; // Mon, Wed, Sun
    values.Months = 0b100000000011;   // Jan, Feb, Dec
    page.Load(values);
    EXPECT_TRUE(page.WeekDays[0]->isChecked());
    EXPECT_FALSE(page.WeekDays[1]->isChecked());
    EXPECT_TRUE(page.WeekDays[6]->isChecked());
    EXPECT_TRUE(page.MonthBoxes[11]->isChecked());
    page.WeekDays[1]->setChecked(true);
    page.MonthBoxes[0]->setChecked(false);
    EXPECT_EQ(page.Values().DaysOfTheWeek, 0b1000111u);
    EXPECT_EQ(page.Values().Months, 0b100000000010u);
    // The form's defaults: Monday and every month.
    TTaskSchedulePage fresh(nullptr);
    EXPECT_EQ(fresh.Values().DaysOfTheWeek, 1u);
    EXPECT_EQ(fresh.Values().Months, 0xFFFu);
}

TEST(TaskSchedule, PickersOfTheFirstRunFollowEachOther)
{
    TTaskSchedulePage page(nullptr);
    TTaskSchedule values;
    values.RunTime = QDateTimeToDateTime(QDateTime(QDate(2026, 5, 4), QTime(8, 30)));
    page.Load(values);
    // Both pickers hold a full date and time, though the user sets the date in one and the time in
    // the other. Each change must reach the other picker, or the stored start would mix a new date
    // with an old time.
    page.dtRunDate->setDate(QDate(2026, 6, 1));
    EXPECT_EQ(page.dtRunTime->date(), QDate(2026, 6, 1));
    page.dtRunTime->setTime(QTime(21, 15, 5));
    EXPECT_EQ(page.dtRunDate->time(), QTime(21, 15, 5));
    EXPECT_EQ(page.Values().RunTime, QDateTimeToDateTime(QDateTime(QDate(2026, 6, 1), QTime(21, 15, 5))));
}

// A click into a time field and digits typed, as a person sets a time: the digits replace the
// part clicked, wherever in it the click put the caret.
TEST(TaskSchedule, TypedDigitsSetTheTimeFields)
{
    // Finds the first x whose caret position is the wanted one and clicks there, at half the
    // height of the text. A null point means not found yet. A hit at x = 0 still ends the search,
    // because its y is not zero.
    const auto click = [](QLineEdit *AText, int APosition) {
        QPoint at;
        for (int x = 0; x < AText->width() && at.isNull(); ++x) {
            if (AText->cursorPositionAt(QPoint(x, AText->height() / 2)) == APosition)
                at = QPoint(x, AText->height() / 2);
        }
        // A failed assertion leaves only this lambda, not the test around it.
        ASSERT_FALSE(at.isNull()) << APosition;
        QMouseEvent press(QEvent::MouseButtonPress, at, AText->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(AText, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, AText->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(AText, &release);
    };
    // Sends each character as a press and a release. The characters must be decimal digits, since
    // the key code is Key_0 plus the digit's value.
    const auto type = [](QWidget *AField, const QString &AKeys) {
        for (const QChar character : AKeys) {
            const auto key = Qt::Key(Qt::Key_0 + character.digitValue());
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(character));
            QApplication::sendEvent(AField, &press);
            QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(character));
            QApplication::sendEvent(AField, &release);
        }
        // Return makes the field take what was typed, so that a part left at one digit, such as
        // "7", is settled before the time is read.
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(AField, &enter);
    };
    // The start time shows "8:30:00", the end of the repeat "17:00".
    const struct
    {
        const char *Field;
        int ClickAt; // the caret's position the click leaves
        const char *Digits;
        QTime Expected;
    } cases[] = {
        {"dtRunTime", 0, "14", QTime(14, 30)},        {"dtRunTime", 1, "14", QTime(14, 30)},
        {"dtRunTime", 0, "7", QTime(7, 30)},          {"dtRunTime", 3, "05", QTime(8, 5)},
        {"dtRunTime", 6, "42", QTime(8, 30, 42)},     {"dtRepeatUntil", 1, "21", QTime(21, 0)},
        {"dtRepeatUntil", 4, "45", QTime(17, 45)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.Field) + " at " + std::to_string(c.ClickAt) + " " + c.Digits);
        TTaskSchedulePage page(nullptr);
        TTaskSchedule values;
        values.RunTime = QDateTimeToDateTime(QDateTime(QDate(2026, 5, 4), QTime(8, 30)));
        values.RepeatTask = true;
        // 30 December 1899 is day zero of this number format, so 17:00 is the bare fraction 17/24,
        // with no date in it.
        values.RepeatUntil = TimeOf(QDateTimeToDateTime(QDateTime(QDate(1899, 12, 30), QTime(17, 0))));
        page.Load(values);
        page.show();
        auto *field = page.findChild<QDateTimeEdit *>(QLatin1String(c.Field));
        ASSERT_NE(field, nullptr);
        // The mouse reason leaves the choice of the part to the click that follows. Focus by Tab
        // would select a part by itself.
        field->setFocus(Qt::MouseFocusReason);
        click(field->findChild<QLineEdit *>(), c.ClickAt);
        type(field, QLatin1String(c.Digits));
        EXPECT_EQ(field->time(), c.Expected) << field->text().toStdString();
        const TTaskSchedule typed = page.Values();
        if (field == page.dtRunTime) {
            // Typing a time must keep the date of the first run and carry the new time into the
            // date picker as well.
            EXPECT_EQ(typed.RunTime, QDateTimeToDateTime(QDateTime(QDate(2026, 5, 4), c.Expected)));
            EXPECT_EQ(page.dtRunDate->time(), c.Expected);
        } else {
            EXPECT_EQ(typed.RepeatUntil, TimeOf(QDateTimeToDateTime(QDateTime(QDate(1899, 12, 30), c.Expected))));
        }
    }
}

TEST(TaskSchedule, RepeatControlsFollowTheirBox)
{
    // The three repeat controls are enabled by the check box alone, and a default schedule leaves
    // it clear. The box itself must stay enabled, or repeating could not be switched on.
    TTaskSchedulePage page(nullptr);
    page.Load(TTaskSchedule());
    EXPECT_FALSE(page.seRepeatInterval->isEnabled());
    EXPECT_FALSE(page.dtRepeatUntil->isEnabled());
    EXPECT_TRUE(page.chkRepeatTask->isEnabled());
    page.chkRepeatTask->setChecked(true);
    EXPECT_TRUE(page.seRepeatInterval->isEnabled());
    EXPECT_TRUE(page.cbTimeUnits->isEnabled());
    EXPECT_TRUE(page.dtRepeatUntil->isEnabled());
}
