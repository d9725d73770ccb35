#pragma once
// What a conflict dialog offers and answers, apart from its widgets: the four dialogs (a file or
// a folder met by a transfer or by a move on the server) differ only in these data.
#include "engine/globals/ovUserPrompts.h"
#include "platform/core/DateTime.h"

#include <QList>
#include <QString>

/// The answers of the conflict dialogs; crApplyAll is added when the answer holds for all further
/// conflicts of the operation. Cancel is mrCancel and never carries the flag.
constexpr TModalResult crOverwrite = 33;
constexpr TModalResult crOverwriteNewer = 34;
constexpr TModalResult crOverwriteSize = 35;
constexpr TModalResult crOverwriteSizeDate = 36;
constexpr TModalResult crResume = 37;
constexpr TModalResult crStoreUnique = 38;
constexpr TModalResult crSkip = 39;
constexpr TModalResult crApplyAll = 128;

enum class TConflictKind { OverwriteFile, OverwriteFolder, MoveOverwriteFile, MoveOverwriteFolder };

/// The values a conflict dialog is asked with.
struct TConflictQuestion
{
    QString FileName;   // the conflicting object; only its last path component is shown
    QString PathSource; // the source and target folder as the user reads them
    QString PathDest;
    qint64 SizeSource = 0;
    qint64 SizeDest = 0;
    TDateTime SrcDate = 0;
    TDateTime DestDate = 0;
    bool ManyFiles = false;              // only then can the answer hold for all conflicts
    TModalResult DefAction = mrNone;     // the choice selected at first
};

/// One choice of a dialog: its code, its radio button and its English caption.
struct TConflictChoice
{
    TModalResult Code;
    const char *Name;
    const char *Caption;
};

class TConflictDialogLogic
{
public:
    explicit TConflictDialogLogic(TConflictKind AKind);

    TConflictKind Kind() const { return FKind; }
    /// The file dialogs show sizes and file icons; the folder dialogs a folder picture.
    bool IsFile() const;
    /// The choices offered, top to bottom, in the order the answer tests them.
    QList<TConflictChoice> Choices() const;
    /// The form's object name, its window caption, its title line and its source/target labels.
    QString FormName() const;
    QString Caption() const;
    QString Title() const;
    QString SourceLabel() const;
    QString TargetLabel() const;

    /// The choice selected at first: ADefAction when the dialog offers it, else Overwrite.
    TModalResult DefaultChoice(TModalResult ADefAction) const;
    /// The answer for the checked choice (mrNone when none is: the dialog stays), with the flag
    /// when the box for all conflicts is shown and ticked.
    TModalResult Answer(TModalResult AChecked, bool AApplyAllShown, bool AApplyAllTicked) const;

private:
    TConflictKind FKind;
};

/// "name (folder)" with the last path component of AFileName.
QString ConflictSourceText(const QString &AFileName, const QString &AFolder);
/// "Size: 1,234,567 bytes" with the user's thousands separator.
QString ConflictSizeText(qint64 ASize);
/// "Last modified: " and the date and time in the user's short date and long time.
QString ConflictDateText(TDateTime ADate);
