/*
 * Carries out what follows once the bytes of a transfer have moved. AfterTransfer first calls
 * FinishTransfer, which puts a download's parts in place, dates the file and notes changed
 * folders. It then either hands the file to a second server or goes through the optional
 * decryption, unpacking and source deletion before reporting completion. An exception from any
 * step reaches RunAttempts, which marks the transfer failed. CanContinue is asked again between
 * steps, so a stopped worker does not report completion.
 */
#include "engine/threads/ovRemoteFileStorageThread.h"

#include "engine/archive/ovArchiveManager.h"
#include "engine/ciphers/hashtools.h"
#include "engine/globals/OrvoGlobalsFiles.h"
#include "engine/globals/OrvoGlobalsMessages.h"
#include "engine/options/OrvoGlobalsSettings.h"
#include "engine/queue/ovRemoteFileStorageTaskInfo.h"
#include "engine/storage/ovRemoteFileStorage.h"
#include "engine/threads/ovRemoteFileStorageThreadShared.h"
#include "engine/translations/ovMessageTexts.h"
#include "platform/core/Exception.h"
#include "platform/messaging/MessageReceiver.h"

#include <QFile>
#include <QFileInfo>

#include <memory>
#include <optional>

void TCustomRemoteFileStorageThread::AfterTransfer()
{
    // Of a split download only part 1 goes on from here; a whole transfer has FSubPart 0.
    if (!CanContinue() || FSubPart > 1)
        return;
    // Has to come first: until the parts are in place, LocalFile does not hold the downloaded
    // bytes that the steps below read.
    FinishTransfer();
    const bool download = TI->TaskType == ttGet;
    if (CanContinue() && TI->Server2ServerInfo().Activated && download) {
        const TServer2ServerInfo &leg = TI->Server2ServerInfo();
        // The item is only half done here, so the window is asked to start the upload to the
        // second server, and TransferCompleted is not called for this leg.
        if (FParentWnd)
            FParentWnd->Post(TMessage(WM_START_NEXT_TRANSFER,
                                      TSecondLegMessage{{TI, FParentItem, this}, leg.FileTo, leg.ServerTo, leg.UserTo,
                                                        leg.PortTo, leg.PasswordTo, FFileSize, leg.AuthenticationTo,
                                                        leg.PrivateKeyTo, leg.KeyPasswordTo}));
        ProcessThreadMessages();
        return;
    }
    if (CanContinue() && TI->DoDecrypt && download && !TI->EncDecPassword.isEmpty()) {
        const QString encrypted = TI->LocalFile;
        const bool decrypted = DecryptLocalFile(
            encrypted, StripCryptExtension(encrypted, 0), TI->EncDecPassword,
            [this](QObject *, qint64 current, bool &, qint64 total) { CryptProgress(current, total); },
            TI->EncryptionMethod);
        // A file that could not be decrypted is no completed download.
        if (!decrypted)
            throw Exception(MessageText(strstErrorDecrypting));
        // Reached only after a successful decryption; a failed one throws above and keeps the
        // encrypted file.
        QFile::remove(encrypted);
    }
    // An archive that cannot be unpacked fails the item with the reason.
    if (CanContinue() && TI->DoUnPack && download)
        UnpackArchive(TI->LocalFile, QFileInfo(TI->LocalFile).absolutePath(), AskWindowAboutUnpacking());
    // Covers uploads only; a download's source is on the server and is deleted in FinishTransfer.
    if (CanContinue() && TI->DoDeleteSource && !download) {
        ProcessThreadMessages();
        Wait(1000);
        QFile::remove(TI->LocalFile);
    }
    if (CanContinue())
        TransferCompleted();
    DispatchThreadMessages();
}

TUnpackQuestions TCustomRemoteFileStorageThread::AskWindowAboutUnpacking()
{
    // Shared because the returned callback outlives this call and must carry the value from one
    // question to the next. Both callbacks also capture this, so they must not be used after the
    // thread object is gone.
    auto held = std::make_shared<qint64>(0);
    const auto existing = [this, held](const QString &ATakenPath, qint64 ANewSize) {
        const std::optional<qint64> answer =
            FParentWnd ? FParentWnd->Send(TMessage(WM_UNPACK_NAME_TAKEN,
                                                   TUnpackNameMessage{{TI, FParentItem, this}, TI->LocalFile, ATakenPath,
                                                                      ANewSize, *held}))
                       : std::nullopt;
        // Without a window or an answer the choice is KeepBoth.
        if (!answer)
            return TUnpackCollision::KeepBoth;
        *held = *answer >> 8;
        // One number carries two values: the low byte is the choice, the rest is sent back with
        // the next question. An answer of 770 (0x302) means choice 2 and held 3.
        return static_cast<TUnpackCollision>(*answer & 0xFF);
    };
    const auto intoHidden = [this](const QString &APath) {
        const std::optional<qint64> answer =
            FParentWnd ? FParentWnd->Send(TMessage(WM_UNPACK_INTO_HIDDEN,
                                                   TUnpackHiddenMessage{{TI, FParentItem, this}, TI->LocalFile, APath}))
                       : std::nullopt;
        // Only an answer of 1 agrees; a missing answer counts as 0 and refuses.
        return answer.value_or(0) == 1;
    };
    return {existing, intoHidden};
}

QString TCustomRemoteFileStorageThread::ChangedFolder() const
{
    return FRemoteFileStorage->HostDirName();
}

void TCustomRemoteFileStorageThread::FinishTransfer()
{
    if (!CanContinue())
        return;
    UpdateProgress();
    TCustomRemoteFileStorage *storage = FRemoteFileStorage.get();
    if (TI->TaskType != ttGet) {
        AddChangedDirectory(FHostName + ChangedFolder());
        return;
    }
    // Comes before the date and the source deletion: the date must land on the final file, and an
    // incomplete part throws here while the source still exists.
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
        AddChangedDirectory(FHostName + ChangedFolder());
    }
}
