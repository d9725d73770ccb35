/*
 * Offers the automation members as methods of one D-Bus object and answers each call. A message is
 * matched against the member table, its caller is counted, and it runs at once or is held back
 * while a window has remote work going. Plain members are answered when they return; Wait members
 * stay in a list until their task has finished, checked by a timer and soon after each file done.
 * When a caller leaves the bus, its waits and held-back calls go with it, and a hidden program
 * that nobody uses any more closes.
 */
#include "client/automation/ovAutomationServer.h"

#include "client/automation/Orvo_FTP_Automation.h"
#include "client/browsing/ovRemoteWorkRunning.h"
#include "client/mainform/ovMainForm.h"
#include "client/mainform/ovMainUnit.h"
#include "dialogs/program/ovUnattendedDialogs.h"
#include "engine/globals/ovServices.h"
#include "engine/script/ovRecordedScript.h"
#include "engine/script/ovScriptFailedFiles.h"
#include "platform/core/Exception.h"

#include <algorithm>

#include <QCoreApplication>
#include <QDBusServiceWatcher>
#include <QPointer>

namespace {

// Set by the constructor and cleared by the destructor, so the count below can be asked for at any
// time; without a server it is 0.
TAutomationServer *RunningAutomationServer = nullptr;
// How often unanswered Wait calls look at their transfers besides each file done (a closing
// window ends them all).
constexpr int AutomationWaitPollMs = 100;
// How soon a call held back by the window's own remote work looks again.
constexpr int AutomationDeferPollMs = 20;

using TArgs = QVariantList;

// A.at needs a valid index. It has one because handleMessage compares the call's signature with
// the member's before anything runs.
QString S(const TArgs &A, int I) { return A.at(I).toString(); }
// For arguments of D-Bus type "n", a signed 16-bit number.
qint16 N(const TArgs &A, int I) { return static_cast<qint16>(A.at(I).toInt()); }

// Out values with their D-Bus types.
QVariant U32(quint32 AValue) { return QVariant::fromValue(AValue); }
QVariant I32(int AValue) { return QVariant::fromValue(static_cast<qint32>(AValue)); }

} // namespace

int AutomationObjectCount()
{
    return RunningAutomationServer ? RunningAutomationServer->ObjectCount() : 0;
}

// One row of the member table. A row has either Call or Wait: Run uses Wait whenever Call is
// empty.
struct TAutomationServer::TMember
{
    QString Name;
    // One character per argument, since introspect splits it that way. A type of more than one
    // character, such as "as", would come out as two arguments, so it cannot be used here; Out has
    // room for it.
    QString InSignature;
    QStringList InNames;
    QList<QPair<QString, QString>> Out; // name, type
    // Returns the out values in the order and with the types that Out declares, because they are
    // sent as they are.
    std::function<TArgs(TOrvo_FTP_Automation &, const TArgs &)> Call;
    // Starts the work and returns what to wait for; the reply itself is made later by ReplyToWait.
    std::function<TAutomationWait(TOrvo_FTP_Automation &, const TArgs &)> Wait;
};

// The table that drives introspection, the signature check and the calls. It is built once and
// never changed, so the pointers FindMember gives out stay valid.
const QList<TAutomationServer::TMember> &TAutomationServer::Members()
{
    using O = QList<QPair<QString, QString>>;
    // Five names shared by file7 and dir7, which add two each and so match the seven letters of
    // "sssssss".
    const QStringList server7 = {QStringLiteral("ServerName"), QStringLiteral("UserName"),
                                 QStringLiteral("Password"), QStringLiteral("ProxyServer"),
                                 QStringLiteral("ProxyPort")};
    const QStringList file7 = server7 + QStringList{QStringLiteral("LocalFile"), QStringLiteral("RemoteFile")};
    const QStringList dir7 = server7 + QStringList{QStringLiteral("LocalDir"), QStringLiteral("RemoteDir")};
    // Three strings, then four 16-bit flags, in the order of "sssnnnn".
    const QStringList sync7 = {QStringLiteral("ServerName"), QStringLiteral("LocalDir"), QStringLiteral("RemoteDir"),
                               QStringLiteral("ByName"),     QStringLiteral("ByDateTime"), QStringLiteral("BySize"),
                               QStringLiteral("Recursive")};
    const O taskOut = {{QStringLiteral("TaskID"), QStringLiteral("u")}};
    const O taskCountOut = {{QStringLiteral("TaskID"), QStringLiteral("u")}, {QStringLiteral("Count"), QStringLiteral("i")}};
    const O resultOut = {{QStringLiteral("Result"), QStringLiteral("i")}};
    // The Wait members tell how many of the files they waited for failed, and which.
    const O failedOut = {{QStringLiteral("FailedCount"), QStringLiteral("i")},
                         {QStringLiteral("FailedFiles"), QStringLiteral("as")}};
    // The fields of a row are filled by position: name, in signature, in names, out values, Call,
    // Wait. A new member needs as many in names as signature letters, and a lambda that reads no
    // index beyond them.
    static const QList<TMember> members = {
        {QStringLiteral("ConnectToSite"), QStringLiteral("s"), {QStringLiteral("ServerName")},
         {{QStringLiteral("SessionID"), QStringLiteral("s")}, {QStringLiteral("Result"), QStringLiteral("i")}},
         [](TOrvo_FTP_Automation &A, const TArgs &P) {
             // The id goes out before the result. After a failed connection they are "-1" and 1.
             QString id;
             const int result = A.ConnectToSite(S(P, 0), id);
             return TArgs{id, I32(result)};
         },
         {}},
        {QStringLiteral("ChangeCurrentDir"), QStringLiteral("ss"), {QStringLiteral("SessionID"), QStringLiteral("NewDir")},
         resultOut, [](TOrvo_FTP_Automation &A, const TArgs &P) { return TArgs{I32(A.ChangeCurrentDir(S(P, 0), S(P, 1)))}; },
         {}},
        {QStringLiteral("RenameFile"), QStringLiteral("sss"),
         {QStringLiteral("SessionID"), QStringLiteral("OldName"), QStringLiteral("NewName")}, resultOut,
         [](TOrvo_FTP_Automation &A, const TArgs &P) { return TArgs{I32(A.RenameFile(S(P, 0), S(P, 1), S(P, 2)))}; },
         {}},
        {QStringLiteral("DeleteFile"), QStringLiteral("ss"), {QStringLiteral("SessionID"), QStringLiteral("FileName")},
         resultOut, [](TOrvo_FTP_Automation &A, const TArgs &P) { return TArgs{I32(A.DeleteFile(S(P, 0), S(P, 1)))}; },
         {}},
        {QStringLiteral("DeleteFolder"), QStringLiteral("ss"), {QStringLiteral("SessionID"), QStringLiteral("FolderPath")},
         resultOut, [](TOrvo_FTP_Automation &A, const TArgs &P) { return TArgs{I32(A.DeleteFolder(S(P, 0), S(P, 1)))}; },
         {}},
        {QStringLiteral("DisconnectFromSite"), QStringLiteral("s"), {QStringLiteral("SessionID")}, resultOut,
         [](TOrvo_FTP_Automation &A, const TArgs &P) { return TArgs{I32(A.DisconnectFromSite(S(P, 0)))}; }, {}},
        {QStringLiteral("GetRemoteFileProps"), QStringLiteral("ss"), {QStringLiteral("SessionID"), QStringLiteral("FileName")},
         resultOut, [](TOrvo_FTP_Automation &A, const TArgs &P) { return TArgs{I32(A.GetRemoteFileProps(S(P, 0), S(P, 1)))}; },
         {}},
        {QStringLiteral("DownloadFile"), QStringLiteral("sssb"),
         {QStringLiteral("SessionID"), QStringLiteral("RemoteFile"), QStringLiteral("LocalFile"), QStringLiteral("Resume")},
         taskOut,
         [](TOrvo_FTP_Automation &A, const TArgs &P) {
             // Stays 0 when the member queues nothing, which the caller reads as no task.
             quint32 id = 0;
             A.DownloadFile(S(P, 0), S(P, 1), S(P, 2), P.at(3).toBool(), id);
             return TArgs{U32(id)};
         },
         {}},
        {QStringLiteral("UploadFile"), QStringLiteral("sssb"),
         {QStringLiteral("SessionID"), QStringLiteral("LocalFile"), QStringLiteral("RemoteFile"), QStringLiteral("Resume")},
         taskOut,
         [](TOrvo_FTP_Automation &A, const TArgs &P) {
             quint32 id = 0;
             A.UploadFile(S(P, 0), S(P, 1), S(P, 2), P.at(3).toBool(), id);
             return TArgs{U32(id)};
         },
         {}},
        {QStringLiteral("DownloadDir"), QStringLiteral("sss"),
         {QStringLiteral("SessionID"), QStringLiteral("RemoteDir"), QStringLiteral("LocalDir")}, taskCountOut,
         [](TOrvo_FTP_Automation &A, const TArgs &P) {
             quint32 id = 0;
             int count = 0;
             A.DownloadDir(S(P, 0), S(P, 1), S(P, 2), id, count);
             return TArgs{U32(id), I32(count)};
         },
         {}},
        {QStringLiteral("UploadDir"), QStringLiteral("sss"),
         {QStringLiteral("SessionID"), QStringLiteral("LocalDir"), QStringLiteral("RemoteDir")}, taskCountOut,
         [](TOrvo_FTP_Automation &A, const TArgs &P) {
             quint32 id = 0;
             int count = 0;
             A.UploadDir(S(P, 0), S(P, 1), S(P, 2), id, count);
             return TArgs{U32(id), I32(count)};
         },
         {}},
        {QStringLiteral("CreateFolder"), QStringLiteral("ss"), {QStringLiteral("SessionID"), QStringLiteral("FolderPath")},
         {},
         [](TOrvo_FTP_Automation &A, const TArgs &P) {
             A.CreateFolder(S(P, 0), S(P, 1));
             return TArgs{};
         },
         {}},
        {QStringLiteral("SelectSiteDlg"), QString(), {}, {{QStringLiteral("ProfileName"), QStringLiteral("s")}, {QStringLiteral("Result"), QStringLiteral("i")}},
         [](TOrvo_FTP_Automation &A, const TArgs &) {
             // Name first, then result, as in the declared out values.
             QString name;
             const int result = A.SelectSiteDlg(name);
             return TArgs{name, I32(result)};
         },
         {}},
        {QStringLiteral("Visible"), QStringLiteral("s"), {QStringLiteral("SessionID")},
         {{QStringLiteral("Value"), QStringLiteral("b")}},
         [](TOrvo_FTP_Automation &A, const TArgs &P) { return TArgs{A.Visible(S(P, 0))}; }, {}},
        {QStringLiteral("SetVisible"), QStringLiteral("sb"), {QStringLiteral("SessionID"), QStringLiteral("value")}, {},
         [](TOrvo_FTP_Automation &A, const TArgs &P) {
             A.SetVisible(S(P, 0), P.at(1).toBool());
             return TArgs{};
         },
         {}},
        {QStringLiteral("DownloadFile2"), QStringLiteral("sssssss"), file7, taskOut,
         [](TOrvo_FTP_Automation &A, const TArgs &P) {
             // The members ending in 2 take the server's data with the call instead of a session
             // id.
             quint32 id = 0;
             A.DownloadFile2(S(P, 0), S(P, 1), S(P, 2), S(P, 3), S(P, 4), S(P, 5), S(P, 6), id);
             return TArgs{U32(id)};
         },
         {}},
        {QStringLiteral("UploadFile2"), QStringLiteral("sssssss"), file7, taskOut,
         [](TOrvo_FTP_Automation &A, const TArgs &P) {
             quint32 id = 0;
             A.UploadFile2(S(P, 0), S(P, 1), S(P, 2), S(P, 3), S(P, 4), S(P, 5), S(P, 6), id);
             return TArgs{U32(id)};
         },
         {}},
        {QStringLiteral("DownloadDir2"), QStringLiteral("sssssss"), dir7, taskCountOut,
         [](TOrvo_FTP_Automation &A, const TArgs &P) {
             quint32 id = 0;
             int count = 0;
             A.DownloadDir2(S(P, 0), S(P, 1), S(P, 2), S(P, 3), S(P, 4), S(P, 5), S(P, 6), id, count);
             return TArgs{U32(id), I32(count)};
         },
         {}},
        {QStringLiteral("UploadDir2"), QStringLiteral("sssssss"), dir7, taskCountOut,
         [](TOrvo_FTP_Automation &A, const TArgs &P) {
             quint32 id = 0;
             int count = 0;
             A.UploadDir2(S(P, 0), S(P, 1), S(P, 2), S(P, 3), S(P, 4), S(P, 5), S(P, 6), id, count);
             return TArgs{U32(id), I32(count)};
         },
         {}},
        {QStringLiteral("SetRemoteFileAttribs"), QStringLiteral("sss"),
         {QStringLiteral("SessionID"), QStringLiteral("RemoteName"), QStringLiteral("NewAttribs")}, resultOut,
         [](TOrvo_FTP_Automation &A, const TArgs &P) {
             return TArgs{I32(A.SetRemoteFileAttribs(S(P, 0), S(P, 1), S(P, 2)))};
         },
         {}},
        {QStringLiteral("QuickViewFile"), QStringLiteral("ss"), {QStringLiteral("SessionID"), QStringLiteral("FileName")}, {},
         [](TOrvo_FTP_Automation &A, const TArgs &P) {
             A.QuickViewFile(S(P, 0), S(P, 1));
             return TArgs{};
         },
         {}},
        {QStringLiteral("SetFileMaskToUse"), QStringLiteral("ss"), {QStringLiteral("SessionID"), QStringLiteral("MaskStr")}, {},
         [](TOrvo_FTP_Automation &A, const TArgs &P) {
             A.SetFileMaskToUse(S(P, 0), S(P, 1));
             return TArgs{};
         },
         {}},
        {QStringLiteral("SynchronizeDir"), QStringLiteral("sssnnnn"), sync7, taskCountOut,
         [](TOrvo_FTP_Automation &A, const TArgs &P) {
             // Indexes 3 to 6 are the "n" arguments and are read through N, the first three
             // through S.
             quint32 id = 0;
             int count = 0;
             A.SynchronizeDir(S(P, 0), S(P, 1), S(P, 2), N(P, 3), N(P, 4), N(P, 5), N(P, 6), id, count);
             return TArgs{U32(id), I32(count)};
         },
         {}},
        {QStringLiteral("DownloadFileWait"), QStringLiteral("sssssss"), file7, failedOut, {},
         [](TOrvo_FTP_Automation &A, const TArgs &P) {
             // No out values are made here: the returned wait tells the server which task to
             // watch, and the reply follows failedOut, the count before the names.
             return A.DownloadFileWait(S(P, 0), S(P, 1), S(P, 2), S(P, 3), S(P, 4), S(P, 5), S(P, 6));
         }},
        {QStringLiteral("UploadFileWait"), QStringLiteral("sssssss"), file7, failedOut, {},
         [](TOrvo_FTP_Automation &A, const TArgs &P) {
             return A.UploadFileWait(S(P, 0), S(P, 1), S(P, 2), S(P, 3), S(P, 4), S(P, 5), S(P, 6));
         }},
        {QStringLiteral("SynchronizeDirWait"), QStringLiteral("sssnnnn"), sync7, failedOut, {},
         [](TOrvo_FTP_Automation &A, const TArgs &P) {
             return A.SynchronizeDirWait(S(P, 0), S(P, 1), S(P, 2), N(P, 3), N(P, 4), N(P, 5), N(P, 6));
         }},
        {QStringLiteral("UploadDirWait"), QStringLiteral("sssssss"), dir7, failedOut, {},
         [](TOrvo_FTP_Automation &A, const TArgs &P) {
             return A.UploadDirWait(S(P, 0), S(P, 1), S(P, 2), S(P, 3), S(P, 4), S(P, 5), S(P, 6));
         }},
        {QStringLiteral("DownloadDirWait"), QStringLiteral("sssssss"), dir7, failedOut, {},
         [](TOrvo_FTP_Automation &A, const TArgs &P) {
             return A.DownloadDirWait(S(P, 0), S(P, 1), S(P, 2), S(P, 3), S(P, 4), S(P, 5), S(P, 6));
         }},
        {QStringLiteral("ConnectToSiteWait"), QStringLiteral("s"), {QStringLiteral("ServerName")}, resultOut,
         [](TOrvo_FTP_Automation &A, const TArgs &P) { return TArgs{I32(A.ConnectToSiteWait(S(P, 0)))}; }, {}},
        {QStringLiteral("DisconnectFromSiteWait"), QStringLiteral("s"), {QStringLiteral("ServerName")}, {},
         [](TOrvo_FTP_Automation &A, const TArgs &P) {
             // Stands under Call in spite of its name, so the caller is answered as soon as the
             // method returns and the list of waits is not involved.
             A.DisconnectFromSiteWait(S(P, 0));
             return TArgs{};
         },
         {}},
    };
    return members;
}

TAutomationServer::TAutomationServer(QDBusConnection ABus)
    : FBus(std::move(ABus)), FWatcher(new QDBusServiceWatcher(this))
{
    // The watcher starts without names; CountPeer adds each caller's. Only a name leaving the bus
    // is of interest, as that is how a caller that ended or crashed is noticed.
    FWatcher->setConnection(FBus);
    FWatcher->setWatchMode(QDBusServiceWatcher::WatchForUnregistration);
    connect(FWatcher, &QDBusServiceWatcher::serviceUnregistered, this, [this](const QString &APeer) { PeerLeft(APeer); });
    FWaitTimer.setInterval(AutomationWaitPollMs);
    connect(&FWaitTimer, &QTimer::timeout, this, [this] { CheckWaits(); });
    FDeferTimer.setInterval(AutomationDeferPollMs);
    connect(&FDeferTimer, &QTimer::timeout, this, [this] { RunDeferredCalls(); });
    // A file done may be a wait's last: the wait is answered as soon as the handler of its
    // message has returned, not at the next poll.
    FIdleTimer.setSingleShot(true);
    // Fires once after EndWhenUnused. If the program is in use at that moment, the next chance to
    // close is a caller leaving.
    connect(&FIdleTimer, &QTimer::timeout, this, [this] { CloseWhenUnused(); });
    FWaitCheckSoon.setSingleShot(true);
    FWaitCheckSoon.setInterval(0);
    connect(&FWaitCheckSoon, &QTimer::timeout, this, [this] { CheckWaits(); });
    // The listener holds this object's pointer, so the destructor has to take it away again. Many
    // files done in one go start the short timer only once, and with no wait open nothing is
    // started.
    SetTaskDoneListener([this] {
        if (!FWaits.isEmpty() && !FWaitCheckSoon.isActive())
            FWaitCheckSoon.start();
    });
    RunningAutomationServer = this;
}

TAutomationServer::~TAutomationServer()
{
    // A server made later has put itself and its own listener in place of this one's; those must
    // then stay.
    if (RunningAutomationServer == this) {
        RunningAutomationServer = nullptr;
        SetTaskDoneListener(nullptr);
    }
    if (FRegistered) {
        FBus.unregisterObject(ScriptObjectPath);
        FBus.unregisterService(ScriptObjectBusName);
    }
}

bool TAutomationServer::Register()
{
    // The object is registered before the name, so a caller that sees the name on the bus finds
    // the object already there.
    if (!FBus.isConnected())
        return false;
    if (!FBus.registerVirtualObject(ScriptObjectPath, this))
        return false;
    // Set before the name is asked for, so that the destructor takes the object away even if the
    // name was refused.
    FRegistered = true;
    return FBus.registerService(ScriptObjectBusName);
}

void TAutomationServer::EndWhenUnused(int AIdleMs)
{
    // A caller that counts in ends the program by leaving; one that never does, never would.
    FIdleTimer.start(AIdleMs);
}

QString TAutomationServer::introspect(const QString &APath) const
{
    // Other paths have nothing to describe.
    if (APath != ScriptObjectPath)
        return QString();
    QString xml = QStringLiteral("<interface name=\"%1\">\n").arg(ScriptObjectInterface);
    for (const TMember &member : Members()) {
        xml += QStringLiteral("  <method name=\"%1\">\n").arg(member.Name);
        // For "sssb" this writes four arguments, the last with type "b". value(i) gives an empty
        // name where the name list is too short, instead of reading past its end.
        for (int i = 0; i < member.InSignature.size(); ++i)
            xml += QStringLiteral("    <arg name=\"%1\" type=\"%2\" direction=\"in\"/>\n")
                       .arg(member.InNames.value(i), member.InSignature.mid(i, 1));
        for (const auto &out : member.Out)
            xml += QStringLiteral("    <arg name=\"%1\" type=\"%2\" direction=\"out\"/>\n").arg(out.first, out.second);
        // Tells callers that the reply may take as long as the transfers do, so that an ordinary
        // reply timeout does not fit.
        if (member.Wait)
            xml += QStringLiteral("    <annotation name=\"org.freedesktop.DBus.Method.NoReplyTimeout\" value=\"true\"/>\n");
        xml += QStringLiteral("  </method>\n");
    }
    xml += QStringLiteral("</interface>\n");
    return xml;
}

// Returning false leaves the message to Qt, which answers it with an error; true means that a
// reply has been sent or will be. Run and the held-back calls rely on the checks made here and
// repeat none of them.
bool TAutomationServer::handleMessage(const QDBusMessage &AMessage, const QDBusConnection &AConnection)
{
    if (AMessage.type() != QDBusMessage::MethodCallMessage || AMessage.path() != ScriptObjectPath)
        return false;
    // D-Bus lets a caller leave the interface out, so an empty one is accepted.
    if (!AMessage.interface().isEmpty() && AMessage.interface() != ScriptObjectInterface)
        return false;
    const TMember *found = FindMember(AMessage.member());
    if (!found)
        return false;
    // The lambdas read their arguments by index without checking, so this test has to come first:
    // DownloadFile called with "sss" would otherwise read P.at(3) of a list of three.
    if (AMessage.signature() != found->InSignature) {
        QDBusConnection(AConnection)
            .send(AMessage.createErrorReply(QDBusError::InvalidArgs,
                                            QStringLiteral("%1 takes (%2)").arg(found->Name, found->InSignature)));
        return true;
    }
    // Counted before the call may be held back, so that PeerLeft knows a caller whose call is
    // still waiting and can drop it.
    CountPeer(AMessage.service());
    // A call that comes while a window waits on remote work of its own (its event loop runs
    // meanwhile) would find the pane's connection busy and do nothing, or free a session's window
    // under that work: it runs once that work has ended, after the calls held back before it.
    if (!FDeferred.isEmpty() || WindowBusy()) {
        // Marks the reply as coming later; Run sends it once the call has had its turn.
        AMessage.setDelayedReply(true);
        FDeferred.append(AMessage);
        FDeferTimer.start();
        return true;
    }
    Run(*found, AMessage);
    return true;
}

// Names are compared with case; an unknown one gives null.
const TAutomationServer::TMember *TAutomationServer::FindMember(const QString &AName)
{
    for (const TMember &member : Members())
        if (member.Name == AName)
            return &member;
    return nullptr;
}

// Looks at the main window and at the open sessions, as one busy window is enough to hold calls
// back. Without a main window of the expected type, the sessions alone decide.
bool TAutomationServer::WindowBusy()
{
    auto *form = dynamic_cast<TfrmFTPTrakonMain *>(MainForm());
    if (form && RemoteWorkRunning(*form))
        return true;
    const QList<TfrmFTPTrakonMain *> sessions = TOrvo_FTP_Automation::SessionForms();
    return std::any_of(sessions.begin(), sessions.end(),
                       [](TfrmFTPTrakonMain *ASession) { return RemoteWorkRunning(*ASession); });
}

// Runs one member and sees to its reply. A call gets an error if a dialog was answered unattended,
// else an error if something was not done, else its out values.
void TAutomationServer::Run(const TMember &AMember, const QDBusMessage &AMessage)
{
    // Noted before the member runs; a higher count at reply time means that a dialog came up in
    // between.
    const quint64 answersBefore = UnattendedDialogs().AnswerCount();
    try {
        // A new object for each call, so the not-done texts of one call cannot turn up in the
        // next. Sessions live on outside it.
        TOrvo_FTP_Automation automation;
        if (AMember.Call) {
            const TArgs out = AMember.Call(automation, AMessage.arguments());
            // Each helper sends a reply only if it returns true, so the chain ends with exactly
            // one.
            if (!ReplyUnattended(AMessage, answersBefore) && !ReplyNotDone(AMessage, automation.NotDone()))
                FBus.send(AMessage.createReply(out));
        } else {
            const TAutomationWait wait = AMember.Wait(automation, AMessage.arguments());
            // The not-done texts are taken along in the wait, since the automation object is gone
            // by the time the reply is made.
            WaitForTaskDone({AMessage, AMessage.service(), wait.TaskID, wait.Count, answersBefore, wait.NotDone});
        }
    } catch (const std::exception &AError) {
        // An exception ends as an error reply here, so it does not travel up into the event loop
        // and the caller is not left waiting.
        FBus.send(AMessage.createErrorReply(QDBusError::Failed, QString::fromUtf8(AError.what())));
    } catch (...) {
        FBus.send(AMessage.createErrorReply(QDBusError::Failed, QStringLiteral("Automation call failed")));
    }
}

// Runs held-back calls in the order they came. The windows are looked at again before each one,
// because the call just run may have started remote work; the rest then stay for a later tick.
void TAutomationServer::RunDeferredCalls()
{
    // A call may itself wait on remote work, during which this timer can fire again.
    while (!FDeferred.isEmpty() && !WindowBusy() && !FRunningDeferred) {
        // Taken out of the list before it runs, so that a tick during the call cannot find it
        // again.
        const QDBusMessage call = FDeferred.takeFirst();
        FRunningDeferred = true;
        // FindMember cannot give null here: handleMessage holds back only messages whose member it
        // has found.
        Run(*FindMember(call.member()), call);
        // Reached after a failed call too, since Run turns exceptions into replies. With the flag
        // left set, no held-back call would run again.
        FRunningDeferred = false;
    }
    if (FDeferred.isEmpty())
        FDeferTimer.stop();
}

// Many calls from one caller count once, so its single departure settles them all. A message
// without a sender name cannot be watched and is not counted.
void TAutomationServer::CountPeer(const QString &APeer)
{
    if (APeer.isEmpty() || FPeers.contains(APeer))
        return;
    FPeers.insert(APeer);
    FWatcher->addWatchedService(APeer);
}

void TAutomationServer::PeerLeft(const QString &APeer)
{
    FWatcher->removeWatchedService(APeer);
    // A name that was never counted has no waits or held-back calls, so nothing is left to do.
    if (!FPeers.remove(APeer))
        return;
    // Its replies have no one to go to; the waits end, their window's mark with them, and its
    // held-back calls are dropped.
    for (int i = FWaits.size() - 1; i >= 0; --i)
        if (FWaits.at(i).Peer == APeer)
            FWaits.removeAt(i);
    FDeferred.removeIf([&APeer](const QDBusMessage &ACall) { return ACall.service() == APeer; });
    // As long as another caller still waits, the timer and the wait mark must stay.
    if (FWaits.isEmpty()) {
        FWaitTimer.stop();
        TOrvo_FTP_Automation().EndWait();
    }
    CloseWhenUnused();
}

// Sends an error with the latest unattended answer if there was one since the count was noted:
// noted at 4 and now 5 gives the error. For a Wait member the span reaches from the start of the
// call to the end of its transfers. Returns whether a reply was sent.
bool TAutomationServer::ReplyUnattended(const QDBusMessage &ACall, quint64 AAnswersBefore)
{
    if (UnattendedDialogs().AnswerCount() == AAnswersBefore)
        return false;
    FBus.send(ACall.createErrorReply(QDBusError::Failed, UnattendedDialogs().LastAnswer()));
    return true;
}

// Joins the texts into one error with a name of its own, which lets a caller tell it from a
// general failure. An empty list sends nothing and gives false.
bool TAutomationServer::ReplyNotDone(const QDBusMessage &ACall, const QStringList &ANotDone)
{
    if (ANotDone.isEmpty())
        return false;
    FBus.send(ACall.createErrorReply(ScriptCallNotDoneError, ANotDone.join(QStringLiteral("; "))));
    return true;
}

// Answers a finished wait. Failed files alone are no error: two of them give a normal reply with 2
// and both names. Once something was also not done, the whole becomes an error.
void TAutomationServer::ReplyToWait(const TWait &AWait)
{
    if (ReplyUnattended(AWait.Call, AWait.AnswersBefore))
        return;
    // Sorted, so that a folder's failed files read as the folder lists them.
    QStringList failed = AWait.TaskID == 0 ? QStringList() : TaskFailedFiles(AWait.TaskID);
    failed.sort();
    QStringList notDone = AWait.NotDone;
    const int count = static_cast<int>(failed.size());
    // An error reply carries no out values, so the failed files are added to its text; otherwise
    // the caller would not learn of them.
    if (!notDone.isEmpty() && count > 0)
        notDone << FailedFilesText(count, failed);
    if (!ReplyNotDone(AWait.Call, notDone))
        FBus.send(AWait.Call.createReply(QVariantList{I32(count), failed}));
}

// Answers at once if there is nothing to wait for, else puts the wait in the list.
void TAutomationServer::WaitForTaskDone(const TWait &AWait)
{
    // Task 0 means that nothing was queued; it is tested first, so it is never looked up as a
    // task.
    if (AWait.TaskID == 0 || IsTaskFinished(AWait.TaskID, AWait.Count)) {
        // The wait mark is shared by all waits, so it is taken back only when no other wait is
        // open.
        if (FWaits.isEmpty())
            TOrvo_FTP_Automation().EndWait();
        ReplyToWait(AWait);
        return;
    }
    // The reply is sent by CheckWaits, after this call has long returned to the event loop.
    AWait.Call.setDelayedReply(true);
    FWaits.append(AWait);
    FWaitTimer.start();
}

// Reached from the poll timer and from the short timer after a file done. Either may find nothing
// finished, and then the waits just stay.
void TAutomationServer::CheckWaits()
{
    // Goes from the end, so that taking one out does not move those still to be looked at.
    for (int i = FWaits.size() - 1; i >= 0; --i) {
        if (!IsTaskFinished(FWaits.at(i).TaskID, FWaits.at(i).Count))
            continue;
        // Taken out of the list before it is answered, so that no wait is answered twice.
        ReplyToWait(FWaits.takeAt(i));
    }
    // The last wait gone stops the polling and takes back the wait mark; the next wait starts the
    // timer again.
    if (FWaits.isEmpty()) {
        FWaitTimer.stop();
        TOrvo_FTP_Automation().EndWait();
    }
}

// Ends the program when no caller's object is left and the main window is hidden. A window the
// user can see keeps it running, and a close already under way is not started twice.
void TAutomationServer::CloseWhenUnused()
{
    auto *form = dynamic_cast<TfrmFTPTrakonMain *>(MainForm());
    // The objects counted here are the callers' only (the window's own uses are not), so "at
    // most one left" of a count that includes the object going away is none left.
    if (ObjectCount() > 0 || !form || form->isVisible() || ApplicationClosing)
        return;
    // The close runs later, and the window may be deleted by then; the guarded pointer turns null
    // in that case.
    QPointer<TfrmFTPTrakonMain> guarded(form);
    // Queued, so that the signal or timer handler that led here has returned before the window
    // closes.
    QMetaObject::invokeMethod(
        form,
        [guarded] {
            // Visibility is asked again, as the window may have been shown since. close() gives
            // false if the window refuses, and then the program goes on.
            if (guarded && !guarded->isVisible() && guarded->close())
                QCoreApplication::quit();
        },
        Qt::QueuedConnection);
}
