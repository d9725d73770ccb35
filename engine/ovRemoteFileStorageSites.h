#pragma once
// The site model and the sites file in one include: protocol record, site profile, tree with
// its look-ups, statistics.
#include "engine/ovRemoteFileStorageSitesProfile.h"
#include "engine/ovRemoteFileStorageSitesProtocol.h"
#include "engine/ovRemoteFileStorageSitesStatistics.h"
#include "engine/ovRemoteFileStorageSitesTree.h"
