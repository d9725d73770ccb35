// The four connection dialogs drawn by a real X server, kept as "connect-error-dialog.png",
// "quick-connection-dialog.png", "quick-password-dialog.png" (and "quick-password-typed.png")
// and "certificate-dialog.png" in the build tree's screenshots folder.
#include "dialogs/connect/ovCertificateData.h"
#include "dialogs/connect/ovOpenURL.h"
#include "dialogs/connect/ovQuickPW.h"
#include "dialogs/connect/ovRemoteFTPStorageConnectError.h"
#include "tests/dialogs/KeyTyping.h"
#include "tests/dialogs/ModalDialogs.h"
#include "tests/dialogs/ReqCertificates.h"
#include "tests/support/Screenshot.h"

#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QImage>
#include <QLineEdit>

// Each test builds one connection dialog from fixed sample data, saves a picture of it and passes
// when that picture loads again as a non-null QImage. All of them begin with the same guard:
// outside the screenshot child the test returns RunScreenshotChild() and builds no dialog, so the
// rest of the body runs only where IsScreenshotChild() is true. Only the typed-password test goes
// further: it runs the modal Execute and checks what its caller gets back.
TEST(ConnectionDialogScreenshots, ConnectError)
{
    if (!IsScreenshotChild())
        return RunScreenshotChild();
    TConnectErrorFields fields;
    fields.HostName = QStringLiteral("ftp.example.org");
    fields.Port = QStringLiteral("21");
    fields.Passive = true;
    fields.Details = QStringLiteral("421 Service not available, remote server has closed connection.");
    TfrmRemoteFTPStorageConnectError dialog(nullptr, cetConnect, fields);
    // Called directly in place of a click on the label, and before the picture, so that the
    // picture shows the state this call leaves.
    dialog.lblDetailsClick();
    EXPECT_FALSE(QImage(SaveScreenshot(dialog, QStringLiteral("connect-error-dialog"))).isNull());
}

TEST(ConnectionDialogScreenshots, RefusedLogin)
{
    if (!IsScreenshotChild())
        return RunScreenshotChild();
    // Unlike the test above, this one sets a user name, leaves Passive at its default and does not
    // call lblDetailsClick, so the picture shows the dialog as it opens.
    TConnectErrorFields fields;
    fields.HostName = QStringLiteral("ftp.example.org");
    fields.Port = QStringLiteral("21");
    fields.Username = QStringLiteral("anna");
    fields.Details = QStringLiteral("530 Login incorrect.");
    TfrmRemoteFTPStorageConnectError dialog(nullptr, cetLogin, fields);
    EXPECT_FALSE(QImage(SaveScreenshot(dialog, QStringLiteral("connect-error-dialog-login"))).isNull());
}

TEST(ConnectionDialogScreenshots, QuickConnection)
{
    if (!IsScreenshotChild())
        return RunScreenshotChild();
    TfrmOpenURL dialog(nullptr, {QStringLiteral("ftp://ftp.example.org/pub/"), QStringLiteral("R&D")},
                       QStringLiteral("ftp://ftp.example.org/pub/readme.txt"));
    dialog.chkDownload->setChecked(true);
    EXPECT_FALSE(QImage(SaveScreenshot(dialog, QStringLiteral("quick-connection-dialog"))).isNull());
}

TEST(ConnectionDialogScreenshots, QuickPassword)
{
    if (!IsScreenshotChild())
        return RunScreenshotChild();
    TfrmQuickPW dialog(nullptr, QStringLiteral("ftp.example.org, port 21, FTP, not encrypted"), QStringLiteral("anonymous"),
                       QStringLiteral("guest@example.org"));
    EXPECT_FALSE(QImage(SaveScreenshot(dialog, QStringLiteral("quick-password-dialog"))).isNull());
}

// The prompt for a known user as Quick Connect opens it: the password field has the keys, and
// the typed password (hidden) is what Enter sends. Kept as "quick-password-typed.png".
TEST(ConnectionDialogScreenshots, QuickPasswordTakesWhatIsTyped)
{
    if (!IsScreenshotChild())
        return RunScreenshotChild();
    // Execute below blocks until the dialog closes, so the handler has to be registered first; it
    // does its work while the dialog is open.
    OnModal<TfrmQuickPW>([](TfrmQuickPW &AForm) {
        QElapsedTimer waited;
        waited.start();
        // Keys need an active window, and the X server activates it some time after it is shown.
        // The 10 second limit turns a missing activation into failed expectations instead of an
        // endless wait.
        while (!AForm.isActiveWindow() && waited.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        EXPECT_EQ(QApplication::focusWidget(), AForm.edtPassword);
        // The false keeps the dialog open for the picture; the later call with an empty text and
        // true only sends Enter.
        TypeInto(QApplication::focusWidget(), QStringLiteral("S3cret"), false);
        EXPECT_FALSE(QImage(SaveScreenshot(AForm, QStringLiteral("quick-password-typed"))).isNull());
        TypeInto(QApplication::focusWidget(), QString(), true);
        // If Enter did not close the dialog, this does, because Execute would otherwise never
        // return.
        if (AForm.isVisible())
            AForm.done(mrCancel);
    });
    // The password starts empty, so the value checked at the end can only come from the handler's
    // typing.
    QString user = QStringLiteral("alice");
    QString password;
    EXPECT_TRUE(TfrmQuickPW::Execute(QStringLiteral("ftp.example.org, port 21, FTP, not encrypted"), user, password));
    EXPECT_EQ(password, QStringLiteral("S3cret"));
}

TEST(ConnectionDialogScreenshots, Certificate)
{
    if (!IsScreenshotChild())
        return RunScreenshotChild();
    const TlsCertificateInfo info = MakeReqCertificate(
        QStringLiteral("/C=DE/ST=Berlin/O=Orvo Test/CN=ftp.example.org/emailAddress=admin@example.org"),
        QStringLiteral("0x1F2E3D"));
    TfrmCertificateData dialog(nullptr, info, QStringLiteral("ftp.example.org:21"), false);
    EXPECT_FALSE(QImage(SaveScreenshot(dialog, QStringLiteral("certificate-dialog"))).isNull());
}
