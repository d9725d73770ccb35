#pragma once
// The preview's two lists: removing rows, and which commands and OK are possible.
#include "dialogs/synchro/ovSynchroRow.h"

/// Remove and Clear of one list.
struct TSynchroListCommands
{
    bool Remove = false;
    bool Clear = false;

    static constexpr TSynchroListCommands For(int ARows, int ASelected)
    {
        return {ASelected > 0, ARows > 0};
    }
    bool operator==(const TSynchroListCommands &) const = default;
};

class TSynchroPreviewModel
{
public:
    explicit TSynchroPreviewModel(TSynchroPreview APreview = {}) : FPreview(std::move(APreview)) {}

    const TSynchroPreview &Preview() const { return FPreview; }
    QList<TSynchroRow> &Rows(bool AUploads) { return AUploads ? FPreview.Uploads : FPreview.Downloads; }
    const QList<TSynchroRow> &Rows(bool AUploads) const { return AUploads ? FPreview.Uploads : FPreview.Downloads; }
    void SetResume(bool AResume) { FPreview.Resume = AResume; }

    /// Drops the rows at the indexes (any order, out-of-range ones ignored).
    void Remove(bool AUploads, QList<int> AIndexes);
    void Clear(bool AUploads) { Rows(AUploads).clear(); }
    /// OK needs a file to transfer in one of the lists.
    bool Confirmable() const { return !FPreview.Uploads.isEmpty() || !FPreview.Downloads.isEmpty(); }

private:
    TSynchroPreview FPreview;
};
