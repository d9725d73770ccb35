#pragma once
// The main menu's items whose place depends on the state: Connect gives way to New connection
// and Disconnect once connected and to Cancel while a connect runs; the upload and download items
// of the Commands menu; and the transfer-list, queue and synchronisation submenus. Each item runs
// its command's action and shows its caption, picture and shortcut; the action rules switch the
// items themselves.
class TfrmFTPTrakonMain;

/// Puts the items in place of their actions in the main menu; after every command exists.
void CreateMainMenuItems(TfrmFTPTrakonMain &AForm);
