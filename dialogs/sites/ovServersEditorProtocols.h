#pragma once
// What the site editor shows for each protocol, and what choosing a protocol in its list does
// to the other fields. One row per protocol, in the order of the protocol list.
#include <QString>

/// The rows and switches that depend on the chosen protocol.
struct TProtocolPanels
{
    bool AddressRowsVisible;    // address, user and password rows
    bool TokenRowVisible;
    bool AdvancedPageVisible;   // and the Passive box
    bool AdvancedButtonEnabled; // the authentication or TLS dialog
    bool AccountEnabled;
    bool PassiveEnabled;
};

/// The hint balloon of the protocol list after a choice.
enum class TProtocolBalloon { Unchanged, Close, SFTPInfo };

/// What choosing a protocol in the list does.
struct TProtocolChoice
{
    enum TPort { KeepPort, DefaultPort, FixedPort } Port;
    const char16_t *FixedPortText; // with FixedPort
    bool CheckPassive;
    TProtocolBalloon Balloon;      // SFTPInfo only while g_ShowSFTPInfo is on
};

/// The rows of a protocol index; an index outside the list is shown as plain FTP.
const TProtocolPanels &ProtocolPanels(int AProtocol);
/// The choice rule of a protocol index; an index outside the list changes nothing.
const TProtocolChoice &ProtocolChoice(int AProtocol);
