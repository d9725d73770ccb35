#pragma once
// The service as a systemd user unit: "--install" writes "OrvoFtp10Service.service" into
// $XDG_CONFIG_HOME/systemd/user/ (default ~/.config), reloads the user's systemd and enables
// the unit; "--uninstall" disables it, removes the file and reloads. Tasks that must run while
// nobody is logged in need "loginctl enable-linger" for the user.
#include <QString>

/// The unit file's text for the program at AProgram.
QString ServiceUnitText(const QString &AProgram);
/// The unit file's full name.
QString ServiceUnitFileName();
/// False with the reason in AError.
bool InstallServiceUnit(const QString &AProgram, QString &AError);
bool UninstallServiceUnit(QString &AError);
