#pragma once
// Recorded scripts: VBScript programs of automation calls that repeat what the user did. The
// recorder writes them (ovRecordedScriptWriter.h), the script runner reads them back
// (ovRecordedScriptReader.h); both share the members and the password cipher below.
#include <QString>
#include <QStringList>

#include <optional>

/// The automation members a recorded script calls.
enum class TScriptMember {
    ConnectToSiteWait,
    DisconnectFromSiteWait,
    DownloadFileWait,
    UploadFileWait,
    DownloadDirWait,
    UploadDirWait,
    SynchronizeDirWait,
    RenameFile,
    DeleteFile,
    DeleteFolder,
    CreateFolder,
    SetRemoteFileAttribs,
};

struct TScriptMemberInfo
{
    TScriptMember Member;
    const char *Name;
    int ArgCount;
    /// The argument that carries a password, -1 for none.
    int PasswordArg;
};

/// The member's name, argument count and password position.
const TScriptMemberInfo &ScriptMemberInfo(TScriptMember AMember);
/// The member of a name, compared without regard to case (VBScript's rule).
std::optional<TScriptMember> FindScriptMember(const QString &AName);

/// One call of a script: its member and its argument values as the runner uses them (a recorded
/// password in plain text, the unquoted -1 of SetRemoteFileAttribs as "-1").
struct TScriptCall
{
    TScriptMember Member = TScriptMember::ConnectToSiteWait;
    QStringList Args;
    /// The line of the script it was read from (1-based); 0 when not read from a file.
    int Line = 0;
    bool operator==(const TScriptCall &AOther) const { return Member == AOther.Member && Args == AOther.Args; }
};

/// The object the script creates before its calls, and the line that creates it.
inline const QString ScriptObjectProgID = QStringLiteral("OrvoFtp10.Orvo_FTP_Automation");
inline const QString ScriptObjectLine =
    QStringLiteral("Set OrvoFTP = CreateObject(\"OrvoFtp10.Orvo_FTP_Automation\")");

/// Where the client serves that object on the session bus.
inline const QString ScriptObjectBusName = QStringLiteral("com.keltrix.OrvoFtp10");
inline const QString ScriptObjectPath = QStringLiteral("/Orvo_FTP_Automation");
inline const QString ScriptObjectInterface = QStringLiteral("com.keltrix.OrvoFtp10.IOrvo_FTP_Automation");
/// The error a member of that object answers with when it did not do its work (a site that does
/// not exist, a folder it could not list); the message says why. Unlike other errors it does not
/// end a script's run: the call counts as not done, like a Result that is not 0.
inline const QString ScriptCallNotDoneError = QStringLiteral("com.keltrix.OrvoFtp10.Error.NotDone");

/// Passwords are never written in plain text: a recorded password is this marker followed by the
/// Base64 of its text cipher (EncryptText), inside the string literal.
inline const QString ScriptPasswordMarker = QStringLiteral("{orvo-cipher}");
/// The recorded form of a password; an empty password stays empty.
QString EncipherScriptPassword(const QString &APassword);
/// The plain password of a recorded value: a marked value deciphered, any other value as it is.
/// Raises Exception when a marked value does not decipher.
QString DecipherScriptPassword(const QString &AValue);
