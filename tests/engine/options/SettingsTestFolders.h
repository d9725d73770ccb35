/*
 * Saves four environment variables before each test, replaces them, and puts the saved values back
 * afterwards. Folder lookups and settings outlive a single test, so both are reset on the way in
 * and on the way out. Tests derive from the fixture and use its helpers to write and read files.
 */
#pragma once
// Points the data folders and both registry hives at a fresh temporary folder for one test, and
// starts it with every setting at its built-in default.
#include "engine/options/OrvoGlobalsSettings.h"
#include "engine/options/ovDataFolders.h"
#include "platform/registry/RegistryHive.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

class SettingsTestFolders : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FTemp.isValid());
        for (const auto &[variable, folder] : kVariables) {
            FSaved.append(qgetenv(variable));
            qputenv(variable, QFile::encodeName(FTemp.filePath(QLatin1String(folder))));
        }
        // Has to follow the loop: a folder found earlier is remembered, and its new variable would
        // otherwise go unread.
        ForgetDataFolders();
        ResetSettingsToDefaults();
    }

    void TearDown() override
    {
        // FSaved was filled in the order of kVariables, so the index pairs each value with its
        // variable.
        for (qsizetype i = 0; i < qsizetype(std::size(kVariables)); ++i)
            qputenv(kVariables[i].first, FSaved.at(i));
        ForgetDataFolders();
        ResetSettingsToDefaults();
    }

    QString path(const QString &name) const { return FTemp.filePath(name); }

    // Writes a hive file by hand, as an administrator would.
    static void writeHive(HKEY root, const QByteArray &body)
    {
        writeFile(RegistryHive::FileNameOf(root), "ORVO-FTP Registry 1\n" + body);
    }

    static void writeFile(const QString &fileName, const QByteArray &data)
    {
        // SetUp only names the folders and does not make them, so the parent is made here.
        QDir().mkpath(QFileInfo(fileName).absolutePath());
        QFile file(fileName);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(data);
    }

    static QByteArray readFile(const QString &fileName)
    {
        QFile file(fileName);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    static constexpr std::pair<const char *, const char *> kVariables[] = {
        {"ORVO_USER_DATA_DIR", "user"},
        {"ORVO_COMMON_DATA_DIR", "common"},
        {"ORVO_REGISTRY_HKCU", "hkcu"},
        {"ORVO_REGISTRY_HKLM", "hklm"},
    };

    QTemporaryDir FTemp;
    QList<QByteArray> FSaved;
};
