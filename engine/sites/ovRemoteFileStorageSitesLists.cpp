/*
 * Owns the two process-wide site lists and hands out plain pointers to them, which are valid only
 * between CreateSiteLists and FreeSiteLists.
 */
#include "engine/sites/ovRemoteFileStorageSitesLists.h"

#include "engine/sites/ovRemoteFileStorageSitesProfile.h"

#include <memory>

namespace {

std::unique_ptr<TServers> Personal;
std::unique_ptr<TServers> Shared;

constexpr int HiddenTag = -1;

} // namespace

void CreateSiteLists()
{
    Personal = std::make_unique<TServers>();
    Personal->Name = QStringLiteral("Servers1");
    Shared = std::make_unique<TServers>();
    Shared->Name = QStringLiteral("Servers2");
}

void FreeSiteLists()
{
    Personal.reset();
    Shared.reset();
}

TServers *PersonalServers()
{
    return Personal.get();
}

TServers *SharedServers()
{
    return Shared.get();
}

// False as well when the list does not exist, so callers need no null test before asking.
bool SharedServersHidden()
{
    return Shared && Shared->Tag == HiddenTag;
}

void HideSharedServers()
{
    if (Shared)
        Shared->Tag = HiddenTag;
}
