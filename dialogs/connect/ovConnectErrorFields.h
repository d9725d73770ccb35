#pragma once
// What the connection-error dialog edits, apart from its widgets: the values it starts with and
// how an answer of "Connect Again" goes into the storage and the site.
#include <QString>

#include <cstdint>

class TCustomRemoteFileStorage;

/// Why connecting failed: the server could not be reached, or it refused the login.
enum TConnectErrorType : std::uint8_t { cetConnect = 0, cetLogin = 1 };

/// The dialog's fields.
struct TConnectErrorFields
{
    QString HostName;
    QString Port;
    QString Username;
    QString Password;
    bool Passive = false;
    /// "Remember the server profile changes".
    bool Remember = false;
    /// The server's last reply, shown as the details.
    QString Details;
};

/// The fields as the dialog opens for the storage: "Remember" ticked only after the user chose
/// to save changes in this run.
TConnectErrorFields ConnectErrorFieldsOf(const TCustomRemoteFileStorage &AStorage);

/// After "Connect Again": the choice to remember becomes the process-wide answer, the storage
/// takes all five values, and, when remembering and the storage has a site, the site takes the
/// values of the error type alone and the site lists are saved.
void ApplyConnectErrorFields(TCustomRemoteFileStorage &AStorage, TConnectErrorType AType, const TConnectErrorFields &AFields);
