/*
 * Decides what happens to the bytes an earlier run of a download left on disk. One check
 * recognises a partial target from the saved item and the file sizes. The other admits a
 * resubmitted item: it compares the server's size and date with those of the part file, asks when
 * no lasting answer is held, and writes the resulting step into the item.
 */
#include "client/transfers/ovEarlierBytes.h"

#include "client/transfers/ovConflictAnswer.h"
#include "dialogs/common/ovDialogs.h"
#include "engine/options/OrvoGlobalsSettingsValue.h"
#include "engine/queue/ovRemoteFileStorageTaskInfo.h"
#include "engine/queue/ovTaskIDs.h"
#include "engine/threads/ovPartFile.h"
#include "platform/core/DateTime.h"

#include <QFileInfo>

namespace {

// The running states count too: a list saved in the middle of a transfer holds them.
bool HadRun(quint8 AState)
{
    switch (AState) {
    case TTaskInfo::tsFailed:
    case TTaskInfo::tsCancelled:
    case TTaskInfo::tsStopped:
    case TTaskInfo::tsDownloading:
    case TTaskInfo::tsRetrying:
        return true;
    default:
        return false;
    }
}

} // namespace

bool LeftPartialByOlderVersion(const TTaskInfo &ASaved)
{
    if (ASaved.TaskType != ttGet || !HadRun(ASaved.TaskState()) || ASaved.Filesize() <= 0
        || QFileInfo(TPartFile::NameFor(ASaved.LocalFile)).exists())
        return false;
    // With an item size of 1000, a target of 400 bytes qualifies; one of 0 or of 1000 does not.
    const qint64 size = TPartFile::PlainFileSize(ASaved.LocalFile);
    return size > 0 && size < ASaved.Filesize();
}

TModalResult AskAboutLocalBytes(const TTaskInfo &AItem, const QString &APathSource, qint64 ALocalBytes,
                                TDateTime ALocalDate, bool AManyFiles, TModalResult ADefault)
{
    TConflictQuestion question;
    question.FileName = AItem.LocalFile;
    question.PathSource = APathSource;
    question.PathDest = QFileInfo(AItem.LocalFile).absolutePath();
    question.SizeSource = AItem.Filesize();
    question.SizeDest = ALocalBytes;
    question.SrcDate = AItem.FileDate;
    question.DestDate = ALocalDate;
    question.ManyFiles = AManyFiles;
    question.DefAction = ADefault;
    return Dialogs().ConflictDialog(TConflictKind::OverwriteFile, question);
}

bool AdmitResubmittedDownload(const std::function<TTaskInfo *()> &AFind, TModalResult &AAnswer, bool AManyFiles)
{
    if (AAnswer == mrCancel)
        return false;
    TTaskInfo *item = AFind();
    if (!item)
        return false;
    const QString localFile = item->LocalFile;
    const QFileInfo part(TPartFile::NameFor(localFile));
    if (item->TaskType != ttGet || ThreadSettings()->g_AutoResume || TPartFile::PlainFileSize(part.filePath()) <= 0)
        return true;
    // Copied before the question, since the item may be freed while it is open; the pointer is
    // fetched again afterwards for the same reason.
    const qint64 size = item->Filesize();
    const TDateTime date = item->FileDate;
    const TDateTime partDate = QDateTimeToDateTime(part.lastModified());
    if (ConflictAnswerAsks(AAnswer)) {
        AAnswer = AskAboutLocalBytes(*item, item->Hostname, part.size(), partDate, AManyFiles, AAnswer);
        item = AFind();
        if (AAnswer == mrCancel || !item)
            return false;
    }
    switch (ConflictFileStep(AAnswer, size, date, part.size(), partDate)) {
    case TConflictStep::Skip:
        return false;
    case TConflictStep::Resume:
        item->ResumeTransfer = true;
        break;
    case TConflictStep::UniqueName: {
        const QFileInfo local(localFile);
        // With a new ID of 17, "/dl/a.txt" becomes "/dl/17_a.txt". The part file's name follows
        // from the local name, so the earlier bytes are not touched.
        item->LocalFile = local.absolutePath() + u'/' + QString::number(NewTaskID()) + u'_' + local.fileName();
        item->ResumeTransfer = false;
        break;
    }
    case TConflictStep::Transfer:
        // From the first byte: the worker writes the part file anew.
        item->ResumeTransfer = false;
        break;
    }
    return true;
}
