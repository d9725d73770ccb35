#pragma once
// "Generating list": counts the files and folders while the main window builds a transfer, move
// or synchronisation list; Cancel stops the walk.
#include <QDialog>

#include <memory>

class QLabel;
class QPushButton;
class TFormLangBinding;
class IRemoteWalks;

class TfrmDirDownSplash : public QDialog
{
public:
    /// AWalks (not owned, may be null) owns the walk that Cancel stops.
    explicit TfrmDirDownSplash(IRemoteWalks *AWalks, QWidget *AParent = nullptr);
    ~TfrmDirDownSplash() override;

    void IncFiles();
    void IncFolders();
    int Files() const { return FFiles; }
    int Folders() const { return FFolders; }

    /// Cancel and Esc: the walks' abort flag is set and the batch asked to end.
    void reject() override;

    QLabel *lbFiles;
    QLabel *lbFilesCount;
    QLabel *lbFolders;
    QLabel *lbFoldersCount;
    QPushButton *btnCancel;

private:
    void Show(QLabel *ACount, int AValue);

    IRemoteWalks *FWalks;
    int FFiles = 0;
    int FFolders = 0;
    std::unique_ptr<TFormLangBinding> FLang;
};

/// Lets pending events run while a list is generated, at most once every 25 ms: the walks call
/// it for every entry and item, and each run lays out and repaints the windows anew (the
/// transfer list's layout alone grows with every row). Cancel still answers within that time.
void PumpGeneratingListEvents();
