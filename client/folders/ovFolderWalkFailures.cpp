/*
 * Words the failures of a walk over remote folders. NoteUnlistedFolder and NoteUnreadEntries write
 * their sentence to the log with a leading "! " and return it without that mark, so that a caller
 * can show it elsewhere; UnmadeFolderText builds its sentence without logging it.
 */
#include "client/folders/ovFolderWalkFailures.h"

#include "client/mainform/ovMainForm.h"
#include "client/panes/ovRemoteExplorer.h"
#include "engine/globals/OrvoGlobalsMessages.h"
#include "engine/globals/ovServices.h"
#include "engine/storage/ovRemoteFileStorage.h"

QString NoteUnlistedFolder(TfrmFTPTrakonMain &AForm, const QString &APath)
{
    // The storage can be null and the last reply can be blank. Both leave reason empty, and the
    // sentence then ends in "no reply" instead of stopping after its colon.
    const TCustomRemoteFileStorage *storage = AForm.RemoteExplorer().FileStorage();
    const QString reason = storage ? storage->LastResponse().trimmed() : QString();
    const QString text = FormatText(
        MainText(QStringLiteral("strFolderNotListed"), QStringLiteral("Folder \"%s\" could not be listed: %s")),
        {APath, reason.isEmpty() ? MainText(QStringLiteral("strNoReply"), QStringLiteral("no reply")) : reason});
    AForm.AddSimpleLogEvent(QStringLiteral("! ") + text);
    return text;
}

QString NoteUnreadEntries(TfrmFTPTrakonMain &AForm, const QString &APath, int ACount)
{
    const QString text = FormatText(MainText(QStringLiteral("strFolderLinesUnread"),
                                             QStringLiteral("Folder \"%s\": %s listing lines could not be read, "
                                                            "their entries are not transferred")),
                                    {APath, QString::number(ACount)});
    AForm.AddSimpleLogEvent(QStringLiteral("! ") + text);
    return text;
}

QString UnmadeFolderText(const QString &APath)
{
    return FormatText(MainText(QStringLiteral("strFolderNotMade"),
                               QStringLiteral("Folder \"%s\" could be neither made nor found on the server")),
                      {APath});
}
