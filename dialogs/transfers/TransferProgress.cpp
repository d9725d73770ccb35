/*
 * Runs a single upload or download while a small dialog shows how far it has come.
 * DownloadWithProgress and UploadWithProgress both lead to TransferWithProgress, which puts its
 * own progress handler on the storage and then calls the storage's Upload or Download. No event
 * loop of the dialog runs meanwhile: the storage's reports reach TfrmProgressDlg::Progress, which
 * handles pending events and moves the bar. A click on Cancel is noticed in that event handling,
 * sets FAborted, and goes back to the storage through AAbort.
 */
#include "dialogs/transfers/TransferProgress.h"

#include "dialogs/common/ovBusyIndicator.h"
#include "dialogs/common/ovDialogs.h"
#include "engine/globals/OrvoGlobalsMessages.h"
#include "engine/globals/OrvoGlobalsTransferMode.h"
#include "engine/storage/ovRemoteFileStorage.h"
#include "engine/translations/ovBuiltInTranslations.h"
#include "engine/ui/ovFormLangBinding.h"

#include <QApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <climits>

namespace {

constexpr TTranslationRow TransferProgressRows[] = {
    {"frmProgressDlg.Caption", "Please wait..."},
    {"frmProgressDlg.btnCancel.Caption", "Cancel"},
};
const TTranslationRowsRegistrar TransferProgressRegistrar(TransferProgressRows);

// Puts the storage's progress handler back and enables the main window, however the transfer
// ended.
class TTransferBracket
{
public:
    // The old handler is read here, so the bracket has to be built before SetOnProgress is called.
    // Built later, it would put back the lambda that refers to a dialog already gone.
    TTransferBracket(TCustomRemoteFileStorage &AStorage, QWidget *AMainWindow)
        : FStorage(AStorage), FOldHandler(AStorage.OnProgress()), FMainWindow(AMainWindow)
    {
    }
    ~TTransferBracket()
    {
        FStorage.SetOnProgress(FOldHandler);
        if (FMainWindow)
            FMainWindow->setEnabled(true);
    }
    TTransferBracket(const TTransferBracket &) = delete;
    TTransferBracket &operator=(const TTransferBracket &) = delete;

private:
    TCustomRemoteFileStorage &FStorage;
    TFtpProgress64 FOldHandler;
    // Events run during the transfer and could destroy the main window; the QPointer then turns
    // null and the destructor leaves it alone.
    QPointer<QWidget> FMainWindow;
};

bool TransferWithProgress(TCustomRemoteFileStorage &AStorage, qint64 ASize, QWidget *AMainWindow, bool AUpload)
{
    TfrmProgressDlg dialog(AStorage, AUpload, ASize, AMainWindow);
    bool result = false;
    {
        // The bracket's scope ends while the dialog still exists, so the storage never keeps a
        // handler with a dangling reference to it.
        TTransferBracket bracket(AStorage, AMainWindow);
        AStorage.SetOnProgress([&dialog](QObject *, qint64 ACount, bool &AAbort) { dialog.Progress(ACount, AAbort); });
        dialog.show();
        if (AMainWindow)
            AMainWindow->setEnabled(false);
        // Painted at once, because events are not handled before the first progress report and the
        // window could stay blank until then.
        dialog.repaint();
        // Exceptions derived from std::exception become an error message and a false result.
        // Others pass on to the caller, and the bracket still restores handler and window.
        try {
            // Every caller set the type by the automatic rule on the file's name.
            const TFileTransferRequest request{.RemoteFile = AStorage.HostFileName(),
                                               .LocalFile = AStorage.LocalFileName(),
                                               .Binary = AStorage.Binary(),
                                               .TextByName = TextByNameRule(AStorage.Binary())};
            result = (AUpload ? AStorage.Upload(request) : AStorage.Download(request)).Ok;
        } catch (const std::exception &e) {
            Dialogs().ErrorTaskDialog(MainText(QStringLiteral("strUnableToOpenOnServer"),
                                               QStringLiteral("Unable to open file on FTP server.")),
                                      QString::fromUtf8(e.what()));
            result = false;
        }
    }
    // A Cancel that arrives with the last report may find the transfer already complete and Ok; it
    // still counts as cancelled.
    return result && !dialog.Aborted();
}

} // namespace

// A negative size is taken as 0. The bar's range is then 0 to 0, which QProgressBar shows as a
// busy bar without a percentage.
TProgressScale::TProgressScale(qint64 ASize) : Size(qMax<qint64>(ASize, 0))
{
    // Halves the scale until the size fits an int: 3 GiB is 3221225472, above INT_MAX, so Shift
    // becomes 1 and Maximum() 1610612736.
    while ((Size >> Shift) > INT_MAX)
        ++Shift;
}

int TProgressScale::Maximum() const
{
    return static_cast<int>(Size >> Shift);
}

// The count is clamped before the shift, so a transfer longer than announced stops at Maximum().
// With Shift 1, a count of 1 GiB gives 536870912.
int TProgressScale::Position(qint64 ACount) const
{
    return static_cast<int>(qBound<qint64>(0, ACount, Size) >> Shift);
}

TfrmProgressDlg::TfrmProgressDlg(TCustomRemoteFileStorage &AClient, bool AUpload, qint64 ASize, QWidget *AMainWindow)
    : FClient(AClient), FUpload(AUpload), FScale(ASize), FMainWindow(AMainWindow)
{
    setObjectName(QStringLiteral("frmProgressDlg"));
    lbActionName = new QLabel(this);
    lbActionName->setObjectName(QStringLiteral("lbActionName"));
    // Plain text keeps a file name that looks like markup from being rendered as rich text.
    lbActionName->setTextFormat(Qt::PlainText);
    lbActionName->setMinimumWidth(320);
    aiMovie = new TBusyIndicator(AUpload, this);
    aiMovie->setObjectName(QStringLiteral("aiMovie"));
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, FScale.Maximum());
    ProgressBar1->setValue(0);
    btnCancel = new QPushButton(this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setDefault(true);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmProgressDlg::reject);

    auto *top = new QHBoxLayout;
    top->addWidget(aiMovie);
    top->addWidget(lbActionName, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(ProgressBar1);
    layout->addLayout(buttons);
    FLang = std::make_unique<TFormLangBinding>(this);

    // The local file's name without its folder serves both directions.
    const QString name = QFileInfo(FClient.LocalFileName()).fileName();
    lbActionName->setText(FUpload ? FormatText(MainText(QStringLiteral("strUploadingFile"), QStringLiteral("Uploading \"%s\"...")), {name})
                                  : FormatText(MainText(QStringLiteral("strDownloadingFile"), QStringLiteral("Downloading \"%s\"...")), {name}));
}

// Defined here, where TFormLangBinding is complete; the header only declares it, and unique_ptr
// needs the full type to delete it.
TfrmProgressDlg::~TfrmProgressDlg() = default;

// Events come first, so a Cancel clicked since the last report takes effect in this one. The main
// window is enabled before the dialog hides, since a disabled window cannot take over the focus.
void TfrmProgressDlg::Progress(qint64 ACount, bool &AAbort)
{
    QCoreApplication::processEvents();
    ProgressBar1->setValue(FScale.Position(ACount));
    if (!FAborted)
        return;
    if (FMainWindow)
        FMainWindow->setEnabled(true);
    hide();
    AAbort = true;
}

void TfrmProgressDlg::reject()
{
    // The dialog stays until the transfer returns: the abort takes effect at its next report.
    FAborted = true;
}

bool DownloadWithProgress(TCustomRemoteFileStorage &AStorage, qint64 ASize, QWidget *AMainWindow)
{
    return TransferWithProgress(AStorage, ASize, AMainWindow, false);
}

bool UploadWithProgress(TCustomRemoteFileStorage &AStorage, qint64 ASize, QWidget *AMainWindow)
{
    return TransferWithProgress(AStorage, ASize, AMainWindow, true);
}
