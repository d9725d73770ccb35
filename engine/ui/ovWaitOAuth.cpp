/*
 * Keeps a modal dialog open while the user authorises the application in a browser, and closes it
 * once an access token appears in the storage. WaitAuthorization builds the window, publishes it
 * through Current while exec() runs and reports whether it was accepted. Showing the window
 * schedules the page to open, and a one-second timer polls the storage. The storage is read at
 * every tick, so it must outlive the window.
 */
#include "engine/ui/ovWaitOAuth.h"

#include "engine/globals/OrvoGlobalsWorkTimer.h"

#include <QApplication>
#include <QDesktopServices>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QUrl>
#include <QVBoxLayout>

namespace {

TfrmWaitOAuth *g_Current = nullptr;

} // namespace

TfrmWaitOAuth::TfrmWaitOAuth(QWidget *AOwner, TDropBoxFileStorage *ADropBoxFileStorage, const QString &AUrl)
    : QDialog(AOwner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint), FStorage(ADropBoxFileStorage), FUrl(AUrl)
{
    setWindowTitle(QStringLiteral("Please wait for authorization..."));
    auto *layout = new QVBoxLayout(this);
    lblText = new QLabel(QStringLiteral("DropBox requires browser authorization. Please authorize the application in "
                                        "the browser window, which will now be open. After authorization, this window "
                                        "will be closed automatically. "),
                         this);
    lblText->setWordWrap(true);
    lblText->setMinimumWidth(360);
    layout->addWidget(lblText);
    lblLink = new QLabel(QStringLiteral("<a href=\"#\">Click here to open authorization page manually</a>"), this);
    lblLink->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    // The "#" target is never opened: with external links left off, QLabel just emits
    // linkActivated, and the handler opens FUrl.
    connect(lblLink, &QLabel::linkActivated, this, [this] { lblLinkClick(); });
    layout->addWidget(lblLink);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    layout->addWidget(btnCancel, 0, Qt::AlignHCenter);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    tmrWait.setInterval(1000);
    connect(&tmrWait, &QTimer::timeout, this, [this] { tmrWaitTimer(); });
    tmrWait.start();
}

TfrmWaitOAuth::~TfrmWaitOAuth() = default;

// Returned by reference so that the opener can be replaced; the delayed opening and the link both
// go through it.
TfrmWaitOAuth::TOpenUrl &TfrmWaitOAuth::OpenUrl()
{
    static TOpenUrl opener = [](const QString &AUrl) { QDesktopServices::openUrl(QUrl(AUrl)); };
    return opener;
}

TfrmWaitOAuth *TfrmWaitOAuth::Current()
{
    return g_Current;
}

bool TfrmWaitOAuth::WaitAuthorization(TDropBoxFileStorage *ADropBoxFileStorage, const QString &AUrl)
{
    TfrmWaitOAuth window(QApplication::activeWindow(), ADropBoxFileStorage, AUrl);
    // The window lives in this stack frame, so the pointer is published only while exec() runs and
    // cleared right after.
    g_Current = &window;
    const int result = window.exec();
    g_Current = nullptr;
    return result == QDialog::Accepted;
}

void TfrmWaitOAuth::showEvent(QShowEvent *AEvent)
{
    QDialog::showEvent(AEvent);
    FormShow();
}

void TfrmWaitOAuth::FormShow()
{
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    // The page opens a moment after the window, so that the user sees what is happening; not
    // once the window is gone, when the token came through the link meanwhile.
    const QPointer<TfrmWaitOAuth> window(this);
    TWorkTimer::TExecutionWorkList::AddWork(
        [window](bool &) {
            if (window)
                OpenUrl()(window->FUrl);
        },
        2000);
}

void TfrmWaitOAuth::lblLinkClick()
{
    OpenUrl()(FUrl);
}

void TfrmWaitOAuth::tmrWaitTimer()
{
    // Any non-empty token is enough, also one that was there before the window opened; accept()
    // ends exec() and makes WaitAuthorization answer true.
    if (!FStorage->Token_Access.isEmpty())
        accept();
}
