/*
 * Judges, makes and shows the local folder that a call names. LocalFolderRefusal sorts out paths
 * that cannot be used, and both making and showing a folder start with it. Failures come back as a
 * text, with an empty string meaning success, except in ShowLocalFolder, which gives a bool.
 */
#include "client/automation/ovAutomationLocalFolders.h"

#include "client/panes/ovLocalExplorer.h"
#include "engine/globals/OrvoGlobalsMessages.h"
#include "engine/globals/ovServices.h"

#include <QDir>
#include <QFileInfo>

#include <fcntl.h>
#include <unistd.h>

namespace {

QString MissingText(const QString &AFolder)
{
    return FormatText(MainText("strScriptLocalFolderMissing", "Local folder \"%s\" does not exist"), {AFolder});
}

// The folder opens for reading, as the pane's listing opens it: not a file, not a link that leads
// nowhere, not a folder this process may not read.
bool OpensAsFolder(const QString &AFolder)
{
    // O_DIRECTORY makes the open fail on a plain file, and O_CLOEXEC keeps the handle out of
    // programs started meanwhile.
    const int handle = ::open(QFile::encodeName(AFolder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (handle < 0)
        return false;
    ::close(handle);
    return true;
}

} // namespace

QString LocalFolderNotReachedText(const QString &AFolder)
{
    return FormatText(MainText("strScriptLocalFolderNotReached", "Local folder \"%s\" could not be reached"),
                      {AFolder});
}

QString LocalFolderRefusal(const QString &AFolder, TLocalFolderUse AUse)
{
    // A zero character would end the path early in the system call: "/data", a zero and "x" would
    // open "/data".
    if (AFolder.isEmpty() || QDir::isRelativePath(AFolder) || AFolder.contains(QChar(0)))
        return LocalFolderNotReachedText(AFolder);
    const QFileInfo folder(AFolder);
    // exists() follows links, so a link that leads nowhere looks missing. isSymLink() keeps it out
    // of this branch, and the open below then refuses it.
    if (!folder.exists() && !folder.isSymLink())
        return AUse == TLocalFolderUse::Fill ? QString() : MissingText(AFolder);
    return OpensAsFolder(AFolder) ? QString() : LocalFolderNotReachedText(AFolder);
}

QString MakeFilledLocalFolder(const QString &AFolder)
{
    if (const QString refusal = LocalFolderRefusal(AFolder, TLocalFolderUse::Fill); !refusal.isEmpty())
        return refusal;
    // The outcome of mkpath is left to the open that follows, which also covers a folder that
    // exists but cannot be read.
    QDir().mkpath(AFolder);
    return OpensAsFolder(AFolder) ? QString() : LocalFolderNotReachedText(AFolder);
}

bool ShowLocalFolder(TLocalExplorer &APane, const QString &AFolder)
{
    if (!LocalFolderRefusal(AFolder, TLocalFolderUse::Read).isEmpty())
        return false;
    if (APane.StartupLocked())
        APane.SelectStartFolder(AFolder);
    else
        APane.SetSelectedFolder(AFolder);
    // Both sides are resolved through links, so two spellings of one folder match. An empty result
    // means the path does not exist and never counts as a match.
    const QString wanted = QFileInfo(AFolder).canonicalFilePath();
    const QString shown = APane.SelectedLocalFolder();
    return !shown.isEmpty() && !wanted.isEmpty() && QFileInfo(shown).canonicalFilePath() == wanted;
}
