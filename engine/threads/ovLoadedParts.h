#pragma once
// The parts of a split download that a saved transfer list brings back. Their shared file is
// kept when the program closes with the list saved, and the loaded item goes on from the bytes
// each part holds. Parts that cannot go on are dropped with their file, so that none is left.
class TTaskInfo;

/// The item's parts can go on (automatic resume on, the calling thread's settings): one shared
/// file named as the program names it beside the target, a plain file; the ranges cover the
/// item's size in order; no part claims more than its range or than the file holds.
bool LoadedPartsGoOn(const TTaskInfo &AItem);

/// Forgets the item's parts and removes their shared file when it is named as the program names
/// it: a name a list brings is never touched otherwise.
void DropLoadedParts(TTaskInfo &AItem);

/// Set while the program closes with the transfer list saved: a split download cancelled then
/// keeps its shared file for the saved list.
void SetKeepPartsForSavedList(bool AKeep);
bool KeepPartsForSavedList();
