#pragma once
// The mirror options the main window presets and reads after OK, and which of its controls the
// options dialog offers.
struct TMirrorOptions
{
    /// Mirroring onto the local system: only then may local deletions go to the recycle bin.
    bool OnLocalSystem = true;
    bool ProcessSubFolders = false;
    bool RefreshTarget = false;
    bool EmptyTarget = true;
    bool DeleteToRecycle = false;
    bool DeleteExtraOnTarget = false;
    /// 0 completely mirror source files, 1 transfer only new files, 2 don't transfer existing files.
    int ExistingOnTarget = 0;

    bool operator==(const TMirrorOptions &) const = default;
};

struct TMirrorOptionStates
{
    bool RecycleVisible = false;
    /// "Delete additional files" and the existing-files choice: pointless once the target is
    /// cleared first.
    bool DependantsEnabled = false;

    static constexpr TMirrorOptionStates For(bool AOnLocalSystem, bool AEmptyTarget)
    {
        return {AOnLocalSystem, !AEmptyTarget};
    }
    bool operator==(const TMirrorOptionStates &) const = default;
};
