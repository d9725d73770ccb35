#pragma once
// The view-style and sort commands of the file lists. They act on a remote file list when it has
// the focus, else on the local one, and their ticks follow that list when a menu opens.
#include <QList>
#include <QObject>

class QAction;
class QWidget;
class TSortListView;

class TFileListCommands : public QObject
{
public:
    /// The actions are children of AForm; ALocal is the local pane's file list.
    TFileListCommands(QWidget *AForm, TSortListView *ALocal);

    /// "Tiles", "Icons", "List", "Details": the view styles 0 to 3 in their "Tag".
    const QList<QAction *> &ViewActions() const { return FViewActions; }
    /// "Name", "Size", "Date", "Type", "Attributes": the sort columns 0 to 4 in their "Tag".
    const QList<QAction *> &SortActions() const { return FSortActions; }

    /// The file list with the focus when it is one of the window's, else the local one.
    TSortListView *TargetList() const;
    /// Ticks the view style and the sort column of AList (null: TargetList).
    void Tick(const TSortListView *AList = nullptr);

private:
    QWidget *FForm;
    TSortListView *FLocal;
    QList<QAction *> FViewActions;
    QList<QAction *> FSortActions;
};
