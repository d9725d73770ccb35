#include "engine/storage/ovRemoteFileStorage.h"

#include "engine/sites/ovRemoteFileStorageSitesProfile.h"
#include "engine/storage/ovRemoteFileStorageFileList.h"

#include "platform/core/Exception.h"


TCustomRemoteFileStorage::TCustomRemoteFileStorage(QObject *AOwner, TRemoteConnectionProtocol AProtocol)
    : QObject(AOwner), FProtocol(AProtocol)
{
    if (const auto *events = Supports<IMainRemoteFileStorageEvents>(AOwner)) {
        SetOnDisplay(events->StorageDisplay());
        SetOnProgress(events->StorageProgress());
        OnRequestDone = events->StorageRequestDone();
        SetOnSessionClosed(events->StorageSessionClosed());
        SetOnSessionConnected(events->StorageSessionConnected());
    }
}

namespace {

// A task or transfer whose site was deleted reaches a storage without a profile.
TRemoteConnectionProtocol ProtocolOfProfile(const TRemoteServerInfo *ARemoteServerInfo)
{
    if (!ARemoteServerInfo)
        throw Exception(MainText(QStringLiteral("strsProfileNotFound"),
                                 QStringLiteral("Cannot find the server information. Probably the server profile was deleted.")));
    return ARemoteServerInfo->Protocol();
}

} // namespace

TCustomRemoteFileStorage::TCustomRemoteFileStorage(QObject *AOwner, TRemoteServerInfo *ARemoteServerInfo)
    : TCustomRemoteFileStorage(AOwner, ProtocolOfProfile(ARemoteServerInfo))
{
    FServerInfo = ARemoteServerInfo;
}

TCustomRemoteFileStorage::~TCustomRemoteFileStorage() = default;

bool TCustomRemoteFileStorage::Connect(TRemoteServerInfo *ARemoteServerInfo)
{
    FServerInfo = ARemoteServerInfo;
    return false;
}

TTaskInfo *TCustomRemoteFileStorage::CreateDownloadTask(TTaskInfoContainer *, TCustomRemoteFileListItem *,
                                                        const QString &, const QString &, bool, bool, bool, bool, bool,
                                                        bool, int, const QString &, quint32)
{
    return nullptr;
}

TCustomRemoteFileListItem *TCustomRemoteFileStorage::CreateFileListItem(TCustomRemoteFileList *AParent)
{
    return AParent->Add();
}

TCustomRemoteFileListItem *TCustomRemoteFileStorage::CreateRootFileListItem()
{
    return new TCustomRemoteFileListItem(FServerInfo);
}

TTaskInfo *TCustomRemoteFileStorage::CreateUploadTask(TTaskInfoContainer *, const QString &, const QString &, bool, bool,
                                                      bool, bool, bool, bool, quint32)
{
    return nullptr;
}

TFileTransferResult TCustomRemoteFileStorage::Download(const TFileTransferRequest &)
{
    return {};
}

TFileTransferResult TCustomRemoteFileStorage::Upload(const TFileTransferRequest &)
{
    return {};
}

bool TCustomRemoteFileStorage::GotoDirectory(const QString &ADirName)
{
    SetHostDirName(ADirName);
    return true;
}

TTranslations *TCustomRemoteFileStorage::GetMainLang()
{
    return MainLang();
}

// --- Names kept across one operation ---

TStorageNamesKeeper::TStorageNamesKeeper(TCustomRemoteFileStorage &AStorage, bool AHostDirName)
    : FStorage(AStorage), FKeepsHostDirName(AHostDirName), FHostDirName(AStorage.HostDirName()),
      FHostFileName(AStorage.HostFileName()), FLocalFileName(AStorage.LocalFileName())
{
}

TStorageNamesKeeper::~TStorageNamesKeeper()
{
    if (FKeepsHostDirName)
        FStorage.SetHostDirName(FHostDirName);
    FStorage.SetHostFileName(FHostFileName);
    FStorage.SetLocalFileName(FLocalFileName);
}
