#pragma once
// Small shell programs of a test that the desktop runs as its default application for plain
// text (a desktop entry and mimeapps.list in the XDG folders the test names), so that opening a
// file runs them and nothing waits on a person.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

class TTestDesktopApplications
{
public:
    /// Programs go into ABinFolder; the entries into the data and configuration homes.
    TTestDesktopApplications(const QString &ABinFolder, const QString &ADataHome, const QString &AConfigHome)
        : FBinFolder(ABinFolder), FDataHome(ADataHome), FConfigHome(AConfigHome)
    {
    }

    /// An executable shell script running ABody; its path.
    QString Program(const QString &AName, const QByteArray &ABody) const
    {
        const QString path = FBinFolder + u'/' + AName;
        QDir().mkpath(FBinFolder);
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write("#!/bin/sh\n" + ABody);
        file.close();
        file.setPermissions(file.permissions() | QFile::ExeOwner);
        return path;
    }
    /// The desktop's default application for text/plain runs AProgram with the file, in a
    /// terminal when ATerminal says so.
    void SetPlainTextApplication(const QString &AProgram, bool ATerminal = false) const
    {
        WriteFile(EntryPath(), "[Desktop Entry]\nType=Application\nName=Test\nExec=" + QFile::encodeName(AProgram)
                                   + " %f\n" + (ATerminal ? "Terminal=true\n" : ""));
        WriteFile(ListPath(), "[Default Applications]\ntext/plain=test-editor.desktop;\n");
    }
    /// No default application of the test's any more.
    void Remove() const
    {
        QFile::remove(EntryPath());
        QFile::remove(ListPath());
    }
    static void WriteFile(const QString &APath, const QByteArray &AContent)
    {
        QDir().mkpath(QFileInfo(APath).path());
        QFile file(APath);
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write(AContent);
    }

private:
    QString EntryPath() const { return FDataHome + QStringLiteral("/applications/test-editor.desktop"); }
    QString ListPath() const { return FConfigHome + QStringLiteral("/mimeapps.list"); }

    QString FBinFolder, FDataHome, FConfigHome;
};
