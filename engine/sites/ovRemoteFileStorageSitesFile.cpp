// Loading and saving a site tree; the form follows the file name.
#include "engine/sites/ovRemoteFileStorageSecrets.h"
#include "engine/globals/OrvoGlobalsNames.h"
#include "engine/sites/ovRemoteFileStorageSitesProfile.h"
#include "platform/core/AtomicFile.h"
#include "platform/core/Exception.h"
#include "platform/streaming/ComponentStream.h"

#include <cerrno>

const PersistentClass<TServers> &TServers::Published()
{
    using C = TServers;
    // Entries met in the file are made by NewItem of the level being read, so they belong to it
    // from the start; the after-load step then hands the finished list to Loaded().
    static const PersistentClass<C> published = PersistentClass<C>("TServers")
        .Collection("FTPServers", &C::FFTPServers, &TRemoteServerInfo::Published,
                    [](TRemoteServers &level) { return level.NewItem(); })
        .AfterLoad([](C &servers) { servers.Loaded(); });
    return published;
}

void TServers::LoadFromFile(const QString &AFileName)
{
    const bool xmlForm = IsConfigFileName(AFileName);
    QByteArray data;
    bool exists = false;
    QString error;
    const bool read = ReadWholeFile(AFileName, data, exists, &error);
    if (read && !exists)
        return;
    // Reached only when the file exists or could not be read: for a missing file the method has
    // returned and the current entries stay.
    FFTPServers.Clear();
    EncodeDecodeStringFunction = &SiteSecretCipher;
    if (xmlForm) {
        if (!read)
            throw Exception(error);
        loadXml(data);
        return;
    }
    // The older form reports nothing: a damaged file leaves the sites read before the damage.
    try {
        // When the reader answers false, whatever entries it left in the list are decoded here.
        if (!ReadComponent(data, *this, Published()))
            DecodeData();
    } catch (...) {
    }
}

void TServers::SaveToFile(const QString &AFileName, bool AFolderGroup)
{
    const bool xmlForm = IsConfigFileName(AFileName);
    EncodeDecodeStringFunction = &SiteSecretCipher;
    QByteArray data;
    // EncodeData changes the fields of the live list, so both ways out of the serialization must
    // pass DecodeData, or the list would stay enciphered in memory.
    EncodeData();
    try {
        data = xmlForm ? saveXml() : WriteComponent(*this, Published(), Name);
    } catch (...) {
        DecodeData();
        throw;
    }
    // Comes before the write, so that the exception for a failed write finds the list already
    // decoded.
    DecodeData();

    QString error;
    const bool written = AFolderGroup ? WriteFolderGroupFileAtomically(AFileName, data, &error)
                                      : WriteFileAtomically(AFileName, data, true, &error);
    if (!xmlForm)
        LastError = written ? 0 : errno;
    if (!written)
        throw Exception(error);
}
