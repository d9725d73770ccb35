/*
 * Writes a server list to a backup file and reads one back into a separate list, raising on
 * failure in both directions.
 */
#include "engine/sites/ovRemoteFileStorageSitesBackup.h"

#include "engine/globals/OrvoGlobalsNames.h"
#include "engine/sites/ovRemoteFileStorageSecrets.h"
#include "engine/sites/ovRemoteFileStorageSitesProfile.h"
#include "platform/core/AtomicFile.h"
#include "platform/core/Exception.h"
#include "platform/streaming/ComponentStream.h"

void SaveServersBackup(TServers &AList, const QString &AFileName)
{
    const QString name = AList.Name;
    // The name is blanked on the live list itself, so nothing else may rely on it until the write
    // ends.
    AList.Name.clear();
    try {
        AList.SaveToFile(AFileName);
    } catch (...) {
        AList.Name = name;
        throw;
    }
    AList.Name = name;
}

void LoadServersBackup(const QString &AFileName, TServers &AFresh)
{
    if (IsConfigFileName(AFileName)) {
        // The XML form reports its damage itself.
        AFresh.LoadFromFile(AFileName);
        return;
    }
    QByteArray data;
    bool exists = false;
    QString error;
    if (!ReadWholeFile(AFileName, data, exists, &error))
        throw Exception(error);
    // A missing file is reported through this flag, apart from a read error, and needs its own
    // message.
    if (!exists)
        throw Exception(QStringLiteral("File \"%1\" not found.").arg(AFileName));
    // Has to be set before the read, whose after-load step calls it.
    AFresh.EncodeDecodeStringFunction = &SiteSecretCipher;
    // A complete read deciphers the secrets in its after-load step.
    const ComponentReadResult result = ReadComponent(data, AFresh, TServers::Published());
    if (!result)
        throw Exception(result.Error);
}
