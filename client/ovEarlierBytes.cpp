/*
 * Decides what becomes of bytes that an earlier run of a download left on disk.
 * LeftPartialByOlderVersion recognises them in the plain local file, while
 * AdmitResubmittedDownload looks at the part file, asks where needed and writes the decision into
 * the task's ResumeTransfer and LocalFile. The caller's answer variable links a series of tasks,
 * so it must be passed on from one to the next.
 */
#include "client/ovEarlierBytes.h"

#include "client/ovConflictAnswer.h"
#include "dialogs/ovDialogs.h"
#include "engine/OrvoGlobalsSettingsValue.h"
#include "engine/ovPartFile.h"
#include "engine/ovRemoteFileStorageTaskInfo.h"
#include "engine/ovTaskIDs.h"
#include "platform/core/DateTime.h"

#include <QFileInfo>

namespace {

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
    // With a recorded size of 1000, a plain file of 400 bytes counts as partial; one of 0 or of
    // 1000 bytes does not.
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

bool AdmitResubmittedDownload(TTaskInfo &AItem, TModalResult &AAnswer, bool AManyFiles)
{
    // A cancel stored by an earlier task refuses this one too, without a dialog.
    if (AAnswer == mrCancel)
        return false;
    const QFileInfo part(TPartFile::NameFor(AItem.LocalFile));
    // Uploads, automatic resuming and a missing or empty part file need no decision; the task is
    // admitted with ResumeTransfer as it was.
    if (AItem.TaskType != ttGet || ThreadSettings()->g_AutoResume || TPartFile::PlainFileSize(part.filePath()) <= 0)
        return true;
    const TDateTime partDate = QDateTimeToDateTime(part.lastModified());
    if (ConflictAnswerAsks(AAnswer)) {
        AAnswer = AskAboutLocalBytes(AItem, AItem.Hostname, part.size(), partDate, AManyFiles, AAnswer);
        if (AAnswer == mrCancel)
            return false;
    }
    // The step is chosen by comparing the remote size and date with those of the part file, not of
    // the finished local file.
    switch (ConflictFileStep(AAnswer, AItem.Filesize(), AItem.FileDate, part.size(), partDate)) {
    case TConflictStep::Skip:
        return false;
    case TConflictStep::Resume:
        AItem.ResumeTransfer = true;
        break;
    // With task ID 57, "in/a.txt" becomes "in/57_a.txt". The part name follows LocalFile, so the
    // old bytes no longer belong to this task and resuming is switched off.
    case TConflictStep::UniqueName: {
        const QFileInfo local(AItem.LocalFile);
        AItem.LocalFile = local.absolutePath() + u'/' + QString::number(NewTaskID()) + u'_' + local.fileName();
        AItem.ResumeTransfer = false;
        break;
    }
    case TConflictStep::Transfer:
        // From the first byte: the worker writes the part file anew.
        AItem.ResumeTransfer = false;
        break;
    }
    return true;
}
