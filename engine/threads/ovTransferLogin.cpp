/*
 * Copies out of an item the values its connection is made with, so that two logins can be compared
 * field by field to tell whether a connection can serve another item.
 */
#include "engine/threads/ovTransferLogin.h"

#include "engine/queue/ovRemoteFileStorageTaskInfo.h"

TTransferLogin TTransferLogin::Of(const TTaskInfo &AItem)
{
    TTransferLogin login;
    login.Protocol = AItem.Protocol;
    login.Hostname = AItem.Hostname;
    login.Port = AItem.Port;
    login.Username = AItem.Username;
    login.Password = AItem.Password;
    const TSSLConnectionInfo &tls = AItem.SSLConnectionInfo();
    login.SSLAuthType = tls.SSLAuthType;
    login.CertificateFileName = tls.CertificateFileName;
    login.PrivateFileName = tls.PrivateFileName;
    login.EncryptChannel = tls.EncryptChannel;
    login.Authentication = AItem.Authentication;
    login.PrivateKey = AItem.PrivateKey;
    // Without a proxy name the proxy fields keep their defaults, so a leftover port or user does
    // not make two direct logins differ.
    if (!AItem.ProxyName.isEmpty()) {
        login.ProxyName = AItem.ProxyName;
        login.ProxyType = AItem.ProxyType;
        login.ProxyPort = AItem.ProxyPort;
        login.ProxyUser = AItem.ProxyUser;
        login.ProxyPassword = AItem.ProxyPassword;
    }
    return login;
}
