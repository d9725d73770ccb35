#pragma once
// The rows of the two file lists and of the Task Planner's task list, as their compare routines
// see them.
#include <QString>
#include <QStringList>

class TCustomRemoteFileListItem;

/// The title of a file-list column: 0 name, 1 size, 2 date, 3 type, 4 attributes (the remote
/// list only); empty for others.
QString FileListColumnTitle(int AColumn);

/// The MIME database's type name for a file name, looked up by its extension only (at most 80
/// characters; empty, not null, when there is none).
QString FileTypeName(const QString &AName);

/// One entry of the shown local folder.
struct TLocalFileRow
{
    QString Name;
    bool IsFolder = false;
    bool Hidden = false; // drawn ghosted
    qint64 Size = 0;     // 0 for folders
    qint64 Modified = 0; // milliseconds since the epoch, UTC
    QString TypeName;    // null until the list has looked it up

    /// The size as "#,##0" in the default locale; empty for folders.
    QString SizeText() const;
    /// The modification time as date and time in the default locale; midnight keeps its time.
    QString DateText() const;
    /// The text of a list column: 0 name, 1 size, 2 date, 3 type.
    QString ColumnText(int AColumn) const;
};

/// One row of the remote list: the entry in the folder's cached listing and the shown name. The
/// other columns are worked out from the entry when shown or sorted, so that a long folder's rows
/// stay small. A row may lack an entry.
struct TRemoteFileRow
{
    const TCustomRemoteFileListItem *Entry = nullptr;
    QString Caption;
};
