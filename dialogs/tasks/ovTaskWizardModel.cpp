/*
 * Holds the wizard's rules apart from its widgets: which task type and options belong to a kind,
 * when the entered names are sufficient, and how a pick fills them in. The form builds a
 * TWizardObjects from its controls, lets ChooseFiles or ChooseFolder alter it and asks Complete()
 * whether to go on. At the end TWizardValues::StoreInto turns everything into task fields. Several
 * files are stored as one string joined by semicolons, which is why Complete() refuses local names
 * containing one.
 */
#include "dialogs/tasks/ovTaskWizardModel.h"

#include "engine/globals/ovServices.h"
#include "engine/translations/ovBuiltInTranslations.h"

#include <QFileInfo>

#include <algorithm>

namespace {

// ObjectsHeading repeats these keys and texts in its MainText calls, so change both together.
constexpr TTranslationRow kTaskWizardModelRows[] = {
    {"WizardForm.IDS_FileToDownload", "File to download"},
    {"WizardForm.IDS_FolderToDownload", "Folder to download"},
    {"WizardForm.IDS_FileToUpload", "File to upload"},
    {"WizardForm.IDS_FolderToUpload", "Folder to upload"},
    {"WizardForm.IDS_FolderToSynchronize", "Folder to synchronize"},
};
const TTranslationRowsRegistrar kTaskWizardModelRegistrar{kTaskWizardModelRows};

bool existingFolder(QString AName)
{
    // Removes the slash that ChooseFolder appends, on the by-value copy; a lone "/" is kept, as it
    // would become empty.
    if (AName.size() > 1 && AName.endsWith(u'/'))
        AName.chop(1);
    return QFileInfo(AName).isDir();
}

bool holdsSeparator(const QString &AName)
{
    return AName.contains(u';');
}

} // namespace

// Never yields a folder transfer. Values other than ttGet and ttPut, unknown ones included, become
// wkSynchronize.
TWizardTaskKind WizardKindOf(quint8 ADefaultTaskType)
{
    switch (ADefaultTaskType) {
    case ttGet:
        return wkDownloadFile;
    case ttPut:
        return wkUploadFile;
    default:
        return wkSynchronize;
    }
}

// File and folder kinds share a type: both downloads give ttGet and both uploads ttPut. StoreInto
// therefore saves IsFolder separately.
TTaskType TaskTypeOf(TWizardTaskKind AKind)
{
    if (IsDownloadKind(AKind))
        return ttGet;
    return AKind == wkSynchronize ? ttSynchronize : ttPut;
}

bool IsDownloadKind(TWizardTaskKind AKind)
{
    return AKind == wkDownloadFile || AKind == wkDownloadFolder;
}

bool IsFolderKind(TWizardTaskKind AKind)
{
    return AKind == wkDownloadFolder || AKind == wkUploadFolder || AKind == wkSynchronize;
}

QString ObjectsHeading(TWizardTaskKind AKind)
{
    switch (AKind) {
    case wkDownloadFile:
        return MainText(QStringLiteral("WizardForm.IDS_FileToDownload"), QStringLiteral("File to download"));
    case wkDownloadFolder:
        return MainText(QStringLiteral("WizardForm.IDS_FolderToDownload"), QStringLiteral("Folder to download"));
    case wkUploadFile:
        return MainText(QStringLiteral("WizardForm.IDS_FileToUpload"), QStringLiteral("File to upload"));
    case wkUploadFolder:
        return MainText(QStringLiteral("WizardForm.IDS_FolderToUpload"), QStringLiteral("Folder to upload"));
    case wkSynchronize:
        break;
    }
    return MainText(QStringLiteral("WizardForm.IDS_FolderToSynchronize"), QStringLiteral("Folder to synchronize"));
}

bool MultipleFilesOffered(TWizardTaskKind AKind)
{
    return AKind == wkDownloadFile || AKind == wkUploadFile;
}

// Not the same as IsFolderKind: synchronizing works on a folder but offers no mask.
bool MaskOffered(TWizardTaskKind AKind)
{
    return AKind == wkDownloadFolder || AKind == wkUploadFolder;
}

bool AdvancedOffered(TWizardTaskKind AKind)
{
    return AKind == wkDownloadFile || AKind == wkUploadFile || AKind == wkSynchronize;
}

bool TWizardObjects::Complete() const
{
    const QString remote = RemoteName.trimmed();
    if (Multiple) {
        // Joining and trimming makes a list of blank lines count as empty: "" and " " join to a
        // line break and a space, which trim to nothing.
        return !LocalFiles.join(u'\n').trimmed().isEmpty() && !remote.isEmpty()
               && std::none_of(LocalFiles.begin(), LocalFiles.end(), holdsSeparator);
    }
    const QString local = LocalName.trimmed();
    if (local.isEmpty() || remote.isEmpty() || holdsSeparator(local))
        return false;
    // A download target need not exist yet; an upload or synchronize source must be on disk, as a
    // file or folder according to the kind.
    switch (Kind) {
    case wkDownloadFile:
    case wkDownloadFolder:
        return true;
    case wkUploadFile:
        return QFileInfo(local).isFile();
    case wkUploadFolder:
    case wkSynchronize:
        break;
    }
    return existingFolder(local);
}

void TWizardObjects::ChooseFiles(const QStringList &AFiles)
{
    if (AFiles.isEmpty())
        return;
    // Picks add up, and the remote name is rewritten each time. Picking a.txt gives "/a.txt";
    // adding b.txt makes two entries and gives "/". In single mode a remote name already entered
    // is kept.
    if (Multiple) {
        LocalFiles += AFiles;
        LocalName.clear();
        RemoteName = QStringLiteral("/");
        if (LocalFiles.size() == 1)
            RemoteName += QFileInfo(LocalFiles.first()).fileName();
        return;
    }
    LocalName = AFiles.first();
    LocalFiles.clear();
    if (RemoteName.isEmpty())
        RemoteName = u'/' + QFileInfo(LocalName).fileName();
}

void TWizardObjects::ChooseFolder(const QString &AFolder)
{
    if (AFolder.isEmpty())
        return;
    LocalName = AFolder.endsWith(u'/') ? AFolder : AFolder + u'/';
    // fileName() is empty for a path ending in a slash, so the slash is cut first: "/home/site/"
    // gives "/site/".
    if (RemoteName.isEmpty())
        RemoteName = u'/' + QFileInfo(LocalName.chopped(1)).fileName() + u'/';
}

QString TWizardObjects::TaskLocalName() const
{
    return Multiple ? LocalFiles.join(u';') : LocalName;
}

QStringList MemoLines(const QString &AText)
{
    QStringList lines = AText.split(u'\n');
    // A final line break ends the last line and starts no new one: "a\nb\n" splits into three
    // parts and gives two. Empty text splits into one empty part and gives none.
    if (AText.endsWith(u'\n') || AText.isEmpty())
        lines.removeLast();
    return lines;
}

void TWizardValues::StoreInto(TOrvoFTPTask &ATask) const
{
    const TTaskType type = TaskTypeOf(Objects.Kind);
    ATask.LocalName = Objects.TaskLocalName();
    ATask.RemoteName = Objects.RemoteName;
    ATask.RemoteURL = Profile;
    ATask.ServerID = ServerID;
    ATask.TaskType = type;
    ATask.IsFolder = IsFolderKind(Objects.Kind);
    Schedule.StoreInto(ATask);
    ATask.FileMask = FileMask;
    Advanced.StoreInto(ATask, type);
}
