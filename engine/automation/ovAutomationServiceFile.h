#pragma once
// The activation file of the automation's bus name: a script's first call starts the client
// hidden ("/ns") when none runs. An installed program brings one in the system's data folders;
// the client writes one of the user's only while no such file names a program that exists,
// since the user's file would shadow the installed one and outlive it.
#include <QString>

/// The user's file under $XDG_DATA_HOME/dbus-1/services/.
QString AutomationServiceFileName();
/// The file's text for the program AProgram.
QString AutomationServiceFileText(const QString &AProgram);
/// While a system file names a program that exists, removes the user's file; else writes it when
/// missing or different (names another program). False when it could not be written or removed.
bool WriteAutomationServiceFile(const QString &AProgram);
