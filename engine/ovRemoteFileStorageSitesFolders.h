#pragma once
// Where the sites files, the site logs and the favourites live.
#include <QString>

/// The per-user data folder ($ORVO_USER_DATA_DIR, else the XDG data folder + "Keltrix/ORVO-FTP
/// 10/"), ending in "/"; not created here.
QString SitesUserDataFolder();
/// The machine-wide data folder ($ORVO_COMMON_DATA_DIR, else "/var/lib/Keltrix/ORVO-FTP 10/"),
/// ending in "/"; not created here.
QString SitesCommonDataFolder();

/// True when the extension of Name is exactly ".config" (letter case counts): the XML form.
bool IsConfigFileName(const QString &Name);
/// The personal or common sites file: "orvoftpsrvs.config" when ForceNew or when it exists,
/// else "orvoftpsrvs.bin".
QString GetServersFileName(bool Personal, bool ForceNew);
/// The per-user data folder + "ServersLog/".
QString GetServersLogFolder();
