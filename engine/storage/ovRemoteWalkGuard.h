#pragma once
// Which remote folders a walk through the server's tree enters: links to folders are followed
// unless they lead back up, and no walk goes deeper than a fixed number of levels, so neither a
// link cycle nor a server that answers every folder with another one makes it endless.
#include <QString>

class TCustomRemoteFileListItem;
class TCustomRemoteFileStorage;

/// The deepest level below its start that a remote folder walk enters.
constexpr int MaxRemoteWalkDepth = 64;

/// Whether a walk that lists AFolder, ADepth levels below its start, enters AItem, a folder of
/// that listing: not when the next level would reach MaxRemoteWalkDepth, nor when AItem is a
/// link whose target is AFolder itself or a folder above it (or above where AFolder really is).
bool WalkEntersRemoteFolder(TCustomRemoteFileStorage &AStorage, const QString &AFolder,
                            TCustomRemoteFileListItem &AItem, int ADepth);
