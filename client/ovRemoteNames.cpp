/*
 * Holds the checks for names given to remote objects and looks a name up among a folder's entries.
 */
#include "client/ovRemoteNames.h"

#include "client/ovRemoteLookups.h"
#include "client/ovRemotePaths.h"
#include "engine/ovRemoteFileStorageFileList.h"

QString ForbiddenNameCharacters()
{
    return QStringLiteral("/ \\ : ? * \" < > |");
}

bool IsDotName(const QString &AName)
{
    return AName == QLatin1String(".") || AName == QLatin1String("..");
}

QString TrimmedName(const QString &AName)
{
    qsizetype first = 0;
    qsizetype last = AName.size();
    // Codes 0 to 32 are cut, so " a b " gives "a b"; in a text of blanks alone first reaches last
    // and the result is empty.
    while (first < last && AName.at(first).unicode() < 33)
        ++first;
    while (last > first && AName.at(last - 1).unicode() < 33)
        --last;
    return AName.mid(first, last - first);
}

bool RemoteObjectExists(TfrmFTPTrakonMain &AForm, const QString &AFolder, const QString &AName, bool AIsFolder)
{
    return FindRemoteEntry(AForm, AFolder, LastPathPart(AName), AIsFolder) != nullptr;
}
