#pragma once
// The method and pass phrase of an encrypting or decrypting command: the defaults when both are
// set, else the encryption settings dialog asks.
#include "engine/ciphers/hashtools.h"

#include <QString>

class TfrmFTPTrakonMain;

/// The default pass phrase in the clear; a damaged one counts as none.
QString DefaultEncryptionPassPhrase();

/// The default method and pass phrase, or the dialog captioned ACaption (preset with the defaults
/// when a default method exists, else with the method chosen last). The dialog's method becomes
/// the one chosen last; "Save as default settings" stores the choice as the defaults. False when
/// the dialog was cancelled or the method is 0 or the pass phrase empty.
bool ObtainEncryptionSettings(TfrmFTPTrakonMain &AForm, const QString &ACaption, TEncryptionMethod &AMethod,
                              QString &APassPhrase);
