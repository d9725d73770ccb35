#pragma once
// A saved transfer list (".otf") is data from outside: a list sent by someone else can name any
// server and any local path. Before it starts, the user sees what it will do and agrees; only the
// program's own saved list, loaded back at the start, goes without that question.
#include "dialogs/transfers/ovConflictChoices.h"
#include "dialogs/transfers/ovTransferListReviewQuestion.h"

#include <QString>
#include <QStringList>

class TTaskInfo;
class TTaskInfoItems;

/// What a list will do: each server and each local folder once, in the list's order, and every
/// step beyond the transfer itself that changes files, here or on a server.
struct TTransferListSummary
{
    int Uploads = 0;
    int Downloads = 0;
    QStringList Servers;        // "user@host:port"
    QStringList FoldersRead;    // local folders uploads read from
    QStringList FoldersWritten; // local folders downloads write into
    QList<TReviewLine> AfterTransfer;  // unpacking, decrypting, deleting the source
    QList<TReviewLine> OverwriteRules; // what happens to a file that exists already
};

TTransferListSummary SummarizeTransferList(const TTaskInfoItems &AItems);

/// A folder among the user's usual ones (documents, downloads, music, pictures, videos, the
/// desktop, and below them) with no hidden folder on its way. The home itself is none of them: the
/// programs that run at login keep their settings there.
bool IsUsualFolder(const QString &AFolder);

/// The review's text: every server, folder and step, the unusual folders first and marked.
TTransferListReviewQuestion ReviewQuestion(const QString &AFileName, const TTransferListSummary &ASummary);

/// The program's own saved list: a regular file (not a link) of this user with mode 0600, as the
/// close prompt writes it.
bool IsOwnTransferList(const QString &AFileName);

class TTransferListReview
{
public:
    /// Chosen: the user picked the file ("Load tasks from file"). Saved: the start-up offer of the
    /// list saved at close, or a list loaded by automation.
    enum class TOrigin { Chosen, Saved };

    TTransferListReview(const QString &AFileName, const TTaskInfoItems &AItems, TOrigin AOrigin);

    /// Whether the list may start: the user's answer to the summary; no question for the
    /// program's own list at the start. Where nobody can be asked the answer is no.
    bool Approved();
    /// After approval, for each item before it is handed over: a download over an existing local
    /// file gets the overwrite question (resume and unique name change the item). False leaves the
    /// item out; after Cancel every later item is left out too.
    bool Admit(TTaskInfo &AItem);

private:
    QString FFileName;
    const TTaskInfoItems &FItems;
    bool FOwn;
    bool FCancelled = false;
    TModalResult FAnswer = mrNone;
};
