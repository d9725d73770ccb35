/*
 * Shows how far packing or encryption has come and passes the user's wish to cancel back to the
 * worker. Each progress handler brackets its bar changes with BeginReport and EndReport: the first
 * asks the pacer whether this report reaches the screen and if so processes events, the second
 * draws, copies the shared cancel flag into the caller's bool and closes the window when it is
 * set. The overall bar counts 100 units per file, so SetFilesCount belongs before the first
 * report.
 */
#include "engine/ui/ovWaitDlg.h"

#include "engine/globals/ovWaitDlgCancel.h"
#include "engine/translations/ovBuiltInTranslations.h"
#include "engine/ui/OrvoGlobalsFitPathUi.h"
#include "engine/ui/ovFormLangBinding.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The control keys must match the object names set in the constructor, as the binding finds
// controls by them; the str* rows name no control and are read by CaptionOf.
constexpr TTranslationRow WaitDialogRows[] = {
    {"frmWaitDialog.Caption", "Please wait..."},
    {"frmWaitDialog.lblOverall.Caption", "Overall progress:"},
    {"frmWaitDialog.btnAbbruch.Caption", "Cancel"},
    {"frmWaitDialog.strCompressingFolder", "Compressing folder. Please wait..."},
    {"frmWaitDialog.strCompressingFiles", "Compressing file(s). Please wait..."},
    {"frmWaitDialog.strEncryptingFiles", "Encrypting file(s). Please wait..."},
    {"frmWaitDialog.strDecryptingFiles", "Decrypting file(s). Please wait..."},
};
const TTranslationRowsRegistrar WaitDialogRegistrar(WaitDialogRows);

QProgressBar *makeBar(QWidget *parent)
{
    auto *bar = new QProgressBar(parent);
    bar->setFixedHeight(16);
    bar->setTextVisible(false);
    bar->setRange(0, 100);
    // A new QProgressBar holds -1; the overall bar's steps are added to value(), so it has to
    // start at 0.
    bar->setValue(0);
    return bar;
}

} // namespace

TfrmWaitDialog::TfrmWaitDialog(QWidget *parent, TLangDispatcher &dispatcher)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("frmWaitDialog"));
    setWindowTitle(QStringLiteral("Please wait..."));
    setModal(false);
    QFont font(QStringLiteral("Segoe UI"));
    font.setPointSize(9);
    setFont(font);
    setFixedSize(400, 153);

    lblText = new QLabel(this);
    lblText->setObjectName(QStringLiteral("lblText"));
    lblText->setFixedHeight(20);
    ProgressBar = makeBar(this);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    lblOverall = new QLabel(QStringLiteral("Overall progress:"), this);
    lblOverall->setObjectName(QStringLiteral("lblOverall"));
    ProgressBar2 = makeBar(this);
    ProgressBar2->setObjectName(QStringLiteral("ProgressBar2"));
    btnAbbruch = new QPushButton(QStringLiteral("Cancel"), this);
    btnAbbruch->setObjectName(QStringLiteral("btnAbbruch"));
    btnAbbruch->setFixedSize(80, 24);
    connect(btnAbbruch, &QPushButton::clicked, this, &TfrmWaitDialog::btnAbbruchClick);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(6);
    layout->addWidget(lblText);
    layout->addWidget(ProgressBar);
    layout->addWidget(lblOverall);
    layout->addWidget(ProgressBar2);
    layout->addStretch(1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnAbbruch);
    layout->addLayout(buttons);
    // Comes last, because constructing the binding translates at once and looks up the form and
    // its children by the names set above.
    FLang = std::make_unique<TFormLangBinding>(this, dispatcher);
}

// Defined here, where TFormLangBinding is complete; the header only forward-declares it, and
// unique_ptr cannot delete an incomplete type.
TfrmWaitDialog::~TfrmWaitDialog() = default;

QString TfrmWaitDialog::CaptionOf(int tag) const
{
    static const char *const ids[] = {"strCompressingFolder", "strCompressingFiles", "strEncryptingFiles",
                                      "strDecryptingFiles"};
    if (tag < 1 || tag > 4)
        return FLang->GetText(QStringLiteral("frmWaitDialog.Caption"), QStringLiteral("Please wait..."));
    return FLang->GetText(QStringLiteral("frmWaitDialog.") + QLatin1String(ids[tag - 1]), QString());
}

void TfrmWaitDialog::FileDone(int number)
{
    // File 2 of 3 brings the bar to 200 of 300; if it is already further, it stays.
    SetOverall(100 * number);
}

void TfrmWaitDialog::SetFilesCount(int count)
{
    FFilesCount = count;
    // A maximum of 0 would turn the bar into a busy indicator, so an empty run still gets 1.
    ProgressBar2->setMaximum(std::max(100 * count, 1));
}

void TfrmWaitDialog::ShowItemText(const QString &path)
{
    lblText->setText(FitPathToWidth(path, lblText->fontMetrics(), lblText->width()));
}

void TfrmWaitDialog::showEvent(QShowEvent *event)
{
    setWindowTitle(CaptionOf(Tag));
    QDialog::showEvent(event);
}

void TfrmWaitDialog::btnAbbruchClick()
{
    // The window stays until the worker's next report closes it.
    WaitDialogCancelled = true;
}

// Must be paired with EndReport, which turns updates back on after a report that was held back.
// Processing events here, before EndReport reads the cancel flag, lets a click count in the same
// report.
bool TfrmWaitDialog::BeginReport(bool final)
{
    const bool due = FPacer.Due(final);
    if (due)
        QCoreApplication::processEvents();
    else
        // Bars changed between reports only mark the window for the next drawing.
        setUpdatesEnabled(false);
    return due;
}

void TfrmWaitDialog::EndReport(bool due, bool &abort)
{
    if (due)
        repaint();
    else
        setUpdatesEnabled(true);
    // Assigned on held-back reports too, so the pacer does not delay a cancel already noted. This
    // class sets the flag but does not clear it; while it stays set, each report asks to abort.
    abort = WaitDialogCancelled;
    if (abort && isVisible())
        close();
}

void TfrmWaitDialog::SetOverall(int value)
{
    // Never backwards: a new file starts its share afresh.
    ProgressBar2->setValue(std::max(ProgressBar2->value(), value));
}

void TfrmWaitDialog::ArchiveItemProgress(const QString &itemName, const QString &diskFileName, int progress, bool &abort)
{
    const bool due = BeginReport(progress >= 100);
    ProgressBar->setValue(progress);
    if (Tag == 1 || Tag == 2) {
        if (due)
            ShowItemText(itemName);
    } else if (FFilesCount == 1) {
        ProgressBar2->setValue(progress);
    } else {
        if (diskFileName != FLastFile)
            FLastPos = 0;
        // Only the gain since the last report is added: at 130, with the file going from 30 to 45,
        // the bar moves to 145. A new file name restarts the count from 0.
        SetOverall(ProgressBar2->value() + progress - FLastPos);
        FLastPos = progress;
        FLastFile = diskFileName;
    }
    EndReport(due, abort);
}

void TfrmWaitDialog::ArchiveProgress(int progress, bool &abort)
{
    const bool due = BeginReport(progress >= 100);
    if (Tag == 1)
        ProgressBar2->setValue(progress);
    EndReport(due, abort);
    // A second pass, so that a click made during the drawing is handled before the packer goes on;
    // the next report then carries it.
    if (due)
        QCoreApplication::processEvents();
}

void TfrmWaitDialog::CabWriterStarted()
{
    ProgressBar->setRange(0, 0);  // a marquee: the steps have no measure
    ProgressBar2->hide();
    lblOverall->hide();
}

void TfrmWaitDialog::CabWriterProgress(bool &abort)
{
    // Never final, so these steps are drawn at the pacer's rate, yet each one still hands back the
    // cancel flag.
    EndReport(BeginReport(false), abort);
}

void TfrmWaitDialog::LocalEncryptingProgress(QObject *, qint64 current, bool &close, qint64 total)
{
    const bool due = BeginReport(current >= total);
    // The bars count in ints: a huge file's block numbers are scaled into their range.
    const qint64 scale = std::max<qint64>(1, total / std::numeric_limits<int>::max() + 1);
    // For a total of 3000000000 the scale is 1 + 1 = 2 and the maximum 1500000000. The maximum
    // goes first because QProgressBar ignores a value outside its range.
    ProgressBar->setMaximum(static_cast<int>(total / scale));
    ProgressBar->setValue(static_cast<int>(current / scale));
    if (FFilesCount == 1) {
        ProgressBar2->setMaximum(static_cast<int>(total / scale));
        ProgressBar2->setValue(static_cast<int>(current / scale));
    } else {
        if (total != FLastBlock)
            FLastPos = 0;
        // Round half to even, as the share of each file always was.
        const int share = total > 0 ? static_cast<int>(std::nearbyint(double(current) * 100.0 / double(total))) : 0;
        // From 4 of 8 blocks to 5 of 8 the share goes from 50 to 62 (62.5 rounded to even), so the
        // bar gains 12. A total of 0 counts as share 0, which avoids dividing by it.
        SetOverall(ProgressBar2->value() + share - FLastPos);
        FLastPos = share;
        FLastBlock = total;
    }
    EndReport(due, close);
}
