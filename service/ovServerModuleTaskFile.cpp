// Loading and saving the task file.
#include "platform/core/AtomicFile.h"
#include "platform/core/DamagedFile.h"
#include "service/ovServerModule.h"
#include "service/ovServiceTexts.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

#include <unistd.h>

namespace {

QString siblingName(const QString &AFileName, const char *AExtension)
{
    const QFileInfo info(AFileName);
    return info.path() + u'/' + info.completeBaseName() + QLatin1String(AExtension);
}

} // namespace

void TDM::LoadTaskList()
{
    if (FStorage) {
        // The old tasks leave at once; a running thread keeps its task until it has ended.
        TOrvoFTPTaskList &old = FStorage->TaskList();
        for (int i = 0; i < old.Count(); ++i)
            Drain(old.Shared(i));
        FStorage.reset();
    }
    FStorage = std::make_unique<TOrvoFTPTaskStorage>();
    FStorage->FileName = FTaskFileName;
    const bool loaded = FStorage->LoadFromFile(FTaskFileName);
    FTaskFileHeld = false;
    FBackupHeld = !loaded && QFile::exists(FTaskFileName);
    FTaskListNotice.clear();
    if (FBackupHeld) {
        // Kept for the user to look at; the service goes on with the last good backup.
        FStorage->TaskList().Clear();
        const TKeptFile kept = KeepAside(FTaskFileName);
        FTaskFileHeld = !kept.Kept();
        const QString backup = LoadBackup();
        if (!backup.isEmpty()) {
            FTaskListNotice = Text(ServiceText::TaskFileRestored, {kept.Kept() ? kept.KeptAs : FTaskFileName, backup});
            LogWrite(QStringLiteral("! ") + FTaskListNotice);
        }
    }

    // An id once given is never given again, also after its task was deleted.
    FStorage->LastUsedID = HighestTaskID();
    bool changed = !FTaskListNotice.isEmpty();
    TOrvoFTPTaskList &list = FStorage->TaskList();
    for (int i = 0; i < list.Count(); ++i) {
        // A run cut short by the end of the service starts again when it is due.
        if (list.Items(i)->Status() == TTaskStatus::tsActive) {
            list.Items(i)->SetStatus(TTaskStatus::tsPending);
            TaskUpdated(list.Shared(i));
            changed = true;
        }
    }
    FFileTasks = ListedTasks();
    FTaskFloor = FFileTasks;
    // A list from a backup becomes the task file, which the clients read.
    if (changed)
        SaveTaskFile();
    RecalculateNextTimes();
    if (!FTaskListNotice.isEmpty() && OnTaskListRestored)
        OnTaskListRestored();
}

QString TDM::LoadBackup()
{
    // The newer of the two copies that reads: ".bck" is the version before the last save, ".bak"
    // the one the last load read. One that does not read is kept aside too, never saved over.
    QList<QFileInfo> copies;
    for (const char *extension : {".bck", ".bak"}) {
        const QFileInfo copy(siblingName(FTaskFileName, extension));
        if (copy.exists())
            copies << copy;
    }
    std::stable_sort(copies.begin(), copies.end(),
                     [](const QFileInfo &A, const QFileInfo &B) { return A.lastModified() > B.lastModified(); });
    for (const QFileInfo &copy : copies) {
        QByteArray data;
        bool exists = false;
        if (ReadWholeFile(copy.filePath(), data, exists) && FStorage->LoadFromBytes(data))
            return copy.filePath();
        FStorage->TaskList().Clear();
        KeepAside(copy.filePath());
    }
    return {};
}

TKeptFile TDM::KeepAside(const QString &AFileName)
{
    const TKeptFile kept = KeepDamagedFile(AFileName, QStringLiteral("damaged or unreadable"));
    LogWrite(kept.Kept() ? Text(ServiceText::TaskFileUnreadable, {kept.KeptAs})
                         : Text(ServiceText::TaskFileHeld, {kept.Message}));
    return kept;
}

int TDM::ListedTasks() const
{
    const TOrvoFTPTaskList &list = FStorage->TaskList();
    int listed = 0;
    for (int i = 0; i < list.Count(); ++i)
        listed += list.Items(i)->TaskServiceMarkedToDelete ? 0 : 1;
    return listed;
}

void TDM::ListChangedByClient()
{
    FTaskFloor = ListedTasks();
}

bool TDM::SaveTaskFile()
{
    if (FTaskFileHeld)
        return false;
    try {
        const QByteArray data = FStorage->SaveToBytes();
        const QByteArray file = QFile::encodeName(FTaskFileName);
        const QByteArray backup = QFile::encodeName(siblingName(FTaskFileName, ".bck"));
        // The previous version stays as ".bck" (after a damage, the last good one stays until a
        // load succeeds), unless it holds fewer tasks than were loaded and no client removed
        // any: then ".bck" keeps the fuller list. The file itself is only ever replaced whole,
        // so a failed write leaves it as it was.
        if (!FBackupHeld && FFileTasks >= FTaskFloor && ::access(file.constData(), F_OK) == 0) {
            ::unlink(backup.constData());
            ::link(file.constData(), backup.constData());
        }
        ++FTaskFileSaves;
        if (!WriteFileAtomically(FTaskFileName, data, true))
            return false;
        FFileTasks = ListedTasks();
        return true;
    } catch (...) {
        return false;
    }
}
