#include "engine/ftpstorage/ovRemoteFTPStorage.h"
#include "engine/ftpstorage/ovServerLineEnds.h"

#include "engine/globals/OrvoGlobalsMessages.h"
#include "engine/options/OrvoGlobalsSettings.h"
#include "engine/sites/ovRemoteFileStorageSitesProfile.h"

#include <QCoreApplication>
#include <QRandomGenerator>

#include <chrono>

namespace {

// How long a closing connection waits for the answer to its QUIT (peers wait a third of a second
// or so). At the program's end it waits less: a server may answer only once it has closed the
// file just stored (vsftpd on ext4 flushes a 1 GiB file for about 0.3 s first), and the 226 had
// already said the file is whole.
constexpr std::chrono::milliseconds QuitAnswerWait{400};
constexpr std::chrono::milliseconds HastyQuitAnswerWait{50};

} // namespace

bool TFTPFileStorage::Connect()
{
    if (!IsFtpKind())
        return false;
    if (FFTP->Connected())
        FFTP->Quit();
    // Without a password the engine stops after a 331 to USER ("Password empty"), leaving the
    // control connection open for the prompt's answer. The user is told that no password was
    // given, in the client's words rather than the engine's or the server's.
    if (!LogIn()) {
        const bool stoppedForPassword =
            FFTP->StatusCode() == 331 || FFTP->LastResponse() == QLatin1String("550 Password empty");
        if (stoppedForPassword && Password().isEmpty() && ProfileAuthentication() != 2)
            FFTP->NoteOwnResponse(MainText(QStringLiteral("strSC_35"), QStringLiteral("Password not specified!")));
        return false;
    }
    if (IsTlsKind() && !ProtectDataChannel() && !FClearDataAllowed)
        return false;
    FFTP->Feat();
    Syst();
    return true;
}

bool TFTPFileStorage::Connect(TRemoteServerInfo *ARemoteServerInfo)
{
    FServerInfo = ARemoteServerInfo;
    const bool result = Connect();
    if (result && IsFtpKind() && FServerInfo && FServerInfo->UseUTF8) {
        FFTP->SetNewOpts(QStringLiteral("UTF8 ON"));
        FFTP->Opts();
        FFTP->SetCodePage(65001);
    }
    IsOffline = !result;
    return result;
}

bool TFTPFileStorage::LogIn()
{
    if (FFTP->Connect())
        return true;
    if (IsTlsKind() && FFTP->Connected() && !FFTP->ControlTlsActive())
        FFTP->AbortAsync();
    return false;
}

bool TFTPFileStorage::ProtectDataChannel()
{
    if (!IsTlsKind() || !FFTP->Connected())
        return false;
    FFTP->SetPBSZSize(0);
    // Only PROT's answer decides: it alone turns the data connections' TLS on.
    FFTP->Pbsz();
    if (Prot())
        return true;
    // A site set to data in clear goes on with plain data connections.
    if (FClearDataAllowed || !FFTP->Connected())
        return false;
    QString line = FormatText(MainText("IDS_ProtRefused", "! The server refused to protect the data channel (%s): "
                                                          "this TLS site sends no data in clear, the connection is closed."),
                              {FFTP->LastResponse()});
    if (FOnDisplay)
        FOnDisplay(FFTP, line);
    // Closed at once, so that the refusal stays the last response the caller reports.
    FFTP->AbortAsync();
    return false;
}

bool TFTPFileStorage::Syst()
{
    if (!IsFtpKind())
        return false;
    const bool answered = FFTP->Syst();
    NoteSystemAnswer(answered);
    return answered;
}

void TFTPFileStorage::NoteSystemAnswer(bool AAnswered)
{
    FSystemAsked = true;
    FSystemDesc = AAnswered ? FFTP->LastResponse().mid(4).trimmed() : QString();
}

bool TFTPFileStorage::EndsLinesWithLF() const
{
    return ServerEndsLinesWithLF(FSystemDesc, FServerInfo);
}

bool TFTPFileStorage::User()
{
    if (FUserName.isEmpty())
        return true;
    return IsFtpKind() && FFTP->User();
}

bool TFTPFileStorage::Pass()
{
    if (FPassword.isEmpty())
        return true;
    return IsFtpKind() && FFTP->Pass();
}

bool TFTPFileStorage::CheckAndAskPassword()
{
    return AskForPassword();
}

void TFTPFileStorage::DummyCommand()
{
    if (!IsFtpKind())
        return;
    static const QString commands[] = {QStringLiteral("PWD"), QStringLiteral("NOOP"), QStringLiteral("CWD .")};
    // The engine's own names: the storage's host and local names stay as they are.
    const QString localFileName = FFTP->LocalFileName();
    auto progress = std::move(FFTP->OnProgress64);
    FFTP->OnProgress64 = nullptr;
    FFTP->SetLocalFileName(commands[QRandomGenerator::global()->bounded(3)]);
    try {
        FFTP->Quote();
    } catch (const std::exception &) {
        // A keep-alive that fails changes nothing; the next request will tell.
    }
    FFTP->SetLocalFileName(localFileName);
    FFTP->OnProgress64 = std::move(progress);
}

bool TFTPFileStorage::Quit()
{
    return IsFtpKind() && FFTP->Quit();
}

bool TFTPFileStorage::Disconnect()
{
    // Our own close is no lost session: the server closes at its reply to QUIT already.
    FOnSessionClosed = nullptr;
    bool result = false;
    try {
        result = IsFtpKind() && FFTP->QuitWithin(HastyClose() ? HastyQuitAnswerWait : QuitAnswerWait);
    } catch (const std::exception &) {
        result = false;
    }
    if (FFTP && FFTP->ControlSocket())
        FFTP->ControlSocket()->Close();
    return result;
}

bool TFTPFileStorage::Abort()
{
    if (!FFTP)
        return false;
    try {
        FFTP->AbortAsync();
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

bool TFTPFileStorage::AbortXfer()
{
    if (!FFTP)
        return false;
    try {
        return FFTP->AbortXfer();
    } catch (const std::exception &) {
        return false;
    }
}

void TFTPFileStorage::CancelConnecting()
{
    if (!IsConnecting())
        return;
    try {
        Abort();
    } catch (const std::exception &) {
        // Cancelling never fails.
    }
}

void TFTPFileStorage::MessagePump()
{
    QCoreApplication::processEvents();
}
