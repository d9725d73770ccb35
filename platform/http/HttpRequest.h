#pragma once
// One HTTP request over libcurl, run to its end on the calling thread. Bodies can stream from
// and to devices (files), so that large transfers keep memory flat. TLS peers are always
// verified: against the system store, or against CAFile when it is set.
//
//   THttpRequest request;
//   request.Method = "POST";
//   request.Url = QStringLiteral("https://host/path");
//   request.AddHeader("Content-Type", "application/json");
//   request.Body = QJsonDocument(object).toJson(QJsonDocument::Compact);
//   const THttpResponse response = request.Perform();
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <functional>

class QIODevice;

struct THttpResponse
{
    /// False when no complete reply came (network, TLS, time-out, abort, a local read or write).
    bool Completed = false;
    bool Aborted = false;
    /// 0 without a reply.
    int StatusCode = 0;
    /// The reason phrase of the status line ("OK"), empty with HTTP/2.
    QString StatusText;
    /// The reply body, unless it streamed into ResponseDevice.
    QByteArray Body;
    /// Why the request did not complete; empty when it did.
    QString Error;
    /// The reply's headers, names in lower case.
    QList<QPair<QByteArray, QByteArray>> Headers;
};

class THttpRequest
{
public:
    /// Called while data moves with the bytes received and sent so far; answering false aborts.
    using TProgress = std::function<bool(qint64 AReceived, qint64 ASent)>;

    QByteArray Method = "GET";
    QString Url;
    /// Extra headers in order. A header with an empty value removes the one libcurl would send
    /// (such as "Accept").
    QList<QPair<QByteArray, QByteArray>> Headers;
    /// The request body, unless BodyDevice is set.
    QByteArray Body;
    /// Streams the request body from this device (open for reading), BodySize bytes of it.
    QIODevice *BodyDevice = nullptr;
    qint64 BodySize = 0;
    /// Streams the body of a 2xx reply into this device (open for writing); the body of any other
    /// reply stays in THttpResponse::Body.
    QIODevice *ResponseDevice = nullptr;
    /// PEM file of the authorities to trust instead of the system store; empty for the system's.
    QString CAFile;
    QByteArray UserAgent;
    /// Seconds to connect, and seconds without any data moving before the request fails; 0
    /// waits without limit.
    int ConnectTimeout = 30;
    int StallTimeout = 30;
    bool FollowRedirects = false;
    TProgress OnProgress;

    void AddHeader(const QByteArray &AName, const QByteArray &AValue) { Headers.append({AName, AValue}); }
    THttpResponse Perform() const;
};

/// The UTF-8 bytes of the text with every byte outside A-Z, a-z, 0-9, "-", "." and "_" written as
/// "%" and two upper-case hexadecimal digits.
QString PercentEncode(const QString &AText);
