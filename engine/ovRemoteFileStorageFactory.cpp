/*
 * Finds a storage class in two steps: the protocol gives a family, and the family's number indexes
 * an array of atomic function pointers. Registering overwrites a slot, so the order of
 * registration and look-up matters.
 */
#include "engine/ovRemoteFileStorageFactory.h"

#include <atomic>

namespace {

// Filled while the program starts, read afterwards.
std::atomic<TRemoteFileStorageClass> g_StorageClasses[] = {
    nullptr,
    nullptr,
    &CreateRemoteFileStorage<TCustomRemoteFileStorage>,
};

} // namespace

TRemoteStorageFamily RemoteStorageFamily(TRemoteConnectionProtocol AProtocol)
{
    if (AProtocol.IsDropboxProtocol())
        return TRemoteStorageFamily::Dropbox;
    if (AProtocol.ToByte() > TRemoteConnectionProtocol::rcpDropbox)
        return TRemoteStorageFamily::Base;
    return TRemoteStorageFamily::FTP;
}

void RegisterRemoteFileStorageClass(TRemoteStorageFamily AFamily, TRemoteFileStorageClass AClass)
{
    // The slots must stand in the enum's order: FTP 0, Dropbox 1, Base 2.
    g_StorageClasses[static_cast<int>(AFamily)].store(AClass);
}

TRemoteFileStorageClass GetRemoteFileStorageClass(TRemoteConnectionProtocol AProtocol)
{
    return g_StorageClasses[static_cast<int>(RemoteStorageFamily(AProtocol))].load();
}
