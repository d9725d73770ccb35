#pragma once
// What the Preferences dialog shows and stores: the values of its controls by control name, read
// from the program settings (and, when the Task Planner page is shown, from the Task Planner
// settings file), and written back to them on OK. The dialog only moves these values into its
// widgets and out again; every rule about them lives here.
//
// A value is what the control holds: a bool for a check box, an int for a spin edit and for the
// selected item of a list (-1 for none), a QString for an edit, a QStringList for a list box.
// The check list of the web optimisation has two values: "ckbOptimization" (every item) and
// "ckbOptimization.Checked" (the checked ones).
//
// Filling never rewrites a stored value: spin ranges widen to hold what is stored, and on OK a
// control still holding the value it was filled with leaves its setting alone. Only the copies
// that always follow (threads, retries, the wait on errors) and the Quick View folder are
// written in any case.
#include "engine/globals/ovQuickViewFolder.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <vector>

/// The range and step of a spin edit.
struct TSpinRange
{
    int Min = 0;
    int Max = 0;
    int Step = 1;

    bool operator==(const TSpinRange &) const = default;
};

/// The limits the two port-range spin edits put on each other: the maximum stays above the
/// minimum. A stored pair that breaks that rule is held as it is instead of being clamped.
struct TPortRangeLimits
{
    int MinMaximum; // the highest value the minimum may take
    int MaxMinimum; // the lowest value the maximum may take
};
TPortRangeLimits PortRangeLimits(int AMinValue, int AMaxValue, const TSpinRange &ARange);

/// The list rule of both extension lists: "." put in front when missing, added when the list does
/// not hold it yet (letters compared without regard to case). False for an empty text or a
/// text already there.
bool AddExtension(QStringList &AList, const QString &AText);

/// The Quick View edit's exit rule: a "/" appended to a text that does not end in one.
QString QuickViewFolderExitRule(const QString &AText);

class TOptionsModel
{
public:
    /// ALanguageCount: the number of items of the language list.
    explicit TOptionsModel(int ALanguageCount);
    /// Only the rows of AControls, for a dialog that shows a few of the settings (the
    /// configuration wizard); the Task Planner rows are never among them.
    TOptionsModel(int ALanguageCount, const QStringList &AControls);

    /// Reads every control's value from the settings. With ATaskPlanner the Task Planner page's
    /// values are read from its settings file too; the settings in memory (the language among
    /// them) stay as they were, so a Cancel changes nothing.
    void Fill(bool ATaskPlanner);
    bool TaskPlannerShown() const { return FTaskPlanner; }

    /// The control names in the order the dialog fills its controls.
    QStringList Names() const;
    QVariant Value(const QString &AName) const;
    void SetValue(const QString &AName, const QVariant &AValue);
    /// A spin edit's range, widened to hold the value it was filled with.
    TSpinRange Range(const QString &AName) const;
    /// A spin edit limited otherwise than in Preferences.
    void SetRange(const QString &AName, const TSpinRange &ARange);
    /// False for a control that its check box or list switches off.
    bool IsEnabled(const QString &AName) const;
    /// Every control IsEnabled may answer false for.
    static const QStringList &DependentControls();

    /// Writes the values back to the settings in memory, and "ActiveLanguage" to the registry at
    /// once. The Task Planner values go back only when that page was filled.
    void WriteBack() const;

private:
    struct TRow
    {
        TRow(QString AName, std::function<QVariant()> ARead, std::function<void(const QVariant &)> AWrite,
             TSpinRange ARange = {}, bool ATaskPlanner = false, bool AAlways = false)
            : Name(std::move(AName)), Read(std::move(ARead)), Write(std::move(AWrite)), Range(ARange),
              TaskPlanner(ATaskPlanner), Always(AAlways)
        {
        }
        QString Name;
        std::function<QVariant()> Read;
        std::function<void(const QVariant &)> Write;
        TSpinRange Range;  // spin edits only
        bool TaskPlanner;
        bool Always;       // written also when unchanged
    };

    static std::vector<TRow> Rows(int ALanguageCount);
    const TRow *Row(const QString &AName) const;

    std::vector<TRow> FRows;
    std::vector<QVariant> FFilled;
    std::vector<QVariant> FValues;
    bool FTaskPlanner = false;
    std::function<void()> FTakeOverTaskPlanner;
};
