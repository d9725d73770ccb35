#include "engine/globals/ovTerminalEmulator.h"

#include <QStandardPaths>

namespace {

struct TTerminal
{
    const char *Program;
    const char *RunArgument; // the program to run follows it
};

// The emulators a desktop brings, each with how it takes a command.
constexpr TTerminal kTerminals[] = {
    {"x-terminal-emulator", "-e"}, {"gnome-terminal", "--"}, {"konsole", "-e"},   {"xfce4-terminal", "-x"},
    {"mate-terminal", "-x"},       {"lxterminal", "-e"},     {"qterminal", "-e"}, {"xterm", "-e"},
};

} // namespace

QStringList TerminalCommand()
{
    const QString named = qEnvironmentVariable("TERMINAL");
    if (!named.isEmpty()) {
        const QString path = QStandardPaths::findExecutable(named);
        if (!path.isEmpty())
            return {path, QStringLiteral("-e")};
    }
    for (const TTerminal &terminal : kTerminals) {
        const QString path = QStandardPaths::findExecutable(QLatin1String(terminal.Program));
        if (!path.isEmpty())
            return {path, QLatin1String(terminal.RunArgument)};
    }
    return {};
}
