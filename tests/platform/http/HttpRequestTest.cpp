// The HTTP layer against the local fake of the Dropbox API: headers and bodies as sent, TLS
// trust, bodies streamed from and to devices, the status line, aborts and refused headers.
#include "platform/http/HttpRequest.h"
#include "tests/fixtures/FakeDropboxServer.h"
#include "tests/support/TestBytes.h"
#include "tests/support/TestText.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

namespace {

// Each test gets a fixture object of its own, and so a freshly started server whose request list
// holds just what that test sent.
class HttpRequestTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(Server.Start(FakeDropboxServer::Https)) << Server.Diagnostics().toStdString(); }

    // Builds a request that the fake server accepts: its address, a bearer token and the authority
    // file that lets the client verify its certificate. It is returned by value, so a test can
    // change or clear parts, such as CAFile, without touching other requests.
    THttpRequest Request(const char *APath, const QByteArray &AMethod = "POST") const
    {
        THttpRequest request;
        request.Method = AMethod;
        request.Url = Server.BaseUrl() + Q(APath);
        request.CAFile = Server.AuthorityPath();
        request.AddHeader("Authorization", "Bearer " + FakeDropboxServer::Token().toUtf8());
        return request;
    }
    QJsonObject LastHeaders() const
    {
        return Server.Requests().last().value(Q("headers")).toObject();
    }

    FakeDropboxServer Server;
};

TEST_F(HttpRequestTest, PostSendsHeadersAndBodyAndReadsStatusLine)
{
    THttpRequest request = Request("/2/files/list_folder");
    request.AddHeader("Content-Type", "application/json");
    request.AddHeader("Accept", "");
    request.UserAgent = "ORVO test agent";
    request.Body = R"({"path":""})";
    const THttpResponse response = request.Perform();
    // Completed speaks for the transfer, not for the HTTP status. A reply with status 409 is
    // completed as well, so the status needs a check of its own.
    ASSERT_TRUE(response.Completed) << response.Error.toStdString();
    EXPECT_EQ(response.StatusCode, 200);
    EXPECT_EQ(response.StatusText, Q("OK"));
    EXPECT_TRUE(QJsonDocument::fromJson(response.Body).object().value(Q("entries")).isArray());
    const QJsonObject sent = Server.Requests().last();
    EXPECT_EQ(sent.value(Q("body")).toString(), Q(R"({"path":""})"));
    const QJsonObject headers = sent.value(Q("headers")).toObject();
    EXPECT_EQ(headers.value(Q("content-type")).toString(), Q("application/json"));
    EXPECT_EQ(headers.value(Q("user-agent")).toString(), Q("ORVO test agent"));
    EXPECT_FALSE(headers.contains(Q("accept"))) << "an empty value removes the header";
    // An Expect header asks the server for an interim reply before the body is sent, which would
    // delay small posts like this one.
    EXPECT_FALSE(headers.contains(Q("expect")));
}

TEST_F(HttpRequestTest, CertificatesAreVerified)
{
    struct Case { const char *Name; bool TrustAuthority; bool Completes; };
    // The fake server's certificate comes from its own test authority, which the system store does
    // not hold. Without CAFile the transfer must therefore fail with an error text.
    for (const Case &c : {Case{"trusted authority", true, true}, Case{"system store only", false, false}}) {
        SCOPED_TRACE(c.Name);
        THttpRequest request = Request("/2/users/get_current_account");
        if (!c.TrustAuthority)
            request.CAFile.clear();
        const THttpResponse response = request.Perform();
        EXPECT_EQ(response.Completed, c.Completes) << response.Error.toStdString();
        EXPECT_EQ(response.Error.isEmpty(), c.Completes);
    }
}

TEST_F(HttpRequestTest, ReplyBodyStreamsIntoTheDeviceOnlyOnSuccess)
{
    const QByteArray content = PseudoRandomBytes(300000, 7);
    QFile file(QDir(Server.Root()).filePath(Q("big.bin")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(content) == content.size());
    // Closing flushes the buffered bytes to disk, so the server finds the whole file.
    file.close();
    struct Case { const char *Path; int Status; bool InDevice; };
    // The missing file gives status 409. Its error text must land in Body and not in the device,
    // or a failed download would leave the error's JSON in the target file.
    for (const Case &c : {Case{"/big.bin", 200, true}, Case{"/missing.bin", 409, false}}) {
        SCOPED_TRACE(c.Path);
        THttpRequest request = Request("/2/files/download", "GET");
        // Puts the path into a JSON object, giving {"path":"/big.bin"} for the first case.
        request.AddHeader("Dropbox-API-Arg", QByteArray(R"({"path":")") + c.Path + "\"}");
        QBuffer sink;
        sink.open(QIODevice::WriteOnly);
        request.ResponseDevice = &sink;
        qint64 lastReceived = 0;
        // Returning true lets the transfer go on. The last count reported has to equal the full
        // 300000 bytes.
        request.OnProgress = [&](qint64 AReceived, qint64) {
            lastReceived = AReceived;
            return true;
        };
        const THttpResponse response = request.Perform();
        ASSERT_TRUE(response.Completed) << response.Error.toStdString();
        EXPECT_EQ(response.StatusCode, c.Status);
        if (c.InDevice) {
            EXPECT_EQ(sink.data(), content);
            // A body goes to one place only: once it has streamed into the device, Body stays
            // empty.
            EXPECT_TRUE(response.Body.isEmpty());
            EXPECT_EQ(lastReceived, content.size());
        } else {
            EXPECT_TRUE(sink.data().isEmpty());
            EXPECT_TRUE(response.Body.contains("not_found"));
        }
    }
}

TEST_F(HttpRequestTest, RequestBodyStreamsFromTheDevice)
{
    const QByteArray content = PseudoRandomBytes(200000, 9);
    QBuffer source;
    source.setData(content);
    source.open(QIODevice::ReadOnly);
    THttpRequest request = Request("/2/files/upload");
    request.AddHeader("Dropbox-API-Arg", R"({"path":"/up.bin","mode":"overwrite"})");
    // The device has to be open for reading before Perform, and its length is passed separately in
    // BodySize. The file the server stored shows that the 200000 bytes arrived complete and in
    // order.
    request.BodyDevice = &source;
    request.BodySize = content.size();
    const THttpResponse response = request.Perform();
    ASSERT_TRUE(response.Completed) << response.Error.toStdString();
    EXPECT_EQ(response.StatusCode, 200);
    QFile stored(QDir(Server.Root()).filePath(Q("up.bin")));
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    EXPECT_EQ(stored.readAll(), content);
}

TEST_F(HttpRequestTest, ProgressHandlerAborts)
{
    QFile file(QDir(Server.Root()).filePath(Q("big.bin")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(PseudoRandomBytes(2000000, 1)) == 2000000);
    file.close();
    THttpRequest request = Request("/2/files/download", "GET");
    request.AddHeader("Dropbox-API-Arg", R"({"path":"/big.bin"})");
    // Lets calls pass while nothing has arrived and returns false at the first received bytes, so
    // the transfer stops midway through the 2000000 bytes.
    request.OnProgress = [](qint64 AReceived, qint64) { return AReceived == 0; };
    const THttpResponse response = request.Perform();
    EXPECT_FALSE(response.Completed);
    // Aborted separates a stop asked for by the handler from a transfer that failed.
    EXPECT_TRUE(response.Aborted);
}

TEST_F(HttpRequestTest, LineBreaksInHeadersAreRefusedBeforeSending)
{
    // Sent as it is, the first value would end its line and add a second header, X-Injected. A
    // lone line feed is refused as well as the CR LF pair.
    for (const QByteArray &value : {QByteArray("a\r\nX-Injected: 1"), QByteArray("a\nb")}) {
        THttpRequest request = Request("/2/users/get_current_account");
        request.AddHeader("Dropbox-API-Arg", value);
        const THttpResponse response = request.Perform();
        EXPECT_FALSE(response.Completed);
        EXPECT_FALSE(response.Error.isEmpty());
    }
    // The refusal has to come before anything is sent, so the server has recorded no request.
    EXPECT_TRUE(Server.Requests().isEmpty());
}

TEST(PercentEncodeTest, KeepsUnreservedBytesAndEncodesTheRest)
{
    struct Case { const char *Text; const char *Encoded; };
    // The tilde is encoded too, although RFC 3986 counts it as unreserved. Encoding works on UTF-8
    // bytes, so one character of two bytes becomes two escapes, %C3%A4.
    for (const Case &c : {Case{"http://127.0.0.1:49232", "http%3A%2F%2F127.0.0.1%3A49232"},
                          Case{"AZaz09-._", "AZaz09-._"}, Case{"a b~+&=", "a%20b%7E%2B%26%3D"},
                          Case{"\xc3\xa4", "%C3%A4"}, Case{"", ""}}) {
        SCOPED_TRACE(c.Text);
        EXPECT_EQ(PercentEncode(Q(c.Text)), Q(c.Encoded));
    }
}

} // namespace
