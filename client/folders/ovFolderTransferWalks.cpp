/*
 * Helper steps for folder walks that move a tab's storage through remote folders while pending
 * messages, and so user input, are still handled. Since a message may cancel the walk or close the
 * tab, state is tested again after messages ran and the storage is fetched anew on exit. Names are
 * tested before they become part of a path, and new names draw on the shared task id counter.
 */
#include "client/folders/ovFolderTransferWalkSteps.h"

#include "client/browsing/ovRemoteListing.h"
#include "client/mainform/ovMainForm.h"
#include "client/panes/ovRemoteExplorer.h"
#include "client/transfers/ovTransferBatch.h"
#include "dialogs/common/ovDialogs.h"
#include "dialogs/transfers/ovDirDownSplash.h"
#include "engine/ftpstorage/ovRemoteFTPStorage.h"
#include "engine/globals/OrvoGlobalsMessages.h"
#include "engine/globals/OrvoGlobalsNames.h"
#include "engine/globals/ovPlainNames.h"
#include "engine/globals/ovServices.h"
#include "engine/queue/ovTaskIDs.h"
#include "engine/sites/ovSiteStore.h"
#include "engine/storage/ovRemoteFileStorage.h"
#include "engine/storage/ovVMSPaths.h"

#include <QCoreApplication>

TKeptStorageFolder::TKeptStorageFolder(const TActiveTab &ATab) : FTab(ATab), FFolder(ATab.Storage()->HostDirName())
{
}

TKeptStorageFolder::~TKeptStorageFolder()
{
    // The storage can be gone by the time the walk level ends; then there is no folder to put
    // back.
    if (TCustomRemoteFileStorage *storage = FTab.Storage())
        storage->SetHostDirName(FFolder);
}

bool WalkGoesOn(const TActiveTab &ATab)
{
    // Messages run first, so that a Cancel click or a closed tab handled here already counts in
    // the test below.
    PumpGeneratingListEvents();
    return !GeneratingListCancelled && ATab.Valid();
}

bool NameSelected(const QStringList &ANames, const QString &AName)
{
    return ANames.isEmpty() || ANames.contains(AName, Qt::CaseInsensitive);
}

bool CheckPlainName(TfrmFTPTrakonMain &AForm, const QString &AFolder, const QString &AName)
{
    if (IsPlainEntryName(AName) && (!IsVMSFolderPath(AFolder) || !VMSFilePath(AFolder, AName).isEmpty()))
        return true;
    QString shown = AName;
    // A NUL could cut the log line short, so it is shown as a question mark.
    shown.replace(QChar(0), u'?');
    AForm.AddSimpleLogEvent(FormatText(
        MainText(QStringLiteral("strWalkOddName"), QStringLiteral("! Entry \"%s\" in \"%s\" was passed over: its name cannot be a file name.")),
        {shown, AFolder}));
    return false;
}

TScriptServer RecordedServer(TfrmFTPTrakonMain &AForm)
{
    TScriptServer server;
    const TCustomRemoteFileStorage *storage = AForm.RemoteExplorer().FileStorage();
    // With a site only its path is recorded and the login fields keep their defaults; with neither
    // site nor storage the result is a default server.
    if (const TRemoteServerInfo *site = AForm.RemoteExplorer().ServerInfo()) {
        server.SitePath = TSiteStore::FullPathToProfile(site);
    } else if (storage) {
        server.Protocol = storage->Protocol();
        server.HostName = storage->HostName();
        server.Port = storage->Port();
        server.Username = storage->Username();
        server.Password = storage->Password();
    }
    if (storage) {
        server.ProxyName = storage->ProxyServer();
        server.ProxyPort = storage->ProxyPort();
    }
    return server;
}

TModalResult AskConflict(TConflictKind AKind, const TConflictQuestion &AQuestion, TModalResult &AAnswer)
{
    AAnswer = Dialogs().ConflictDialog(AKind, AQuestion);
    return AAnswer;
}

QString UniqueTransferName(const QString &ABase, bool AFolder)
{
    const QString number = u'_' + QString::number(NewTaskID());
    const qsizetype dot = ABase.lastIndexOf(u'.');
    // A dot at position 0 starts a hidden name, not an extension: with number 7, ".profile" gives
    // ".profile_7", while "a.tar.gz" gives "a.tar_7.gz".
    if (AFolder || dot <= 0)
        return ABase + number;
    return ABase.left(dot) + number + ABase.mid(dot);
}
