#pragma once
// The Help buttons of the dialogs: they open the program's help as the main window's Help
// command does.

/// Opens the help for the topic; nothing without a main window.
void ShowHelpTopic(int AHelpContext);
