#pragma once
// The activation file of the automation's bus name: a script's first call starts the client
// hidden ("/ns") when none runs.
#include <QString>

/// The file under $XDG_DATA_HOME/dbus-1/services/.
QString AutomationServiceFileName();
/// The file's text for the program AProgram.
QString AutomationServiceFileText(const QString &AProgram);
/// Writes the file when it is missing or differs (names another program); false when it could
/// not be written.
bool WriteAutomationServiceFile(const QString &AProgram);
