/*
 * Runs each mail on a thread of its own and posts its outcome to a receiver as one log line. Send
 * first drops finished threads, then starts a new one; AbortAll raises the flag the running sends
 * share and waits for them. The thread list has no lock here, so calls that touch it must not
 * overlap.
 */
#include "service/ovReportMailer.h"

#include "engine/threads/ovRemoteFileStorageThread.h"
#include "service/ovServiceTexts.h"

namespace {

bool isGmail(const QString &AFrom)
{
    const QString address = AFrom.trimmed().toLower();
    return address.endsWith(QLatin1String("@gmail.com")) || address.endsWith(QLatin1String("@googlemail.com"));
}

} // namespace

QString TReportMailer::LogLine(const TSmtpResult &AResult, const QString &AFrom, const QString &ALocalName)
{
    switch (AResult.Outcome) {
    case TSmtpOutcome::Sent:
        return QStringLiteral("! ") + Text(ServiceText::MailSent, {ALocalName});
    case TSmtpOutcome::ConnectFailed:
        return QStringLiteral("! ") + Text(ServiceText::MailNoConnect, {AResult.Error, ALocalName});
    case TSmtpOutcome::LoginDenied:
        return QStringLiteral("! ")
               + Text(isGmail(AFrom) ? ServiceText::MailNoGmailLogin : ServiceText::MailNoLogin,
                      {AResult.Error, ALocalName});
    case TSmtpOutcome::SendFailed:
        break;
    }
    // SendFailed ends up here, as would an outcome without a case.
    return QStringLiteral("! ") + Text(ServiceText::MailNotSent, {AResult.Error, ALocalName});
}

void TReportMailer::Send(TSmtpRequest ARequest, const QString &ALocalName, TMessageReceiver *AReplyTo,
                         const TReportMailerSeams &ASeams)
{
    Reap();
    ARequest.Tls = ASeams.TlsForPort(ARequest.Port, !ARequest.User.isEmpty());
    ARequest.CAFile = ASeams.CAFile;
    ARequest.ConnectTimeout = ASeams.ConnectTimeout;
    ARequest.TotalTimeout = ASeams.TotalTimeout;
    // The thread holds its own reference to the flag, so it still sees the abort after AbortAll
    // replaces FAbort.
    std::shared_ptr<std::atomic<bool>> abort = FAbort;
    ARequest.Aborted = [abort] { return abort->load(); };
    std::unique_ptr<QThread> thread(QThread::create([ARequest = std::move(ARequest), ALocalName, AReplyTo] {
        TSmtpResult result;
        // A refused address skips the sending but still yields a log line.
        if (!SmtpAddressIsSafe(ARequest.From) || !SmtpAddressIsSafe(ARequest.To))
            result = {TSmtpOutcome::SendFailed, QStringLiteral("An address holds a line break")};
        else
            result = SendSmtpMail(ARequest);
        // AReplyTo is a plain pointer and must outlive the thread.
        AReplyTo->Post(TMessage(WM_SIMPLE_LOG_LINE, TLogLineMessage{LogLine(result, ARequest.From, ALocalName), {}}));
    }));
    thread->start();
    FThreads.push_back(std::move(thread));
}

int TReportMailer::InFlight() const
{
    int count = 0;
    for (const auto &thread : FThreads)
        count += thread->isFinished() ? 0 : 1;
    return count;
}

void TReportMailer::AbortAll()
{
    // Set before the waits, which would otherwise last until each send ended by itself.
    FAbort->store(true);
    for (const auto &thread : FThreads)
        thread->wait();
    FThreads.clear();
    // Later mails need a fresh flag; the old one stays true.
    FAbort = std::make_shared<std::atomic<bool>>(false);
}

void TReportMailer::Reap()
{
    std::erase_if(FThreads, [](const std::unique_ptr<QThread> &AThread) { return AThread->isFinished(); });
}
