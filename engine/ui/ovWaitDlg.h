#pragma once
// The small modeless window shown while files are packed for upload or enciphered or deciphered:
// the current file, a bar for the current item, a bar for the whole run, and Cancel. Its texts
// come from the translation rows "frmWaitDialog.*" in the active language.
#include "engine/archive/ovArchiveManager.h"
#include "engine/translations/ovLangDispatcher.h"
#include "engine/ui/ovWaitDlgPacer.h"

#include <QDialog>

#include <memory>

class QLabel;
class QProgressBar;
class QPushButton;
class TFormLangBinding;

class TfrmWaitDialog : public QDialog, public TArchiveProgress
{
    Q_OBJECT

public:
    explicit TfrmWaitDialog(QWidget *parent = nullptr, TLangDispatcher &dispatcher = ProgramLangDispatcher());
    ~TfrmWaitDialog() override;

    // The kind of run, read when the window is shown: 1 packing a folder, 2 packing files,
    // 3 enciphering, 4 deciphering; any other value keeps "Please wait...".
    int Tag = 0;

    int FilesCount() const { return FFilesCount; }
    // Also sets the overall bar's maximum to 100 units per file.
    void SetFilesCount(int count);

    // Shows a file or folder path in lblText, shortened to fit.
    void ShowItemText(const QString &path);
    // The caller's file number `number` (from 1) is done: the overall bar reaches its 100 units.
    void FileDone(int number);

    // The packers' handlers.
    void ArchiveItemProgress(const QString &itemName, const QString &diskFileName, int progress, bool &abort) override;
    void ArchiveProgress(int progress, bool &abort) override;
    void CabWriterStarted() override;
    void CabWriterProgress(bool &abort) override;

    // The file cipher's handler (a TCryptProgressEvent).
    void LocalEncryptingProgress(QObject *sender, qint64 current, bool &close, qint64 total);

    // Replaces the pacer's clock (tests).
    void SetProgressClock(TProgressPacer::TClock clock) { FPacer.SetClock(std::move(clock)); }

    QLabel *lblText;
    QProgressBar *ProgressBar;
    QLabel *lblOverall;
    QProgressBar *ProgressBar2;
    QPushButton *btnAbbruch;

protected:
    void showEvent(QShowEvent *event) override;

private:
    // Starts a handler: answers whether this report is let through to the screen, and then
    // processes pending events so that Cancel can be clicked.
    bool BeginReport(bool final);
    // Ends a handler: draws a report let through, hands the cancel request back, and closes the
    // window when it is set.
    void EndReport(bool due, bool &abort);
    void SetOverall(int value);
    void btnAbbruchClick();
    QString CaptionOf(int tag) const;

    int FLastPos = 0;
    QString FLastFile;
    qint64 FLastBlock = 0;
    int FFilesCount = 0;
    TProgressPacer FPacer;
    std::unique_ptr<TFormLangBinding> FLang;
};
