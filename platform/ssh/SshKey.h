#pragma once
// A private key loaded from a key file (OpenSSH or PEM format), ready for public-key login.
// Loading tells a wrong pass phrase apart from a file that holds no usable key.
#include <QString>

#include <memory>

struct ssh_key_struct;

class TSshKey
{
public:
    enum class TLoadResult { Loaded, Unreadable, WrongPassPhrase, NotAKey };

    TLoadResult Load(const QString &fileName, const QString &passPhrase);
    bool IsLoaded() const { return FKey != nullptr; }
    // Why the last load failed, for the user; empty after a successful load.
    QString Error() const { return FError; }

    ssh_key_struct *Handle() const { return FKey.get(); }

private:
    std::shared_ptr<ssh_key_struct> FKey;
    QString FError;
};
