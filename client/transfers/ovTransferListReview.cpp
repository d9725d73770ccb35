#include "client/transfers/ovTransferListReview.h"

#include "client/transfers/ovConflictAnswer.h"
#include "client/transfers/ovEarlierBytes.h"
#include "dialogs/common/ovDialogs.h"
#include "engine/globals/OrvoGlobalsMessages.h"
#include "engine/options/OrvoGlobalsSettingsValue.h"
#include "engine/globals/ovServices.h"
#include "engine/queue/ovRemoteFileStorageTaskInfo.h"
#include "engine/queue/ovTaskIDs.h"
#include "platform/core/DateTime.h"

#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Longer lists end in "and N more" so the question stays readable.
constexpr int ShownPerList = 8;

void addOnce(QStringList &AList, const QString &AValue)
{
    if (!AValue.isEmpty() && !AList.contains(AValue))
        AList << AValue;
}

QString server(const QString &AUser, const QString &AHost, const QString &APort)
{
    if (AHost.isEmpty())
        return {};
    QString result = AUser.isEmpty() ? AHost : AUser + u'@' + AHost;
    return APort.isEmpty() ? result : result + u':' + APort;
}

QString section(const QString &ATitle, const QStringList &AList)
{
    if (AList.isEmpty())
        return {};
    QString text = u'\n' + ATitle;
    for (int i = 0; i < AList.size() && i < ShownPerList; ++i)
        text += QStringLiteral("\n    ") + AList[i];
    if (AList.size() > ShownPerList)
        text += QStringLiteral("\n    ... and %1 more").arg(AList.size() - ShownPerList);
    return text;
}

QString question(const QString &AFileName, const TTransferListSummary &ASummary)
{
    QString text =
        FormatText(MainText(QStringLiteral("strsReviewTransferList"),
                            QStringLiteral("The transfer list \"%s\" holds %s transfers (%s uploads, %s downloads).")),
                   {AFileName, QString::number(ASummary.Uploads + ASummary.Downloads), QString::number(ASummary.Uploads),
                    QString::number(ASummary.Downloads)});
    text += u'\n' + section(QStringLiteral("Servers:"), ASummary.Servers);
    text += section(QStringLiteral("Local folders read and sent to the servers:"), ASummary.FoldersRead);
    text += section(QStringLiteral("Local folders written to:"), ASummary.FoldersWritten);
    text += QStringLiteral("\n\n")
        + MainText(QStringLiteral("strsStartTransferList"),
                   QStringLiteral("Start these transfers? Answer No unless you know where the list comes from."));
    return text;
}

} // namespace

TTransferListSummary SummarizeTransferList(const TTaskInfoItems &AItems)
{
    TTransferListSummary summary;
    for (int i = 0; i < AItems.Count(); ++i) {
        const TTaskInfo &item = *AItems.Items(i);
        const bool upload = item.TaskType == ttPut;
        ++(upload ? summary.Uploads : summary.Downloads);
        addOnce(summary.Servers, server(item.Username, item.Hostname, item.Port));
        const TServer2ServerInfo &legs = item.Server2ServerInfo();
        addOnce(summary.Servers, server(legs.UserFrom, legs.ServerFrom, legs.PortFrom));
        addOnce(summary.Servers, server(legs.UserTo, legs.ServerTo, legs.PortTo));
        if (!item.LocalFile.isEmpty())
            addOnce(upload ? summary.FoldersRead : summary.FoldersWritten, QFileInfo(item.LocalFile).absolutePath());
    }
    return summary;
}

bool IsOwnTransferList(const QString &AFileName)
{
    struct stat info {};
    return ::lstat(QFile::encodeName(AFileName).constData(), &info) == 0 && S_ISREG(info.st_mode)
        && info.st_uid == ::geteuid() && (info.st_mode & 07777) == 0600;
}

TTransferListReview::TTransferListReview(const QString &AFileName, const TTaskInfoItems &AItems, TOrigin AOrigin)
    : FFileName(AFileName), FItems(AItems), FOwn(AOrigin == TOrigin::Saved && IsOwnTransferList(AFileName))
{
}

bool TTransferListReview::Approved()
{
    if (FOwn || FItems.Count() == 0)
        return true;
    return Dialogs().MessageDlg(question(FFileName, SummarizeTransferList(FItems)), TMsgDlgType::mtWarning,
                                mbYes | mbNo, 0)
        == mrYes;
}

bool TTransferListReview::Admit(TTaskInfo &AItem)
{
    if (FCancelled)
        return false;
    const QFileInfo local(AItem.LocalFile);
    // The program's own list goes on from what an older version left in the target, as from a
    // part file.
    if (FOwn && ThreadSettings()->g_AutoResume && LeftPartialByOlderVersion(AItem))
        AItem.ResumeTransfer = true;
    if (FOwn || AItem.TaskType == ttPut || !local.exists())
        return true;
    if (ConflictAnswerAsks(FAnswer)) {
        FAnswer = AskAboutLocalBytes(AItem, server(AItem.Username, AItem.Hostname, AItem.Port), local.size(),
                                     QDateTimeToDateTime(local.lastModified()), FItems.Count() > 1, FAnswer);
        if (FAnswer == mrCancel) {
            FCancelled = true;
            return false;
        }
    }
    switch (ConflictFileStep(FAnswer, AItem.Filesize(), AItem.FileDate, local.size(),
                             QDateTimeToDateTime(local.lastModified()))) {
    case TConflictStep::Skip:
        return false;
    case TConflictStep::Resume:
        AItem.ResumeTransfer = true;
        break;
    case TConflictStep::UniqueName:
        AItem.LocalFile = local.absolutePath() + u'/' + QString::number(NewTaskID()) + u'_' + local.fileName();
        break;
    case TConflictStep::Transfer:
        break;
    }
    return true;
}
