#pragma once
// The log object of the main window behind IMainLogging: protocol lines with the marker between
// connections, the explanation of socket errors and the masked password line, the site logs, and
// the simple log. Worker and task threads log by WM_LOG_LINE and WM_SIMPLE_LOG_LINE, which name
// the site by its ServerID; the site is looked up when the line arrives, so a site deleted
// meanwhile gets nothing.
#include "engine/globals/ovServices.h"

#include <QPointer>
#include <QString>

class TfrmFTPTrakonMain;
class TRemoteServerInfo;
struct TMessage;

class TLogging : public IMainLogging
{
public:
    explicit TLogging(TfrmFTPTrakonMain &AForm) : FForm(AForm) {}

    void AddLogEvent(TCustomRemoteFileStorage *AStorage, const QString &AText) override;
    void AddLogEvent(const QString &AText) override;
    void AddSimpleLogEvent(const QString &AText) override;

private:
    /// The date and the time to the second that begin a simple log line.
    QString SimpleLogStamp();

    TfrmFTPTrakonMain &FForm;
    // Compared only; it turns null when that storage goes, so a new one at its address counts
    // as a change.
    QPointer<TCustomRemoteFileStorage> FLastFileStorage;
    // Formatting the stamp costs more than the rest of a line: it is made once a second.
    qint64 FStampSecond = -1;
    QString FStamp;
};

/// Appends the line to the site's log when the site keeps one. AText is as the storage gave it:
/// the engine has masked its secrets.
void AddToSiteLog(TRemoteServerInfo *ASite, const QString &AText);

/// The site of a ServerID in the personal list, else in the shared one; null for none.
TRemoteServerInfo *FindSiteByID(const QString &AServerID);

/// Handles WM_LOG_LINE and WM_SIMPLE_LOG_LINE; false for other messages.
bool HandleLogLineMessage(TfrmFTPTrakonMain &AForm, const TMessage &AMessage);
