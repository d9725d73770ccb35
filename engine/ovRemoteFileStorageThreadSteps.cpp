/*
 * Carries a finished transfer through its closing steps. AfterTransfer first has FinishTransfer
 * settle the transferred file itself, then either passes a server-to-server job on to the parent
 * window or works on the local file: decrypting, unpacking, deleting an uploaded source.
 * CanContinue is asked again before each of these steps, so a stop that comes between two of them
 * skips the rest.
 */
#include "engine/ovRemoteFileStorageThread.h"

#include "engine/OrvoGlobalsFiles.h"
#include "engine/OrvoGlobalsMessages.h"
#include "engine/OrvoGlobalsSettings.h"
#include "engine/hashtools.h"
#include "engine/ovArchiveManager.h"
#include "engine/ovMessageTexts.h"
#include "engine/ovRemoteFileStorage.h"
#include "engine/ovRemoteFileStorageTaskInfo.h"
#include "engine/ovRemoteFileStorageThreadShared.h"
#include "platform/messaging/MessageReceiver.h"

#include <QFile>
#include <QFileInfo>

void TCustomRemoteFileStorageThread::AfterTransfer()
{
    // A thread with FSubPart 2 or higher ends here, so that the steps meant for the whole file are
    // not repeated for its parts.
    if (!CanContinue() || FSubPart > 1)
        return;
    FinishTransfer();
    const bool download = TI->TaskType == ttGet;
    // The download was only the first leg: the message gives the window the target of the second
    // one. This path returns before decrypting, unpacking and TransferCompleted.
    if (CanContinue() && TI->Server2ServerInfo().Activated && download) {
        const TServer2ServerInfo &leg = TI->Server2ServerInfo();
        if (FParentWnd)
            FParentWnd->Post(TMessage(WM_START_NEXT_TRANSFER,
                                      TSecondLegMessage{{TI, FParentItem, this}, leg.FileTo, leg.ServerTo, leg.UserTo,
                                                        leg.PortTo, leg.PasswordTo, FFileSize}));
        ProcessThreadMessages();
        return;
    }
    if (CanContinue() && TI->DoDecrypt && download && !TI->EncDecPassword.isEmpty()) {
        const QString encrypted = TI->LocalFile;
        const bool decrypted = DecryptLocalFile(
            encrypted, StripCryptExtension(encrypted, 0), TI->EncDecPassword,
            [this](QObject *, qint64 current, bool &, qint64 total) { CryptProgress(current, total); },
            TI->EncryptionMethod);
        // The encrypted copy goes only after a successful decryption. After a failure it stays,
        // and the log gets a line instead.
        if (decrypted) {
            QFile::remove(encrypted);
        } else {
            QString line = QStringLiteral("< 999 ") + MessageText(strstErrorDecrypting);
            DoDisplay(nullptr, line);
        }
    }
    if (CanContinue() && TI->DoUnPack && download) {
        try {
            UnpackArchive(TI->LocalFile, QFileInfo(TI->LocalFile).absolutePath());
        } catch (...) {
        }
    }
    // Only an upload's local source is deleted here; FinishTransfer has already deleted a
    // download's remote one.
    if (CanContinue() && TI->DoDeleteSource && !download) {
        ProcessThreadMessages();
        Wait(1000);
        QFile::remove(TI->LocalFile);
    }
    if (CanContinue())
        TransferCompleted();
    DispatchThreadMessages();
}

void TCustomRemoteFileStorageThread::FinishTransfer()
{
    if (!CanContinue())
        return;
    UpdateProgress();
    TCustomRemoteFileStorage *storage = FRemoteFileStorage.get();
    if (TI->TaskType != ttGet) {
        AddChangedDirectory(FHostName + storage->HostDirName());
        return;
    }
    // The parts are joined before the time stamp is set, as writing to the file later would change
    // its modification time again.
    if (TI->MultipartActive && TI->MultipartInformation().Count() > 0)
        PutPartsInPlace(*TI);
    if (FSettings->g_PreserveTimeDown) {
        // A date below 1 counts as unknown and is replaced by the current time.
        if (FFileDate < 1)
            FFileDate = Now();
        SetFileTimeStamp(TI->LocalFile, FFileDate);
    }
    if (TI->DoDeleteSource) {
        storage->DeleteFile(TI->RemoteURL);
        AddChangedDirectory(FHostName + storage->HostDirName());
    }
}
