#pragma once
// How one remote entry shows as a row of the file list: the texts of its columns and its picture.
// A remote name is only looked at as text: its type and picture come from the MIME database by
// name and from the icon theme, never from a local file of that name.
#include <QIcon>
#include <QString>

class TCustomRemoteFileListItem;

/// The base picture of a row.
enum class TRemoteRowImage { None, Folder, ForName, PlainFile };
/// The small picture drawn over the base one.
enum class TRemoteRowOverlay { None, Link, Device };

struct TRemoteListItemView
{
    QString Size;       // "#,##0" in the default locale; files only
    QString Date;       // short date and time; empty for a time of 0
    QString Type;
    QString Attributes; // the permission text, or its octal form with g_DisplayNumerical
    TRemoteRowImage Image = TRemoteRowImage::None;
    TRemoteRowOverlay Overlay = TRemoteRowOverlay::None;
};

/// Columns 1 to 4 and the picture of an entry's row (column 0 is the entry's name).
TRemoteListItemView FillRemoteListItem(const TCustomRemoteFileListItem &AItem);
/// One column of the row: 0 name, 1 size, 2 date, 3 type, 4 attributes; empty for others.
QString RemoteListItemText(const TCustomRemoteFileListItem &AItem, int AColumn);
/// The row's base picture and overlay.
TRemoteRowImage RemoteListItemImage(const TCustomRemoteFileListItem &AItem);
TRemoteRowOverlay RemoteListItemOverlay(const TCustomRemoteFileListItem &AItem);
/// The picture to paint: the theme icon of the base picture with the overlay in its lower left
/// corner; one icon per kind, type and overlay is made and kept.
QIcon RemoteListItemIcon(const TCustomRemoteFileListItem &AItem);
