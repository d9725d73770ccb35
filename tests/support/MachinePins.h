#pragma once
// What a test program reads of the machine is the same on a bare machine and on a desktop.
class QTemporaryDir;

/// Points the desktop folders, fonts, locale, time zone and session bus of this process (and of
/// every program it starts) at fixed values or at folders inside Root.
void PinMachine(const QTemporaryDir &Root);
