// The login of a site applied to a storage, and the password prompt: shared by the storages that
// log in to a host with a user name (FTP, SFTP).
#include "engine/storage/ovRemoteFileStorage.h"

#include "engine/globals/OrvoGlobalsMessages.h"
#include "engine/options/OrvoGlobalsSettings.h"
#include "engine/options/OrvoGlobalsSettingsValue.h"
#include "engine/sites/ovRemoteFileStorageSitesProfile.h"

// An empty name counts too, because ApplySiteLogin logs in as "anonymous" for it.
bool IsAnonymousLogin(const QString &AUserName)
{
    return AUserName.isEmpty() || AUserName.compare(QLatin1String("anonymous"), Qt::CaseInsensitive) == 0;
}

void TCustomRemoteFileStorage::ApplySiteLogin(TRemoteServerInfo &ASite)
{
    const TSettingsPtr settings = ThreadSettings();
    SetHostName(ASite.Hostname);
    SetUsername(ASite.Username.isEmpty() ? QStringLiteral("anonymous") : ASite.Username);
    // The default e-mail address stands in for the password of anonymous logins only; a named
    // user without a saved password is asked for one.
    SetPassword(ASite.Password.isEmpty() && IsAnonymousLogin(ASite.Username) ? settings->g_DefEmail : ASite.Password);
    ApplyLoginKey(ASite);
    SetPort(ASite.Port.isEmpty() ? settings->g_DefaultPort : ASite.Port);
    SetPassive(ASite.Passive);
    SetHostDirName(ASite.HostDirName);
    // Mode 1 alone turns binary on; other values turn it off.
    SetBinary(settings->g_TransferMode == 1);
    ApplyProxySettings(ASite);
    SetTimeout(settings->g_TimeOut);
}

void TCustomRemoteFileStorage::ApplyProxySettings(const TRemoteServerInfo &ASite)
{
    // The kind first: the server and port setters route by the current kind.
    if (ASite.UseGlobalProxy()) {
        const TSettingsPtr settings = ThreadSettings();
        const int kind = settings->g_FTPConnectionType;
        // The setting's numbers are not those of TOFtpConnectionType, which has ftpWebStandard at
        // 1: setting 2 means ftpSocks4, whose enum value is 3. A plain cast would pick the wrong
        // kind.
        static constexpr TOFtpConnectionType globalKinds[] = {
            TOFtpConnectionType::ftpDirect, TOFtpConnectionType::ftpProxy, TOFtpConnectionType::ftpSocks4,
            TOFtpConnectionType::ftpSocks4A, TOFtpConnectionType::ftpSocks5};
        // A number outside the table falls back to a direct connection instead of reading past it.
        SetConnectionType(kind >= 0 && kind <= 4 ? globalKinds[kind] : TOFtpConnectionType::ftpDirect);
        if (kind != 0) {
            SetProxyServer(settings->g_FTPProxyServer);
            SetProxyPort(settings->g_FTPProxyPort);
            SetProxyUser(settings->g_FTPProxyUser);
            SetProxyPassword(settings->g_FTPProxyPassword);
        } else {
            SetProxyServer({});
            SetProxyPort({});
        }
    } else if (ASite.ProxyName.isEmpty()) {
        // An empty proxy name means direct, whatever ProxyType the site has stored.
        SetProxyServer({});
        SetConnectionType(TOFtpConnectionType::ftpDirect);
    } else {
        // The site stores the enum's own value, so 3 is ftpSocks4 here but ftpSocks4A in the
        // global setting. A number above ftpSocks5 goes direct.
        SetConnectionType(ASite.ProxyType <= quint8(TOFtpConnectionType::ftpSocks5) ? TOFtpConnectionType(ASite.ProxyType)
                                                                                     : TOFtpConnectionType::ftpDirect);
        SetProxyServer(ASite.ProxyName);
        SetProxyPort(ASite.ProxyPort);
        SetProxyUser(ASite.ProxyUser);
        SetProxyPassword(ASite.ProxyPassword);
    }
}

int TCustomRemoteFileStorage::ProfileAuthentication() const
{
    // 1 for a storage without a site, so AskForPassword does not take its way out for 2.
    return FServerInfo ? FServerInfo->Authentication : 1;
}

// True means the login can go on, false that there is nobody to ask or the user cancelled. After a
// cancel neither the storage's password nor the site's has changed.
bool TCustomRemoteFileStorage::AskForPassword()
{
    if (!FPassword.isEmpty() || ProfileAuthentication() == 2)
        return true;
    IUserPrompts *prompts = UserPrompts();
    if (!prompts)
        return false; // nobody to ask
    QString password;
    bool hide = g_HidePasswordInprompt;
    const bool confirmed = prompts->InputPassword(MainText(QStringLiteral("IDS_53"), QStringLiteral("Connecting to FTP server")),
                                                  MainText(QStringLiteral("IDS_54"), QStringLiteral("Enter password:")),
                                                  MainText(QStringLiteral("IDS_112"), QStringLiteral("Hide password")),
                                                  password, hide, true);
    // Kept before the answer is looked at, so the choice survives a cancel.
    g_HidePasswordInprompt = hide;
    if (!confirmed)
        return false;
    if (FServerInfo)
        OfferToSavePassword(*FServerInfo, password);
    SetPassword(password);
    return true;
}

// Two globals hold the user's choice for all sites: g_RememberDontSavePw says that the answer
// stands and no dialog is shown, DontSavePasswords what that answer was. Only ASite is changed
// here; AskForPassword hands the password to the storage itself.
void OfferToSavePassword(TRemoteServerInfo &ASite, const QString &APassword)
{
    // Yes with the box ticked saves the passwords of later sites without a dialog; No with it
    // ticked leaves them unsaved.
    if (g_RememberDontSavePw) {
        if (!DontSavePasswords)
            ASite.Password = APassword;
        return;
    }
    IUserPrompts *prompts = UserPrompts();
    if (!prompts)
        return;
    bool dontAsk = g_RememberDontSavePw;
    const TModalResult answer = prompts->MessageDlgWithCheck(
        MainText(QStringLiteral("IDS_SavePW"), QStringLiteral("Save password with profile configuration?")),
        TMsgDlgType::mtWarning, mbYes | mbNo, dontAsk,
        MainText(QStringLiteral("IDS_DontAsk"), QStringLiteral("Don't ask me again.")), 0);
    g_RememberDontSavePw = dontAsk;
    // An answer other than Yes counts as No. The value is read only while g_RememberDontSavePw is
    // true.
    DontSavePasswords = answer != mrYes;
    if (answer == mrYes)
        ASite.Password = APassword;
}
