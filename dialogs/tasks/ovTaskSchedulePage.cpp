/*
 * Builds the schedule page and converts between its controls and a TTaskSchedule. Load fills the
 * controls, then keeps both the given schedule and what the controls read back directly
 * afterwards. Values reads them again and returns the loaded value for each field whose reading
 * has not changed, so rounding or clamping by a control does not alter a task the user left alone.
 * The schedule list decides which group box is visible, and chkRepeatTask decides whether the
 * repeat controls are enabled.
 */
#include "dialogs/tasks/ovTaskSchedulePage.h"

#include "dialogs/common/ovNamedControl.h"
#include "dialogs/common/ovSectionTyping.h"
#include "engine/globals/ovServices.h"
#include "engine/tasks/ovTaskTexts.h"
#include "engine/translations/ovBuiltInTranslations.h"
#include "engine/ui/ovFormLangBinding.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

namespace {

constexpr TTranslationRow kTaskSchedulePageRows[] = {
    {"TaskSchedulePage.lblScheduleTask.Caption", "Schedule task:"},
    {"TaskSchedulePage.lblRunTime.Caption", "Start at:"},
    {"TaskSchedulePage.lblRunDate.Caption", "Start on:"},
    {"TaskSchedulePage.chkDeleteCompleted.Caption", "Delete task after completion"},
    {"TaskSchedulePage.lblDailyEvery.Caption", "Every"},
    {"TaskSchedulePage.lblDays.Caption", "day(s)"},
    {"TaskSchedulePage.lblWeeklyEvery.Caption", "Every:"},
    {"TaskSchedulePage.lblWeeks.Caption", "week(s) on:"},
    {"TaskSchedulePage.lblMonthlyEvery.Caption", "Every"},
    {"TaskSchedulePage.lblDayOfMonth.Caption", "day of the month:"},
    {"TaskSchedulePage.chkRepeatTask.Caption", "Repeat the task"},
    {"TaskSchedulePage.lblRepeatEvery.Caption", "Every:"},
    {"TaskSchedulePage.lblUntil.Caption", "Until:"},
    {"TaskSchedulePage.chkMon.Caption", "Mon"},
    {"TaskSchedulePage.chkTue.Caption", "Tue"},
    {"TaskSchedulePage.chkWed.Caption", "Wed"},
    {"TaskSchedulePage.chkThu.Caption", "Thu"},
    {"TaskSchedulePage.chkFri.Caption", "Fri"},
    {"TaskSchedulePage.chkSat.Caption", "Sat"},
    {"TaskSchedulePage.chkSun.Caption", "Sun"},
    {"TaskSchedulePage.chkJan.Caption", "Jan"},
    {"TaskSchedulePage.chkFeb.Caption", "Feb"},
    {"TaskSchedulePage.chkMar.Caption", "Mar"},
    {"TaskSchedulePage.chkApr.Caption", "Apr"},
    {"TaskSchedulePage.chkMay.Caption", "May"},
    {"TaskSchedulePage.chkJun.Caption", "Jun"},
    {"TaskSchedulePage.chkJul.Caption", "Jul"},
    {"TaskSchedulePage.chkAug.Caption", "Aug"},
    {"TaskSchedulePage.chkSep.Caption", "Sep"},
    {"TaskSchedulePage.chkOct.Caption", "Oct"},
    {"TaskSchedulePage.chkNov.Caption", "Nov"},
    {"TaskSchedulePage.chkDec.Caption", "Dec"},
    {"TaskSchedulePage.IDS_Minutes", "Minutes"},
    {"TaskSchedulePage.IDS_Hours", "Hours"},
};
const TTranslationRowsRegistrar kTaskSchedulePageRegistrar{kTaskSchedulePageRows};

// The position in each array is the bit number in the mask: chkMon is bit 0 of DaysOfTheWeek,
// chkJan bit 0 of Months.
const char *const kWeekDays[] = {"chkMon", "chkTue", "chkWed", "chkThu", "chkFri", "chkSat", "chkSun"};
const char *const kMonths[] = {"chkJan", "chkFeb", "chkMar", "chkApr", "chkMay", "chkJun",
                               "chkJul", "chkAug", "chkSep", "chkOct", "chkNov", "chkDec"};

QSpinBox *scheduleSpin(QWidget *AParent, const char *AName, int AMin, int AMax, int AValue)
{
    auto *edit = NamedControl<QSpinBox>(AParent, AName);
    // The range comes first, because setValue clamps to the range in force and a spin box starts
    // with 0 to 99.
    edit->setRange(AMin, AMax);
    edit->setValue(AValue);
    return edit;
}

QDateTimeEdit *picker(QWidget *AParent, const char *AName, const QString &AFormat)
{
    auto *edit = NamedControl<QDateTimeEdit>(AParent, AName);
    // The format only selects the sections shown; the editor still holds a full date and time. The
    // two pickers of the first run rely on this.
    edit->setDisplayFormat(AFormat);
    SelectSectionOnClick(edit);
    return edit;
}

QGroupBox *group(QWidget *AParent, const char *AName, int ATag)
{
    auto *box = NamedControl<QGroupBox>(AParent, AName);
    // The tag is the schedule index the group belongs to; showGroups reads it back from this
    // property.
    box->setProperty("Tag", ATag);
    return box;
}

// The base range, widened to hold AValue.
void setWidened(QSpinBox *AEdit, int AMin, int AMax, qint64 AValue)
{
    // The parameter is 64 bits wide because the repeat interval is unsigned 32-bit and may exceed
    // an int; here it is cut to what a spin box can hold.
    const qint64 value = std::clamp<qint64>(AValue, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    // A stored 400 days with the base 1 to 365 gives the range 1 to 400, and a stored 0 gives 0 to
    // 365. The range is worked out from the base on every call, so an earlier widening does not
    // linger.
    AEdit->setRange(static_cast<int>(std::min<qint64>(AMin, value)), static_cast<int>(std::max<qint64>(AMax, value)));
    AEdit->setValue(static_cast<int>(value));
}

template <size_t N>
quint32 bitsOf(const std::array<QCheckBox *, N> &ABoxes)
{
    // Monday and Wednesday ticked give 1 | 4 = 5.
    quint32 bits = 0;
    for (size_t tag = 0; tag < N; ++tag) {
        if (ABoxes[tag]->isChecked())
            bits |= 1u << tag;
    }
    return bits;
}

template <size_t N>
void checkBits(const std::array<QCheckBox *, N> &ABoxes, quint32 ABits)
{
    // Bits from N upwards have no box and are not shown. They survive only through the loaded
    // value that Values returns when no box of the set was changed.
    for (size_t tag = 0; tag < N; ++tag)
        ABoxes[tag]->setChecked((ABits >> tag) & 1);
}

} // namespace

TTaskSchedulePage::TTaskSchedulePage(QWidget *AParent)
    : QWidget(AParent)
{
    setObjectName(QStringLiteral("TaskSchedulePage"));
    cbScheduleTask = NamedControl<QComboBox>(this, "cbScheduleTask");
    // The item's index is used as the schedule value and compared with the group tags, so the
    // order of these texts must match stOnce, stDaily, stWeekly and stMonthly.
    for (int id = strsOnce; id <= strsMonthly; ++id)
        cbScheduleTask->addItem(TaskText(static_cast<TTaskStatusText>(id)));
    dtRunTime = picker(this, "dtRunTime", QStringLiteral("H:mm:ss"));
    auto *top = new QHBoxLayout;
    top->addWidget(PlainLabel(this, QStringLiteral("lblScheduleTask")));
    top->addWidget(cbScheduleTask, 1);
    top->addSpacing(12);
    top->addWidget(PlainLabel(this, QStringLiteral("lblRunTime")));
    top->addWidget(dtRunTime);

    grOnce = group(this, "grOnce", stOnce);
    dtRunDate = picker(grOnce, "dtRunDate", QLocale().dateFormat(QLocale::LongFormat));
    chkDeleteCompleted = NamedControl<QCheckBox>(grOnce, "chkDeleteCompleted");
    auto *once = new QGridLayout(grOnce);
    once->addWidget(PlainLabel(grOnce, QStringLiteral("lblRunDate")), 0, 0);
    once->addWidget(dtRunDate, 0, 1);
    once->addWidget(chkDeleteCompleted, 1, 0, 1, 2);
    once->setColumnStretch(1, 1);

    grDaily = group(this, "grDaily", stDaily);
    seDaily = scheduleSpin(grDaily, "seDaily", 1, 365, 1);
    auto *daily = new QHBoxLayout(grDaily);
    daily->addWidget(PlainLabel(grDaily, QStringLiteral("lblDailyEvery")));
    daily->addWidget(seDaily);
    daily->addWidget(PlainLabel(grDaily, QStringLiteral("lblDays")));
    daily->addStretch(1);

    grWeekly = group(this, "grWeekly", stWeekly);
    seWeekly = scheduleSpin(grWeekly, "seWeekly", 1, 365, 1);
    auto *weekly = new QGridLayout(grWeekly);
    weekly->addWidget(PlainLabel(grWeekly, QStringLiteral("lblWeeklyEvery")), 0, 0);
    weekly->addWidget(seWeekly, 0, 1);
    weekly->addWidget(PlainLabel(grWeekly, QStringLiteral("lblWeeks")), 0, 2, 1, 2);
    for (int tag = 0; tag < 7; ++tag) {
        WeekDays[tag] = NamedControl<QCheckBox>(grWeekly, kWeekDays[tag]);
        // Four boxes to a row below the heading: chkFri, tag 4, lands in row 2, column 0.
        weekly->addWidget(WeekDays[tag], 1 + tag / 4, tag % 4);
    }

    grMonthly = group(this, "grMonthly", stMonthly);
    seDayOfMonth = scheduleSpin(grMonthly, "seDayOfMonth", 1, 31, 1);
    auto *monthly = new QGridLayout(grMonthly);
    monthly->addWidget(PlainLabel(grMonthly, QStringLiteral("lblMonthlyEvery")), 0, 0);
    monthly->addWidget(seDayOfMonth, 0, 1);
    monthly->addWidget(PlainLabel(grMonthly, QStringLiteral("lblDayOfMonth")), 0, 2, 1, 3);
    for (int tag = 0; tag < 12; ++tag) {
        MonthBoxes[tag] = NamedControl<QCheckBox>(grMonthly, kMonths[tag]);
        // Six months to a row: chkJul, tag 6, starts row 2.
        monthly->addWidget(MonthBoxes[tag], 1 + tag / 6, tag % 6);
    }

    // The tag -1 keeps this group visible for every schedule.
    grpRepeat = group(this, "grpRepeat", -1);
    chkRepeatTask = NamedControl<QCheckBox>(grpRepeat, "chkRepeatTask");
    seRepeatInterval = scheduleSpin(grpRepeat, "seRepeatInterval", 1, 540, 10);
    cbTimeUnits = NamedControl<QComboBox>(grpRepeat, "cbTimeUnits");
    // Minutes must stay index 0 and hours index 1, as Load and read use these numbers.
    cbTimeUnits->addItem(MainText(QStringLiteral("TaskSchedulePage.IDS_Minutes"), QStringLiteral("Minutes")));
    cbTimeUnits->addItem(MainText(QStringLiteral("TaskSchedulePage.IDS_Hours"), QStringLiteral("Hours")));
    dtRepeatUntil = picker(grpRepeat, "dtRepeatUntil", QStringLiteral("H:mm"));
    auto *repeat = new QHBoxLayout(grpRepeat);
    repeat->addWidget(chkRepeatTask);
    repeat->addSpacing(8);
    repeat->addWidget(PlainLabel(grpRepeat, QStringLiteral("lblRepeatEvery")));
    repeat->addWidget(seRepeatInterval);
    repeat->addWidget(cbTimeUnits);
    repeat->addSpacing(8);
    repeat->addWidget(PlainLabel(grpRepeat, QStringLiteral("lblUntil")));
    repeat->addWidget(dtRepeatUntil);
    repeat->addStretch(1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(top);
    for (QGroupBox *box : {grOnce, grDaily, grWeekly, grMonthly})
        layout->addWidget(box);
    layout->addWidget(grpRepeat);
    layout->addStretch(1);

    FLang = std::make_unique<TFormLangBinding>(this);

    connect(cbScheduleTask, &QComboBox::currentIndexChanged, this, [this] { showGroups(); });
    connect(chkRepeatTask, &QCheckBox::toggled, this, [this] { enableRepeat(); });
    // The two pickers of the first run follow each other.
    connect(dtRunDate, &QDateTimeEdit::dateChanged, this, [this](QDate ADate) { dtRunTime->setDate(ADate); });
    // Each picker passes on only the part it displays, date one way and time the other, so the
    // updates do not go round in a circle.
    connect(dtRunTime, &QDateTimeEdit::timeChanged, this, [this](QTime ATime) { dtRunDate->setTime(ATime); });

    // Comes last, when all controls and connections exist. It also gives FLoaded and FShown a
    // valid pair, so Values works before a caller loads anything.
    Load(TTaskSchedule());
}

TTaskSchedulePage::~TTaskSchedulePage() = default;

void TTaskSchedulePage::Load(const TTaskSchedule &ASchedule)
{
    // An index outside the list selects nothing. A loaded 7 is then shown as -1, and Values still
    // returns 7 unless the user picks an entry.
    cbScheduleTask->setCurrentIndex(ASchedule.Schedule >= 0 && ASchedule.Schedule < cbScheduleTask->count()
                                        ? ASchedule.Schedule
                                        : -1);
    const QDateTime runTime = DateTimeToQDateTime(ASchedule.RunTime);
    dtRunTime->setDateTime(runTime);
    dtRunDate->setDateTime(runTime);
    chkDeleteCompleted->setChecked(ASchedule.DeleteCompleted);
    setWidened(seDaily, 1, 365, ASchedule.DaysInterval);
    setWidened(seWeekly, 1, 365, ASchedule.WeeksInterval);
    setWidened(seDayOfMonth, 1, 31, ASchedule.EveryDayOfMonth);
    checkBits(WeekDays, ASchedule.DaysOfTheWeek);
    checkBits(MonthBoxes, ASchedule.Months);
    chkRepeatTask->setChecked(ASchedule.RepeatTask);
    // An interval of 120 appears as 2 with the unit hours, one of 90 as 90 with the unit minutes.
    const TRepeatInterval interval = TRepeatInterval::FromMinutes(ASchedule.MinutesInterval);
    setWidened(seRepeatInterval, 1, 540, interval.Value);
    cbTimeUnits->setCurrentIndex(interval.Hours ? 1 : 0);
    dtRepeatUntil->setTime(DateTimeToQDateTime(ASchedule.RepeatUntil).time());
    FLoaded = ASchedule;
    // Must follow the last control set above: FShown records how the controls render the loaded
    // values, and a control filled later would look like an edit by the user.
    FShown = read();
    // Called directly because the controls signal only changes; loading the same schedule index or
    // repeat tick again would emit nothing.
    showGroups();
    enableRepeat();
}

TTaskSchedule TTaskSchedulePage::read() const
{
    TTaskSchedule values;
    values.Schedule = cbScheduleTask->currentIndex();
    // dtRunTime is enough for both parts, since the dateChanged handler copies the date of
    // dtRunDate into it.
    values.RunTime = QDateTimeToDateTime(dtRunTime->dateTime());
    values.DeleteCompleted = chkDeleteCompleted->isChecked();
    values.DaysInterval = seDaily->value();
    values.WeeksInterval = seWeekly->value();
    values.EveryDayOfMonth = seDayOfMonth->value();
    values.DaysOfTheWeek = bitsOf(WeekDays);
    values.Months = bitsOf(MonthBoxes);
    values.RepeatTask = chkRepeatTask->isChecked();
    // Raising the value to at least 0 keeps the unsigned cast from turning a negative number into
    // a huge one. 2 with the unit hours becomes 120.
    values.MinutesInterval = TRepeatInterval{static_cast<quint32>(std::max(0, seRepeatInterval->value())),
                                             cbTimeUnits->currentIndex() == 1}
                                 .Minutes();
    // 30 December 1899 is day zero of TDateTime, so only the fraction of the day remains: 18:00
    // gives 0.75.
    values.RepeatUntil = TimeOf(QDateTimeToDateTime(QDateTime(QDate(1899, 12, 30), dtRepeatUntil->time())));
    return values;
}

TTaskSchedule TTaskSchedulePage::Values() const
{
    // Also right for repeated calls, since neither FLoaded nor FShown is changed here.
    return KeptUnlessChanged(FLoaded, FShown, read());
}

void TTaskSchedulePage::showGroups()
{
    // Without a selection the index is -1, which matches no schedule's group, so only grpRepeat
    // remains visible.
    const int schedule = cbScheduleTask->currentIndex();
    for (QGroupBox *box : {grOnce, grDaily, grWeekly, grMonthly, grpRepeat})
        box->setVisible(ScheduleGroupVisible(box->property("Tag").toInt(), schedule));
}

void TTaskSchedulePage::enableRepeat()
{
    for (QWidget *control : grpRepeat->findChildren<QWidget *>()) {
        // The check box itself is left out; once disabled, it could not be ticked again to bring
        // the others back.
        if (control != chkRepeatTask)
            control->setEnabled(chkRepeatTask->isChecked());
    }
}
