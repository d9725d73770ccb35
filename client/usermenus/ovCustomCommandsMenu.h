#pragma once
// The menu "Custom command": the user's raw server commands numbered in order, then "User
// command..." for a free one. A command's parameters may name the selected remote file
// ("$FILE"), the selected remote folder ("$PATH") and a value asked for ("$PROMPT").
#include <QString>

#include <functional>

class TCustomCommandItem;
class TfrmFTPTrakonMain;

/// Where a command runs: the selected remote folder's path ("/" at the root) and the caption of
/// the selected file row (empty for none). On a VMS server the folder is in the bracket form and
/// the file follows it directly.
struct TCustomCommandPlace
{
    QString Folder;
    QString FileCaption;
};

/// The command line of ACommand at APlace: the trimmed command, then a blank and each macro part
/// of the parameters. "$FILE" becomes the folder with the file, "$PATH" the folder (both end in
/// "/"), "$PROMPT" what APrompt answers; letter case does not count. Empty when
/// the command is blank.
QString CustomCommandLine(const TCustomCommandItem &ACommand, const TCustomCommandPlace &APlace,
                          const std::function<QString()> &APrompt);

/// The menu below the Transfer menu (its item "miCustom") and the command "User command...".
void CreateCustomCommandsMenu(TfrmFTPTrakonMain &AForm);
/// Fills the menu from the window's custom commands.
void BuildCustomCommandsMenu(TfrmFTPTrakonMain &AForm);
/// Runs the command at AIndex against the active connection; an invalid index does nothing.
void CustomCommandClick(TfrmFTPTrakonMain &AForm, int AIndex);
/// "User command...": asks for a command line and sends it.
void ExecuteUserCommand(TfrmFTPTrakonMain &AForm);
/// Sends ALine as it stands over the active connection. A line holding CR, LF or NUL is refused
/// with a warning; else "Sent ... command to server" goes to the simple log, also on the kinds
/// that take no raw commands (SFTP, Dropbox), where nothing goes out.
void SendRawCommand(TfrmFTPTrakonMain &AForm, const QString &ALine);
