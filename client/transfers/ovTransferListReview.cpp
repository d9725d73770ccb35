/*
 * Decides whether the transfers of a loaded list may start and what happens to local files already
 * there. The constructor settles once whether the list is the user's own, which spares it the
 * questions. Approved deals with the whole list: SummarizeTransferList gathers servers, folders
 * and marked lines from the items, and ReviewQuestion arranges them in sections for the dialog.
 * Admit deals with one item at a time and may change it. FAnswer and FCancelled carry the user's
 * decision from item to item, so one object has to serve the whole list.
 */
#include "client/transfers/ovTransferListReview.h"

#include "client/transfers/ovConflictAnswer.h"
#include "client/transfers/ovEarlierBytes.h"
#include "dialogs/common/ovDialogs.h"
#include "engine/globals/OrvoGlobalsFiles.h"
#include "engine/globals/OrvoGlobalsMessages.h"
#include "engine/options/OrvoGlobalsSettingsValue.h"
#include "engine/globals/ovServices.h"
#include "engine/queue/ovRemoteFileStorageTaskInfo.h"
#include "engine/queue/ovTaskIDs.h"
#include "platform/core/DateTime.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Keeps the order of first appearance. Empty values are dropped here, so callers may pass a server
// that is not set without testing it.
void addOnce(QStringList &AList, const QString &AValue)
{
    if (!AValue.isEmpty() && !AList.contains(AValue))
        AList << AValue;
}

// Gives "user@host:21" for a full set and plain "host" without user and port. An empty host gives
// an empty text, whatever the other two hold, and addOnce then ignores it.
QString server(const QString &AUser, const QString &AHost, const QString &APort)
{
    if (AHost.isEmpty())
        return {};
    QString result = AUser.isEmpty() ? AHost : AUser + u'@' + AHost;
    return APort.isEmpty() ? result : result + u':' + APort;
}

bool usualPath(const QString &APath)
{
    // Cleaning resolves ".." in the text first; otherwise "/home/u/Documents/../x" would count as
    // lying below Documents, though it means "/home/u/x".
    const QString path = QDir::cleanPath(APath);
    // After cleaning, "/." can only begin a name with a leading dot, so a hidden folder anywhere
    // on the way makes the path unusual, even below Documents.
    if (path.contains(QLatin1String("/.")))
        return false;
    const QString home = QDir::cleanPath(QDir::homePath());
    for (const auto location : {QStandardPaths::DocumentsLocation, QStandardPaths::DownloadLocation,
                                QStandardPaths::MusicLocation, QStandardPaths::PicturesLocation,
                                QStandardPaths::MoviesLocation, QStandardPaths::DesktopLocation}) {
        const QString root = QDir::cleanPath(QStandardPaths::writableLocation(location));
        // A usual folder that the user's settings turned off is the home itself.
        if (root.isEmpty() || root == home || root == u'/')
            continue;
        // The added slash keeps "/home/u/Documents2" from matching the root "/home/u/Documents".
        if (path == root || path.startsWith(root + u'/'))
            return true;
    }
    return false;
}

// Splits the lines into two groups and joins them again, so the order within each group stays that
// of the list.
QList<TReviewLine> markedFirst(const QList<TReviewLine> &ALines)
{
    QList<TReviewLine> marked;
    QList<TReviewLine> rest;
    for (const TReviewLine &line : ALines)
        (line.Marked ? marked : rest) << line;
    return marked + rest;
}

/// Each folder as a line, the unusual ones first and marked, both in the list's order.
QList<TReviewLine> foldersMarkedFirst(const QStringList &AFolders)
{
    QList<TReviewLine> lines;
    for (const QString &folder : AFolders)
        lines << TReviewLine{folder, !IsUsualFolder(folder)};
    return markedFirst(lines);
}

QString text(const char *AId, const char *AEnglish, std::initializer_list<QString> AValues)
{
    return FormatText(MainText(QString::fromLatin1(AId), QString::fromLatin1(AEnglish)), AValues);
}

// The direction decides which flags count: unpacking and decrypting are listed for downloads only,
// a unique name for uploads only. Lines for DoDeleteSource are marked whatever the folder; lines
// that change local files are marked only when their folder is unusual, and appending or unique
// storing on the server is not marked.
void addSteps(TTransferListSummary &ASummary, const TTaskInfo &AItem, const QString &AServer)
{
    const bool upload = AItem.TaskType == ttPut;
    const QString folder = QFileInfo(AItem.LocalFile).absolutePath();
    QList<TReviewLine> &after = ASummary.AfterTransfer;
    QList<TReviewLine> &rules = ASummary.OverwriteRules;
    if (!upload && AItem.DoUnPack)
        after << TReviewLine{text("strsReviewUnpack", "Unpacks %s into %s after the download", {AItem.LocalFile, folder}),
                             !IsUsualFolder(folder)};
    if (!upload && AItem.DoDecrypt)
        after << TReviewLine{text("strsReviewDecrypt", "Decrypts %s after the download and deletes the encrypted file",
                                  {AItem.LocalFile}),
                             !IsUsualFolder(folder)};
    if (upload && AItem.DoDeleteSource)
        after << TReviewLine{text("strsReviewDeleteLocal", "Deletes the local file %s after the upload", {AItem.LocalFile}),
                             true};
    if (!upload && AItem.DoDeleteSource)
        after << TReviewLine{text("strsReviewDeleteRemote", "Deletes %s on %s after the download", {AItem.RemoteURL, AServer}),
                             true};
    if (!upload && AItem.ResumeTransfer)
        rules << TReviewLine{text("strsReviewResumeLocal", "Adds to the end of the local file %s", {AItem.LocalFile}),
                             !IsUsualFolder(folder)};
    if (upload && AItem.ResumeTransfer)
        rules << TReviewLine{text("strsReviewResumeRemote", "Adds to the end of %s on %s", {AItem.RemoteURL, AServer}), false};
    if (upload && AItem.StoreUnique)
        rules << TReviewLine{text("strsReviewUnique", "Stores %s on %s under a name the server chooses",
                                  {AItem.LocalFile, AServer}),
                             false};
}

} // namespace

TTransferListSummary SummarizeTransferList(const TTaskInfoItems &AItems)
{
    TTransferListSummary summary;
    for (int i = 0; i < AItems.Count(); ++i) {
        const TTaskInfo &item = *AItems.Items(i);
        const bool upload = item.TaskType == ttPut;
        // Whatever is not an upload counts as a download, so the two figures always add up to the
        // number of items.
        ++(upload ? summary.Uploads : summary.Downloads);
        const QString itemServer = server(item.Username, item.Hostname, item.Port);
        addOnce(summary.Servers, itemServer);
        const TServer2ServerInfo &legs = item.Server2ServerInfo();
        // An item between two servers names both ends here. For other items these fields add
        // nothing as long as their hosts are empty.
        addOnce(summary.Servers, server(legs.UserFrom, legs.ServerFrom, legs.PortFrom));
        addOnce(summary.Servers, server(legs.UserTo, legs.ServerTo, legs.PortTo));
        // An item without a local file is counted and its servers are listed, but it has no folder
        // and no steps to show.
        if (!item.LocalFile.isEmpty()) {
            addOnce(upload ? summary.FoldersRead : summary.FoldersWritten, QFileInfo(item.LocalFile).absolutePath());
            addSteps(summary, item, itemServer);
        }
    }
    // Added once for the whole list, after the rules of the single items, and only when something
    // is downloaded.
    if (summary.Downloads > 0)
        summary.OverwriteRules << TReviewLine{
            MainText(QStringLiteral("strsReviewAskReplace"),
                     QStringLiteral("A local file that exists already is replaced only after a question")),
            false};
    return summary;
}

bool IsUsualFolder(const QString &AFolder)
{
    // A link on the way may lead from a usual folder into any other.
    const QString resolved = ResolvedPath(AFolder);
    // Both the path as written and the resolved one must pass. With "/home/u/Documents/x" linked
    // to "/etc", the first passes and "/etc" does not, so the folder is marked. An empty resolved
    // path counts as unusual too.
    return usualPath(AFolder) && !resolved.isEmpty() && usualPath(resolved);
}

TTransferListReviewQuestion ReviewQuestion(const QString &AFileName, const TTransferListSummary &ASummary)
{
    TTransferListReviewQuestion question;
    question.Intro =
        FormatText(MainText(QStringLiteral("strsReviewTransferList"),
                            QStringLiteral("The transfer list \"%s\" holds %s transfers (%s uploads, %s downloads).")),
                   {AFileName, QString::number(ASummary.Uploads + ASummary.Downloads), QString::number(ASummary.Uploads),
                    QString::number(ASummary.Downloads)});
    const auto add = [&question](const char *AId, const char *ATitle, const QList<TReviewLine> &ALines) {
        // A section without lines is left out, so the dialog shows no empty headings.
        if (!ALines.isEmpty())
            question.Sections << TReviewSection{MainText(QString::fromLatin1(AId), QString::fromLatin1(ATitle)), ALines};
    };
    QList<TReviewLine> servers;
    for (const QString &name : ASummary.Servers)
        servers << TReviewLine{name, false};
    add("strsReviewServers", "Servers:", servers);
    add("strsReviewFoldersRead", "Local folders read and sent to the servers:", foldersMarkedFirst(ASummary.FoldersRead));
    add("strsReviewFoldersWritten", "Local folders written to:", foldersMarkedFirst(ASummary.FoldersWritten));
    add("strsReviewAfterTransfer", "After the transfer:", markedFirst(ASummary.AfterTransfer));
    add("strsReviewOverwriteRules", "Files that exist already:", markedFirst(ASummary.OverwriteRules));
    question.Question =
        MainText(QStringLiteral("strsStartTransferList"),
                 QStringLiteral("Start these transfers? Answer No unless you know where the list comes from. "
                                "Marked lines need your attention: hidden folders, folders outside your usual "
                                "ones, and files deleted."));
    return question;
}

bool IsOwnTransferList(const QString &AFileName)
{
    struct stat info {};
    // lstat looks at the name itself, so a link fails the regular file test even if its target
    // would pass. The mask includes the set-id and sticky bits, and the mode must be exactly 0600:
    // a file with 0644, or even 0400, is not taken as the user's own.
    return ::lstat(QFile::encodeName(AFileName).constData(), &info) == 0 && S_ISREG(info.st_mode)
        && info.st_uid == ::geteuid() && (info.st_mode & 07777) == 0600;
}

// The file is checked only for a Saved origin, and the result is kept: later changes to its owner
// or mode do not alter how this review treats the list.
TTransferListReview::TTransferListReview(const QString &AFileName, const TTaskInfoItems &AItems, TOrigin AOrigin)
    : FFileName(AFileName), FItems(AItems), FOwn(AOrigin == TOrigin::Saved && IsOwnTransferList(AFileName))
{
}

bool TTransferListReview::Approved()
{
    // An empty list has nothing to start and is approved without a dialog.
    if (FOwn || FItems.Count() == 0)
        return true;
    return Dialogs().ReviewTransferList(ReviewQuestion(FFileName, SummarizeTransferList(FItems)));
}

bool TTransferListReview::Admit(TTaskInfo &AItem)
{
    // After one Cancel all remaining items are refused without another question.
    if (FCancelled)
        return false;
    const QFileInfo local(AItem.LocalFile);
    // The program's own list goes on from what an older version left in the target, as from a
    // part file.
    if (FOwn && ThreadSettings()->g_AutoResume && LeftPartialByOlderVersion(AItem))
        AItem.ResumeTransfer = true;
    // Passes without a question: items of the user's own list, uploads, which write no local file,
    // and downloads whose target does not exist yet.
    if (FOwn || AItem.TaskType == ttPut || !local.exists())
        return true;
    // While the stored answer still calls for asking, the user is asked; otherwise the earlier
    // answer is applied to this item as well.
    if (ConflictAnswerAsks(FAnswer)) {
        FAnswer = AskAboutLocalBytes(AItem, server(AItem.Username, AItem.Hostname, AItem.Port), local.size(),
                                     QDateTimeToDateTime(local.lastModified()), FItems.Count() > 1, FAnswer);
        if (FAnswer == mrCancel) {
            FCancelled = true;
            return false;
        }
    }
    // The answer alone does not fix the step: sizes and dates of both sides go in too, so one
    // stored answer can lead to different steps for different files.
    switch (ConflictFileStep(FAnswer, AItem.Filesize(), AItem.FileDate, local.size(),
                             QDateTimeToDateTime(local.lastModified()))) {
    case TConflictStep::Skip:
        // Refuses this item only; unlike Cancel, the next one is still looked at.
        return false;
    case TConflictStep::Resume:
        AItem.ResumeTransfer = true;
        break;
    case TConflictStep::UniqueName:
        // Puts a fresh id before the name in the same folder: with id 57, "/home/u/a.txt" becomes
        // "/home/u/57_a.txt". The id serves only as a number here and does not become the item's
        // TaskID.
        AItem.LocalFile = local.absolutePath() + u'/' + QString::number(NewTaskID()) + u'_' + local.fileName();
        break;
    case TConflictStep::Transfer:
        // The item goes through unchanged and keeps the existing file as its target.
        break;
    }
    return true;
}
