#pragma once
// The program settings as one immutable value. Only the window's thread writes the settings
// globals (loading, the Preferences dialog); a worker or task thread must not read them while
// that happens. Such a thread gets a copy made on the thread that writes the globals, when it is
// made or handed new work, and reads its copy through ThreadSettings(); the storages it makes
// read the same. Its fields carry the globals' names.
#include "engine/options/OrvoGlobalsSettings.h"
#include "engine/options/OrvoGlobalsSettingsTable.h"

#include <memory>

struct TSettingsValue
{
#define ORVO_VALUE_FIELD(type, name, value) type name = value;
    ORVO_SETTINGS(ORVO_VALUE_FIELD)
#undef ORVO_VALUE_FIELD

    /// The globals as they are now: call it on the thread that writes them.
    static std::shared_ptr<const TSettingsValue> FromGlobals();
};

using TSettingsPtr = std::shared_ptr<const TSettingsValue>;

/// The calling thread's settings: the value it installed, else the globals as they are now (the
/// window's thread, the service's main thread).
TSettingsPtr ThreadSettings();

/// Installs AValue as the calling thread's settings; null goes back to the globals.
void SetThreadSettings(TSettingsPtr AValue);
