// Listing lines into the remote items, link targets and verbs run in a parent folder: shared by
// the storages whose servers send listing lines (FTP, SFTP).
#include "engine/storage/ovRemoteFileStorage.h"

#include "engine/globals/OrvoGlobalsMessages.h"
#include "engine/globals/ovServices.h"
#include "engine/sites/ovRemoteFileStorageSitesProfile.h"
#include "engine/storage/ovRemoteFileStorageFileList.h"
#include "engine/storage/ovRemoteLinkPath.h"
#include "ftp/listing/IdFTPListParseBaseRegistry.h"

#include <cmath>

namespace {

// Makes each decoded entry a child of the remote item as the parse hands it over.
class TDirectoryItemsFiller
{
public:
    /// AOffset: the site's offset applies to times of the server's own clock.
    TDirectoryItemsFiller(TCustomRemoteFileStorage &AStorage, const TRemoteServerInfo *ASite,
                          TCustomRemoteFileListItem *AItem, int ALineCount, bool AOffset)
        : FStorage(AStorage), FChildren(AItem->SubItems()),
          // Only the fraction of a day: whole days of the site's offset are ignored.
          FOffset(ASite && AOffset ? std::fmod(double(ASite->TimeOffset), 1.0) : 0.0)
    {
        FChildren->Clear();
        FChildren->Reserve(ALineCount);
    }

    void Add(const TIdFTPListItem &AEntry)
    {
        if (AEntry.FileName() == QLatin1String(".") || AEntry.FileName() == QLatin1String(".."))
            return;
        TCustomRemoteFileListItem *child = FStorage.CreateFileListItem(FChildren);
        child->Assign(AEntry);
        child->SetModifiedDate(AEntry.ModifiedDate() + FOffset);
    }
    /// The entries of a parse that is given up.
    void Clear() { FChildren->Clear(); }

private:
    TCustomRemoteFileStorage &FStorage;
    TCustomRemoteFileList *FChildren;
    double FOffset;
};

} // namespace

void TCustomRemoteFileStorage::LoadListingLines(TCustomRemoteFileListItem *AItem, TRemoteListingText ALines,
                                                const std::function<void(const TIdFTPListItem &)> &AParsed,
                                                const QString &AFormat)
{
    FListResult = std::move(ALines);
    AItem->SetActive(false);
    // The folder's former lines go with its former entries, before the new ones are made.
    AItem->SetListResult({});
    // MLSD gives its times in UTC, already made local by the parser: the offset that corrects the
    // server's clock is not theirs.
    const bool utcTimes = AFormat == QLatin1String("MLST");
    TDirectoryItemsFiller children(*this, FServerInfo, AItem, int(FListResult.Count()), !utcTimes);
    // The parsed entries become children while the parse goes on: a long listing is not held
    // twice, once parsed and once as children.
    TIdFTPListItems listing;
    listing.SetConsumer([&](const TIdFTPListItem &AEntry) {
        if (AParsed)
            AParsed(AEntry);
        children.Add(AEntry);
    });
    // The lines are read part by part: a long listing's lines are never all strings at once.
    TRemoteListingTextLines lines(FListResult);
    const bool siteFormat = AFormat.isEmpty();
    QString ident = AFormat;
    if (siteFormat && FServerInfo)
        ident = FServerInfo->ListingFormat();

    bool detect = ident.isEmpty();
    if (!detect) {
        try {
            ParseListingByFormat(lines, listing, ident);
        } catch (const std::exception &) {
            if (!siteFormat)
                throw;
            // The remembered format no longer fits this server: detect it afresh.
            children.Clear();
            ident.clear();
            FServerInfo->DirFormat.clear();
            detect = true;
        }
    }
    if (detect) {
        TIdFTPListParseClass parser = nullptr;
        DetectListingFormat(lines, listing, ident, parser, QString(), true);
    }

    // A listing without entry lines proves no format (one format claims an empty listing, and
    // a wrong remembered format would empty every later listing of the site).
    if (siteFormat && FServerInfo && FListResult.HasEntryLines())
        FServerInfo->DirFormat = ident;

    listing.HandOverAll();
    ReportUnreadLines(listing.UnreadLines());
    AItem->SetUnreadListingLines(int(listing.UnreadLines().size()));
    // The folder keeps the lines it was read from (its "Directory content" report).
    AItem->SetListResult(FListResult);
    AItem->SetActive(true);
}

void TCustomRemoteFileStorage::ReportUnreadLines(const QStringList &ALines)
{
    if (!FOnDisplay)
        return;
    for (const QString &line : ALines) {
        QString text = FormatText(MainText(QStringLiteral("strListingLineUnread"),
                                           QStringLiteral("! Listing line not read, its entry is left out: %s")),
                                  {line});
        FOnDisplay(this, text);
    }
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
