#pragma once
// The rows of the two file lists and of the Task Planner's task list, as their compare routines
// see them.
#include <QString>
#include <QStringList>

class TCustomRemoteFileListItem;

/// The title of a file-list column: 0 name, 1 size, 2 date, 3 type, 4 attributes (the remote
/// list only); empty for others.
QString FileListColumnTitle(int AColumn);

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

/// One row of the remote list: the shown texts (column 0 the name) and the entry behind them,
/// which a row may lack.
struct TRemoteFileRow
{
    const TCustomRemoteFileListItem *Entry = nullptr;
    QStringList Texts;
};
