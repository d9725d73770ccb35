#pragma once
// The program block of the client: the process-wide objects, the elevated copy's switch, the
// single-instance check, settings, theme, splash, the main window and the message loop.
#include <functional>

class QMainWindow;

/// Makes the main window; the program block owns what it returns.
using TMainFormFactory = std::function<QMainWindow *()>;

/// Runs the client with its command line and returns the process's exit code:
/// - a start with the elevation switch ends inside, with the switch's exit code;
/// - a second start of the same user brings the first instance's main window to the front,
///   makes the automation object's window visible and returns 0 without a window;
/// - the first instance loads the settings, shows the splash (not with "/ns" as first
///   parameter), makes the main window (shown unless "/ns") and runs the message loop; the
///   window is destroyed after the loop has ended;
/// - an exception that escapes gives 1.
/// Uses the running application object when one exists (tests), else makes its own.
int RunProgram(int argc, char **argv, const TMainFormFactory &CreateMainForm);
