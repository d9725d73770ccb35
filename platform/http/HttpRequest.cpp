/*
 * Performs one HTTP request with libcurl and gathers the reply. Perform sets up a handle of its
 * own, then blocks in EasyPerform while the callbacks feed the request body, take in headers and
 * reply body, and report progress. They share a TTransfer, which also records why a callback
 * stopped the transfer, so that Perform can choose the right error text afterwards. ReadHeader
 * must see the status line before WriteBody runs, because the status decides where the body goes.
 */
#include "platform/http/HttpRequest.h"

#include "platform/http/CurlLibrary.h"

#include <QIODevice>

#include <memory>

namespace {

// The state of one transfer that libcurl's callbacks reach.
struct TTransfer
{
    const THttpRequest &Request;
    THttpResponse &Response;
    // How much of the in-memory body has been sent; a body device keeps its own position.
    qint64 BodyOffset = 0;
    // Separates a failed local device from a network error, since libcurl reports only that a
    // callback stopped it.
    bool LocalFailure = false;
};

size_t WriteBody(char *AData, size_t ASize, size_t ACount, void *AUser)
{
    auto *t = static_cast<TTransfer *>(AUser);
    const size_t bytes = ASize * ACount;
    QIODevice *device = t->Request.ResponseDevice;
    // Only a 2xx body reaches the device. The text of an error reply or a redirect goes to Body,
    // so it does not end up in the downloaded file.
    if (device && t->Response.StatusCode / 100 == 2) {
        if (device->write(AData, qint64(bytes)) != qint64(bytes)) {
            t->LocalFailure = true;
            // A count other than the one received makes libcurl end the transfer.
            return 0;
        }
    } else {
        t->Response.Body.append(AData, qsizetype(bytes));
    }
    return bytes;
}

size_t ReadBody(char *ABuffer, size_t ASize, size_t ACount, void *AUser)
{
    auto *t = static_cast<TTransfer *>(AUser);
    if (!t->Request.BodyDevice) {
        const qint64 left = t->Request.Body.size() - t->BodyOffset;
        // At the end of the body this is 0, which tells libcurl that there is no more.
        const qint64 n = qMin<qint64>(left, qint64(ASize * ACount));
        memcpy(ABuffer, t->Request.Body.constData() + t->BodyOffset, size_t(n));
        t->BodyOffset += n;
        return size_t(n);
    }
    const qint64 n = t->Request.BodyDevice->read(ABuffer, qint64(ASize * ACount));
    // A negative result is a read error; 0 is the normal end of the data.
    if (n < 0) {
        t->LocalFailure = true;
        return CURL_READFUNC_ABORT;
    }
    return size_t(n);
}

size_t ReadHeader(char *AData, size_t ASize, size_t ACount, void *AUser)
{
    auto *t = static_cast<TTransfer *>(AUser);
    const size_t bytes = ASize * ACount;
    const QByteArray line = QByteArray(AData, qsizetype(bytes)).trimmed();
    if (line.startsWith("HTTP/")) {
        // "HTTP/1.1 200 OK": a redirect's status line is followed by the next reply's.
        const qsizetype first = line.indexOf(' ');
        // In "HTTP/1.1 200 OK" the blanks are at 8 and 12, so three characters from 9 are the
        // code. A line without a reason, such as "HTTP/2 200", has no second blank and the code
        // runs to its end.
        const qsizetype second = line.indexOf(' ', first + 1);
        t->Response.StatusCode = line.mid(first + 1, second < 0 ? -1 : second - first - 1).toInt();
        t->Response.StatusText = second < 0 ? QString() : QString::fromLatin1(line.mid(second + 1));
        // Drops the headers of an earlier reply, so those of the last one remain.
        t->Response.Headers.clear();
    } else if (const qsizetype colon = line.indexOf(':'); colon > 0) {
        // Names are stored in lower case, as HTTP ignores their case. A repeated header gets an
        // entry for each line.
        t->Response.Headers.append({line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed()});
    }
    return bytes;
}

int Progress(void *AUser, curl_off_t, curl_off_t ANow, curl_off_t, curl_off_t ASent)
{
    auto *t = static_cast<TTransfer *>(AUser);
    // A false from OnProgress cancels; the non-zero return makes libcurl stop.
    if (t->Request.OnProgress && !t->Request.OnProgress(qint64(ANow), qint64(ASent))) {
        t->Response.Aborted = true;
        return 1;
    }
    return 0;
}

// Frees both kinds of libcurl object through the loaded table.
struct TCurlDeleter
{
    const TCurlLibrary *Curl;
    void operator()(CURL *c) const { Curl->EasyCleanup(c); }
    void operator()(curl_slist *l) const { Curl->SlistFreeAll(l); }
};

} // namespace

THttpResponse THttpRequest::Perform() const
{
    THttpResponse response;
    const TCurlLibrary *lib = LoadCurl(response.Error);
    // LoadCurl has already put the reason in response.Error.
    if (!lib)
        return response;
    TTransfer transfer{*this, response};
    std::unique_ptr<CURL, TCurlDeleter> curl(lib->EasyInit(), TCurlDeleter{lib});
    if (!curl) {
        response.Error = QStringLiteral("Cannot start an HTTP request");
        return response;
    }
    CURL *c = curl.get();
    const QByteArray url = Url.toUtf8();
    lib->EasySetOpt(c, CURLOPT_URL, url.constData());
    // Keeps libcurl from using signals for its timeouts, which would be unsuitable in a program
    // with threads.
    lib->EasySetOpt(c, CURLOPT_NOSIGNAL, 1L);
    // Other schemes libcurl knows, such as file, are refused here, and for redirect targets below.
    lib->EasySetOpt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    lib->EasySetOpt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    // The value 2 demands that the certificate names the host.
    lib->EasySetOpt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    const QByteArray caFile = CAFile.toLocal8Bit();
    // With no file named, libcurl's default authorities apply.
    if (!CAFile.isEmpty())
        lib->EasySetOpt(c, CURLOPT_CAINFO, caFile.constData());
    if (!UserAgent.isEmpty())
        lib->EasySetOpt(c, CURLOPT_USERAGENT, UserAgent.constData());
    lib->EasySetOpt(c, CURLOPT_CONNECTTIMEOUT, long(ConnectTimeout));
    if (StallTimeout > 0) {
        // Less than 1 byte per second for StallTimeout seconds ends the transfer. There is no
        // limit on the total time, so a long but moving transfer goes on.
        lib->EasySetOpt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
        lib->EasySetOpt(c, CURLOPT_LOW_SPEED_TIME, long(StallTimeout));
    }
    if (FollowRedirects) {
        lib->EasySetOpt(c, CURLOPT_FOLLOWLOCATION, 1L);
        lib->EasySetOpt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    }

    std::unique_ptr<curl_slist, TCurlDeleter> headers(nullptr, TCurlDeleter{lib});
    auto addHeader = [&headers, lib](const QByteArray &ALine) {
        // Appending returns the head of the list, which is new for the first line only; release
        // keeps reset from freeing the list it still belongs to. The text is copied, so a
        // temporary line will do.
        headers.reset(lib->SlistAppend(headers.release(), ALine.constData()));
    };
    // The server answers at once; waiting for "100 Continue" only delays uploads.
    addHeader("Expect:");
    for (const auto &[name, value] : Headers) {
        // A value can never start a header line of its own.
        if (name.contains('\r') || name.contains('\n') || value.contains('\r') || value.contains('\n')) {
            response.Error = QStringLiteral("Line break in an HTTP header");
            return response;
        }
        // A name with nothing after the colon makes libcurl leave out its own header of that name,
        // as with "Expect:" above.
        addHeader(value.isEmpty() ? name + ':' : name + ": " + value);
    }
    // libcurl keeps only the pointer, so the list has to live until the transfer is over.
    lib->EasySetOpt(c, CURLOPT_HTTPHEADER, headers.get());

    // Every other method, even with an empty body, takes the POST path; CURLOPT_CUSTOMREQUEST
    // below then puts the real method name in the request line.
    const bool hasBody = Method != "GET" && Method != "HEAD";
    if (hasBody) {
        lib->EasySetOpt(c, CURLOPT_UPLOAD, 0L);
        lib->EasySetOpt(c, CURLOPT_POST, 1L);
        lib->EasySetOpt(c, CURLOPT_READFUNCTION, &ReadBody);
        lib->EasySetOpt(c, CURLOPT_READDATA, &transfer);
        // A device is not asked for its length, so BodySize has to be set along with BodyDevice.
        lib->EasySetOpt(c, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(BodyDevice ? BodySize : Body.size()));
    }
    lib->EasySetOpt(c, CURLOPT_CUSTOMREQUEST, Method.constData());
    lib->EasySetOpt(c, CURLOPT_WRITEFUNCTION, &WriteBody);
    lib->EasySetOpt(c, CURLOPT_WRITEDATA, &transfer);
    lib->EasySetOpt(c, CURLOPT_HEADERFUNCTION, &ReadHeader);
    lib->EasySetOpt(c, CURLOPT_HEADERDATA, &transfer);
    lib->EasySetOpt(c, CURLOPT_XFERINFOFUNCTION, &Progress);
    lib->EasySetOpt(c, CURLOPT_XFERINFODATA, &transfer);
    // Without this libcurl never calls Progress, and the request could not be cancelled.
    lib->EasySetOpt(c, CURLOPT_NOPROGRESS, 0L);

    char error[CURL_ERROR_SIZE] = {};
    lib->EasySetOpt(c, CURLOPT_ERRORBUFFER, error);
    const CURLcode code = lib->EasyPerform(c);
    // Completed means that the exchange went through, whatever the status: a 404 gets here too.
    if (code == CURLE_OK) {
        long status = 0;
        lib->EasyGetInfo(c, CURLINFO_RESPONSE_CODE, &status);
        response.StatusCode = int(status);
        response.Completed = true;
    } else if (response.Aborted) {
        response.Error = QStringLiteral("Aborted");
    } else if (transfer.LocalFailure) {
        response.Error = QStringLiteral("Local file error");
    } else {
        // The buffer holds the more detailed text; when libcurl left it empty, the general text
        // for the code is used.
        response.Error = QString::fromUtf8(*error ? error : lib->EasyStrError(code));
    }
    return response;
}

QString PercentEncode(const QString &AText)
{
    static const char hex[] = "0123456789ABCDEF";
    QString result;
    // Works on UTF-8 bytes, so "é" becomes "%C3%A9". A "/" is encoded too, so a path has to be
    // passed part by part.
    for (const char ch : AText.toUtf8()) {
        const auto b = static_cast<unsigned char>(ch);
        if ((b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') || b == '-' || b == '.'
            || b == '_') {
            result += QLatin1Char(char(b));
        } else {
            result += u'%';
            result += QLatin1Char(hex[b >> 4]);
            result += QLatin1Char(hex[b & 15]);
        }
    }
    return result;
}
