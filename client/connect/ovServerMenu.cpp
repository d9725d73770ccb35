/*
 * Fills a menu with the site lists, one submenu per list. BuildServerMenuItems removes the former
 * content, and AddList adds a list's submenu and lets FillLevel descend through its folders. A
 * click passes the site entry to the caller's callback. The items keep plain pointers to the
 * entries, so the menu has to be filled again once the entries have been freed.
 */
#include "client/connect/ovServerMenu.h"

#include "client/mainform/ovMainFormImages.h"
#include "engine/globals/ovServices.h"
#include "engine/sites/ovRemoteFileStorageSitesProfile.h"

#include <QMenu>

#include <algorithm>
#include <vector>

namespace {

constexpr int SiteImage = 11;
constexpr int FolderImage = 43;

// Without a list, or with one too short for the index, the entry just gets an empty icon.
QIcon Image(const TImageList *AImages, int AIndex)
{
    return AImages && AIndex < AImages->Icons.size() ? AImages->Icons.at(AIndex) : QIcon();
}

// Adds the level's folders and sites sorted by caption; false when nothing was added.
bool FillLevel(QMenu &AMenu, const TRemoteServers &ALevel, const TImageList *AImages, const TSiteChosen &AOnSite)
{
    std::vector<QAction *> entries;
    for (int i = 0; i < ALevel.Count(); ++i) {
        TRemoteServerInfo *site = ALevel.Items(i);
        // A menu reads "&" as an accelerator mark.
        QString caption = site->ProfileName;
        // "R&D" becomes "R&&D", which the menu shows as "R&D". The status tip below uses the
        // unchanged name.
        caption.replace(QLatin1Char('&'), QStringLiteral("&&"));
        if (site->IsFolder) {
            auto *folder = new QMenu(caption, &AMenu);
            folder->setIcon(Image(AImages, FolderImage));
            // The result decides whether the folder is shown. A folder that holds only empty
            // folders gets false as well, so a whole branch without sites disappears from the
            // bottom up.
            if (FillLevel(*folder, site->Servers(), AImages, AOnSite))
                entries.push_back(folder->menuAction());
            else
                delete folder;
            continue;
        }
        auto *item = new QAction(Image(AImages, SiteImage), caption, &AMenu);
        item->setStatusTip(MainText(QStringLiteral("IDS_324"), QStringLiteral("Connect to \"%s\" profile"))
                               .replace(QStringLiteral("%s"), site->ProfileName));
        QObject::connect(item, &QAction::triggered, &AMenu, [site, AOnSite] { AOnSite(site); });
        entries.push_back(item);
    }
    // Entries are collected first and added after sorting, as folders and sites share one order.
    // The stable sort leaves captions that differ only in case in the order of the list.
    std::stable_sort(entries.begin(), entries.end(), [](const QAction *A, const QAction *B) {
        return A->text().compare(B->text(), Qt::CaseInsensitive) < 0;
    });
    for (QAction *entry : entries)
        AMenu.addAction(entry);
    return !entries.empty();
}

// The top submenu stays even when it is empty or AList is null, unlike a folder inside it, because
// FillLevel's result is not used here.
void AddList(QMenu &AMenu, const QString &ACaption, TServers *AList, const TImageList *AImages,
             const TSiteChosen &AOnSite)
{
    QMenu *list = AMenu.addMenu(Image(AImages, FolderImage), ACaption);
    if (AList)
        FillLevel(*list, AList->FTPServers(), AImages, AOnSite);
}

} // namespace

void BuildServerMenuItems(QMenu &AMenu, TServers *APersonal, TServers *AShared, const TImageList *AImages,
                          const TSiteChosen &AOnSite)
{
    // The submenus of the last fill are children of the menu, which clear() leaves alone.
    qDeleteAll(AMenu.findChildren<QMenu *>(Qt::FindDirectChildrenOnly));
    AMenu.clear();
    AddList(AMenu, MainText(QStringLiteral("IDS_MyFTPServers"), QStringLiteral("My FTP Servers")), APersonal, AImages,
            AOnSite);
    if (AShared)
        AddList(AMenu, MainText(QStringLiteral("IDS_CommonFTPServers"), QStringLiteral("Common FTP Servers")), AShared,
                AImages, AOnSite);
}
