/*
 * Each test gets its own HTTPS server and a storage wired to it in SetUp. Write puts files under
 * the server's root, and what the storage sent is read back through Last, BodyOf and Header.
 * UseFakeServer stands outside the class and takes any storage, so a test can wire a second one to
 * the same server.
 */
#pragma once
// A Dropbox storage pointed at the local fake of the API, with the fake's token, application
// key and secret, and helpers to reach the fake's account folder and its recorded requests.
#include "engine/dropbox/ovRemoteDropBoxStorage.h"
#include "tests/fixtures/FakeDropboxServer.h"
#include "tests/support/TestText.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

#include <memory>

/// Points the storage's addresses at the server and trusts its authority.
inline void UseFakeServer(TDropBoxFileStorage &AStorage, const FakeDropboxServer &AServer)
{
    AStorage.Service().ApiURL = AServer.BaseUrl();
    AStorage.Service().ContentURL = AServer.BaseUrl();
    AStorage.Service().AuthorizeURL = AServer.BaseUrl();
    AStorage.Service().CAFile = AServer.AuthorityPath();
    AStorage.SetHostName(AServer.BaseUrl() + Q("/2"));
    AStorage.App().SetKey(FakeDropboxServer::AppKey());
    AStorage.App().SetSecret(FakeDropboxServer::AppSecret());
}

class DropBoxStorageFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Server.SetPageSize(2);
        // The server starts before the storage is given its address. A failure here leaves Storage
        // null, and GoogleTest then skips the test body.
        ASSERT_TRUE(Server.Start(FakeDropboxServer::Https)) << Server.Diagnostics().toStdString();
        Storage = std::make_unique<TDropBoxFileStorage>(nullptr, TRemoteConnectionProtocol::rcpDropbox);
        UseFakeServer(*Storage, Server);
        Storage->Token_Access = FakeDropboxServer::Token();
        Storage->SetOnDisplay([this](QObject *, QString &AText) { Lines << AText; });
    }

    // APath must be relative: "docs/a.txt" lands under the server's root, while QDir::filePath
    // returns an absolute path such as "/a.txt" unchanged.
    QString Account(const QString &APath) const { return QDir(Server.Root()).filePath(APath); }
    bool Write(const QString &APath, const QByteArray &AContent) const
    {
        QDir().mkpath(QFileInfo(Account(APath)).absolutePath());
        QFile file(Account(APath));
        return file.open(QIODevice::WriteOnly) && file.write(AContent) == AContent.size();
    }
    // Needs at least one recorded request, since last() must not be called on an empty list.
    QJsonObject Last() const { return Server.Requests().last(); }
    static QJsonObject BodyOf(const QJsonObject &ARequest)
    {
        return QJsonDocument::fromJson(ARequest.value(Q("body")).toString().toUtf8()).object();
    }
    static QString Header(const QJsonObject &ARequest, const char *AName)
    {
        return ARequest.value(Q("headers")).toObject().value(Q(AName)).toString();
    }
    // Tells a missing header from an empty one; Header gives an empty string for both.
    static bool HasHeader(const QJsonObject &ARequest, const char *AName)
    {
        return ARequest.value(Q("headers")).toObject().contains(Q(AName));
    }

    FakeDropboxServer Server;
    std::unique_ptr<TDropBoxFileStorage> Storage;
    QStringList Lines;
};
