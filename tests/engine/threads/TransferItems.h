/*
 * Builds a site on the local host and items that carry its login, and reads, writes and hashes
 * local files so that a transfer's result can be compared. MakeSite has to come first, because
 * MakeLogin and MakeItem copy the login from the site it made last. The items also point back to
 * that site, so this object must outlive them, even those in a container MakeLogin gave away.
 */
#pragma once
// Sites and transfer items for the worker-thread tests and the transfer bench.
#include "engine/queue/ovRemoteFileStorageTaskInfo.h"
#include "engine/sites/ovRemoteFileStorageSitesProfile.h"
#include "engine/sites/ovRemoteFileStorageSitesTree.h"

#include <QCryptographicHash>
#include <QFile>

#include <memory>

struct TTransferItems
{
    // Declared before Container and so destroyed after it, since the items there point to these
    // sites.
    TRemoteServers Sites{nullptr};
    TTaskInfoContainer Container;
    TRemoteServerInfo *Site = nullptr;

    TRemoteServerInfo *MakeSite(TRemoteConnectionProtocol AProtocol, quint16 APort, const QString &AUser,
                                const QString &APassword)
    {
        Site = Sites.NewItem();
        Site->ServerType = AProtocol.ToByte();
        Site->Hostname = QStringLiteral("127.0.0.1");
        Site->Port = QString::number(APort);
        Site->Username = AUser;
        Site->Password = APassword;
        Site->Passive = true;
        // Each site made here gets this same ID.
        Site->ServerID = QStringLiteral("{5D1B0A2C-0000-4000-8000-00000000E5E5}");
        return Site;
    }

    /// A container of one item that gives the site's login, not pending: what a worker that
    /// logs in ahead is started with. APassword replaces the site's when given.
    std::unique_ptr<TTaskInfoContainer> MakeLogin(const QString &APassword = QString()) const
    {
        auto login = std::make_unique<TTaskInfoContainer>();
        TTaskInfo *item = login->TaskInfoItems().Add();
        FillLogin(*item);
        // An empty APassword keeps the site's, so an empty password has to be set on the site
        // itself.
        if (!APassword.isEmpty())
            item->Password = APassword;
        item->SetTaskState(TTaskInfo::tsStopped);
        return login;
    }

    TTaskInfo *MakeItem(TTaskType ADirection, const QString &ARemote, const QString &ALocal, qint64 ASize = 0)
    {
        TTaskInfo *item = Container.TaskInfoItems().Add();
        FillLogin(*item);
        item->TaskType = ADirection;
        item->Binary = true;
        item->RemoteURL = ARemote;
        item->LocalFile = ALocal;
        item->SetFilesize(ASize);
        return item;
    }

private:
    // Dereferences Site, which is null until MakeSite ran. The values are copied, so later changes
    // to the site do not reach items already made.
    void FillLogin(TTaskInfo &AItem) const
    {
        AItem.Protocol = Site->Protocol();
        AItem.Hostname = Site->Hostname;
        AItem.Port = Site->Port;
        AItem.Username = Site->Username;
        AItem.Password = Site->Password;
        AItem.Authentication = Site->Authentication;
        AItem.Passive = true;
        AItem.ServerInfo = Site;
    }
};


// A file that cannot be opened and an empty file both give an empty array.
inline QByteArray ReadLocal(const QString &APath)
{
    QFile file(APath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Replaces any content the file had. A failed write returns -1, which never equals the size, so it
// gives false.
inline bool WriteLocal(const QString &APath, const QByteArray &AContent)
{
    QFile file(APath);
    return file.open(QIODevice::WriteOnly) && file.write(AContent) == AContent.size();
}

// The hash reads from the open file itself, so the caller need not load it. Unlike ReadLocal, an
// empty result means failure: an empty file still gives 64 hex digits.
inline QByteArray Sha256Of(const QString &APath)
{
    QFile file(APath);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(&file);
    return hash.result().toHex();
}
