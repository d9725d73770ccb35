#pragma once
// The window shown while the user authorises the application in the browser: it opens the
// authorisation page, offers a link to open it again and closes by itself once the storage
// holds an access token.
#include "engine/dropbox/ovRemoteDropBoxStorage.h"

#include <QDialog>
#include <QTimer>

#include <functional>

class QLabel;
class QPushButton;

class TfrmWaitOAuth : public QDialog
{
public:
    /// Opens an address in the browser.
    using TOpenUrl = std::function<void(const QString &AUrl)>;

    TfrmWaitOAuth(QWidget *AOwner, TDropBoxFileStorage *ADropBoxFileStorage, const QString &AUrl);
    ~TfrmWaitOAuth() override;

    /// Shows the window modally; true when a token arrived, false when the user cancelled.
    static bool WaitAuthorization(TDropBoxFileStorage *ADropBoxFileStorage, const QString &AUrl);
    /// The window while WaitAuthorization shows it, else null.
    static TfrmWaitOAuth *Current();
    /// The program-wide opener, the default browser unless replaced (tests). The work that
    /// opens the page looks it up when it runs.
    static TOpenUrl &OpenUrl();

    QLabel *lblText;
    QLabel *lblLink;
    QPushButton *btnCancel;
    QTimer tmrWait;

protected:
    void showEvent(QShowEvent *AEvent) override;

private:
    void FormShow();
    void lblLinkClick();
    void tmrWaitTimer();

    TDropBoxFileStorage *FStorage;
    QString FUrl;
};

/// The wait window as the storages' way to ask the user; the client installs it with
/// SetDropBoxAuthorization.
class TWaitOAuthAuthorization : public IDropBoxAuthorization
{
public:
    bool WaitAuthorization(TDropBoxFileStorage *AStorage, const QString &AUrl) override
    {
        return TfrmWaitOAuth::WaitAuthorization(AStorage, AUrl);
    }
};
