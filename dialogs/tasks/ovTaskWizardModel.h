#pragma once
// The Schedule Wizard's rules: what each kind of task asks for, when Next may be pressed, what
// browsing fills in and what Finish writes into the task.
#include "dialogs/tasks/ovTaskAdvanced.h"
#include "dialogs/tasks/ovTaskSchedule.h"

#include <QString>
#include <QStringList>

/// The five type buttons of the first page, in their order.
enum TWizardTaskKind { wkDownloadFile, wkDownloadFolder, wkUploadFile, wkUploadFolder, wkSynchronize };

/// The kind a new task starts with: Download a file, Upload a file or Synchronize.
TWizardTaskKind WizardKindOf(quint8 ADefaultTaskType);
TTaskType TaskTypeOf(TWizardTaskKind AKind);
bool IsDownloadKind(TWizardTaskKind AKind);
/// Download a directory, Upload a folder and Synchronize work on folders.
bool IsFolderKind(TWizardTaskKind AKind);
/// The heading of the objects page.
QString ObjectsHeading(TWizardTaskKind AKind);
/// The two file kinds offer several files at once.
bool MultipleFilesOffered(TWizardTaskKind AKind);
/// The two folder transfers offer a file mask.
bool MaskOffered(TWizardTaskKind AKind);
/// The folder transfers have no advanced settings.
bool AdvancedOffered(TWizardTaskKind AKind);

/// The names of the objects page.
struct TWizardObjects
{
    TWizardTaskKind Kind = wkDownloadFile;
    bool Multiple = false;
    QString LocalName;
    QStringList LocalFiles; // the memo's lines
    QString RemoteName;

    /// Next on the objects page. A name holding ";" is refused: the task file splits local
    /// names there.
    bool Complete() const;
    /// Files chosen by browsing (several only in the multiple mode).
    void ChooseFiles(const QStringList &AFiles);
    /// A folder chosen by browsing.
    void ChooseFolder(const QString &AFolder);
    /// The task's LocalName: the memo's lines joined by ";" in the multiple mode.
    QString TaskLocalName() const;
};

/// The memo's lines as a text list holds them: a final line break ends the last line.
QStringList MemoLines(const QString &AText);

/// Everything Finish writes into the task.
struct TWizardValues
{
    TWizardObjects Objects;
    QString Profile;
    QString ServerID;
    QString FileMask;
    TTaskSchedule Schedule;
    TTaskAdvanced Advanced;

    void StoreInto(TOrvoFTPTask &ATask) const;
};
