#pragma once
// The pass phrases that key the program's stored secrets. Each is a machine-wide setting whose
// default is the program's built-in phrase: the sites files and "taskplanner.ini" are read by
// both programs, so the setting lives where both read it, the HKEY_LOCAL_MACHINE hive, under
// "\Software\Keltrix\ORVO-FTP 10".
#include <QString>

enum class TCipherPassPhrase
{
    cppSites,        // key of the site secrets in the sites files
    cppText,         // the text cipher (queue file passwords, remembered file pass phrase)
    cppTaskPlanner,  // the SMTP password in "taskplanner.ini"
};

// The registry value that holds the pass phrase.
QString CipherPassPhraseValueName(TCipherPassPhrase which);

// The built-in pass phrase, the default of the setting.
QString BuiltInCipherPassPhrase(TCipherPassPhrase which);

// The pass phrase to use: the machine-wide value when it is a non-empty string, else the
// built-in one. The machine-wide values are read once per run.
QString CipherPassPhrase(TCipherPassPhrase which);

// Reads the machine-wide values again at the next use (after an administrator changed them,
// and in tests).
void ReloadCipherPassPhrases();
