#pragma once
// Report e-mails, each sent on a thread of its own so that a slow or dead server stalls neither
// the scheduler nor the pipe. A mail works on copies only; its one log line comes back to the
// service's receiver as a WM_SIMPLE_LOG_LINE.
#include "platform/http/SmtpClient.h"
#include "platform/messaging/MessageReceiver.h"

#include <QThread>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

/// What tests change: the TLS of a port (their servers listen on free ports), the authorities
/// trusted (none but the system's in the service) and the time limits.
struct TReportMailerSeams
{
    std::function<TSmtpTls(int APort, bool ASendsPassword)> TlsForPort = SmtpTlsForPort;
    QString CAFile;
    int ConnectTimeout = 30;
    int TotalTimeout = 120;
};

class TReportMailer
{
public:
    TReportMailer() = default;
    ~TReportMailer() { AbortAll(); }
    TReportMailer(const TReportMailer &) = delete;
    TReportMailer &operator=(const TReportMailer &) = delete;

    /// Sends the request (its Tls and time limits are set here) on a new thread; the log line
    /// names ALocalName. AReplyTo must outlive the mail (AbortAll before it goes).
    void Send(TSmtpRequest ARequest, const QString &ALocalName, TMessageReceiver *AReplyTo,
              const TReportMailerSeams &ASeams);
    /// Mails not yet done.
    int InFlight() const;
    /// Ends every mail at once and waits for its thread.
    void AbortAll();

    /// The log line of an outcome, "! " included.
    static QString LogLine(const TSmtpResult &AResult, const QString &AFrom, const QString &ALocalName);

private:
    void Reap();

    std::shared_ptr<std::atomic<bool>> FAbort = std::make_shared<std::atomic<bool>>(false);
    std::vector<std::unique_ptr<QThread>> FThreads;
};
