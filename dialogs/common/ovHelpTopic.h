#pragma once
// The Help buttons of the dialogs: they open the user guide at their topic through the main
// window's Help command.

/// Opens the guide at the topic's section; nothing without a main window.
void ShowHelpTopic(int AHelpContext);
