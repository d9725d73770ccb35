#pragma once
// When the advanced task settings can be confirmed, and which transfer controls a task type
// offers.
#include "engine/tasks/ovTask.h"

#include <QString>

/// The synchronisation rules need one of name, date and size; recursion alone is no rule.
constexpr bool SynchroRulesConfirmable(TSynchroOptions AOptions)
{
    return (AOptions & 0x07) != 0;
}

/// The transfer rules after a change of the encryption controls: no encryption, or a method and
/// a password.
inline bool TransferRulesConfirmable(bool AEncrypt, int AMethodIndex, const QString &APassword)
{
    return !AEncrypt || (AMethodIndex >= 0 && !APassword.isEmpty());
}

/// A download offers the name-collision choice, an upload the encryption.
struct TTransferRulesOffer
{
    bool Collision;
    bool Encryption;

    static constexpr TTransferRulesOffer For(bool ADownload) { return {ADownload, !ADownload}; }
};
