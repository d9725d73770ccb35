#pragma once
// The terminal a program of a desktop entry with "Terminal=true" runs in, as the desktop starts
// it: vim, nano or mc's editor started without one would wait for a terminal nobody can see.
#include <QStringList>

/// The terminal emulator and the argument after which it takes the program to run: the one that
/// $TERMINAL names, else Debian's x-terminal-emulator, else the first installed of the common
/// ones. Empty when none is installed.
QStringList TerminalCommand();
