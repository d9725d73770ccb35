#pragma once
// The pass phrases that key the program's stored secrets. Each is a machine-wide setting whose
// default is the program's built-in phrase: the sites files and "taskplanner.ini" are read by
// both programs, so the setting lives where both read it, the HKEY_LOCAL_MACHINE hive.
#include <QString>
#include <functional>
#include <optional>

enum class TCipherPassPhrase
{
    cppSites,        // key of the site secrets in the sites files
    cppText,         // the text cipher (queue file passwords, remembered file pass phrase)
    cppTaskPlanner,  // the SMTP password in "taskplanner.ini"
};

// The value name under the machine-wide program key ("\Software\Keltrix\ORVO-FTP 10").
QString CipherPassPhraseValueName(TCipherPassPhrase which);

// The built-in pass phrase, the default of the setting.
QString BuiltInCipherPassPhrase(TCipherPassPhrase which);

// The pass phrase to use: the machine-wide value when it is set and not empty, else the
// built-in one.
QString CipherPassPhrase(TCipherPassPhrase which);

// Reads a string value of the machine-wide program key; nullopt when it is missing. The registry
// layer installs it at start-up; until then (and with an empty hook) the built-in phrases apply.
using TMachineValueLookup = std::function<std::optional<QString>(const QString &valueName)>;
void SetCipherPassPhraseLookup(TMachineValueLookup lookup);
