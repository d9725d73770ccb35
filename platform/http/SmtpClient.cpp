/*
 * Builds a plain-text mail and hands it to an SMTP server through libcurl. SmtpMessage makes the
 * bytes that a caller can put into TSmtpRequest::Message, and SmtpTlsForPort gives a mode for its
 * Tls field. SendSmtpMail sets up one curl handle and blocks in EasyPerform, while libcurl calls
 * readUpload for the bytes and progress for the abort check. A failure code then goes through
 * outcomeOf. Data that libcurl only points to lives in the request or in locals of SendSmtpMail
 * until the transfer ends.
 */
#include "platform/http/SmtpClient.h"

#include "platform/http/CurlLibrary.h"
#include "platform/http/CurlPinnedCertificate.h"

#include <QRegularExpression>
#include <QUuid>

#include <memory>

namespace {

struct TUpload
{
    // Borrowed from the request, so the message must stay unchanged until EasyPerform returns.
    const QByteArray *Data;
    qsizetype Offset = 0;
};

// libcurl's read callback: copies the next stretch of the message and moves Offset on. With 20000
// bytes and room for 16384, the calls give 16384, then 3616, then 0, which means the end of the
// data.
size_t readUpload(char *buffer, size_t size, size_t count, void *userData)
{
    auto *upload = static_cast<TUpload *>(userData);
    const qsizetype room = static_cast<qsizetype>(size * count);
    const qsizetype part = std::min(room, upload->Data->size() - upload->Offset);
    memcpy(buffer, upload->Data->constData() + upload->Offset, static_cast<size_t>(part));
    upload->Offset += part;
    return static_cast<size_t>(part);
}

// A result other than 0 makes libcurl stop with CURLE_ABORTED_BY_CALLBACK. An empty Aborted
// function is tested first, since calling it would throw.
int progress(void *userData, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    const auto *request = static_cast<const TSmtpRequest *>(userData);
    return request->Aborted && request->Aborted() ? 1 : 0;
}

// Trims the ends only. A line break inside the address stays, so addresses have to pass
// SmtpAddressIsSafe before they get here.
QByteArray angleAddress(const QString &AAddress)
{
    return '<' + AAddress.trimmed().toUtf8() + '>';
}

// ConnectFailed also covers an abort and the total time-out, which can strike in the middle of the
// message, so it does not prove that no byte of the mail went out. Codes not listed, such as a
// refused recipient, become SendFailed.
TSmtpOutcome outcomeOf(CURLcode ACode)
{
    switch (ACode) {
    case CURLE_OK:
        return TSmtpOutcome::Sent;
    case CURLE_LOGIN_DENIED:
        return TSmtpOutcome::LoginDenied;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_CONNECT:
    case CURLE_OPERATION_TIMEDOUT:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_USE_SSL_FAILED:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_ENGINE_INITFAILED:
    case CURLE_ABORTED_BY_CALLBACK:
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_GOT_NOTHING:
        return TSmtpOutcome::ConnectFailed;
    default:
        return TSmtpOutcome::SendFailed;
    }
}

// An encoded word for a header that is not plain ASCII, in pieces short enough for one line.
QByteArray headerText(const QString &AText)
{
    // Control characters count as not plain, so a CR or LF in a subject ends up inside base64 and
    // cannot start another header line.
    bool ascii = true;
    for (const QChar c : AText)
        ascii = ascii && c.unicode() >= 0x20 && c.unicode() < 0x7F;
    if (ascii)
        return AText.toLatin1();
    QByteArray result;
    QString piece;
    const auto flush = [&] {
        if (piece.isEmpty())
            return;
        // A line break followed by a blank continues the same header; readers drop that gap
        // between two encoded words.
        if (!result.isEmpty())
            result += "\r\n ";
        result += "=?UTF-8?B?" + piece.toUtf8().toBase64() + "?=";
        piece.clear();
    };
    for (qsizetype i = 0; i < AText.size(); ++i) {
        // A surrogate pair stays in one piece.
        const qsizetype length = AText[i].isHighSurrogate() && i + 1 < AText.size() ? 2 : 1;
        const QString character = AText.mid(i, length);
        // Measured in UTF-8 bytes before the character is added: 45 bytes give 60 base64
        // characters, 72 with the markers, under the limit of 75 for an encoded word. Thirty "ä"
        // of two bytes each split into pieces of 22 and 8, as a 23rd would make 46.
        if ((piece + character).toUtf8().size() > 45)
            flush();
        piece += character;
        // The loop adds the other 1, so a surrogate pair moves the index by 2.
        i += length - 1;
    }
    flush();
    return result;
}

} // namespace

TSmtpTls SmtpTlsForPort(int APort, bool ASendsPassword)
{
    // The port decides first: 587 asks for STARTTLS even without a password, while port 25 does so
    // only when one is sent.
    if (APort == 465)
        return TSmtpTls::Implicit;
    if (APort == 587 || ASendsPassword)
        return TSmtpTls::StartTls;
    return TSmtpTls::WhenOffered;
}

bool SmtpAddressIsSafe(const QString &AAddress)
{
    return !AAddress.contains(u'\r') && !AAddress.contains(u'\n') && !AAddress.contains(QChar(0));
}

QByteArray SmtpMessage(const QString &AFromName, const QString &AFrom, const QString &ATo, const QString &ASubject,
                       const QStringList &ABody, const QDateTime &ADate)
{
    // The text after the last "@", used in the Message-ID. An address without "@" gives its whole
    // text; "ann@" gives nothing and leads to "localhost".
    const QString domain = AFrom.section(u'@', -1).trimmed();
    QByteArray message;
    message += "From: \"" + headerText(AFromName) + "\" " + angleAddress(AFrom) + "\r\n";
    message += "To: " + angleAddress(ATo) + "\r\n";
    message += "Subject: " + headerText(ASubject) + "\r\n";
    message += "Date: " + ADate.toString(Qt::RFC2822Date).toLatin1() + "\r\n";
    message += "Message-ID: <" + QUuid::createUuid().toByteArray(QUuid::WithoutBraces) + '@'
               + (domain.isEmpty() ? QByteArray("localhost") : domain.toUtf8()) + ">\r\n";
    message += "MIME-Version: 1.0\r\n";
    message += "Content-Type: text/plain; charset=UTF-8\r\n";
    // The second CR LF is the empty line that ends the headers, so any new header has to be added
    // above.
    message += "Content-Transfer-Encoding: 8bit\r\n\r\n";
    // A body entry may hold line breaks of its own; each becomes CR LF. "\r\n" stands first in the
    // pattern so that it counts as one break and adds no empty line.
    for (const QString &line : ABody)
        for (const QString &part : line.split(QRegularExpression(QStringLiteral("\r\n|\r|\n"))))
            message += part.toUtf8() + "\r\n";
    return message;
}

TSmtpResult SendSmtpMail(const TSmtpRequest &ARequest)
{
    // Receives the reason when the library cannot be loaded, and becomes the Error of the result.
    QString unloaded;
    const TCurlLibrary *lib = LoadCurl(unloaded);
    if (!lib)
        return {TSmtpOutcome::ConnectFailed, unloaded};
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(lib->EasyInit(), lib->EasyCleanup);
    if (!curl)
        return {TSmtpOutcome::ConnectFailed, QStringLiteral("libcurl could not start")};
    CURL *handle = curl.get();
    const QString host = ARequest.Host.contains(u':') ? u'[' + ARequest.Host + u']' : ARequest.Host;
    const QByteArray url = (ARequest.Tls == TSmtpTls::Implicit ? QStringLiteral("smtps://") : QStringLiteral("smtp://"))
                               .toUtf8()
                           + host.toUtf8() + ':' + QByteArray::number(ARequest.Port);
    lib->EasySetOpt(handle, CURLOPT_URL, url.constData());
    // Keeps libcurl from using signals for time-outs, which would disturb other threads of the
    // process.
    lib->EasySetOpt(handle, CURLOPT_NOSIGNAL, 1L);
    lib->EasySetOpt(handle, CURLOPT_VERBOSE, 0L);
    lib->EasySetOpt(handle, CURLOPT_CONNECTTIMEOUT, static_cast<long>(ARequest.ConnectTimeout));
    lib->EasySetOpt(handle, CURLOPT_TIMEOUT, static_cast<long>(ARequest.TotalTimeout));
    // A relay whose certificate is pinned has TLS: nothing goes to it in clear, and a pin that is
    // no fingerprint sends nothing at all.
    const bool pinned = !ARequest.PinnedCertificate.trimmed().isEmpty();
    const QByteArray pin = Sha256FingerprintBytes(ARequest.PinnedCertificate);
    if (pinned && pin.isEmpty())
        return {TSmtpOutcome::ConnectFailed, QStringLiteral("The pinned certificate is no SHA-256 fingerprint")};
    // The report names files: it goes protected wherever the server can. A server that offers
    // STARTTLS and then fails the handshake or the verification fails the mail.
    if (ARequest.Tls != TSmtpTls::Implicit)
        lib->EasySetOpt(handle, CURLOPT_USE_SSL,
                         static_cast<long>(ARequest.Tls == TSmtpTls::StartTls || pinned ? CURLUSESSL_ALL : CURLUSESSL_TRY));
    const QByteArray caFile = ARequest.CAFile.toUtf8();
    // A pin takes precedence: CAFile is then not handed to libcurl at all.
    if (pinned)
        PinCertificate(*lib, handle, pin);
    else if (!caFile.isEmpty())
        lib->EasySetOpt(handle, CURLOPT_CAINFO, caFile.constData());

    const QByteArray user = ARequest.User.toUtf8();
    const QByteArray password = ARequest.Password.toUtf8();
    // Without a user the password is ignored as well, and no login is attempted.
    if (!user.isEmpty()) {
        lib->EasySetOpt(handle, CURLOPT_USERNAME, user.constData());
        lib->EasySetOpt(handle, CURLOPT_PASSWORD, password.constData());
        // Any AuthenticationType other than 2 limits the login to LOGIN and PLAIN.
        lib->EasySetOpt(handle, CURLOPT_LOGIN_OPTIONS,
                         ARequest.AuthenticationType == 2 ? "AUTH=*" : "AUTH=LOGIN;AUTH=PLAIN");
    }

    const QByteArray from = angleAddress(ARequest.From);
    lib->EasySetOpt(handle, CURLOPT_MAIL_FROM, from.constData());
    // The list node copies the address, so the temporary may go, but libcurl does not copy the
    // list itself: it must live until EasyPerform has returned.
    std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> recipients(
        lib->SlistAppend(nullptr, angleAddress(ARequest.To).constData()), lib->SlistFreeAll);
    lib->EasySetOpt(handle, CURLOPT_MAIL_RCPT, recipients.get());

    TUpload upload{&ARequest.Message};
    lib->EasySetOpt(handle, CURLOPT_UPLOAD, 1L);
    lib->EasySetOpt(handle, CURLOPT_READFUNCTION, readUpload);
    lib->EasySetOpt(handle, CURLOPT_READDATA, &upload);
    // Must equal the number of bytes readUpload can deliver, hence both use the same Message.
    lib->EasySetOpt(handle, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(ARequest.Message.size()));
    // libcurl calls the progress function only while NOPROGRESS is 0; without this line Aborted
    // would not be polled.
    lib->EasySetOpt(handle, CURLOPT_NOPROGRESS, 0L);
    lib->EasySetOpt(handle, CURLOPT_XFERINFOFUNCTION, progress);
    lib->EasySetOpt(handle, CURLOPT_XFERINFODATA, &ARequest);

    // Zeroed because libcurl may fail without writing a text; the general text for the code is
    // used then.
    char error[CURL_ERROR_SIZE] = {};
    lib->EasySetOpt(handle, CURLOPT_ERRORBUFFER, error);
    const CURLcode code = lib->EasyPerform(handle);
    if (code == CURLE_OK)
        return {TSmtpOutcome::Sent, QString()};
    const QString text = error[0] ? QString::fromUtf8(error) : QString::fromUtf8(lib->EasyStrError(code));
    return {outcomeOf(code), text};
}
