#pragma once
// The program's help file: one per language in the program folder, named by the translated text
// "IDS_HELP" ("help.chm", "hilfe.chm", "aide.chm", "ayuda.chm").
#include <QString>

class TTranslations;

/// The help file that the help commands open; empty until the main window sets it.
QString ApplicationHelpFile();
/// The help file becomes the program folder (ending in "/") + the text of "IDS_HELP".
void UpdateApplicationHelpFile(const QString &AProgramFolder, const TTranslations &ALang);
