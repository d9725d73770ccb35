#pragma once
// Which storage (and which worker-thread class) serves a protocol. Every family's classes are
// there from the start and can be registered anew (tests do); the base class answers the rest.
#include "engine/storage/ovRemoteFileStorage.h"
#include "engine/threads/ovRemoteFileStorageThread.h"

/// The classes that serve one protocol.
enum class TRemoteStorageFamily : quint8 { FTP, SFTP, Dropbox, Base };

/// rcpSFTP: SFTP; rcpDropbox: Dropbox; any value above it: Base; every other value (FTP, FTPS,
/// FTPES): FTP.
TRemoteStorageFamily RemoteStorageFamily(TRemoteConnectionProtocol AProtocol);

/// A storage class: its two constructors. The owner may be null (the caller then owns the
/// storage).
struct TRemoteFileStorageClass
{
    /// A storage for a site (the remote pane, the task thread).
    TCustomRemoteFileStorage *(*CreateForSite)(QObject *AOwner, TRemoteServerInfo *ARemoteServerInfo);
    /// A storage for a protocol without a site (worker threads, connections without a profile).
    TCustomRemoteFileStorage *(*CreateForProtocol)(QObject *AOwner, TRemoteConnectionProtocol AProtocol);

    TCustomRemoteFileStorage *Create(QObject *AOwner, TRemoteServerInfo *ARemoteServerInfo) const
    {
        return CreateForSite(AOwner, ARemoteServerInfo);
    }
    TCustomRemoteFileStorage *Create(QObject *AOwner, TRemoteConnectionProtocol AProtocol) const
    {
        return CreateForProtocol(AOwner, AProtocol);
    }
};

/// The class record of S.
template <class S>
const TRemoteFileStorageClass *RemoteFileStorageClass()
{
    static const TRemoteFileStorageClass storageClass{
        [](QObject *AOwner, TRemoteServerInfo *ARemoteServerInfo) -> TCustomRemoteFileStorage * {
            return new S(AOwner, ARemoteServerInfo);
        },
        [](QObject *AOwner, TRemoteConnectionProtocol AProtocol) -> TCustomRemoteFileStorage * {
            return new S(AOwner, AProtocol);
        },
    };
    return &storageClass;
}

/// Fills the family's slot. The slots start with TFTPFileStorage, TSFTPFileStorage,
/// TDropBoxFileStorage and TCustomRemoteFileStorage.
void RegisterRemoteFileStorageClass(TRemoteStorageFamily AFamily, const TRemoteFileStorageClass *AClass);

/// The class of the protocol's family; null while that family has none.
const TRemoteFileStorageClass *GetRemoteFileStorageClass(TRemoteConnectionProtocol AProtocol);

/// A worker-thread class: makes the protocol's worker for an item (Create of the worker).
using TRemoteFileStorageThreadClass = TCustomRemoteFileStorageThread *(*)(TMessageReceiver *AParentWnd, PVirtualNode AItem,
                                                                          TTaskInfo *ATaskInfo, int ASubPart);

template <class T>
TCustomRemoteFileStorageThread *CreateRemoteFileStorageThread(TMessageReceiver *AParentWnd, PVirtualNode AItem,
                                                              TTaskInfo *ATaskInfo, int ASubPart)
{
    return new T(AParentWnd, AItem, ATaskInfo, ASubPart);
}

/// Fills the family's slot; the Base slot holds TCustomRemoteFileStorageThread.
void RegisterRemoteFileStorageThreadClass(TRemoteStorageFamily AFamily, TRemoteFileStorageThreadClass AClass);

/// The worker class of the protocol's family; null while that family registered none.
TRemoteFileStorageThreadClass GetRemoteFileStorageThreadClass(TRemoteConnectionProtocol AProtocol);
