/*
 * Turns a connection protocol into the class record that builds its storage and the function that
 * builds its worker thread. RemoteStorageFamily sorts the protocol into a family, and the family's
 * number is the index into two parallel arrays. The Register functions overwrite one slot and the
 * Get functions load one. Each slot is atomic by itself, but a family's storage slot and worker
 * slot change separately.
 */
#include "engine/storage/ovRemoteFileStorageFactory.h"

#include "engine/dropbox/ovRemoteDropBoxStorage.h"
#include "engine/dropbox/ovRemoteDropBoxStorageThread.h"
#include "engine/ftpstorage/ovRemoteFTPStorage.h"
#include "engine/ftpstorage/ovRemoteFTPStorageThread.h"
#include "engine/sftpstorage/ovRemoteSFTPStorage.h"
#include "engine/sftpstorage/ovRemoteSFTPStorageThread.h"

#include <atomic>

namespace {

// Filled while the program starts, read afterwards.
std::atomic<const TRemoteFileStorageClass *> g_StorageClasses[] = {
    RemoteFileStorageClass<TFTPFileStorage>(),
    RemoteFileStorageClass<TSFTPFileStorage>(),
    RemoteFileStorageClass<TDropBoxFileStorage>(),
    RemoteFileStorageClass<TCustomRemoteFileStorage>(),
};

// Indexed by the numeric value of TRemoteStorageFamily, so the entries must stay in the enum's
// order: FTP 0, SFTP 1, Dropbox 2, Base 3.
std::atomic<TRemoteFileStorageThreadClass> g_ThreadClasses[] = {
    &CreateRemoteFileStorageThread<TFTPStorageThread>,
    &CreateRemoteFileStorageThread<TSFTPStorageThread>,
    &CreateRemoteFileStorageThread<TDropBoxStorageThread>,
    &CreateRemoteFileStorageThread<TCustomRemoteFileStorageThread>,
};

} // namespace

TRemoteStorageFamily RemoteStorageFamily(TRemoteConnectionProtocol AProtocol)
{
    if (AProtocol == TRemoteConnectionProtocol::rcpSFTP)
        return TRemoteStorageFamily::SFTP;
    if (AProtocol.IsDropboxProtocol())
        return TRemoteStorageFamily::Dropbox;
    if (AProtocol.ToByte() > TRemoteConnectionProtocol::rcpDropbox)
        return TRemoteStorageFamily::Base;
    return TRemoteStorageFamily::FTP;
}

void RegisterRemoteFileStorageClass(TRemoteStorageFamily AFamily, const TRemoteFileStorageClass *AClass)
{
    // Just the pointer is stored, so the record must live as long as it can be looked up; the
    // static one inside RemoteFileStorageClass does.
    g_StorageClasses[static_cast<int>(AFamily)].store(AClass);
}

const TRemoteFileStorageClass *GetRemoteFileStorageClass(TRemoteConnectionProtocol AProtocol)
{
    return g_StorageClasses[static_cast<int>(RemoteStorageFamily(AProtocol))].load();
}

void RegisterRemoteFileStorageThreadClass(TRemoteStorageFamily AFamily, TRemoteFileStorageThreadClass AClass)
{
    g_ThreadClasses[static_cast<int>(AFamily)].store(AClass);
}

TRemoteFileStorageThreadClass GetRemoteFileStorageThreadClass(TRemoteConnectionProtocol AProtocol)
{
    return g_ThreadClasses[static_cast<int>(RemoteStorageFamily(AProtocol))].load();
}
