#pragma once
// The site model and the sites file in one include: protocol record, site profile, tree with
// its look-ups, statistics.
#include "engine/sites/ovRemoteFileStorageSitesProfile.h"
#include "engine/sites/ovRemoteFileStorageSitesProtocol.h"
#include "engine/sites/ovRemoteFileStorageSitesStatistics.h"
#include "engine/sites/ovRemoteFileStorageSitesTree.h"
