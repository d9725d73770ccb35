/*
 * Looks up, by protocol number, which editor rows apply and what choosing that protocol does to
 * the port, passive mode and hint balloon.
 */
#include "dialogs/sites/ovServersEditorProtocols.h"

#include <array>

namespace {

// FTP, SFTP, FTPS (implicit), FTPES (explicit), Dropbox.
constexpr std::array<TProtocolPanels, 5> Panels = {{
    // address  token  advanced  "Advanced..."  account  passive
    {true, false, true, false, true, true},
    {true, false, true, true, false, false},
    {true, false, true, true, true, false},
    {true, false, true, true, true, false},
    {false, true, false, false, false, false},
}};

// Rows run in the same order as Panels. inList checks the size of Panels alone, so both tables
// must grow together.
constexpr std::array<TProtocolChoice, 5> Choices = {{
    {TProtocolChoice::DefaultPort, nullptr, false, TProtocolBalloon::Close},
    {TProtocolChoice::FixedPort, u"22", true, TProtocolBalloon::SFTPInfo},
    {TProtocolChoice::FixedPort, u"990", true, TProtocolBalloon::Close},
    {TProtocolChoice::DefaultPort, nullptr, true, TProtocolBalloon::Close},
    {TProtocolChoice::KeepPort, nullptr, false, TProtocolBalloon::Unchanged},
}};

constexpr TProtocolChoice NoChoice = {TProtocolChoice::KeepPort, nullptr, false, TProtocolBalloon::Unchanged};

bool inList(int AProtocol)
{
    return AProtocol >= 0 && AProtocol < static_cast<int>(Panels.size());
}

} // namespace

const TProtocolPanels &ProtocolPanels(int AProtocol)
{
    // An unknown number gets the first row, so the editor still has a usable layout, whereas
    // ProtocolChoice answers with NoChoice and leaves port and passive mode untouched.
    return Panels[static_cast<size_t>(inList(AProtocol) ? AProtocol : 0)];
}

const TProtocolChoice &ProtocolChoice(int AProtocol)
{
    return inList(AProtocol) ? Choices[static_cast<size_t>(AProtocol)] : NoChoice;
}
