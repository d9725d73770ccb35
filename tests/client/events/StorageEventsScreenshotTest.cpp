// The host-key question and the certificate question drawn by a real X server as a connect
// asks them, kept as "host-key-question.png" and "certificate-question.png" in the build tree's
// screenshots folder.
#include "engine/sftpstorage/ovHostFingerprints.h"
#include "engine/ftpstorage/ovCertificateTrust.h"
#include "tests/client/events/StorageEventsTesting.h"
#include "tests/fixtures/SshdServer.h"
#include "tests/fixtures/VsftpdServer.h"
#include "tests/support/Screenshot.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QTimer>

namespace {

// Grabs the first modal window that opens and answers it as Esc does, or as Return does.
class TQuestionGrabber
{
public:
    enum class TKey { Escape, Return };
    // The question opens inside Connect(), which does not return until it is answered, so a 50 ms
    // timer looks for it from the dialog's own event loop. The grabber must therefore exist before
    // Connect() is called and outlive it.
    explicit TQuestionGrabber(const QString &AName, TKey AKey = TKey::Escape)
    {
        FTimer.setInterval(50);
        QObject::connect(&FTimer, &QTimer::timeout, [this, AName, AKey] {
            QWidget *question = QApplication::activeModalWidget();
            if (!question)
                return;
            // The timer stops before the answer is given, so one grabber answers one question and
            // later modal windows are left alone.
            FTimer.stop();
            Picture = SaveScreenshot(*question, AName);
            // The key goes through the dialog's own handling, so its default button decides the
            // outcome. Calling accept() here would hide which button that is.
            if (AKey == TKey::Return) {
                QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
                QApplication::sendEvent(question, &press);
                return;
            }
            if (auto *dialog = dynamic_cast<QDialog *>(question))
                dialog->reject();
            else
                question->close();
        });
        FTimer.start();
    }
    // What SaveScreenshot() returned, empty until a question was seen. An image loaded from an
    // empty name is null, so the isNull() checks also prove that a question appeared.
    QString Picture;

private:
    QTimer FTimer;
};

class StorageQuestionsScreenshot : public StorageEventsTest
{
protected:
    /// The questions as the user sees them.
    void UseRealDialogs() { SetDialogs(nullptr); }
};

} // namespace

TEST_F(StorageQuestionsScreenshot, HostKeyQuestion)
{
    // The body below runs only where IsScreenshotChild() holds; otherwise RunScreenshotChild()
    // stands for the whole test.
    if (!IsScreenshotChild())
        return RunScreenshotChild();
    SshdServer server;
    ASSERT_TRUE(server.Start()) << server.Diagnostics();
    // With no saved fingerprints the server's key is unknown, which is what brings up the
    // question.
    QFile::remove(HostFingerprintsFileName());
    MakeWindow();
    UseRealDialogs();
    TRemoteServerInfo *site =
        AddSite(TRemoteConnectionProtocol::rcpSFTP, server.Port(), server.User(), server.Password());
    TSFTPFileStorage *storage = OpenTab<TSFTPFileStorage>(site);
    TQuestionGrabber grabber(QStringLiteral("host-key-question"));
    EXPECT_FALSE(storage->Connect(site)) << "Esc refuses the key";
    EXPECT_FALSE(QImage(grabber.Picture).isNull());
}

TEST_F(StorageQuestionsScreenshot, ChangedHostKeyQuestionRefusesOnReturn)
{
    if (!IsScreenshotChild())
        return RunScreenshotChild();
    SshdServer server;
    ASSERT_TRUE(server.Start()) << server.Diagnostics();
    // A fingerprint saved for this same host and port, but not matching the server's key, turns
    // the question into the one about a changed key.
    StoreHostFingerprint(server.Host(), server.Port(), QStringLiteral("SHA256:47DEQpj8HBSa+/TImW+5JCeuQeRkm5NMpJWZG3hSuFU"));
    MakeWindow();
    UseRealDialogs();
    TRemoteServerInfo *site =
        AddSite(TRemoteConnectionProtocol::rcpSFTP, server.Port(), server.User(), server.Password());
    TSFTPFileStorage *storage = OpenTab<TSFTPFileStorage>(site);
    TQuestionGrabber grabber(QStringLiteral("changed-host-key-question"), TQuestionGrabber::TKey::Return);
    // Connect() fails only if the default button refuses, so a dialog that accepted on Return
    // would be caught here.
    EXPECT_FALSE(storage->Connect(site)) << "Return keeps the saved key";
    EXPECT_FALSE(QImage(grabber.Picture).isNull());
}

TEST_F(StorageQuestionsScreenshot, CertificateQuestion)
{
    if (!IsScreenshotChild())
        return RunScreenshotChild();
    VsftpdServer server({.Tls = FtpTls::Explicit});
    ASSERT_TRUE(server.Start()) << server.Diagnostics();
    // A certificate trusted earlier in the process could let the connect pass without asking.
    TrustedCertificates().Clear();
    MakeWindow();
    UseRealDialogs();
    TRemoteServerInfo *site =
        AddSite(TRemoteConnectionProtocol::rcpFTPES, server.Port(), server.User(), server.Password());
    TFTPFileStorage *storage = OpenTab(site);
    TQuestionGrabber grabber(QStringLiteral("certificate-question"));
    EXPECT_FALSE(storage->Connect(site)) << "Esc rejects the certificate";
    EXPECT_FALSE(QImage(grabber.Picture).isNull());
}
