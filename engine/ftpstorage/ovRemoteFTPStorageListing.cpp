#include "engine/ftpstorage/ovRemoteFTPStorage.h"

#include "engine/ftpstorage/ovRemoteFTPStorageFileList.h"
#include "engine/sites/ovRemoteFileStorageSitesProfile.h"
#include "engine/storage/ovVMSPaths.h"

#include <QScopeGuard>

#include <utility>

bool TFTPFileStorage::RequestDirectoryContent()
{
    SetHostFileName({});
    if (!Connected())
        return false;
    AttachListingStream();
    bool result = false;
    try {
        result = FetchDirectoryListing();
        if (!result && StatusCode() == 522 &&
            LastResponse().startsWith(QLatin1String("522 SSL/TLS required on the data channel"))) {
            Prot();
            result = FetchDirectoryListing();
        }
    } catch (...) {
        DetachListingStream();
        throw;
    }
    DetachListingStream();
    return result;
}

namespace {

// The LIST parameter that asks for hidden entries as well: "-a" joined to the site's options
// ("-l" gives "-al"), or nothing when they ask for them already.
QString HiddenEntriesParam(const QString &AParam)
{
    const QString param = AParam.trimmed();
    if (!param.startsWith(u'-'))
        return (QStringLiteral("-a ") + param).trimmed();
    const QString options = param.section(u' ', 0, 0);
    if (options.contains(u'a') || options.contains(u'A'))
        return QString();
    return QStringLiteral("-a") + param.mid(1);
}

// A failure on our side (a data connection that could not be made) carries a code of a refusal
// but no reply of the server's: it says nothing of what was asked.
bool ServerReply(int AStatusCode, const QString &AResponse)
{
    return AResponse.startsWith(QString::number(AStatusCode));
}

// Replies by which a server says it does not take the option (or takes it for a name it lacks).
bool RefusesOption(int AStatusCode, const QString &AResponse)
{
    const bool refusal = AStatusCode == 450 || AStatusCode == 500 || AStatusCode == 501 || AStatusCode == 502
                         || AStatusCode == 504 || AStatusCode == 550;
    return refusal && ServerReply(AStatusCode, AResponse);
}

// Replies by which a server says it does not take MLSD at all.
bool RefusesCommand(int AStatusCode, const QString &AResponse)
{
    return AStatusCode >= 500 && AStatusCode <= 504 && ServerReply(AStatusCode, AResponse);
}

// The folder the 257 reply to PWD names between double quotes; empty when it names none.
QString PwdReplyFolder(const QString &AResponse)
{
    const int first = AResponse.indexOf(u'"');
    if (first < 1)
        return QString();
    const int next = AResponse.indexOf(u'"', first + 1);
    return AResponse.mid(first + 1, next < 0 ? -1 : next - first - 1);
}

} // namespace

bool TFTPFileStorage::FetchDirectoryListing()
{
    if (!IsFtpKind())
        return false;
    FListedByMlsd = false;
    if (ListsHiddenEntries() && !FMlsdGivenUp && FFTP->SupportedExtensions().Has(ftpFeatMLST)) {
        if (FFTP->Mlsd()) {
            if (TakeMlsdListing())
                return true;
        } else if (!Connected() || !RefusesCommand(StatusCode(), LastResponse())) {
            return false;
        }
        FMlsdGivenUp = true;
        AttachListingStream();
    }
    const QString hidden = ListsHiddenEntries() && !FHiddenOptionRefused ? HiddenEntriesParam(FListParam) : QString();
    if (hidden.isEmpty())
        return FFTP->Dir();
    if (ListWithParam(hidden))
        return true;
    if (!Connected() || !RefusesOption(StatusCode(), LastResponse()))
        return false;
    FHiddenOptionRefused = true;
    AttachListingStream();
    return FFTP->Dir();
}

bool TFTPFileStorage::ListWithParam(const QString &AParam)
{
    FFTP->ListParam = AParam;
    const auto restored = qScopeGuard([this] { FFTP->ListParam = FListParam; });
    return FFTP->Dir();
}

void TFTPFileStorage::AttachListingStream()
{
    if (!FFTP)
        return;
    FListingStream = std::make_unique<TListingStream>(FFTP->NameCodePage());
    FFTP->SetLocalStream(FListingStream.get());
}

void TFTPFileStorage::DetachListingStream()
{
    if (FFTP)
        FFTP->SetLocalStream(nullptr);
}

void TFTPFileStorage::LoadRequestedDirectoryContent(TCustomRemoteFileListItem *AItem)
{
    // The lines were packed as they came; a listing is loaded once.
    const std::unique_ptr<TListingStream> received =
        FListingStream ? std::move(FListingStream) : std::make_unique<TListingStream>(FFTP ? FFTP->NameCodePage() : 0);
    TListingNames &names = received->Names();
    const bool mlsd = std::exchange(FListedByMlsd, false);
    LoadListingLines(
        AItem, names.Finish(), [&names](const TIdFTPListItem &AEntry) { names.RememberName(AEntry); },
        mlsd ? QStringLiteral("MLST") : QString());
    if (mlsd)
        MarkLoopFolders(*AItem);
    else if (ListsHiddenEntries())
        MarkFolderLinks(*AItem);
}

void TFTPFileStorage::MarkFolderLinks(TCustomRemoteFileListItem &AItem)
{
    const QString folder = FHostDirName;
    if (folder.isEmpty() || FIsVMS || !Connected())
        return;
    bool entered = false;
    FFolderLinks.ReadListing(folder, *AItem.SubItems(), [&](const QString &APath) {
        SetHostDirName(APath);
        if (!Connected() || !FFTP->Cwd())
            return QString();
        entered = true;
        const QString reached = FFTP->Pwd() ? PwdReplyFolder(LastResponse()) : QString();
        return reached.isEmpty() ? APath : reached;
    });
    SetHostDirName(folder);
    // Back in the listed folder, where the server says it lies tells the links of its own that
    // lead back up, when it was reached through a link.
    if (entered && Connected() && FFTP->Cwd() && FFTP->Pwd())
        FFolderLinks.Learn(folder, PwdReplyFolder(LastResponse()));
}

void TFTPFileStorage::ParseFTPList()
{
    if (FListResult.IsEmpty())
        return;
    DetectListingFormat(FListResult.Lines(), *FDirectoryListing, FDirFormat, FListParserClass, FSystemDesc, true);
}

TIdFTPListItems &TFTPFileStorage::DirectoryListing()
{
    FDirectoryListing = std::make_unique<TIdFTPListItems>();
    ParseFTPList();
    return *FDirectoryListing;
}

bool TFTPFileStorage::Cwd()
{
    if (!IsFtpKind())
        return false;
    if (FHostDirName.isEmpty())
        return true;
    return FFTP->Cwd();
}

bool TFTPFileStorage::Pwd()
{
    if (!IsFtpKind())
        return false;
    return FFTP->Pwd();
}

bool TFTPFileStorage::GotoDirectory(const QString &ADirName)
{
    SetHostDirName(ADirName);
    return GotoHostDirectory();
}

bool TFTPFileStorage::GotoHostDirectory()
{
    if (!Connected() || !Cwd() || !Pwd())
        return false;
    const QString reached = PwdReplyFolder(LastResponse());
    if (!reached.isEmpty()) {
        SetHostDirName(reached);
        FIsVMS = IsVMSFolderPath(FHostDirName);
    }
    return true;
}

TCustomRemoteFileListItem *TFTPFileStorage::CreateFileListItem(TCustomRemoteFileList *AParent)
{
    return AParent->Add();
}

TCustomRemoteFileListItem *TFTPFileStorage::CreateRootFileListItem()
{
    return new TFTPFileListItem(FServerInfo);
}

QString TFTPFileStorage::GetLinkTarget(const QString &ADirName, TCustomRemoteFileListItem *AItem)
{
    if (!IsFtpKind())
        return {};
    // A link a walk entered leads where the server said it lies.
    const QString reached = FFolderLinks.Reached(ADirName + u'/' + AItem->FileName());
    return !reached.isEmpty() ? reached : ResolveLinkPath(ADirName, AItem->LinkPath());
}

QString TFTPFileStorage::GetLinkTarget(const QString &ACurrentPath, const QString &ALinkPath)
{
    if (!IsFtpKind())
        return {};
    return FFolderLinks.RealPath(ACurrentPath + u'/' + ALinkPath);
}

bool TFTPFileStorage::Ls()
{
    if (!IsFtpKind())
        return false;
    return FFTP->Ls();
}
