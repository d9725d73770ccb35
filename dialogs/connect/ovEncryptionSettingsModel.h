#pragma once
// What the encryption settings dialog accepts, without its widgets.
#include <QString>

class TEncryptionSettingsModel
{
public:
    /// The default-settings mode: the defaults themselves are edited, so an empty password or
    /// "(Undefined)" is a valid choice and "Save as default settings" is hidden.
    bool DefaultSettingsMode = false;
    int Method = 0;
    QString Password;
    bool SaveAsDefault = false;

    bool OKEnabled() const { return DefaultSettingsMode || (!Password.isEmpty() && Method != 0); }
    /// OK asks before it changes the defaults.
    bool AsksBeforeOK() const { return !DefaultSettingsMode && SaveAsDefault; }
};
