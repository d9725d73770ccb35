#pragma once
// The recorder's writer: every comment line and call line of a recorded script is made here, and
// nowhere else. A value goes into a call line only through ScriptStringLiteral and into a comment
// only through ScriptCommentText, so no remote name can end a literal or start a line of its own.
#include "engine/script/ovRecordedScript.h"
#include "engine/sites/ovRemoteFileStorageSitesProtocol.h"
#include "engine/translations/ovTranslationRows.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

class IMainRecording;

/// The translated texts of the recorder's lines.
TTranslationRows RecordedScriptTextRows();

/// A VBScript string expression of AValue: a double quote is doubled, a control character
/// (below 0x20, and 0x7F) becomes the concatenation " & Chr(n) & ".
QString ScriptStringLiteral(const QString &AValue);
/// AText fit for a comment line: each control character becomes "?".
QString ScriptCommentText(const QString &AText);

/// The three lines a new recording starts with.
QStringList RecordingStartLines();
/// The file the recording is saved as: the two header lines with ATitle and the date and time of
/// AWhen, an empty line, then ALines; UTF-8, every line ended by CR LF.
QByteArray RecordedScriptFile(const QStringList &ALines, const QString &ATitle, const QDateTime &AWhen);

/// The server of a recorded transfer: a site path, or, for a connection without a site, the
/// protocol, host, port, user and password; the proxy in both cases.
struct TScriptServer
{
    QString SitePath; // empty: a connection without a site
    QString HostName;
    QString Username;
    QString Password;
    QString ProxyName;
    QString ProxyPort;
    TRemoteConnectionProtocol Protocol = TRemoteConnectionProtocol::rcpFTP;
    QString Port{}; // empty: the protocol's default port
};

/// Records the operations of the table of recorded lines into a main window's script: a
/// comment line, then the call line. Nothing is recorded while the window is not recording or a
/// TRecordingPause holds it.
class TScriptWriter
{
public:
    /// ARecording may be null (no main window): nothing is recorded.
    explicit TScriptWriter(IMainRecording *ARecording) : FRecording(ARecording) {}

    /// Whether lines are recorded now.
    bool Recording() const;

    void ConnectToSite(const QString &ASitePath, const QString &AProfileName);
    void DisconnectFromSite(const QString &ASitePath, const QString &AProfileName);
    void DownloadFile(const TScriptServer &AServer, const QString &ALocalFile, const QString &ARemoteURL);
    void UploadFile(const TScriptServer &AServer, const QString &ALocalFile, const QString &ARemoteURL);
    void DownloadDir(const TScriptServer &AServer, const QString &ALocalFolder, const QString &ARemoteFolder);
    void UploadDir(const TScriptServer &AServer, const QString &ALocalFolder, const QString &ARemoteFolder);
    /// ARemoteFolder is written with a trailing "/".
    void SynchronizeDir(const QString &ASitePath, const QString &ALocalFolder, const QString &ARemoteFolder,
                        bool AByName, bool AByDate, bool ABySize, bool ARecursive);
    void Rename(const QString &AOldName, const QString &ANewName, bool AFolder);
    void DeleteFile(const QString &AName);
    void DeleteFolder(const QString &AFolder);
    void CreateFolder(const QString &AFolder);
    void SetRemoteFileAttribs(const QString &AName, const QString &AAttribs);

private:
    void Record(const QString &AComment, TScriptMember AMember, const QStringList &AArgs);
    void Transfer(const QString &AComment, TScriptMember AMember, const TScriptServer &AServer, const QString &ALocal,
                  const QString &ARemote);

    IMainRecording *FRecording;
};

/// Holds back the lines of one main window's recording for its lifetime while the recording
/// stays open: the walk of a folder transfer or a synchronisation records its one line before,
/// and none for the items it queues. Pauses nest.
class TRecordingPause
{
public:
    explicit TRecordingPause(IMainRecording *ARecording);
    ~TRecordingPause();
    TRecordingPause(const TRecordingPause &) = delete;
    TRecordingPause &operator=(const TRecordingPause &) = delete;

    static bool Paused(const IMainRecording *ARecording);

private:
    IMainRecording *FRecording;
};
