/*
 * Turns protocol text into lines of the window's log and of the site logs. A line given with its
 * storage goes first to that storage's site log and then, with a marker and an error explanation
 * where they apply, to the log area. Lines sent as messages reach the same methods through
 * HandleLogLineMessage, but bring a ServerID instead of a storage. The last storage and the last
 * time stamp are remembered between calls.
 */
#include "client/mainform/ovMainFormLogging.h"

#include "client/log/ovLogArea.h"
#include "client/mainform/ovMainForm.h"
#include "client/mainform/ovMainUnit.h"
#include "engine/globals/OrvoGlobalsMessages.h"
#include "engine/options/OrvoGlobalsSettings.h"
#include "engine/sites/ovRemoteFileStorageSitesProfile.h"
#include "engine/storage/ovRemoteFileStorage.h"
#include "engine/threads/ovRemoteFileStorageThread.h"
#include "engine/translations/ovLogTexts.h"
#include "platform/core/StrUtils.h"
#include "platform/messaging/Message.h"

#include <QDateTime>
#include <QLocale>

namespace {

const QString PasswordCommand = QStringLiteral("> PASS");
const QString ErrorMark = QStringLiteral("error #");
// At most this many characters after the mark form the error number.
constexpr qsizetype ErrorDigits = 5;

// The socket error number a line names after "error #"; 0 for none.
int ErrorNumber(const QString &ALine)
{
    const qsizetype mark = ALine.indexOf(ErrorMark);
    // For "error #10060 timed out" the five characters after the mark are "10060", which gives
    // 10060. A line without the mark gives 0, and the caller then adds no explanation.
    return mark < 0 ? 0 : StrToIntDef(ALine.mid(mark + ErrorMark.size(), ErrorDigits), 0);
}

} // namespace

void TLogging::AddLogEvent(TCustomRemoteFileStorage *AStorage, const QString &AText)
{
    // Only the window's log hides the password command as a whole.
    const QString line = g_HidePassword && AText.startsWith(PasswordCommand) ? LogText("IDS_782") : AText;
    // Done before the test for a log area, so the site log gets its line even when the window has
    // none. Its own SwallowExceptions keeps a failure here from costing the window its line.
    SwallowExceptions([&] { AddToSiteLog(ServerInfoOf(AStorage), AText); });
    TLogArea *area = FForm.LogArea();
    if (!area)
        return;
    SwallowExceptions([&] {
        QStringList lines;
        // A null storage neither prints a marker nor changes the remembered one: lines from A,
        // null and A again give one marker, while A, B, A give three.
        if (g_UseMultiConnections && AStorage && AStorage != FLastFileStorage) {
            lines << QString() << FormatText(QStringLiteral("! <--- [%s] --->"), {AStorage->HostName()});
            FLastFileStorage = AStorage;
        }
        lines << line;
        const int error = ErrorNumber(line);
        if (error > 0) {
            const QString explanation = WinsockErrorText(error);
            if (!explanation.isEmpty())
                lines << QStringLiteral("/* Winsock Error #%1:").arg(error) << explanation + QStringLiteral(" */");
        }
        area->AddProtocolLines(lines);
    });
}

void TLogging::AddLogEvent(const QString &AText)
{
    AddLogEvent(nullptr, AText);
}

void TLogging::AddSimpleLogEvent(const QString &AText)
{
    TLogArea *area = FForm.LogArea();
    if (FForm.Destroying() || !area)
        return;
    SwallowExceptions([&] { area->AddSimpleLine(SimpleLogStamp() + AText); });
}

QString TLogging::SimpleLogStamp()
{
    const qint64 second = QDateTime::currentSecsSinceEpoch();
    // Lines within one second share the stamp. The initial -1 makes the first call format it.
    if (second != FStampSecond) {
        const QLocale locale = QLocale::system();
        const QDateTime now = QDateTime::fromSecsSinceEpoch(second);
        FStamp = locale.toString(now.date(), QLocale::ShortFormat) + u' ' + locale.toString(now.time(), QLocale::LongFormat)
                 + QStringLiteral("  ");
        FStampSecond = second;
    }
    return FStamp;
}

void AddToSiteLog(TRemoteServerInfo *ASite, const QString &AText)
{
    if (ASite && ASite->LogActive)
        ASite->CurrentLog.append(AText);
}

TRemoteServerInfo *FindSiteByID(const QString &AServerID)
{
    if (AServerID.isEmpty())
        return nullptr;
    // The personal list is searched first, so it wins if both lists hold the id; a null list is
    // skipped.
    for (TServers *sites : {PersonalServers(), SharedServers()}) {
        if (TRemoteServerInfo *site = sites ? sites->FindServerByID(AServerID) : nullptr)
            return site;
    }
    return nullptr;
}

bool HandleLogLineMessage(TfrmFTPTrakonMain &AForm, const TMessage &AMessage)
{
    if (AMessage.Number != WM_LOG_LINE && AMessage.Number != WM_SIMPLE_LOG_LINE)
        return false;
    const auto *line = AMessage.PayloadAs<TLogLineMessage>();
    // A log message without its payload still counts as handled and is dropped.
    if (!line)
        return true;
    SwallowExceptions([&] {
        if (AMessage.Number == WM_SIMPLE_LOG_LINE) {
            AForm.AddSimpleLogEvent(line->Text);
            return;
        }
        AForm.AddLogEvent(nullptr, line->Text);
        // The line above went out with a null storage, so the site is found by its id here;
        // AddToSiteLog ignores a null site.
        AddToSiteLog(FindSiteByID(line->ServerID), line->Text);
    });
    return true;
}
