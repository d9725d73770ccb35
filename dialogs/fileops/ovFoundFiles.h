#pragma once
// The search results: one row per hit (the folder, and the file's name or nothing for a folder
// hit), filled by the search while it runs. It stays on top, frees itself when closed, and a
// search that sees its running flag cleared stops. "Show file" selects a hit's file in the remote
// pane.
#include <QWidget>

#include <memory>

class QAction;
class QLabel;
class QPushButton;
class QStatusBar;
class QTreeWidget;
class TFormLangBinding;
class IRemoteWalks;

class TfrmFoundFiles : public QWidget
{
public:
    /// AWalks (not owned, may be null) serves "Go to directory".
    explicit TfrmFoundFiles(IRemoteWalks *AWalks, QWidget *AParent = nullptr);
    ~TfrmFoundFiles() override;

    /// The search's rows.
    void AddRow(const QString &ADirectory, const QString &AFileName);
    void IncFiles();
    void IncFolders();
    /// Empties the rows and the counts for the next search.
    void Clear();
    int Files() const { return FFiles; }
    int Folders() const { return FFolders; }

    /// True while a search fills the window; clearing it asks the search to stop.
    bool Running() const { return FRunning; }
    void SetRunning(bool AValue);
    void UpdateActions();

    QTreeWidget *lvFiles;
    QStatusBar *StatusBar;
    QLabel *StatusFolders;
    QLabel *StatusFiles;
    QPushButton *btnCancel;
    QPushButton *btnClose;
    QPushButton *btnHelp;
    QAction *actShowFile;
    QAction *actGotoDirectory;

protected:
    void showEvent(QShowEvent *AEvent) override;
    void closeEvent(QCloseEvent *AEvent) override;
    bool eventFilter(QObject *AWatched, QEvent *AEvent) override;

private:
    void UpdateStatus();
    void Repaint();

    IRemoteWalks *FWalks;
    int FFiles = 0;
    int FFolders = 0;
    bool FRunning = false;
    std::unique_ptr<TFormLangBinding> FLang;
};
