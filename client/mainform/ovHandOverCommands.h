#pragma once
// The commands that hand remote content and the log over: "Directory content" of the remote
// tree's folder, "Copy URL" of the selected remote file, and the log's "Copy" of its selection.
// A child of the main window.
#include <QObject>

class TfrmFTPTrakonMain;

class THandOverCommands : public QObject
{
public:
    explicit THandOverCommands(TfrmFTPTrakonMain &AForm);

    /// Copies the selection of the shown log, when it has one.
    void CopyLogSelection();

private:
    TfrmFTPTrakonMain &FForm;
};
