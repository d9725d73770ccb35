/*
 * Builds the About window and turns clicks on its labels into opened links. The constructor
 * creates and lays out the controls, hides the lines without an address and installs the window as
 * event filter on the three clickable labels; ShowLogo then picks the picture and fixes the
 * window's width. A click travels from eventFilter to OpenLink, which lets an address through to
 * OpenUrl only when the model accepts it. The version line is filled when the window is shown.
 */
#include "dialogs/program/ovAbout.h"

#include "dialogs/common/ovNamedControl.h"
#include "engine/ui/ovFormLangBinding.h"

#include <QDesktopServices>
#include <QEvent>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QUrl>
#include <QVBoxLayout>

namespace {

QLabel *link(QWidget *AParent, const char *AName)
{
    auto *label = NamedControl<QLabel>(AParent, AName);
    label->setTextFormat(Qt::PlainText);
    label->setCursor(Qt::PointingHandCursor);
    label->setStyleSheet(QStringLiteral("color: #0645ad; text-decoration: underline;"));
    return label;
}

} // namespace

TfrmAbout::TfrmAbout(QWidget *AParent, const TAboutAddresses &AAddresses)
    : QDialog(AParent), OpenUrl([](const QUrl &AUrl) { return QDesktopServices::openUrl(AUrl); }),
      FAddresses(AAddresses)
{
    setObjectName(QStringLiteral("frmAbout"));
    // Only the title bar's question mark button is taken away; the other window flags stay as
    // QDialog set them.
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    imgLogo = NamedControl<QLabel>(this, "imgLogo");
    lblVersion = NamedControl<QLabel>(this, "lblVersion");
    lblVersion->setTextFormat(Qt::PlainText);
    lblWebsite = link(this, "lblWebsite");
    lblSupport = link(this, "lblSupport");
    imgMaker = NamedControl<QLabel>(this, "imgMaker");
    imgMaker->setPixmap(QIcon(QStringLiteral(":/about/MAKER.svg")).pixmap(QSize(120, 32)));
    btnOK = NamedControl<QPushButton>(this, "btnOK");
    btnOK->setDefault(true);
    btnOK->setFixedSize(88, 26);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 12);
    layout->addWidget(imgLogo);
    auto *details = new QVBoxLayout;
    details->setContentsMargins(16, 8, 16, 0);
    details->addWidget(lblVersion);
    details->addWidget(lblWebsite);
    details->addWidget(lblSupport);
    layout->addLayout(details);
    auto *bottom = new QHBoxLayout;
    bottom->setContentsMargins(16, 8, 16, 0);
    bottom->addWidget(imgMaker);
    bottom->addStretch(1);
    bottom->addWidget(btnOK);
    layout->addLayout(bottom);

    FLang = std::make_unique<TFormLangBinding>(this);

    // A line whose address is unknown would open nothing.
    lblWebsite->setVisible(!FAddresses.Website.isEmpty());
    lblSupport->setVisible(!FAddresses.SupportMail.isEmpty());
    if (!FAddresses.Maker.isEmpty())
        imgMaker->setCursor(Qt::PointingHandCursor);
    // QLabel has no clicked signal, so eventFilter watches the mouse instead. The maker's picture
    // is watched even without an address: OpenLink then gets an empty one, which is refused.
    for (QLabel *label : {lblWebsite, lblSupport, imgMaker})
        label->installEventFilter(this);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    ShowLogo();
}

TfrmAbout::~TfrmAbout() = default;

void TfrmAbout::ShowLogo()
{
    // A window without a screen counts as ratio 1.0. The pixmap gets the ratio its picture is
    // drawn for, not the screen's: at a screen ratio of 1.4 the 1.5 picture is taken, and 600
    // pixels make a window 400 wide.
    const qreal ratio = screen() ? screen()->devicePixelRatio() : 1.0;
    const QString resource = AboutLogoResource(ratio);
    QPixmap logo(resource);
    logo.setDevicePixelRatio(AboutLogoRatio(resource));
    imgLogo->setPixmap(logo);
    // The window takes the picture's width.
    setFixedWidth(qRound(logo.width() / logo.devicePixelRatio()));
}

void TfrmAbout::showEvent(QShowEvent *AEvent)
{
    QDialog::showEvent(AEvent);
    lblVersion->setText(AboutVersionText());
}

bool TfrmAbout::eventFilter(QObject *AWatched, QEvent *AEvent)
{
    if (AEvent->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent *>(AEvent)->button() == Qt::LeftButton) {
        if (AWatched == lblWebsite)
            OpenLink(lblWebsite, FAddresses.Website);
        else if (AWatched == lblSupport)
            OpenLink(lblSupport, QStringLiteral("mailto:") + FAddresses.SupportMail);
        else if (AWatched == imgMaker)
            OpenLink(nullptr, FAddresses.Maker);
    }
    // The click is not consumed, so the label still receives its own release event.
    return QDialog::eventFilter(AWatched, AEvent);
}

void TfrmAbout::OpenLink(QLabel *ALabel, const QString &AAddress)
{
    // The maker's picture passes null, as it has no text to recolour.
    if (ALabel)
        ALabel->setStyleSheet(QStringLiteral("color: purple; text-decoration: underline;"));
    // Strict parsing makes a malformed address an invalid URL instead of repairing it, and the
    // check below turns that down.
    const QUrl url(AAddress, QUrl::StrictMode);
    if (IsOpenableAboutLink(url))
        OpenUrl(url);
}
