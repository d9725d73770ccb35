#pragma once
// The favourites in the main window: the "Favorites" menu (after its fixed entries "Add to
// favorites", "Organize favorites" and a separator), the favourites toolbar with its "Recent
// Connections" button, and opening a favourite's site with the sort settings of both panes.
class QMenu;
class TOrvoFavoriteCollection;
class TOrvoFavoriteItem;
class TfrmFTPTrakonMain;

/// The commands "Add to favorites" and "Organize favorites" at the top of the "Favorites" menu.
void CreateFavoritesCommands(TfrmFTPTrakonMain &AForm);

/// Names the three root folders in the active language (made when missing), then fills the
/// menu from root folder 0 and the toolbar from root folder 1, with a drop-down button of root
/// folder 2 ("Recent Connections") first.
void BuildFavoritesMenu(TfrmFTPTrakonMain &AForm);

/// Appends an entry to AParent for every item of ACollection in order; a folder becomes a submenu,
/// enabled only when it holds something.
void AddFavoriteMenuItems(TfrmFTPTrakonMain &AForm, QMenu &AParent, TOrvoFavoriteCollection &ACollection);

/// Connects the favourite's site with its panes' sort settings; nothing while a connect runs, a
/// warning when the site is gone.
void FavoriteClick(TfrmFTPTrakonMain &AForm, TOrvoFavoriteItem *AFavorite);
