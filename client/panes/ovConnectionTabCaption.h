#pragma once
// How a connection tab shows its connection: the caption of a connected tab and the pictures of
// the connection states (0 no connection, 1 connecting, protocol value + 2 connected).
#include "engine/sites/ovRemoteFileStorageSitesProtocol.h"

#include <QIcon>
#include <QString>

class TCustomRemoteFileStorage;

constexpr int ciNoConnection = 0;
constexpr int ciConnecting = 1;

/// The picture of a connected tab.
inline int ConnectedImageIndex(TRemoteConnectionProtocol AProtocol)
{
    return AProtocol.ToInteger() + 2;
}

/// With a site: its profile name, followed by " (address)" when the site has a host; without
/// one: "(scheme://user@host:port)", the anonymous user and the protocol's own port left out.
QString ConnectionTabCaption(const TCustomRemoteFileStorage &AStorage);

/// The picture of a state; a null icon for an index the list does not hold.
QIcon ConnectionStateIcon(int AImageIndex);
