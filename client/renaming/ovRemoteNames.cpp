/*
 * Screens a typed name in two steps. NameAccepted looks at the text alone and tells the user why
 * it refuses; RemoteObjectFound then lists the target folder and looks for an entry of the same
 * name and kind. The refusal messages all end in TellNameRefused. Nothing here renames an object
 * or keeps state between calls, so a caller has to run both steps before it sends a rename.
 */
#include "client/renaming/ovRemoteNames.h"

#include "client/browsing/ovRemoteLookups.h"
#include "client/browsing/ovRemotePaths.h"
#include "dialogs/common/ovDialogs.h"
#include "engine/globals/OrvoGlobalsMessages.h"
#include "engine/globals/OrvoGlobalsNames.h"
#include "engine/globals/ovServices.h"
#include "engine/storage/ovRemoteFileStorageFileList.h"

#include <QApplication>

QString ForbiddenNameCharacters()
{
    return QStringLiteral("/ \\ : ? * \" < > |");
}

bool IsDotName(const QString &AName)
{
    return AName == QLatin1String(".") || AName == QLatin1String("..");
}

// Code 33 is "!", so blanks, tabs and line breaks go from both ends while inner ones stay: " a b"
// followed by a tab gives "a b". The first loop stops at the end of the text, so an empty name or
// one of blanks alone gives an empty string.
QString TrimmedName(const QString &AName)
{
    qsizetype first = 0;
    qsizetype last = AName.size();
    while (first < last && AName.at(first).unicode() < 33)
        ++first;
    while (last > first && AName.at(last - 1).unicode() < 33)
        --last;
    return AName.mid(first, last - first);
}

QString PaddedPrompt(const char *AId, const char *AEnglish)
{
    return MainText(AId, AEnglish) + QString(48, u' ');
}

void TellNameRefused(const QString &ATitle, const QString &AText)
{
    bool unused = false;
    Dialogs().TaskDialog(QApplication::applicationDisplayName(), ATitle, AText, TMsgDlgType::mtWarning, mbOK,
                         QString(), unused);
}

bool NameAccepted(const QString &ANewName, bool AFolder)
{
    const QString title = AFolder ? MainText("IDS_InvalidDirectoryName", "Invalid directory name.")
                                  : MainText("IDS_77A", "Invalid file name.");
    // The trimmed copy serves this test alone; the tests below see the name as typed, outer blanks
    // included.
    if (TrimmedName(ANewName).isEmpty()) {
        TellNameRefused(title, MainText("IDS_NameCannotBeEmpty", "Name cannot be empty."));
        return false;
    }
    if (!(AFolder ? IsValidDirectoryName(ANewName) : IsValidFileName(ANewName))) {
        TellNameRefused(title, MainText("IDS_77B", "A file name cannot contain any of the following characters:")
                                   + ForbiddenNameCharacters());
        return false;
    }
    // "." and ".." would name the folder itself or its parent.
    if (IsDotName(ANewName)) {
        // The title doubles as the text, since neither message above describes a dot name.
        TellNameRefused(title, title);
        return false;
    }
    return true;
}

void TellNameTaken(bool AFolder)
{
    if (AFolder)
        TellNameRefused(
            MainText("IDS_DirectoryWithThisNameAlreadyExists", "A directory with this name already exists."),
            MainText("IDS_YouCannotRenameDirectoryBecauseDirectoryWithThisNameAlreadyExists",
                     "You cannot rename directory because a directory with this name already exists."));
    else
        TellNameRefused(MainText("IDS_FileWithThisNameAlreadyExists", "A file with this name already exists."),
                        MainText("IDS_YouCannotRenameFileBecauseFileWithThisNameAlreadyExists",
                                 "You cannot rename file because a file with this name already exists."));
}

void TellNameNotChecked(const QString &AFolder, const QString &ANewName)
{
    TellNameRefused(MainText("strNameNotChecked", "The name could not be checked."),
                    FormatText(MainText("strNameNotCheckedFolderNotListed",
                                        "The directory %s could not be listed, so an object named %s in it could be "
                                        "replaced. Nothing was renamed."),
                               {AFolder, ANewName}));
}

bool RemoteObjectExists(TfrmFTPTrakonMain &AForm, const QString &AFolder, const QString &AName, bool AIsFolder)
{
    return RemoteObjectFound(AForm, AFolder, AName, AIsFolder).value_or(false);
}

std::optional<bool> RemoteObjectFound(TfrmFTPTrakonMain &AForm, const QString &AFolder, const QString &AName,
                                      bool AIsFolder)
{
    // The listing is freed on return, so only the yes or no leaves this function, not the entry
    // found.
    const std::unique_ptr<TCustomRemoteFileListItem> listing = ListRemoteDirectory(AForm, AFolder);
    if (!listing)
        return std::nullopt;
    // LastPathPart lets a caller pass a path as well as a bare name: "docs/a.txt" is looked up as
    // "a.txt" in AFolder.
    return FindListedEntry(*listing, LastPathPart(AName), AIsFolder) != nullptr;
}
