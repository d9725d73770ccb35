#include "engine/threads/ovRemoteFileStorageThread.h"

#include "engine/globals/OrvoGlobalsMessages.h"
#include "engine/globals/OrvoGlobalsTextFile.h"
#include "engine/globals/ovTempFiles.h"
#include "engine/queue/ovRemoteFileStorageTaskInfo.h"
#include "engine/storage/ovRemoteFileStorage.h"
#include "engine/translations/ovMessageTexts.h"

#include <QFile>
#include <QFileInfo>

void TCustomRemoteFileStorageThread::MakeOptimizedCopy()
{
    const QString localFile = TI->LocalFile;
    const QString suffix = u'.' + QFileInfo(localFile).suffix();
    if (!FSettings->g_OptimizeExtensions.contains(suffix, Qt::CaseInsensitive))
        return;
    const QString copy = CreateTempFileName();
    QString line = FormatText(MessageText(strSC_Optimizing), {localFile});
    DoDisplay(nullptr, line);
    const double ratio = OptimizeTextFile(localFile, copy);
    // No gain means no copy: the storage still points at the original and FOptimizedCopy is left
    // unset.
    if (ratio <= 0) {
        QFile::remove(copy);
        return;
    }
    RemoteFileStorage()->SetLocalFileName(copy);
    // RunAttempts measures progress against FFileSize, so it must be the copy's size.
    FFileSize = QFileInfo(copy).size();
    QString done = MessageText(strSC_Optimized);
    // A ratio of 0.8 is shown as 20.00, the percentage saved.
    done = FormatText(done, {localFile}).replace(QLatin1String("%f"), QString::number((1 - ratio) * 100, 'f', 2));
    done.replace(QLatin1String("%%"), QLatin1String("%"));
    DoDisplay(nullptr, done);
    FOptimizedCopy = copy;
}

void TCustomRemoteFileStorageThread::RemoveOptimizedCopy()
{
    if (!FOptimizedCopy.isEmpty())
        QFile::remove(FOptimizedCopy);
    FOptimizedCopy.clear();
}
