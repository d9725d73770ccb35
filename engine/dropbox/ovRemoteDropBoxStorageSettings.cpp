/*
 * Fills a settings object from the registry, starting with the defaults, so that a missing key or
 * an unusable value leaves the default in place.
 */
#include "engine/dropbox/ovRemoteDropBoxStorageSettings.h"

#include "platform/registry/Registry.h"

TDropBoxSettings TDropBoxSettings::Load()
{
    TDropBoxSettings settings;
    TRegistry registry;
    registry.SetRootKey(HKEY_LOCAL_MACHINE);
    if (!registry.OpenKeyReadOnly(QStringLiteral("\\Software\\Keltrix\\ORVO-FTP 10\\Dropbox")))
        return settings;
    // Takes a value only when it is of string type and not blank; surrounding blanks are cut off.
    auto read = [&registry](const char *AName, QString &AValue) {
        const QString name = QString::fromLatin1(AName);
        if (registry.GetDataType(name) == rdString && !registry.ReadString(name).trimmed().isEmpty())
            AValue = registry.ReadString(name).trimmed();
    };
    read("AppKey", settings.AppKey);
    read("AppSecret", settings.AppSecret);
    read("ApiURL", settings.ApiURL);
    read("ContentURL", settings.ContentURL);
    read("AuthorizeURL", settings.AuthorizeURL);
    read("CAFile", settings.CAFile);
    // The port is stored as text too: "8080" is taken, while "0", "65536" and "abc" fail the check
    // below and keep the default.
    QString port;
    read("CallBackPort", port);
    bool ok = false;
    const int value = port.toInt(&ok);
    if (ok && value > 0 && value < 65536)
        settings.CallBackPort = value;
    return settings;
}
