#pragma once
// Which storage (and which worker-thread class) serves a protocol. The FTP and Dropbox families
// register their classes when their code is linked in; the base class answers everything else.
#include "engine/ovRemoteFileStorage.h"
#include "engine/ovRemoteFileStorageThread.h"

/// The classes that serve one protocol.
enum class TRemoteStorageFamily : quint8 { FTP, Dropbox, Base };

/// rcpDropbox: Dropbox; any value above it: Base; every other value (FTP, SFTP, FTPS, FTPES): FTP.
TRemoteStorageFamily RemoteStorageFamily(TRemoteConnectionProtocol AProtocol);

/// A storage class: makes a storage for a site with an owner (null: the caller owns it).
using TRemoteFileStorageClass = TCustomRemoteFileStorage *(*)(QObject *AOwner, TRemoteServerInfo *ARemoteServerInfo);

template <class S>
TCustomRemoteFileStorage *CreateRemoteFileStorage(QObject *AOwner, TRemoteServerInfo *ARemoteServerInfo)
{
    return new S(AOwner, ARemoteServerInfo);
}

/// Fills the family's slot; the Base slot holds TCustomRemoteFileStorage.
void RegisterRemoteFileStorageClass(TRemoteStorageFamily AFamily, TRemoteFileStorageClass AClass);

/// The class of the protocol's family; null while that family registered none.
TRemoteFileStorageClass GetRemoteFileStorageClass(TRemoteConnectionProtocol AProtocol);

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
