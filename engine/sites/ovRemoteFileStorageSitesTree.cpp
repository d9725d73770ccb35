/*
 * Holds folders and sites as a tree in memory, searches it, moves items and turns its secret
 * fields into cipher text and back. A level owns its items and an item carries the level below it,
 * so searching, enciphering and changing the root are recursive walks. DecodeData brings the
 * secrets to plain text after a load and EncodeData reverses that in place, so the two must
 * alternate on one tree. The two lookup functions at the end load a temporary tree from the
 * personal file, then the common one, and hand out a detached site or a bare id.
 */
#include "engine/sites/ovRemoteFileStorageSitesTree.h"

#include "engine/sites/ovRemoteFileStorageSecrets.h"
#include "engine/globals/OrvoGlobalsFiles.h"
#include "engine/sites/ovRemoteFileStorageSitesProfile.h"
#include "platform/core/StrUtils.h"

#include <QUuid>

#include <exception>
#include <functional>

namespace {

bool sameText(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Depth-first over the sites of a level, folders descended but never matched.
TRemoteServerInfo *findSite(const TRemoteServers &level, const std::function<bool(const TRemoteServerInfo &)> &match)
{
    for (int i = 0; i < level.Count(); ++i) {
        TRemoteServerInfo *item = level.Items(i);
        // Item order decides between duplicates: with a folder at index 0 holding a site "Web" and
        // another site "Web" at index 1, the one in the folder is returned.
        if (item->IsFolder) {
            if (TRemoteServerInfo *found = findSite(item->Servers(), match))
                return found;
        } else if (match(*item)) {
            return item;
        }
    }
    return nullptr;
}

void forEachItem(TRemoteServers &level, const std::function<void(TRemoteServerInfo &)> &visit)
{
    for (int i = 0; i < level.Count(); ++i) {
        TRemoteServerInfo *item = level.Items(i);
        // The item is visited before what lies below it and is used again afterwards, so visit
        // must not remove it from the level.
        visit(*item);
        if (item->IsFolder)
            forEachItem(item->Servers(), visit);
    }
}

// Whether target is one of the levels below level.
bool holdsLevel(const TRemoteServers &level, const TRemoteServers *target)
{
    // Levels are told apart by address. Sites are entered as well as folders, because a site has a
    // level of its own too.
    for (int i = 0; i < level.Count(); ++i) {
        const TRemoteServers &below = level.Items(i)->Servers();
        if (&below == target || holdsLevel(below, target))
            return true;
    }
    return false;
}

bool isBlank(const QString &text)
{
    return Trim(text).isEmpty();
}

} // namespace

QString NewServerID()
{
    return QUuid::createUuid().toString(QUuid::WithBraces).toUpper();
}

// ---- TRemoteServers ----

TRemoteServers::~TRemoteServers() = default;

int TRemoteServers::IndexOf(const TRemoteServerInfo *item) const
{
    for (size_t i = 0; i < FItems.size(); ++i) {
        if (FItems[i].get() == item)
            return static_cast<int>(i);
    }
    return -1;
}

TRemoteServerInfo *TRemoteServers::Add()
{
    TRemoteServerInfo *item = NewItem();
    item->ServerID = NewServerID();
    return item;
}

TRemoteServerInfo *TRemoteServers::NewItem()
{
    return FItems.emplace_back(std::make_unique<TRemoteServerInfo>(this)).get();
}

void TRemoteServers::Delete(int index)
{
    // index must lie in 0 to Count() - 1, since erase does not check it; pointers to the item are
    // dead afterwards.
    FItems.erase(FItems.begin() + index);
}

void TRemoteServers::Clear()
{
    FItems.clear();
}

std::unique_ptr<TRemoteServerInfo> TRemoteServers::Extract(TRemoteServerInfo *item)
{
    const int index = IndexOf(item);
    if (index < 0)
        return nullptr;
    // The pointer is moved out first, so erase removes an empty slot instead of destroying the
    // item.
    std::unique_ptr<TRemoteServerInfo> detached = std::move(FItems[static_cast<size_t>(index)]);
    FItems.erase(FItems.begin() + index);
    detached->detach();
    return detached;
}

TRemoteServerInfo *TRemoteServers::Adopt(std::unique_ptr<TRemoteServerInfo> &&item)
{
    // Nothing has been moved yet at this point, so a refusal leaves item with the caller. The
    // address test catches a folder put directly into itself, holdsLevel one put deeper inside
    // itself.
    if (!item || &item->Servers() == this || holdsLevel(item->Servers(), this))
        return nullptr;
    TRemoteServerInfo *adopted = FItems.emplace_back(std::move(item)).get();
    adopted->attach(this);
    return adopted;
}

TRemoteServerInfo *TRemoteServers::Find(const QString &AProfileName) const
{
    for (const auto &item : FItems) {
        if (sameText(item->ProfileName, AProfileName))
            return item.get();
    }
    return nullptr;
}

TRemoteServerInfo *TRemoteServers::GetItemFromPath(const QString &APath) const
{
    if (APath.isEmpty())
        return nullptr;
    // For "\Work\Web" the segment is "Work" and the rest "Web", which the next call looks up below
    // it. That call drops a leading "\" as well, so "Work\\Web" finds the same item; "Work\" stops
    // at the folder.
    const QString path = APath.startsWith(u'\\') ? APath.mid(1) : APath;
    const qsizetype cut = path.indexOf(u'\\');
    const QString segment = cut < 0 ? path : path.left(cut);
    const QString rest = cut < 0 ? QString() : path.mid(cut + 1);
    // Find gives the first match and there is no way back: a second folder of the same name is not
    // tried when the rest fails in the first.
    TRemoteServerInfo *item = Find(segment);
    if (!item || rest.isEmpty())
        return item;
    return item->Servers().GetItemFromPath(rest);
}

void TRemoteServers::SetOwner(TServers *owner)
{
    FOwner = owner;
    for (const auto &item : FItems) {
        item->ServerStatistics().SetTopOwner(owner);
        item->Servers().SetOwner(owner);
    }
}

// ---- TServers ----

TServers::TServers() : EncodeDecodeStringFunction(&SiteSecretCipher), FFTPServers(this) {}

TServers::~TServers()
{
    try {
        FFTPServers.Clear();
    } catch (...) {
        // Freeing a root never raises.
    }
}

TRemoteServerInfo *TServers::Find(const QString &AProfileName) const
{
    return findSite(FFTPServers, [&](const TRemoteServerInfo &site) { return sameText(site.ProfileName, AProfileName); });
}

TRemoteServerInfo *TServers::FindServerByID(const QString &AServerID) const
{
    return findSite(FFTPServers, [&](const TRemoteServerInfo &site) { return sameText(site.ServerID, AServerID); });
}

void TServers::EncodeData()
{
    const TEncodeDecodeStringFunction cipher = EncodeDecodeStringFunction;
    if (!cipher)
        return;
    forEachItem(FFTPServers, [cipher](TRemoteServerInfo &site) {
        if (site.IsFolder)
            return;
        // Nothing marks the tree as enciphered, so a second call would encipher the cipher text.
        site.Password = cipher(site.Password, true);
        site.KeyPassword = cipher(site.KeyPassword, true);
        site.ProxyPassword = cipher(site.ProxyPassword, true);
        // A token of blanks alone stays as it is here and in DecodeData, so both directions treat
        // the same fields.
        if (!isBlank(site.Token))
            site.Token = cipher(site.Token, true);
        // The pass phrase of the TLS key is a secret like the others.
        QString &keyPhrase = site.SSLConnectionInfo().Password;
        if (!isBlank(keyPhrase))
            keyPhrase = cipher(keyPhrase, true);
    });
}

void TServers::DecodeData()
{
    const TEncodeDecodeStringFunction cipher = EncodeDecodeStringFunction;
    if (!cipher)
        return;
    std::exception_ptr firstError;
    // A damaged field is emptied and the walk goes on, so that no enciphered text stays in the
    // tree to be enciphered a second time by the next save.
    const auto decipher = [&](QString &field) {
        if (field.isEmpty())
            return;
        try {
            field = cipher(field, false);
        } catch (const Exception &) {
            field.clear();
            if (!firstError)
                firstError = std::current_exception();
        }
    };
    forEachItem(FFTPServers, [&](TRemoteServerInfo &site) {
        // Stands before the folder test so that folders get an id too.
        if (site.ServerID.isEmpty())
            site.ServerID = NewServerID();
        if (site.IsFolder)
            return;
        decipher(site.Password);
        decipher(site.KeyPassword);
        decipher(site.ProxyPassword);
        if (!isBlank(site.Token))
            decipher(site.Token);
        QString &keyPhrase = site.SSLConnectionInfo().Password;
        // A failure here does not count as an error: the text is taken for an old plain one and
        // stays unchanged, whereas a failed password above is emptied.
        if (!isBlank(keyPhrase)) {
            // Files of older versions hold this pass phrase in plain text.
            try {
                keyPhrase = cipher(keyPhrase, false);
            } catch (const Exception &) {
            }
        }
    });
    if (firstError)
        std::rethrow_exception(firstError);
}

void TServers::Loaded()
{
    // Reset first, since DecodeData may raise and would leave the flag as it was.
    ChangedInternally = false;
    DecodeData();
}

// ---- looking sites up in the files ----

std::unique_ptr<TRemoteServerInfo> FindServerByIDInFiles(const QString &AServerID, const QString &AFileName)
{
    try {
        TServers servers;
        servers.Name = QStringLiteral("Servers1");
        servers.LoadFromFile(AFileName.isEmpty() ? GetServersFileName(true, false) : AFileName);
        // The tree dies with this function, so the site is taken out of its level before the
        // return; a bare pointer would dangle.
        if (TRemoteServerInfo *site = servers.FindServerByID(AServerID))
            return site->Collection()->Extract(site);
        servers.Name = QStringLiteral("Servers2");
        // A missing file leaves the tree alone, so without Clear the personal sites would be
        // searched again in the second round.
        servers.FTPServers().Clear();
        servers.LoadFromFile(GetServersFileName(false, false));
        if (TRemoteServerInfo *site = servers.FindServerByID(AServerID))
            return site->Collection()->Extract(site);
    } catch (...) {
    }
    return nullptr;
}

void ServerIDFromPath(const QString &APath, QString &AServerID)
{
    AServerID.clear();
    const QString personalRoot = QStringLiteral("\\\\ovp\\");
    const QString commonRoot = QStringLiteral("\\\\ovc\\");
    try {
        TServers servers;
        servers.Name = QStringLiteral("Servers1");
        servers.LoadFromFile(GetServersFileName(true, false));
        // A path without prefix is tried in both trees, personal first. "\\ovc\Web" keeps its
        // prefix here; GetItemFromPath drops one "\" and sees an empty first segment, which
        // matches no named item.
        QString path = APath.startsWith(personalRoot) ? APath.mid(personalRoot.size()) : APath;
        if (TRemoteServerInfo *item = servers.FTPServers().GetItemFromPath(path)) {
            AServerID = item->ServerID;
            return;
        }
        servers.Name = QStringLiteral("Servers2");
        servers.FTPServers().Clear();
        servers.LoadFromFile(GetServersFileName(false, false));
        path = APath.startsWith(commonRoot) ? APath.mid(commonRoot.size()) : APath;
        if (TRemoteServerInfo *item = servers.FTPServers().GetItemFromPath(path))
            AServerID = item->ServerID;
    } catch (...) {
        AServerID.clear();
    }
}
