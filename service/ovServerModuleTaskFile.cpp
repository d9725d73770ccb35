// Loading and saving the task file.
#include "platform/core/AtomicFile.h"
#include "platform/core/DamagedFile.h"
#include "service/ovServerModule.h"
#include "service/ovServiceTexts.h"

#include <QFile>
#include <QFileInfo>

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
    if (FBackupHeld) {
        // Kept for the user to look at; the service goes on with an empty list.
        FStorage->TaskList().Clear();
        const TKeptFile kept = KeepDamagedFile(FTaskFileName, QStringLiteral("damaged or unreadable"));
        FTaskFileHeld = !kept.Kept();
        LogWrite(kept.Kept() ? Text(ServiceText::TaskFileUnreadable, {kept.KeptAs})
                             : Text(ServiceText::TaskFileHeld, {kept.Message}));
    }

    bool changed = false;
    TOrvoFTPTaskList &list = FStorage->TaskList();
    for (int i = 0; i < list.Count(); ++i) {
        // A run cut short by the end of the service starts again when it is due.
        if (list.Items(i)->Status() == TTaskStatus::tsActive) {
            list.Items(i)->SetStatus(TTaskStatus::tsPending);
            TaskUpdated(list.Shared(i));
            changed = true;
        }
    }
    if (changed)
        SaveTaskFile();
    RecalculateNextTimes();
}

void TDM::SaveTaskFile()
{
    if (FTaskFileHeld)
        return;
    try {
        const QByteArray data = FStorage->SaveToBytes();
        const QByteArray file = QFile::encodeName(FTaskFileName);
        const QByteArray backup = QFile::encodeName(siblingName(FTaskFileName, ".bck"));
        // The previous version stays as ".bck" (after a damage, the last good one stays until a
        // load succeeds); the file itself is only ever replaced whole, so a failed write leaves
        // it as it was.
        if (!FBackupHeld && ::access(file.constData(), F_OK) == 0) {
            ::unlink(backup.constData());
            ::link(file.constData(), backup.constData());
        }
        ++FTaskFileSaves;
        WriteFileAtomically(FTaskFileName, data, true);
    } catch (...) {
    }
}
