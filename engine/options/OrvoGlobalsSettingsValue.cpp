#include "engine/options/OrvoGlobalsSettingsValue.h"

namespace {

thread_local TSettingsPtr CurrentThreadSettings;

} // namespace

TSettingsPtr TSettingsValue::FromGlobals()
{
    // Every field straight from its global: the window makes a copy for each file a worker takes,
    // and defaults made first (lists split from their text) would only be thrown away.
#define ORVO_GLOBAL_SETTING(type, name, initial) ::name,
    return std::make_shared<const TSettingsValue>(TSettingsValue{ORVO_SETTINGS(ORVO_GLOBAL_SETTING)});
#undef ORVO_GLOBAL_SETTING
}

TSettingsPtr ThreadSettings()
{
    return CurrentThreadSettings ? CurrentThreadSettings : TSettingsValue::FromGlobals();
}

void SetThreadSettings(TSettingsPtr AValue)
{
    CurrentThreadSettings = std::move(AValue);
}
