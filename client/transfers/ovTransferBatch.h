#pragma once
// The bracket around the long operations of the main window that walk remote folders or queue
// many transfers at once (TRemoteExplorer::PrepareToTransferStart and PrepareToTransferEnd): the
// window's commands are suspended, the "Generating list" window counts, and its Cancel sets the
// flag that every walk tests between its steps. GUI thread only.
#include <QPointer>

class TRemoteExplorer;
class TfrmDirDownSplash;

/// The one "Generating list" window of a running batch; null otherwise. Its Cancel frees it in the
/// middle of a walk, so walks reach it only through this guarded pointer (or the counters below).
extern QPointer<TfrmDirDownSplash> GeneratingListWindow;
/// Set by the window's Cancel and when the main window closes; cleared when a batch starts.
extern bool GeneratingListCancelled;
/// True between the start and the end of a batch.
extern bool PreparingTransfer;

/// Counts a file or a folder on the "Generating list" window while it exists.
void GeneratingListIncFiles();
void GeneratingListIncFolders();

/// A batch for the lifetime of the object: the start in the constructor (which raises EAbort,
/// silently ending the operation, when the pane has no connection), the end on every way out.
class TTransferBatch
{
public:
    explicit TTransferBatch(TRemoteExplorer &APane);
    ~TTransferBatch();
    TTransferBatch(const TTransferBatch &) = delete;
    TTransferBatch &operator=(const TTransferBatch &) = delete;

private:
    TRemoteExplorer &FPane;
};
