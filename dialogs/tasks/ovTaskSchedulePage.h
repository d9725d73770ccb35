#pragma once
// The schedule page of the task dialogs: the schedule list, the first run, the group box of the
// chosen schedule and the repeat group. Task Properties and the Schedule Wizard both show it.
#include "dialogs/tasks/ovTaskSchedule.h"

#include <QWidget>

#include <array>
#include <memory>

class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QGroupBox;
class QSpinBox;
class TFormLangBinding;

class TTaskSchedulePage : public QWidget
{
public:
    explicit TTaskSchedulePage(QWidget *AParent);
    ~TTaskSchedulePage() override;

    /// Shows ASchedule; spin ranges widen to hold a stored value outside them.
    void Load(const TTaskSchedule &ASchedule);
    /// The values shown; a control left as loaded gives back the loaded value.
    TTaskSchedule Values() const;

    QComboBox *cbScheduleTask;
    QDateTimeEdit *dtRunTime;
    QGroupBox *grOnce;
    QDateTimeEdit *dtRunDate;
    QCheckBox *chkDeleteCompleted;
    QGroupBox *grDaily;
    QSpinBox *seDaily;
    QGroupBox *grWeekly;
    QSpinBox *seWeekly;
    std::array<QCheckBox *, 7> WeekDays;  // by tag, Monday 0
    QGroupBox *grMonthly;
    QSpinBox *seDayOfMonth;
    std::array<QCheckBox *, 12> MonthBoxes; // by tag, January 0
    QGroupBox *grpRepeat;
    QCheckBox *chkRepeatTask;
    QSpinBox *seRepeatInterval;
    QComboBox *cbTimeUnits;
    QDateTimeEdit *dtRepeatUntil;

private:
    TTaskSchedule read() const;
    void showGroups();
    void enableRepeat();

    TTaskSchedule FLoaded;
    TTaskSchedule FShown;
    std::unique_ptr<TFormLangBinding> FLang;
};
