/*
 * Gives a thread its own snapshot of the settings, so that later changes to the globals do not
 * reach it.
 */
#include "engine/OrvoGlobalsSettingsValue.h"

namespace {

thread_local TSettingsPtr CurrentThreadSettings;

} // namespace

TSettingsPtr TSettingsValue::FromGlobals()
{
    auto copy = std::make_shared<TSettingsValue>();
#define ORVO_COPY_SETTING(type, name, initial) copy->name = ::name;
    ORVO_SETTINGS(ORVO_COPY_SETTING)
#undef ORVO_COPY_SETTING
    return copy;
}

TSettingsPtr ThreadSettings()
{
    // Without a snapshot each call copies all globals anew, so two calls may differ; setting null
    // returns a thread to this.
    return CurrentThreadSettings ? CurrentThreadSettings : TSettingsValue::FromGlobals();
}

void SetThreadSettings(TSettingsPtr AValue)
{
    CurrentThreadSettings = std::move(AValue);
}
