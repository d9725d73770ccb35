#pragma once
// The Dropbox application and service addresses. Machine-wide settings (both programs read
// them), under "\Software\Keltrix\ORVO-FTP 10\Dropbox" in the HKEY_LOCAL_MACHINE hive: the
// application's key and secret are registered with the service for each build, so none is built
// in; the addresses and the callback port point a test at a local fake.
#include <QString>

struct TDropBoxSettings
{
    QString AppKey;       // "AppKey", default empty
    QString AppSecret;    // "AppSecret", default empty
    QString ApiURL = QStringLiteral("https://api.dropboxapi.com");         // "ApiURL"
    QString ContentURL = QStringLiteral("https://content.dropboxapi.com"); // "ContentURL"
    QString AuthorizeURL = QStringLiteral("https://www.dropbox.com");      // "AuthorizeURL"
    int CallBackPort = 49232;                                              // "CallBackPort"
    /// PEM file of the authorities trusted for the service instead of the system store.
    QString CAFile;                                                        // "CAFile"

    /// The values of the hive, each missing or empty one at its default. Read at each call.
    static TDropBoxSettings Load();
};
