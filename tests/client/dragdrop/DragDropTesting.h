#pragma once
// What the drag-and-drop tests share: a window connected to vsftpd with the real workers, a
// small tree on the server and one on this machine, the points of rows and nodes in the four
// views, and drags sent to the views as Qt's drag events.
#include "tests/client/transfers/TransferItemsTesting.h"

#include "client/browsing/ovRemoteBrowsing.h"
#include "client/browsing/ovRemoteLookups.h"
#include "client/browsing/ovRemotePaths.h"
#include "client/browsing/ovRemoteRefresh.h"
#include "client/dragdrop/ovDragDrop.h"
#include "client/panes/ovLocalExplorer.h"
#include "client/panes/ovLocalFileListModel.h"
#include "client/panes/ovRemoteExplorerPage.h"
#include "client/panes/ovRemoteFileListModel.h"
#include "client/panes/ovSortListView.h"
#include "tests/support/TestText.h"

#include <QApplication>
#include <QDropEvent>
#include <QFileSystemModel>
#include <QItemSelectionModel>
#include <QMenu>
#include <QMimeData>
#include <QTreeView>

class DragDropTest : public TransferItemsTest
{
protected:
    void SetUp() override
    {
        TransferItemsTest::SetUp();
        if (HasFatalFailure())
            return;
        g_DefaultDownload = 0;
        g_DefaultUpload = 0;
        g_DelCompleted = true;
        Window->resize(1400, 1000);
        ServerRoot = QFileInfo(Server->Folder().FilePath(Q("x"))).path() + u'/';
        // The suite shares one server folder.
        for (const QString &name : QDir(ServerRoot).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) {
            if (!QFile::remove(ServerRoot + name))
                QDir(ServerRoot + name).removeRecursively();
        }
        // The server: top/one/deep/f.txt, top/two/g.txt, top/file.txt, other/h.txt.
        for (const char *file : {"top/one/deep/f.txt", "top/two/g.txt", "top/file.txt", "other/h.txt"})
            ASSERT_TRUE(Server->Folder().WriteFile(Q(file), QByteArray("remote ") + file));
        // This machine: x/y/z/k.txt, x/v/, x/file.txt, w/.
        for (const char *file : {"x/y/z/k.txt", "x/file.txt"})
            ASSERT_TRUE(WriteLocal(Q(file), QByteArray("local ") + file));
        ASSERT_TRUE(QDir().mkpath(LocalRoot() + Q("x/v")) && QDir().mkpath(LocalRoot() + Q("w")));
        // The window connected before the tree was there.
        RefreshSmart(*Window);
    }

    QString LocalRoot() const { return Local.path() + u'/'; }
    bool WriteLocal(const QString &APath, const QByteArray &AData)
    {
        QDir().mkpath(QFileInfo(LocalRoot() + APath).path());
        QFile file(LocalRoot() + APath);
        return file.open(QIODevice::WriteOnly) && file.write(AData) == AData.size();
    }
    static QByteArray Read(const QString &APath)
    {
        QFile file(APath);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    /// Until every worker has ended and the transfer list is empty.
    bool Done()
    {
        return TTransferRecorder::PumpUntil([this] {
            return Window->Transfers().Workers().Count() == 0 && RunningThreadCount() == 0
                   && !Window->Transfers().TransferStarted()
                   && Window->Transfers().TransferView()->Model().NodeCount() == 0;
        });
    }

    QString LogText() const { return Lines.join(u'\n'); }
    /// The path of the remote tree's selected folder ("/top").
    QString SelectedPath() { return GetRelativeDirectory(Pane().Dirs()->currentItem()); }
    TDragDrop &Drags() { return Window->DragDrop(); }
    QAbstractItemView *View(TDragView AView) { return Drags().View(AView); }
    int ActiveTab() { return Pane().PageControl()->currentIndex(); }
    TDragSource From(TDragView AView) { return {AView, AView == TDragView::LocalList || AView == TDragView::LocalTree ? -1 : ActiveTab()}; }

    // --- The remote views ---
    /// Shows a folder of the server ("/top") in the remote pane.
    void ShowRemote(const QString &AFolder)
    {
        ASSERT_TRUE(GotoDirectory(*Window, AFolder)) << LogText().toStdString();
        RefreshSmart(*Window);
    }
    QTreeWidgetItem *RemoteNode(const QString &APath)
    {
        QTreeWidgetItem *node = FindOrLoadNodeByPath(*Window, APath);
        if (!node)
            return nullptr;
        for (QTreeWidgetItem *parent = node->parent(); parent; parent = parent->parent())
            parent->setExpanded(true);
        Pane().Dirs()->scrollToItem(node);
        return node;
    }
    QPoint RemoteNodePoint(const QString &APath)
    {
        const QTreeWidgetItem *node = RemoteNode(APath);
        return node ? Pane().Dirs()->visualItemRect(node).center() : QPoint(-1, -1);
    }
    int RemoteRow(const QString &AName)
    {
        const auto &rows = Pane().ActivePage()->FileRows()->Rows();
        for (size_t i = 0; i < rows.size(); ++i) {
            if (rows[i].Caption == AName)
                return int(i);
        }
        return -1;
    }
    QPoint RemoteRowPoint(const QString &AName)
    {
        const int row = RemoteRow(AName);
        return row < 0 ? QPoint(-1, -1) : Pane().Files()->visualRect(Pane().Files()->model()->index(row, 0)).center();
    }

    // --- The local views ---
    void ShowLocal(const QString &AFolder)
    {
        Window->LocalExplorer()->SetSelectedFolder(LocalRoot() + AFolder);
        ASSERT_TRUE(TTransferRecorder::PumpUntil([&] {
            return Window->LocalExplorer()->SelectedLocalFolder() == LocalRoot() + AFolder + u'/';
        }));
        Window->LocalExplorer()->RefreshFiles();
    }
    QPoint LocalNodePoint(const QString &APath)
    {
        QTreeView *tree = Window->LocalExplorer()->Dirs();
        const auto *model = static_cast<QFileSystemModel *>(tree->model());
        const QModelIndex index = model->index(APath.isEmpty() ? Local.path() : LocalRoot() + APath);
        for (QModelIndex parent = index.parent(); parent.isValid(); parent = parent.parent())
            tree->expand(parent);
        tree->scrollTo(index);
        QRect rect;
        TTransferRecorder::PumpUntil([&] {
            rect = tree->visualRect(index);
            return rect.isValid() && tree->indexAt(rect.center()) == index;
        });
        return rect.center();
    }
    int LocalRow(const QString &AName)
    {
        const auto &rows = Window->LocalExplorer()->FileRows()->Rows();
        for (size_t i = 0; i < rows.size(); ++i) {
            if (rows[i].Name == AName)
                return int(i);
        }
        return -1;
    }
    QPoint LocalRowPoint(const QString &AName)
    {
        const int row = LocalRow(AName);
        TSortListView *list = Window->LocalExplorer()->Files();
        return row < 0 ? QPoint(-1, -1) : list->visualRect(list->model()->index(row, 0)).center();
    }
    void SelectLocalRows(const QStringList &ANames)
    {
        TSortListView *list = Window->LocalExplorer()->Files();
        list->selectionModel()->clearSelection();
        for (const QString &name : ANames) {
            const int row = LocalRow(name);
            ASSERT_GE(row, 0) << name.toStdString();
            list->selectionModel()->select(list->model()->index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
    }

    // --- Drags ---
    /// A drag from ASource moved over ATarget's viewport at APosition: whether the view accepts it.
    bool DragMove(const TDragSource &ASource, TDragView ATarget, const QPoint &APosition)
    {
        std::unique_ptr<QMimeData> data(Drags().MimeData(ASource));
        // Qt delivers the moves over a widget only after the drag entered it.
        QDragEnterEvent enter(APosition, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(View(ATarget)->viewport(), &enter);
        QDragMoveEvent event(APosition, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(View(ATarget)->viewport(), &event);
        return event.isAccepted();
    }
    /// A drop from ASource on ATarget's viewport at APosition: whether the view took it.
    bool DropOn(const TDragSource &ASource, TDragView ATarget, const QPoint &APosition)
    {
        std::unique_ptr<QMimeData> data(Drags().MimeData(ASource));
        QWidget *viewport = View(ATarget)->viewport();
        QDragEnterEvent enter(APosition, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &enter);
        QDragMoveEvent move(APosition, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &move);
        QDropEvent event(APosition, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &event);
        return event.isAccepted();
    }

    /// The menus the drops showed, with the actions of their items ("-" a separator).
    void RecordMenus()
    {
        Drags().ShowMenu = [this](QMenu *AMenu, const QPoint &) {
            QStringList items;
            for (const QAction *action : AMenu->actions())
                items << (action->isSeparator() ? Q("-") : action->objectName());
            Menus << AMenu->objectName() + Q(": ") + items.join(Q(" | "));
        };
    }

    QString ServerRoot;
    QStringList Menus;
};
