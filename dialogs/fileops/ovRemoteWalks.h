#pragma once
// What the search and list-generation windows need from the main window, which owns the walks
// through remote folders.
#include <QString>

class IRemoteWalks
{
public:
    virtual ~IRemoteWalks() = default;
    /// Sets the abort flag that every walk tests between items.
    virtual void AbortWalks() = 0;
    /// Asks the remote pane to end the running batch.
    virtual void EndBatch() = 0;
    /// Makes the remote pane go to AFolder.
    virtual void GotoRemoteDirectory(const QString &AFolder) = 0;
    /// Makes the remote pane go to AFolder and select its entry AName.
    virtual void ShowRemoteFile(const QString &AFolder, const QString &AName) = 0;
};
