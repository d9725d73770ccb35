#pragma once
// Points both hives at a fresh temporary folder for the duration of a test.
#include "platform/registry/RegistryHive.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

class RegistryTestFolders : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FTemp.isValid());
        qputenv("ORVO_REGISTRY_HKCU", QFile::encodeName(FTemp.filePath(QStringLiteral("user"))));
        qputenv("ORVO_REGISTRY_HKLM", QFile::encodeName(FTemp.filePath(QStringLiteral("machine"))));
    }

    void TearDown() override
    {
        qunsetenv("ORVO_REGISTRY_HKCU");
        qunsetenv("ORVO_REGISTRY_HKLM");
    }

    static QString userHive() { return RegistryHive::FileNameOf(HKEY_CURRENT_USER); }
    static QString machineHive() { return RegistryHive::FileNameOf(HKEY_LOCAL_MACHINE); }

    // Writes a hive file by hand, as an administrator or a damaged disk would leave it.
    static void writeHive(const QString &fileName, const QByteArray &text)
    {
        QDir().mkpath(QFileInfo(fileName).absolutePath());
        QFile file(fileName);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    }

    static QByteArray readFile(const QString &fileName)
    {
        QFile file(fileName);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir FTemp;
};
