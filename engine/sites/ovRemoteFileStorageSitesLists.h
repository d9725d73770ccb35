#pragma once
// The client's two site lists, which live from the main unit's start to its end: the personal
// one ("Servers1", the user's sites file) and the common one ("Servers2", the machine-wide file
// the Task Planner reads too). Programs that never make them (the service) see null.
class TServers;

/// Makes both lists, empty and named; the start of the client's main unit calls it.
void CreateSiteLists();
/// Frees both lists; the end of the client's main unit calls it.
void FreeSiteLists();

TServers *PersonalServers();
TServers *SharedServers();

/// The common list is hidden (its Tag is -1): the site manager, the site list of the quick
/// connection and the server menu leave it out for the rest of the process.
bool SharedServersHidden();
void HideSharedServers();
