// Listing lines into the remote items, link targets and verbs run in a parent folder: shared by
// the storages whose servers send listing lines (FTP, SFTP).
#include "engine/ovRemoteFileStorage.h"

#include "engine/ovRemoteFileStorageFileList.h"
#include "engine/ovRemoteFileStorageSitesProfile.h"
#include "engine/ovRemoteLinkPath.h"
#include "ftp/listing/IdFTPListParseBaseRegistry.h"

#include <QRegularExpression>

#include <cmath>

QStringList SplitListingLines(const QString &AText)
{
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\n|\r"));
    QStringList lines = AText.split(lineBreak);
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

namespace {

bool HasEntryLines(const QStringList &ALines)
{
    for (const QString &line : ALines) {
        if (!line.trimmed().isEmpty())
            return true;
    }
    return false;
}

// Makes the remote item's children from the decoded listing.
void FillDirectoryItems(TCustomRemoteFileStorage &AStorage, const TRemoteServerInfo *ASite,
                        TCustomRemoteFileListItem *AItem, const TIdFTPListItems &AListing)
{
    // Only the fraction of a day: whole days of the site's offset are ignored.
    const double offset = ASite ? std::fmod(double(ASite->TimeOffset), 1.0) : 0.0;
    TCustomRemoteFileList *children = AItem->SubItems();
    children->Clear();
    children->Reserve(AListing.Count());
    for (int i = 0; i < AListing.Count(); ++i) {
        const TIdFTPListItem *entry = AListing.Items(i);
        if (entry->FileName() == QLatin1String(".") || entry->FileName() == QLatin1String(".."))
            continue;
        TCustomRemoteFileListItem *child = AStorage.CreateFileListItem(children);
        child->Assign(*entry);
        child->SetModifiedDate(entry->ModifiedDate() + offset);
    }
}

} // namespace

void TCustomRemoteFileStorage::LoadListingLines(TCustomRemoteFileListItem *AItem, QStringList ALines,
                                                const std::function<void(const TIdFTPListItems &)> &AParsed)
{
    FListResult = std::move(ALines);
    TIdFTPListItems listing;
    AItem->SetActive(false);
    QString ident;
    if (FServerInfo)
        ident = !FServerInfo->ServerClass().isEmpty() ? FServerInfo->ServerClass() : FServerInfo->DirFormat;

    bool detect = ident.isEmpty();
    if (!detect) {
        try {
            ParseListingByFormat(FListResult, listing, ident);
        } catch (const std::exception &) {
            // The remembered format no longer fits this server: detect it afresh.
            ident.clear();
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

    if (AParsed)
        AParsed(listing);
    FillDirectoryItems(*this, FServerInfo, AItem, listing);
    // The folder keeps the lines it was read from (its "Directory content" report).
    AItem->ListResult() = FListResult;
    AItem->SetActive(true);
}

bool TCustomRemoteFileStorage::InParentDirectory(const QString &ADirName, const std::function<bool()> &AVerb)
{
    TStorageNamesKeeper names(*this, true);
    // The server's working folder stays at the parent afterwards.
    const int slash = ADirName.lastIndexOf(u'/');
    SetHostDirName(slash > 0 ? ADirName.left(slash) : QString());
    Cwd();
    SetHostFileName(ADirName);
    return AVerb();
}

QString TCustomRemoteFileStorage::ResolveLinkPath(const QString &ADirName, const QString &ALinkPath) const
{
    return ResolveRemoteLinkPath(ADirName, ALinkPath, FServerInfo ? FServerInfo->AbsolutePath : QString());
}
