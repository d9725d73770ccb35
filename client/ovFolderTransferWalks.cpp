/*
 * Steps for walks that turn folders into transfers. TKeptStorageFolder puts the storage's folder
 * back at the end of its scope, WalkGoesOn lets events run and tells whether to continue, and the
 * others check names, record the server and carry conflict answers. The stop signal is the global
 * GeneratingListCancelled, which is read here but not reset.
 */
#include "client/ovFolderTransferWalkSteps.h"

#include "client/ovMainForm.h"
#include "client/ovRemoteExplorer.h"
#include "client/ovRemoteListing.h"
#include "client/ovTransferBatch.h"
#include "dialogs/ovDialogs.h"
#include "dialogs/ovDirDownSplash.h"
#include "engine/OrvoGlobalsMessages.h"
#include "engine/OrvoGlobalsNames.h"
#include "engine/ovPlainNames.h"
#include "engine/ovRemoteFTPStorage.h"
#include "engine/ovRemoteFileStorage.h"
#include "engine/ovServices.h"
#include "engine/ovSiteStore.h"
#include "engine/ovTaskIDs.h"
#include "engine/ovVMSPaths.h"

#include <QCoreApplication>

// The tab must have a storage at this point; it is used without a check.
TKeptStorageFolder::TKeptStorageFolder(const TActiveTab &ATab) : FTab(ATab), FFolder(ATab.Storage()->HostDirName())
{
}

// The storage is fetched again because the tab may have lost it during the walk; then there is
// nothing to restore.
TKeptStorageFolder::~TKeptStorageFolder()
{
    if (TCustomRemoteFileStorage *storage = FTab.Storage())
        storage->SetHostDirName(FFolder);
}

bool WalkGoesOn(const TActiveTab &ATab)
{
    // Events run first, so a cancel or a tab closed while they are handled is already seen by the
    // test below.
    PumpGeneratingListEvents();
    return !GeneratingListCancelled && ATab.Valid();
}

bool NameSelected(const QStringList &ANames, const QString &AName)
{
    return ANames.isEmpty() || ANames.contains(AName, Qt::CaseInsensitive);
}

bool CheckPlainName(TfrmFTPTrakonMain &AForm, const QString &AFolder, const QString &AName)
{
    // In a VMS folder the name must also form a VMS file path; an empty result means it cannot.
    if (IsPlainEntryName(AName) && (!IsVMSFolderPath(AFolder) || !VMSFilePath(AFolder, AName).isEmpty()))
        return true;
    QString shown = AName;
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
    // A stored site is recorded by its path alone; the connection values are copied only when
    // there is no site. The proxy is taken from the storage in both cases.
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
    // With ID 57, "a.tar.gz" becomes "a.tar_57.gz". A folder "v1.2" and a file ".profile", whose
    // only dot is at position 0, get the number at the end.
    if (AFolder || dot <= 0)
        return ABase + number;
    return ABase.left(dot) + number + ABase.mid(dot);
}
