#pragma once
// What the local file operation tests share: a shown main window whose local pane shows a fresh
// folder tree, a home folder (and trash) of the test's own, and helpers that select, trigger and
// read back.
#include "client/log/ovLogArea.h"
#include "client/panes/ovLocalExplorer.h"
#include "client/panes/ovLocalFileListModel.h"
#include "client/panes/ovSortListView.h"
#include "tests/client/MainFormTesting.h"
#include "tests/support/TestText.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QPlainTextEdit>
#include <QTreeView>

class LocalOpsTest : public MainFormTest
{
protected:
    void SetUp() override
    {
        MainFormTest::SetUp();
        // The trash is the home's: the tree and the home lie on the same file system.
        Home = Folder.path() + Q("/home");
        ASSERT_TRUE(QDir().mkpath(Home + Q("/.local/share")));
        FOldHome = qgetenv("HOME");
        FOldDataHome = qgetenv("XDG_DATA_HOME");
        qputenv("HOME", Home.toUtf8());
        qputenv("XDG_DATA_HOME", (Home + Q("/.local/share")).toUtf8());
        Tree = Folder.path() + Q("/tree");
        Outside = Folder.path() + Q("/outside");
        ASSERT_TRUE(QDir().mkpath(Tree) && QDir().mkpath(Outside));
        MakeWindow();
        Pane = Window->LocalExplorer();
        Pane->SetStartupLocked(false);
        Window->show();
        Window->activateWindow();
        QApplication::processEvents();
        Open(Tree);
    }
    void TearDown() override
    {
        MainFormTest::TearDown();
        qputenv("HOME", FOldHome);
        qputenv("XDG_DATA_HOME", FOldDataHome);
    }

    static bool Write(const QString &APath, const QByteArray &AData = QByteArrayLiteral("data"))
    {
        QDir().mkpath(QFileInfo(APath).path());
        QFile file(APath);
        return file.open(QIODevice::WriteOnly) && file.write(AData) == AData.size();
    }
    static QByteArray Read(const QString &APath)
    {
        QFile file(APath);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
    }
    /// The entries of AFolder, folders with a trailing "/", sorted.
    static QStringList Entries(const QString &AFolder)
    {
        QStringList names;
        for (const QFileInfo &entry :
             QDir(AFolder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name))
            names << entry.fileName() + (entry.isDir() && !entry.isSymLink() ? Q("/") : QString());
        return names;
    }
    /// What the trash holds.
    QStringList Trashed() const { return Entries(Home + Q("/.local/share/Trash/files")); }

    /// Shows AFolder in the pane.
    void Open(const QString &AFolder)
    {
        Pane->SetSelectedFolder(AFolder);
        Pane->RefreshFiles(AFolder + u'/');
    }
    /// Selects the rows named ANames and focuses the list.
    void SelectRows(const QStringList &ANames)
    {
        Pane->RefreshFiles();
        QItemSelectionModel *selection = Pane->Files()->selectionModel();
        selection->clear();
        const std::vector<TLocalFileRow> &rows = Pane->FileRows()->Rows();
        for (size_t i = 0; i < rows.size(); ++i) {
            if (ANames.contains(rows[i].Name))
                selection->select(Pane->FileRows()->index(int(i), 0),
                                  QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
        Pane->Files()->setFocus();
        QApplication::processEvents();
    }
    QStringList RowNames() const
    {
        QStringList names;
        for (const TLocalFileRow &row : Pane->FileRows()->Rows())
            names << row.Name;
        names.sort();
        return names;
    }
    QStringList SelectedRowNames() const { return Pane->GetSelectedFileNames(); }
    void Trigger(const char *AName)
    {
        QAction *action = Window->findChild<QAction *>(QLatin1String(AName));
        ASSERT_TRUE(action) << AName;
        action->trigger();
    }
    /// The simple log's lines without their time stamps.
    QStringList SimpleLog() const
    {
        QStringList lines;
        const QString text = Window->LogArea()->SimpleLog()->toPlainText();
        for (const QString &line : text.split(u'\n', Qt::SkipEmptyParts)) {
            const qsizetype at = line.indexOf(Q("  "));
            lines << (at < 0 ? line : line.mid(at + 2));
        }
        return lines;
    }

    TLocalExplorer *Pane = nullptr;
    QString Home;
    QString Tree;
    QString Outside;

private:
    QByteArray FOldHome;
    QByteArray FOldDataHome;
};
