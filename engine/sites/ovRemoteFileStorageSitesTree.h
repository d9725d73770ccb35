#pragma once
// The site tree: levels of folders and sites under one root, persisted in one sites file.
#include "platform/streaming/PersistentClass.h"

#include <QString>

#include <memory>
#include <vector>

class TRemoteServerInfo;
class TServers;

/// A cipher of the secret fields: enciphers when encode is true, deciphers otherwise.
using TEncodeDecodeStringFunction = QString (*)(const QString &text, bool encode);

/// One level of the tree: the top level of a root or the children of a folder. Owns its items.
class TRemoteServers
{
public:
    /// Every level of one tree has the tree's root as owner (null for a detached site's levels).
    explicit TRemoteServers(TServers *owner) : FOwner(owner) {}
    TRemoteServers(const TRemoteServers &) = delete;
    TRemoteServers &operator=(const TRemoteServers &) = delete;
    ~TRemoteServers();

    TServers *Owner() const { return FOwner; }
    int Count() const { return static_cast<int>(FItems.size()); }
    TRemoteServerInfo *Items(int index) const { return FItems.at(static_cast<size_t>(index)).get(); }
    int IndexOf(const TRemoteServerInfo *item) const;

    /// A new site at the end with a fresh ServerID.
    TRemoteServerInfo *Add();
    /// A new site at the end without ServerID, as collection copies and the stream reader make them.
    TRemoteServerInfo *NewItem();
    void Delete(int index);
    void Clear();
    /// Takes an item out of the tree; it then belongs to the caller and refers to no root.
    std::unique_ptr<TRemoteServerInfo> Extract(TRemoteServerInfo *item);
    /// Takes an extracted item in as the last of this level, referring it to this level's root.
    /// Refused (null, and the item stays with the caller) when this level lies inside the item,
    /// which would make the tree own itself.
    TRemoteServerInfo *Adopt(std::unique_ptr<TRemoteServerInfo> &&item);

    /// The first item of this level whose ProfileName equals AProfileName ignoring case.
    TRemoteServerInfo *Find(const QString &AProfileName) const;
    /// The item that a path of profile names ("Folder\Site", one leading "\" allowed) names
    /// below this level, ignoring case; null when a segment matches nothing.
    TRemoteServerInfo *GetItemFromPath(const QString &APath) const;

    /// Points this level and everything below it at another root.
    void SetOwner(TServers *owner);

private:
    TServers *FOwner;
    std::vector<std::unique_ptr<TRemoteServerInfo>> FItems;
};

/// The root of a site tree.
class TServers
{
public:
    TServers();
    TServers(const TServers &) = delete;
    TServers &operator=(const TServers &) = delete;
    ~TServers();

    /// The component name written into the older stream form.
    QString Name;
    /// Statistics changed since loading.
    bool ChangedInternally = false;
    /// The operating-system error code taken after writing the older stream form.
    int LastError = 0;
    /// A free mark of the owner; -1 on the common list hides it for the rest of the process.
    int Tag = 0;
    /// The cipher of the secret fields; loading and saving set the site secret cipher.
    TEncodeDecodeStringFunction EncodeDecodeStringFunction;

    TRemoteServers &FTPServers() { return FFTPServers; }
    const TRemoteServers &FTPServers() const { return FFTPServers; }

    /// The first site (folders are descended, never matched) whose ProfileName equals, ignoring
    /// case, depth-first in item order.
    TRemoteServerInfo *Find(const QString &AProfileName) const;
    /// The same walk comparing ServerID ignoring case.
    TRemoteServerInfo *FindServerByID(const QString &AServerID) const;

    /// Replaces the tree by the file's content: XML for a name ending exactly in ".config", else
    /// the older component stream. A missing file changes nothing. XML errors and secrets that
    /// cannot be deciphered raise Exception once the whole tree read so far holds plain
    /// secrets; the stream form stops at damage without an error and keeps what was read.
    void LoadFromFile(const QString &AFileName);
    /// Writes the tree in the form the name chooses, replacing the file atomically with mode
    /// 0600, or with mode 0640 and its folder's group when AFolderGroup (the common list, which
    /// the folder's group shares). Raises Exception on failure; the previous file is kept then.
    void SaveToFile(const QString &AFileName, bool AFolderGroup = false);

    /// Enciphers the secret fields of every site in place.
    void EncodeData();
    /// Gives every item without ServerID a new one and deciphers the secret fields of every
    /// site; an empty field stays empty. A field that cannot be deciphered is emptied and the
    /// first such error is raised after the walk.
    void DecodeData();

    /// What the stream reader does at the end of a complete read.
    void Loaded();

    static const PersistentClass<TServers> &Published();

private:
    void loadXml(const QByteArray &data);
    QByteArray saveXml() const;

    TRemoteServers FFTPServers;
};

/// A new GUID in its 38-character upper-case text form with braces.
QString NewServerID();

/// The site with that id from AFileName (the personal sites file when empty), else from the
/// common sites file; detached and owned by the caller. Null when not found or on any failure.
std::unique_ptr<TRemoteServerInfo> FindServerByIDInFiles(const QString &AServerID, const QString &AFileName = {});

/// The id of the site named by a site-manager path ("\\ovp\..." personal, "\\ovc\..." common);
/// empty when there is none or on any failure.
void ServerIDFromPath(const QString &APath, QString &AServerID);
