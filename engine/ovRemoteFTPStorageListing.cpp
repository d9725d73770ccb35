#include "engine/ovRemoteFTPStorage.h"

#include "engine/ovRemoteFTPStorageFileList.h"
#include "engine/ovRemoteFTPStorageListingNames.h"
#include "engine/ovRemoteFileStorageSitesProfile.h"
#include "engine/ovRemoteLinkPath.h"

#include <QRegularExpression>

#include <cmath>

namespace {

QStringList SplitListingLines(const QString &AText)
{
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\n|\r"));
    QStringList lines = AText.split(lineBreak);
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

bool HasEntryLines(const QStringList &ALines)
{
    for (const QString &line : ALines) {
        if (!line.trimmed().isEmpty())
            return true;
    }
    return false;
}

} // namespace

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

bool TFTPFileStorage::FetchDirectoryListing()
{
    if (FSFTP)
        return SftpFetchListing();
    return IsFtpKind() && FFTP->Dir();
}

void TFTPFileStorage::AttachListingStream()
{
    if (!FFTP)
        return;
    FLocalStream.buffer().clear();
    FLocalStream.seek(0);
    FFTP->SetLocalStream(&FLocalStream);
}

void TFTPFileStorage::DetachListingStream()
{
    if (FFTP)
        FFTP->SetLocalStream(nullptr);
}

void TFTPFileStorage::LoadRequestedDirectoryContent(TCustomRemoteFileListItem *AItem)
{
    const QByteArray bytes = FLocalStream.buffer();
    TIdFTPListItems listing;
    AItem->SetActive(false);
    QString ident;
    TListingNames names(FFTP ? FFTP->CodePage() : 0);
    FListResult = FSFTP ? SplitListingLines(QString::fromUtf8(bytes)) : names.Lines(bytes);
    if (FServerInfo)
        ident = !FServerInfo->ServerClass().isEmpty() ? FServerInfo->ServerClass() : FServerInfo->DirFormat;
    // SFTP lines carry no link target; the marker still tells the parser it is a link.
    if (FSFTP) {
        for (QString &line : FListResult) {
            if (line.startsWith(u'l'))
                line += QLatin1String(" -> ");
        }
    }

    bool detect = ident.isEmpty();
    if (!detect) {
        try {
            ParseListingByFormat(FListResult, listing, ident);
        } catch (const std::exception &) {
            // The remembered format no longer fits this server: detect it afresh.
            ident.clear();
            if (FServerInfo)
                FServerInfo->DirFormat.clear();
            detect = true;
        }
    }
    if (detect) {
        TIdFTPListParseClass parser = nullptr;
        DetectListingFormat(FListResult, listing, ident, parser, QString(), true);
    }

    // A listing without entry lines proves no format (one format claims an empty listing, and
    // a wrong remembered format would empty every later listing of the site).
    if (FServerInfo && HasEntryLines(FListResult))
        FServerInfo->DirFormat = ident;

    names.RememberNames(listing);
    FillDirectoryItems(AItem, listing);
    // The folder keeps the lines it was read from (its "Directory content" report).
    AItem->ListResult() = FListResult;
    AItem->SetActive(true);
}

void TFTPFileStorage::FillDirectoryItems(TCustomRemoteFileListItem *AItem, const TIdFTPListItems &AListing)
{
    // Only the fraction of a day: whole days of the site's offset are ignored.
    const double offset = FServerInfo ? std::fmod(double(FServerInfo->TimeOffset), 1.0) : 0.0;
    TCustomRemoteFileList *children = AItem->SubItems();
    children->Clear();
    children->Reserve(AListing.Count());
    for (int i = 0; i < AListing.Count(); ++i) {
        const TIdFTPListItem *entry = AListing.Items(i);
        if (entry->FileName() == QLatin1String(".") || entry->FileName() == QLatin1String(".."))
            continue;
        TCustomRemoteFileListItem *child = CreateFileListItem(children);
        child->Assign(*entry);
        child->SetModifiedDate(entry->ModifiedDate() + offset);
    }
}

void TFTPFileStorage::ParseFTPList()
{
    if (FListResult.isEmpty())
        return;
    DetectListingFormat(FListResult, *FDirectoryListing, FDirFormat, FListParserClass, FSystemDesc, true);
}

TIdFTPListItems &TFTPFileStorage::DirectoryListing()
{
    FDirectoryListing = std::make_unique<TIdFTPListItems>();
    ParseFTPList();
    return *FDirectoryListing;
}

bool TFTPFileStorage::Cwd()
{
    if (FSFTP) {
        FSFTP->RemotePath = FHostDirName;
        return true;
    }
    if (!IsFtpKind())
        return false;
    if (FHostDirName.isEmpty())
        return true;
    return FFTP->Cwd();
}

bool TFTPFileStorage::Pwd()
{
    if (FSFTP)
        return SftpPwd();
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
    if (FSFTP)
        return true; // Pwd made the resolved folder the host folder
    // The 257 reply to PWD names the folder between double quotes.
    const QString response = LastResponse();
    const int first = response.indexOf(u'"');
    if (first >= 1) {
        const int next = response.indexOf(u'"', first + 1);
        SetHostDirName(response.mid(first + 1, next < 0 ? -1 : next - first - 1));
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
    if (FSFTP)
        return SftpResolve(ADirName + u'/' + AItem->FileName());
    if (!IsFtpKind())
        return {};
    return ResolveLinkPath(ADirName, AItem->LinkPath());
}

QString TFTPFileStorage::GetLinkTarget(const QString &ACurrentPath, const QString &ALinkPath)
{
    if (FSFTP)
        return SftpResolve(ACurrentPath + u'/' + ALinkPath);
    if (!IsFtpKind())
        return {};
    return ACurrentPath + u'/' + ALinkPath;
}

QString TFTPFileStorage::ResolveLinkPath(const QString &ADirName, const QString &ALinkPath) const
{
    return ResolveRemoteLinkPath(ADirName, ALinkPath, FServerInfo ? FServerInfo->AbsolutePath : QString());
}

bool TFTPFileStorage::Ls()
{
    if (FSFTP)
        return SftpLs();
    if (!IsFtpKind())
        return false;
    return FFTP->Ls();
}
