#pragma once
// What the log tests share: a main window with its real log object, the lines of its two logs,
// and a storage that only has a host name.
#include "client/log/ovLogArea.h"
#include "engine/sites/ovRemoteFileStorageSitesProfile.h"
#include "engine/storage/ovRemoteFileStorage.h"
#include "engine/threads/ovRemoteFileStorageThread.h"
#include "platform/messaging/MessageReceiver.h"
#include "tests/client/MainFormTesting.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QTextBlock>

/// A storage of a host, for the marker lines.
class TNamedStorage : public TCustomRemoteFileStorage
{
public:
    TNamedStorage(const QString &AHost, TRemoteServerInfo *ASite = nullptr)
        : TCustomRemoteFileStorage(nullptr, TRemoteConnectionProtocol::rcpFTP), FHost(AHost)
    {
        SetServerInfo(ASite);
    }
    QString HostName() const override { return FHost; }

private:
    QString FHost;
};

inline QStringList EditorLines(const QPlainTextEdit *AEditor)
{
    QStringList lines;
    for (QTextBlock block = AEditor->document()->begin(); block.isValid(); block = block.next())
        lines << block.text();
    // An empty editor holds one empty block and no line.
    if (lines == QStringList{QString()} && AEditor->document()->isEmpty())
        lines.clear();
    return lines;
}

class LogTest : public MainFormTest
{
protected:
    void SetUp() override
    {
        MainFormTest::SetUp();
        // The window's own steps, so that the log's run.
        Window = std::make_unique<TfrmFTPTrakonMain>(std::make_unique<TWithoutFirstStartWizardHooks>());
        Window->Parameters.clear();
        Window->ProgramFolder = Folder.path() + u'/';
    }
    TLogArea &Area() { return *Window->LogArea(); }
    QStringList ProtocolLines() { return EditorLines(Area().ProtocolLog()); }
    QStringList SimpleLines() { return EditorLines(Area().SimpleLog()); }
    /// A site of the personal list.
    TRemoteServerInfo *AddSite(bool ALogActive)
    {
        TRemoteServerInfo *site = PersonalServers()->FTPServers().Add();
        site->LogActive = ALogActive;
        return site;
    }
};
