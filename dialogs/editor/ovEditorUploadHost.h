#pragma once
// What "Save and Upload" needs from the main window: its current connection, the transfer type
// and the window that stays disabled while the upload runs.
#include <QString>

class QWidget;
class TCustomRemoteFileStorage;

class IEditorUploadHost
{
public:
    virtual ~IEditorUploadHost() = default;
    /// The storage of the remote pane; null when none is connected.
    virtual TCustomRemoteFileStorage *CurrentStorage() = 0;
    /// Sets the transfer type of the current storage.
    virtual void SetType(bool ABinary) = 0;
    virtual QWidget *MainWindow() = 0;
    /// The remote file the editor's local copy was downloaded from: the title names it rather
    /// than the copy in the cache. Empty when there is none.
    virtual QString RemoteFileName() = 0;
};
