/*
 * Moves files and folders on the server by renaming them, one listed object at a time, and merges
 * a folder into one of the same name where a plain rename will not do. Two walks share one level
 * object, which holds the normalised paths, the checks for a lost tab or a cancel, and the result.
 * For each object the target is listed afresh, a conflict is put to the user, and then the object
 * is renamed or its content is moved by recursion. After the loop an emptied source folder is
 * removed, changed tree nodes are marked as not loaded, and the storage gets its folder back.
 */
#include "client/moves/ovRemoteMoves.h"

#include "client/browsing/ovRemoteListing.h"
#include "client/browsing/ovRemoteLookups.h"
#include "client/browsing/ovRemoteNodeRefresh.h"
#include "client/browsing/ovRemotePaths.h"
#include "client/folders/ovFolderOperations.h"
#include "client/mainform/ovMainForm.h"
#include "client/panes/ovRemoteDirTree.h"
#include "client/panes/ovRemoteExplorer.h"
#include "client/renaming/ovRemoteRename.h"
#include "client/transfers/ovConflictAnswer.h"
#include "client/transfers/ovTransferBatch.h"
#include "dialogs/common/ovDialogs.h"
#include "dialogs/fileops/ovMoveToFolderRules.h"
#include "engine/globals/OrvoGlobalsMessages.h"
#include "engine/globals/OrvoGlobalsNames.h"
#include "engine/globals/ovServices.h"
#include "engine/queue/ovTaskIDs.h"
#include "engine/storage/ovRemoteFileStorage.h"
#include "engine/storage/ovRemoteFileStorageFileList.h"

namespace {

// A folder as the move's messages show it: without its trailing "/" (the root stays "/").
QString ShownMoveFolder(const QString &AFolder)
{
    return AFolder.size() > 1 ? ExcludeTrailingSlash(AFolder) : AFolder;
}

// Begins with a blank line, so it can be appended directly to a sentence of a message.
QString MoveFromToText(const QString &AFrom, const QString &ATo)
{
    return QStringLiteral("\n\n") + FormatText(MainText("IDS_Move_From", "From: %s"), {AFrom}) + QStringLiteral("\n\n")
           + FormatText(MainText("IDS_Move_To", "To: %s"), {ATo});
}

void ShowMoveError(TfrmFTPTrakonMain &AForm, const QString &ATitle, const QString &AText)
{
    // The form's dialog is shared by its messages, so it is reset first; otherwise buttons or
    // captions of an earlier one, such as those of the move confirmation, could remain.
    TSharedTaskDialog &dialog = AForm.TaskDialog();
    dialog.Reset();
    dialog.Title = ATitle;
    dialog.Text = AText;
    dialog.DlgType = TMsgDlgType::mtError;
    dialog.Buttons = mbOK;
    dialog.Execute();
}

// The move failure message; AFrom and ATo as the caller shows them.
void ShowMoveFailure(TfrmFTPTrakonMain &AForm, const QString &AName, const QString &AFrom, const QString &ATo)
{
    ShowMoveError(AForm,
                  MainText("IDS_Move_UnableToMoveObjectToNewLocationTitle", "Unable to move the object to new location."),
                  FormatText(MainText("IDS_Move_TheObjectCouldNotBeMovedText",
                                      "The object \"%s\" could not be moved to a new location."),
                             {AName})
                      + MoveFromToText(AFrom, ATo));
}

void ShowRemovalFailure(TfrmFTPTrakonMain &AForm, const QString &AFolder)
{
    ShowMoveError(AForm,
                  MainText("IDS_Move_UnableToDeleteMovedDirTitle", "Unable to delete the directory from old location."),
                  FormatText(MainText("IDS_Move_UnableToDeleteMovedDirText",
                                      "The directory \"%s\" could not be deleted from old location."),
                             {ShownMoveFolder(AFolder)}));
}

// Unique names count from the transfer ids, which never repeat within a run.
QString UniqueMoveName(const QString &AName)
{
    // With id 57, docs becomes 57_docs.
    return QString::number(NewTaskID()) + u'_' + AName;
}

QString UniqueMoveNameKeepingExtension(const QString &AName)
{
    // The number goes before the extension, so the file keeps its type: with id 57, report.txt
    // becomes report_57.txt.
    const QString extension = ExtractFileExt(AName);
    return AName.left(AName.size() - extension.size()) + u'_' + QString::number(NewTaskID()) + extension;
}

// Names count with their case: on a server that tells "Foo" from "foo" the other one stays.
bool TakesPartInMove(const QStringList &AJustOnlyObjects, const QString &AName)
{
    // An empty list means the whole content of the folder, not nothing; the recursive calls rely
    // on this.
    return AJustOnlyObjects.isEmpty() || AJustOnlyObjects.contains(AName);
}

// A real folder, not a link to one: only these are merged.
bool IsPlainMoveFolder(const TCustomRemoteFileListItem &AEntry)
{
    return AEntry.IsFolder() && !AEntry.IsLink();
}

void MarkMovedNodeNotLoaded(QTreeWidgetItem *ANode)
{
    // An inactive item counts as not listed, so the old content of the node is no longer taken for
    // current after a move.
    if (TCustomRemoteFileListItem *item = TRemoteDirTree::ItemOf(ANode))
        item->SetActive(false);
}

bool MoveWalkCancelled()
{
    // The cancel flag counts only while a transfer is being prepared; a flag left set outside that
    // time does not stop a walk.
    return PreparingTransfer && GeneratingListCancelled;
}

// The conflict of one object; AAnswer is the stored answer of its kind.
enum class TMoveConflictStep { Overwrite, Unique, Skip, Cancelled };

// Settles one conflict with the stored answer, or with the dialog when that answer still calls for
// a question. The new answer is written back to the caller's variable, which is how a choice for
// all objects reaches later objects and nested folders. AAsked tells the caller whether the user
// was asked just now.
TMoveConflictStep MoveConflictStep(TConflictKind AKind, TConflictQuestion AQuestion, TModalResult &AAnswer,
                                   bool &AAsked)
{
    AAsked = ConflictFileAnswerAsks(AAnswer);
    if (AAsked) {
        // The previous answer becomes the dialog's default, so it has to be copied before the
        // dialog's result replaces it.
        AQuestion.DefAction = AAnswer;
        AAnswer = Dialogs().ConflictDialog(AKind, AQuestion);
    }
    // The apply-to-all flag is removed for the comparison only and stays in the stored answer. An
    // answer not named below skips the object, so an unexpected value never overwrites anything.
    switch (AAnswer & ~crApplyAll) {
    case mrCancel:
        return TMoveConflictStep::Cancelled;
    case crOverwrite:
        return TMoveConflictStep::Overwrite;
    case crStoreUnique:
        return TMoveConflictStep::Unique;
    default:
        return TMoveConflictStep::Skip;
    }
}

TConflictQuestion MoveQuestion(const TCustomRemoteFileListItem &ASource, const TCustomRemoteFileListItem &ATarget,
                               const QString &AFrom, const QString &ATo, bool AManyFiles)
{
    TConflictQuestion question;
    question.FileName = ASource.FileName();
    question.PathSource = AFrom;
    question.PathDest = ATo;
    question.SizeSource = ASource.Size();
    question.SizeDest = ATarget.Size();
    question.SrcDate = ASource.ModifiedDate();
    question.DestDate = ATarget.ModifiedDate();
    question.ManyFiles = AManyFiles;
    return question;
}

// One level of a move: the listing of the source and the state both walks keep.
class TMoveLevel
{
public:
    // Both paths get a trailing slash here, so the walks can append a name directly: /a and /a/
    // both give /a/ and then /a/b.
    TMoveLevel(TfrmFTPTrakonMain &AForm, const QString &ADirFrom, const QString &ADirTo)
        : Form(AForm), Tab(AForm.RemoteExplorer()), From(WithTrailing(ADirFrom, u'/')), To(WithTrailing(ADirTo, u'/'))
    {
    }

    /// False when the walk has to stop before the next object.
    bool GoesOn()
    {
        // Once ended, a level stays ended, even if the cancel flag is cleared later. The walks
        // call this again after each step that waits for the server or the user, because the tab
        // may close meanwhile.
        Ended = Ended || !Tab.Valid() || MoveWalkCancelled();
        return !Ended;
    }

    /// The conflict's answer ends the level: False at the first object when the user cancelled
    /// now, True when an earlier cancel is met again.
    void Cancelled(bool AAsked, bool AFirst)
    {
        // A cancel at a later object leaves the result True, because earlier objects may already
        // have moved and the view then needs its refresh.
        if (AAsked && AFirst)
            Result = false;
        Ended = true;
    }

    /// A folder that would move into itself or below itself is refused before any command.
    bool MovesIntoItself(const QString &AName, const QString &AShownFrom, const QString &AShownTo)
    {
        // From /a/ to /a/b/c/, the object b is refused because the target lies within /a/b. The
        // caller skips only this object and goes on with the others.
        if (!RemotePathWithin(To, From + AName))
            return false;
        ShowMoveFailure(Form, AName, AShownFrom, AShownTo);
        return true;
    }

    /// A source that cannot be listed moves nothing and is never removed: the objects asked for
    /// (none named: the source folder itself, from its parent) are reported as not moved, and the
    /// level answers False.
    void NotListed(const QStringList &AJustOnlyObjects, const QString &AShownFrom, const QString &AShownTo)
    {
        Result = false;
        Ended = true;
        // After a cancel or a lost tab there is no message: the user knows of the first, and the
        // second leaves nothing to report on.
        if (!Tab.Valid() || MoveWalkCancelled())
            return;
        // For the source /a/b/ the message names b and shows the parents of both folders, so it
        // reads like the failed move of one object.
        if (AJustOnlyObjects.isEmpty() && From != QLatin1String("/"))
            ShowMoveFailure(Form, RemoteFolderName(ExcludeTrailingSlash(From)), GetRemoteParentFolder(AShownFrom),
                            GetRemoteParentFolder(AShownTo));
        else
            ShowMoveFailure(Form, AJustOnlyObjects.join(QStringLiteral(", ")), AShownFrom, AShownTo);
    }

    /// The target's listing, looked up before each object; null, after reporting AName as not
    /// moved, when it cannot be had: an object of that name there would be replaced unasked.
    std::unique_ptr<TCustomRemoteFileListItem> TargetListing(const QString &AName, const QString &AShownFrom,
                                                              const QString &AShownTo)
    {
        // Listing anew for each object also shows what earlier objects of the same move have put
        // there. A null result has two meanings, so callers test GoesOn first; if the walk goes
        // on, the failure has already been reported.
        std::unique_ptr<TCustomRemoteFileListItem> listing = ListRemoteDirectory(Form, To);
        if (!listing && GoesOn())
            ShowMoveFailure(Form, AName, AShownFrom, AShownTo);
        return listing;
    }

    /// When the whole content moved and the source is empty now, it is removed (never the root).
    void RemoveEmptiedSource(const QStringList &AJustOnlyObjects)
    {
        // Emptiness is read from the server, not derived from the loop, so an object that was
        // skipped or failed to move keeps its folder. The tab is checked again last, because that
        // look-up takes time and the storage is used right after it.
        if (Ended || !AJustOnlyObjects.isEmpty() || From == QLatin1String("/") || !GoesOn()
            || !IsRemoteFolderEmpty(Form, From) || !Tab.Valid())
            return;
        // The removal takes the path without its trailing slash. A failure is shown but does not
        // change the level's result, since the content has already moved.
        if (!Tab.Storage()->RemoveDirectory(ExcludeTrailingSlash(From)))
            ShowRemovalFailure(Form, From);
    }

    // The walks use these members directly. From and To end with a slash.
    TfrmFTPTrakonMain &Form;
    const TActiveTab Tab;
    const QString From;
    const QString To;
    // What the walk returns. It turns False for an unlisted source or a cancel at the first
    // object; a failed rename is only shown and leaves it True.
    bool Result = true;
    // No further object is moved and the source folder is not removed once this is set.
    bool Ended = false;
};

} // namespace

// True means that the message has been shown and the caller should simply leave.
bool MoveRefusedOnVMS(TfrmFTPTrakonMain &AForm)
{
    if (!AForm.RemoteExplorer().IsVMS())
        return false;
    ShowMoveError(AForm,
                  MainText("IDS_Move_UnableToMoveObjectToNewLocationTitle", "Unable to move the object to new location."),
                  MainText("strMoveNotOnVMS", "Files and directories cannot be moved on a VMS server."));
    return true;
}

bool ConfirmMove(TfrmFTPTrakonMain &AForm, const QString &ADirFrom, const QString &ADirTo, int ACount, bool AIsFolder,
                 const QString &AName)
{
    if (MoveRefusedOnVMS(AForm))
        return false;
    TSharedTaskDialog &dialog = AForm.TaskDialog();
    dialog.Reset();
    // A count above 1 takes precedence over AIsFolder and AName, which describe a single object
    // only.
    if (ACount > 1) {
        dialog.Title = MainText("IDS_Move_ConfirmMoveObjectsTitle", "Move selected objects to a new location.");
        dialog.Text = MainText("IDS_Move_ConfirmMoveObjectsText", "Do you really want to move the selected %d objects?")
                          .replace(QLatin1String("%d"), QString::number(ACount));
    } else if (AIsFolder) {
        dialog.Title = MainText("IDS_Move_ConfirmMoveDirectoryTitle", "Move selected directory to a new location.");
        dialog.Text = FormatText(
            MainText("IDS_Move_ConfirmMoveDirectoryText", "Do you really want to move the directory \"%s\"?"), {AName});
    } else {
        dialog.Title = MainText("IDS_Move_ConfirmMoveFileTitle", "Move selected file to a new location.");
        dialog.Text =
            FormatText(MainText("IDS_Move_ConfirmMoveFileText", "Do you really want to move the file \"%s\"?"), {AName});
    }
    dialog.Text += MoveFromToText(ShownMoveFolder(ADirFrom), ShownMoveFolder(ADirTo));
    dialog.DlgType = TMsgDlgType::mtWarning;
    dialog.Buttons = mbYes | mbCancel;
    // The Yes button carries the caption Move, so mrYes is the one answer that allows the move;
    // closing the dialog in another way counts as a refusal.
    dialog.CustomButtons = {{MainText("IDS_Move", "Move"), mrYes}, {MainText("IDS_RES_65355", "Cancel"), mrCancel}};
    return dialog.Execute() == mrYes;
}

// Moves the content of one folder through the rename functions. It differs from MoveRemoteObjects
// in three ways: the moved entry's kind picks the conflict question, a file made unique keeps its
// extension, and the folder put back at the end is the storage's own, not the one selected in the
// tree.
bool MoveDirectoryContent(TfrmFTPTrakonMain &AForm, const QString &ADirFrom, const QString &ADirTo,
                          const QStringList &AJustOnlyObjects, TModalResult &AOverwriteAnswerFile,
                          TModalResult &AOverwriteAnswerFolder)
{
    TCustomRemoteFileStorage *storage = AForm.RemoteExplorer().FileStorage();
    if (!storage)
        return false;
    TMoveLevel level(AForm, ADirFrom, ADirTo);
    const QString &from = level.From;
    const QString &to = level.To;
    const QString shownFrom = ShownMoveFolder(from);
    const QString shownTo = ShownMoveFolder(to);
    // Read before the first listing, because listings and nested moves work through the same
    // storage and may change its folder.
    const QString remembered = storage->HostDirName();
    const std::unique_ptr<TCustomRemoteFileListItem> listing = ListRemoteDirectory(AForm, from);
    if (!listing)
        level.NotListed(AJustOnlyObjects, shownFrom, shownTo);
    else {
        TCustomRemoteFileList *entries = listing->SubItems();
        // Counts the whole listing, including entries that the names asked for leave out.
        const bool many = entries->Count() > 1;
        int handled = 0;
        for (int i = 0; i < entries->Count() && level.GoesOn(); ++i) {
            const TCustomRemoteFileListItem &entry = *entries->Items(i);
            const QString name = entry.FileName();
            if (!TakesPartInMove(AJustOnlyObjects, name))
                continue;
            // Objects passed over by name do not count, so the first object is the first one that
            // takes part, wherever it stands in the listing. One refused below for moving into
            // itself does count.
            const bool first = handled++ == 0;
            if (level.MovesIntoItself(name, shownFrom, shownTo))
                continue;
            // A link is one object: it meets what is not a folder.
            const bool folder = IsPlainMoveFolder(entry);
            const std::unique_ptr<TCustomRemoteFileListItem> targets = level.TargetListing(name, shownFrom, shownTo);
            // This test has to come before the null test: an ended walk leaves the loop, while a
            // listing that merely failed costs only this object.
            if (!level.GoesOn())
                break;
            if (!targets)
                continue;
            // The look-up passes the kind along with the name, so a folder is compared with a
            // folder and anything else with what is not a folder.
            const TCustomRemoteFileListItem *target = FindListedEntry(*targets, name, folder);
            QString newName = name;
            if (target) {
                bool asked = false;
                const TMoveConflictStep step =
                    folder ? MoveConflictStep(TConflictKind::MoveOverwriteFolder, MoveQuestion(entry, *target, from, to, many),
                                              AOverwriteAnswerFolder, asked)
                           : MoveConflictStep(TConflictKind::MoveOverwriteFile, MoveQuestion(entry, *target, from, to, many),
                                              AOverwriteAnswerFile, asked);
                if (step == TMoveConflictStep::Cancelled) {
                    level.Cancelled(asked, first);
                    break;
                }
                // The question waited: the tab may have gone.
                if (!level.GoesOn())
                    break;
                if (step == TMoveConflictStep::Skip)
                    continue;
                // The new name is not checked against the target listing; the fresh id keeps it
                // apart from other names made in this run.
                if (step == TMoveConflictStep::Unique)
                    newName = folder ? UniqueMoveName(name) : UniqueMoveNameKeepingExtension(name);
                else if (folder && IsPlainMoveFolder(*target)
                         && !(storage->CheckSupportRenameEmptyDirectoryOnMove() && IsRemoteFolderEmpty(AForm, to + name))) {
                    // The empty name list moves everything below the folder, and the nested call
                    // removes the emptied source itself. The answers are passed by reference, so a
                    // choice for all made further down also holds here afterwards. The nested
                    // result is not used; what failed below has been reported there.
                    MoveDirectoryContent(AForm, from + name, to + name, {}, AOverwriteAnswerFile, AOverwriteAnswerFolder);
                    if (level.GoesOn())
                        MarkMovedNodeNotLoaded(FindOrLoadNodeByPath(AForm, to + name));
                    continue;
                }
            }
            // Checking whether the target folder is empty may have taken a trip to the server, so
            // the tab is tested once more before the rename.
            if (!level.GoesOn())
                break;
            // The folder rename is used only where a folder meets an existing entry; a folder
            // without a conflict takes the same call as a file.
            const bool renamed = target && folder ? RenameRemoteFolder(AForm, from + name, to + newName, false)
                                                  : RenameRemoteFile(AForm, from + name, to + newName, false);
            if (!renamed)
                ShowMoveFailure(AForm, name, shownFrom, shownTo);
            else if (target && folder && level.GoesOn())
                MarkMovedNodeNotLoaded(FindOrLoadNodeByPath(AForm, to + newName));
        }
    }
    // Comes before the storage gets its folder back, because the emptiness check and the removal
    // still use that storage.
    level.RemoveEmptiedSource(AJustOnlyObjects);
    // The target's node is marked even if single objects failed, since others may have arrived
    // there. With a False result the tree is left alone.
    if (level.Result && level.Tab.Valid())
        MarkMovedNodeNotLoaded(FindOrLoadNodeByPath(AForm, to));
    // The storage is fetched through the level again, because the pointer taken at the start may
    // no longer be valid after the walk.
    if (TCustomRemoteFileStorage *kept = level.Tab.Storage())
        kept->SetHostDirName(remembered);
    return level.Result;
}

// Moves the named objects, or the whole content when none are named, with renames that give full
// paths. A merge calls it again one level deeper with the same two answers, so a tree is moved
// depth first and each emptied source folder is removed on the way back. The caller has to hold
// the transfer batch.
bool MoveRemoteObjects(TfrmFTPTrakonMain &AForm, const QString &ADirFrom, const QString &ADirTo,
                       const QStringList &AJustOnlyObjects, TModalResult &AOverwriteAnswerFile,
                       TModalResult &AOverwriteAnswerFolder)
{
    TRemoteExplorer &pane = AForm.RemoteExplorer();
    // Fetched once for the whole walk, so it is used inside the loop only after GoesOn has
    // confirmed that the tab is still there.
    TCustomRemoteFileStorage *storage = pane.FileStorage();
    if (!storage)
        return false;
    TMoveLevel level(AForm, ADirFrom, ADirTo);
    const QString &from = level.From;
    const QString &to = level.To;
    // The folder selected in the tree is what the storage returns to, whatever folder it held when
    // the call came.
    const QString remembered = GetRelativeDirectory(pane.Dirs()->currentItem());
    const std::unique_ptr<TCustomRemoteFileListItem> listing = ListRemoteDirectory(AForm, from);
    if (!listing)
        level.NotListed(AJustOnlyObjects, from, to);
    else {
        TCustomRemoteFileList *entries = listing->SubItems();
        const bool many = entries->Count() > 1;
        int handled = 0;
        for (int i = 0; i < entries->Count() && level.GoesOn(); ++i) {
            const TCustomRemoteFileListItem &entry = *entries->Items(i);
            const QString name = entry.FileName();
            if (!TakesPartInMove(AJustOnlyObjects, name))
                continue;
            const bool first = handled++ == 0;
            if (level.MovesIntoItself(name, from, to))
                continue;
            const std::unique_ptr<TCustomRemoteFileListItem> targets = level.TargetListing(name, from, to);
            if (!level.GoesOn())
                break;
            if (!targets)
                continue;
            // The look-up goes by name alone, so a file may meet a folder here and the other way
            // round; the merge test below has to check both kinds.
            const int index = targets->SubItems()->IndexOf(name);
            const TCustomRemoteFileListItem *target = index < 0 ? nullptr : targets->SubItems()->Items(index);
            // The kind of what is in the way picks the question.
            const bool folderConflict = target && target->IsFolder();
            QString newName = name;
            bool merge = false;
            // Without an entry in the way no question is asked, and the object is renamed under
            // its own name.
            if (target) {
                bool asked = false;
                const TMoveConflictStep step =
                    folderConflict
                        ? MoveConflictStep(TConflictKind::MoveOverwriteFolder, MoveQuestion(entry, *target, from, to, many),
                                           AOverwriteAnswerFolder, asked)
                        : MoveConflictStep(TConflictKind::MoveOverwriteFile, MoveQuestion(entry, *target, from, to, many),
                                           AOverwriteAnswerFile, asked);
                if (step == TMoveConflictStep::Cancelled) {
                    level.Cancelled(asked, first);
                    break;
                }
                // The question waited: the tab may have gone.
                if (!level.GoesOn())
                    break;
                if (step == TMoveConflictStep::Skip)
                    continue;
                // Files get the number in front as well here: with id 57, report.txt becomes
                // 57_report.txt.
                if (step == TMoveConflictStep::Unique)
                    newName = UniqueMoveName(name);
                else
                    merge = folderConflict && IsPlainMoveFolder(entry) && IsPlainMoveFolder(*target)
                            && (!storage->CheckSupportRenameEmptyDirectoryOnMove()
                                || !RemoteFolderIsEmpty(AForm, to + name));
            }
            // Both the question and the check for an empty folder can outlast the tab, and the
            // lines below use the storage pointer directly.
            if (!level.GoesOn())
                break;
            if (merge) {
                // Both paths go one level down, for example /a/b/ into /c/b/. The nested call has
                // its own level object, so its end does not set Ended here; a cancelled
                // preparation or a lost tab is noticed by the next GoesOn.
                MoveRemoteObjects(AForm, from + name + u'/', to + name + u'/', {}, AOverwriteAnswerFile,
                                  AOverwriteAnswerFolder);
            } else {
                // The renames name full paths; the server's working folder is the source's.
                storage->SetHostDirName(from);
                // The folder is set again for each object because listings and nested calls leave
                // another one in the storage. The change of directory needs the name, so the name
                // is cleared only after it.
                storage->Cwd();
                storage->SetHostDirName(QString());
                if (!DoRename(AForm, from + name, to + newName, false))
                    ShowMoveFailure(AForm, name, from, to);
            }
            // After a merge newName is still the old name, so this marks the merged folder. With a
            // unique name it marks the new folder, not the one that was in the way.
            if (folderConflict && level.GoesOn())
                MarkMovedNodeNotLoaded(FindTreeNodeByPath(AForm, to + newName));
        }
    }
    // A merge relies on this call at the end of the nested walk to remove the source folder once
    // its content has gone.
    level.RemoveEmptiedSource(AJustOnlyObjects);
    if (level.Result && level.Tab.Valid())
        MarkMovedNodeNotLoaded(FindTreeNodeByPath(AForm, to));
    if (TCustomRemoteFileStorage *kept = level.Tab.Storage()) {
        // The file names are cleared along with the folder change, so later commands do not find
        // names left over from the last object.
        kept->SetHostDirName(remembered);
        kept->SetHostFileName(QString());
        kept->SetLocalFileName(QString());
    }
    return level.Result;
}
