#pragma once
// Points the Dropbox storage at the local fake server through the machine-wide settings it reads
// (application key, API and content addresses, and the test authority when it speaks HTTPS).
#include "platform/registry/RegistryHive.h"
#include "tests/fixtures/FakeDropboxServer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

inline void WriteDropboxMachineSettings(const FakeDropboxServer &AServer)
{
    const QByteArray url = AServer.BaseUrl().toUtf8();
    QByteArray values = "\"AppKey\"=\"" + FakeDropboxServer::AppKey().toUtf8() + "\"\n\"ApiURL\"=\"" + url
                        + "\"\n\"ContentURL\"=\"" + url + "\"\n";
    if (!AServer.AuthorityPath().isEmpty())
        values += "\"CAFile\"=\"" + AServer.AuthorityPath().toUtf8() + "\"\n";
    const QString fileName = RegistryHive::FileNameOf(HKEY_LOCAL_MACHINE);
    QDir().mkpath(QFileInfo(fileName).absolutePath());
    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("ORVO-FTP Registry 1\n[Software\\Keltrix\\ORVO-FTP 10\\Dropbox]\n" + values);
}

inline void RemoveDropboxMachineSettings() { QFile::remove(RegistryHive::FileNameOf(HKEY_LOCAL_MACHINE)); }
