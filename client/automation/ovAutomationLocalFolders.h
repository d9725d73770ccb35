#pragma once
// The local folder an automation call names. A call works on exactly that folder or not at all:
// the folder must be an absolute path the local pane can show (a folder that can be opened and
// read), and a call that reads the pane (synchronisation) runs only once the pane shows it.
// Nothing ever runs on whatever folder the pane happened to show, nor on a folder a relative or
// empty path would give the client's own working folder.
#include <QString>

class TLocalExplorer;

enum class TLocalFolderUse
{
    /// The call reads the folder: it must exist.
    Read,
    /// The call fills the folder (a download): a missing folder is made later, with its parents.
    Fill,
};

/// Empty when a call may work on AFolder; else the text that names the folder and why not.
QString LocalFolderRefusal(const QString &AFolder, TLocalFolderUse AUse);
/// Makes the folder a download fills when it is missing; empty when it can be worked on then, else
/// the text that names it.
QString MakeFilledLocalFolder(const QString &AFolder);
/// The text that names a local folder a call could not work on.
QString LocalFolderNotReachedText(const QString &AFolder);
/// Selects AFolder in the pane, also in a pane that was never shown (the start-up quiet of a
/// hidden window ends then); true when the pane shows exactly that folder afterwards.
bool ShowLocalFolder(TLocalExplorer &APane, const QString &AFolder);
