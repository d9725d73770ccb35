#pragma once
// One blocking download or upload of a storage with a progress bar and Cancel. The main window
// stays disabled while it runs; the storage's progress handler is its own again afterwards, on
// every path.
#include <QDialog>
#include <QPointer>

#include <memory>

class QLabel;
class QProgressBar;
class QPushButton;
class TBusyIndicator;
class TCustomRemoteFileStorage;
class TFormLangBinding;

/// The bar counts in steps of 2^Shift bytes, so that sizes of 2 GiB and more fit its int range.
struct TProgressScale
{
    explicit TProgressScale(qint64 ASize);
    int Maximum() const;
    int Position(qint64 ACount) const;
    int Shift = 0;
    qint64 Size = 0;
};

class TfrmProgressDlg : public QDialog
{
public:
    /// AClient runs the transfer (not owned); AMainWindow (may be null) is disabled meanwhile.
    TfrmProgressDlg(TCustomRemoteFileStorage &AClient, bool AUpload, qint64 ASize, QWidget *AMainWindow);
    ~TfrmProgressDlg() override;

    /// The storage's progress event: handles pending messages, moves the bar and, once the user
    /// cancelled, closes the dialog and aborts the transfer.
    void Progress(qint64 ACount, bool &AAbort);
    bool Aborted() const { return FAborted; }

    /// Cancel, Esc and the title bar: the transfer stops at its next progress report.
    void reject() override;

    QLabel *lbActionName;
    TBusyIndicator *aiMovie;
    QProgressBar *ProgressBar1;
    QPushButton *btnCancel;

private:
    TCustomRemoteFileStorage &FClient;
    bool FUpload;
    bool FAborted = false;
    TProgressScale FScale;
    QPointer<QWidget> FMainWindow;
    std::unique_ptr<TFormLangBinding> FLang;
};

/// Downloads the storage's HostFileName (in HostDirName) to its LocalFileName; the storage is
/// connected, its type set by the automatic rule (UseBinaryMode), ASize the bytes expected. True
/// when the transfer succeeded and was not cancelled.
bool DownloadWithProgress(TCustomRemoteFileStorage &AStorage, qint64 ASize, QWidget *AMainWindow);
/// Uploads the storage's LocalFileName to its HostFileName, as above.
bool UploadWithProgress(TCustomRemoteFileStorage &AStorage, qint64 ASize, QWidget *AMainWindow);
