#pragma once
// The server-list menu: "My FTP Servers" and "Common FTP Servers" with the site folders as
// submenus and the sites as items that connect when clicked.
#include <functional>

class QMenu;
class TRemoteServerInfo;
class TServers;
struct TImageList;

using TSiteChosen = std::function<void(TRemoteServerInfo *ASite)>;

/// Clears AMenu and fills it from the personal list and, when AShared is not null, the common
/// list. Each level is sorted by caption ignoring case, folders and sites mixed; a folder
/// without sites below it is left out. AImages may be null.
void BuildServerMenuItems(QMenu &AMenu, TServers *APersonal, TServers *AShared, const TImageList *AImages,
                          const TSiteChosen &AOnSite);
