// The local pane against temporary folder trees.
#include "client/panes/ovLocalExplorer.h"
#include "client/panes/ovLocalFileListModel.h"
#include "client/panes/ovPaneStatusBar.h"
#include "client/panes/ovSortListView.h"
#include "engine/options/OrvoGlobalsSettings.h"
#include "engine/window/ovActionStates.h"

#include <QComboBox>
#include <QCompleter>
#include <QDir>
#include <QApplication>
#include <QFile>
#include <QDeadlineTimer>
#include <QScrollBar>
#include <QFileSystemModel>
#include <QFontMetrics>
#include <QLineEdit>
#include <QHeaderView>
#include <QAction>
#include <QIcon>
#include <QKeyEvent>
#include <QLocale>
#include <QMenu>
#include <QMouseEvent>
#include <QEventLoop>
#include <QTimer>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeView>
#include <gtest/gtest.h>

#include <sys/inotify.h>
#include <unistd.h>

namespace {

// Each test runs against a fresh temporary root holding the four sibling folders and a pane that
// is already shown. The helpers turn short folder names into the paths the pane reports and read
// or set the list through its model, so the tests can speak in names rather than rows.
class LocalExplorer : public testing::Test
{
protected:
    // A fatal failure here makes gtest skip the test body, so tests can rely on all four folders
    // being there.
    void SetUp() override
    {
        ASSERT_TRUE(Root.isValid());
        for (const char *folder : {"one", "two", "three", "four"})
            ASSERT_TRUE(QDir(Root.path()).mkdir(QString::fromUtf8(folder)));
        // The fixed size keeps the viewport far smaller than a hundred rows, which the scrolling
        // tests need in order to have something to scroll.
        Pane.resize(500, 400);
        Pane.show();
    }

    // The pane reports folders with a trailing slash, so expected paths carry one too. The file
    // helper also depends on it, because it appends names directly.
    QString Folder(const QString &AName) const { return Root.filePath(AName) + QLatin1Char('/'); }
    /// The folder's node in the tree, loaded when it was not yet.
    QModelIndex FolderIndex(const QString &AName) const
    {
        // The static cast holds only while the tree uses the file system model directly. With a
        // proxy model in between, both the cast and the returned index would be wrong.
        return static_cast<QFileSystemModel *>(Pane.Dirs()->model())->index(Root.filePath(AName));
    }

    // Names are padded to three digits, so 7 gives "f007" and name order equals number order.
    // Existing files are merely truncated, so a second call with a larger count adds just the
    // missing ones. A failed assertion returns from this helper, not from the calling test.
    void MakeFiles(const QString &AFolder, int ACount)
    {
        for (int i = 0; i < ACount; ++i) {
            QFile file(AFolder + QStringLiteral("f%1").arg(i, 3, 10, QLatin1Char('0')));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
    }

    // The position of a name in this list is its row number in the model, which is what the
    // selection helper builds on.
    QStringList Names() const
    {
        QStringList names;
        for (const TLocalFileRow &row : Pane.FileRows()->Rows())
            names << row.Name;
        return names;
    }

    // Replaces the whole selection and goes through the selection model, as a user's click would.
    // The names must be listed at that moment, since an unknown one turns into row -1.
    void Select(const QStringList &ANames)
    {
        auto *selection = Pane.Files()->selectionModel();
        selection->clear();
        for (const QString &name : ANames)
            selection->select(Pane.FileRows()->index(int(Names().indexOf(name)), 0),
                              QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

    // Declared before the pane because members are destroyed in reverse order: the pane goes
    // first, and only then is the folder tree it shows removed from disk.
    QTemporaryDir Root;
    TLocalExplorer Pane;
};

TEST_F(LocalExplorer, RefreshKeepsSelectionAndTopRowOfTheShownFolderOnly)
{
    MakeFiles(Folder("one"), 100);
    // Both folders hold the same names, f000 to f099. If the selection or the top row were carried
    // over on a folder change, matching entries would exist and the mistake would show.
    MakeFiles(Folder("two"), 100);
    Pane.SetSelectedFolder(Folder("one"));
    ASSERT_EQ(Pane.SelectedLocalFolder(), Folder("one"));
    ASSERT_EQ(Pane.FileRows()->rowCount(), 100);
    Select({"f010", "f050"});
    Pane.Files()->ScrollItemToTop(40);
    // Asserted before the refresh, so that the later check of row 40 cannot pass or fail because
    // the scrolling itself did not work.
    ASSERT_EQ(Pane.Files()->TopIndex(), 40);

    Pane.RefreshFiles();
    EXPECT_EQ(Pane.GetSelectedFileNames(), (QStringList{"f010", "f050"}));
    EXPECT_EQ(Pane.Files()->TopIndex(), 40);

    // A change of folder starts afresh: nothing selected and row 0 on top, although "f010" and
    // "f050" exist here as well.
    Pane.SetSelectedFolder(Folder("two"));
    EXPECT_EQ(Pane.SelectedLocalFolder(), Folder("two"));
    EXPECT_TRUE(Pane.GetSelectedFileNames().isEmpty());
    EXPECT_EQ(Pane.Files()->TopIndex(), 0);
    // Zero means that each lock taken during the refreshes and folder changes was released again.
    EXPECT_EQ(Pane.RefreshFilesLockCount(), 0);
}

TEST_F(LocalExplorer, SelectsFolderMadeAfterStart)
{
    Pane.SetSelectedFolder(Folder("one"));
    // Two levels are made at once, after the pane has already worked with the root, so the tree
    // has to find a folder below a parent it may not have listed.
    ASSERT_TRUE(QDir(Root.path()).mkpath(QStringLiteral("late/deeper")));
    Pane.SetSelectedFolder(Folder("late/deeper"));
    EXPECT_EQ(Pane.SelectedLocalFolder(), Folder("late/deeper"));
    EXPECT_EQ(Pane.PathText(), Folder("late/deeper"));
    // A folder that does not exist leaves the selection where it was instead of clearing it or
    // moving to a parent.
    Pane.SetSelectedFolder(Folder("missing"));
    EXPECT_EQ(Pane.SelectedLocalFolder(), Folder("late/deeper"));
}

TEST_F(LocalExplorer, HistoryMenusAndSteps)
{
    for (const char *folder : {"one", "two", "three", "four"})
        Pane.SetSelectedFolder(Folder(folder));
    // Four visits leave three steps back, nearest first: "three", "two", "one". The state before
    // the first selection adds no entry, and the button's tooltip names the nearest step.
    QMenu *backMenu = Pane.BackButton()->menu();
    ASSERT_EQ(backMenu->actions().size(), 3);
    EXPECT_EQ(backMenu->actions().at(0)->toolTip(), Folder("three"));
    EXPECT_EQ(Pane.BackButton()->toolTip(), Folder("three"));
    EXPECT_FALSE(Pane.ForwardButton()->isEnabled());

    backMenu->actions().at(2)->trigger(); // the third entry: three folders back
    EXPECT_EQ(Pane.SelectedLocalFolder(), Folder("one"));
    EXPECT_EQ(Pane.Navigator().BackCount(), 0);
    // Jumping back three steps at once moves the folders passed over to the forward side, nearest
    // first: "two", "three", "four".
    EXPECT_EQ(Pane.Navigator().ForwardCount(), 3);
    EXPECT_FALSE(Pane.BackButton()->isEnabled());
    EXPECT_EQ(Pane.ForwardButton()->toolTip(), Folder("two"));

    // A folder removed since: the step is refused and the history stays.
    ASSERT_TRUE(QDir(Folder("two")).removeRecursively());
    Pane.NavigateGoForward(1);
    EXPECT_EQ(Pane.SelectedLocalFolder(), Folder("one"));
    EXPECT_EQ(Pane.Navigator().ForwardCount(), 3);

    // Two steps forward pass over the removed "two" and land on "three". Only the target has to
    // exist; "two" stays in the history, so the back side now holds "one" and "two".
    Pane.NavigateGoForward(2);
    EXPECT_EQ(Pane.SelectedLocalFolder(), Folder("three"));
    EXPECT_EQ(Pane.Navigator().BackCount(), 2);

    Pane.NavigateGoUp();
    // The expected path is built from the cleaned absolute path of the root, which has no trailing
    // slash of its own.
    EXPECT_EQ(Pane.SelectedLocalFolder(), QDir(Root.path()).absolutePath() + QLatin1Char('/'));
}

TEST_F(LocalExplorer, PathBoxSelectsExistingFoldersOnly)
{
    Pane.SetSelectedFolder(Folder("one"));
    Pane.PathComboBox()->setEditText(Folder("three"));
    // Emitting the signal directly tests the pane's handler alone, without keyboard focus or the
    // completer taking part.
    emit Pane.PathComboBox()->lineEdit()->returnPressed();
    EXPECT_EQ(Pane.SelectedLocalFolder(), Folder("three"));
    // A folder reached by typing is put at the top of the box's list.
    EXPECT_EQ(Pane.PathComboBox()->itemText(0), Folder("three"));
    Pane.PathComboBox()->setEditText(Folder("nowhere"));
    emit Pane.PathComboBox()->lineEdit()->returnPressed();
    EXPECT_EQ(Pane.SelectedLocalFolder(), Folder("three"));
}

// Keys as the window system routes them: to the open completion list, else to the path box.
void PressKey(QComboBox &ABox, int AKey, const QString &AText = QString())
{
    // The target is looked up for each key, because typing one character can open the completion
    // list and the next key then belongs to that list.
    QWidget *target = QApplication::activePopupWidget() ? QApplication::activePopupWidget() : ABox.lineEdit();
    QKeyEvent press(QEvent::KeyPress, AKey, Qt::NoModifier, AText);
    QApplication::sendEvent(target, &press);
    // The release goes to the widget that got the press, even when the press has opened or closed
    // a popup meanwhile.
    QKeyEvent release(QEvent::KeyRelease, AKey, Qt::NoModifier, AText);
    QApplication::sendEvent(target, &release);
}

// Key code 0 is enough for plain characters, since a line edit inserts the text of the event and
// not its key.
void TypeText(QComboBox &ABox, const QString &AText)
{
    for (QChar c : AText)
        PressKey(ABox, 0, QString(c));
}

TEST_F(LocalExplorer, EnterGoesToTheTypedPathUnlessACompletionIsPicked)
{
    // The path of "th" is a prefix of the path of "three". Both are real folders, so Enter on the
    // shorter one shows whether the typed text or the offered completion wins.
    ASSERT_TRUE(QDir(Root.path()).mkdir(QStringLiteral("th")));
    QComboBox &box = *Pane.PathComboBox();
    Pane.SetSelectedFolder(Folder("one"));
    box.setEditText(Folder("three"));
    emit box.lineEdit()->returnPressed(); // visited: "three" is in the history
    ASSERT_EQ(Pane.SelectedLocalFolder(), Folder("three"));
    const struct
    {
        const char *Name;
        const char *Typed;
        bool Pick;
        // In the first case "th" plus Enter must stay at "th" although "three" could complete it.
        // In the second "thr" is no folder at all, so "three" can only be reached through the
        // picked completion.
        const char *Goes;
    } cases[] = {{"typed prefix of a visited path", "th", false, "th"}, {"completion picked", "thr", true, "three"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        // Starting from "one" makes sure that neither case finds its target already selected.
        Pane.SetSelectedFolder(Folder("one"));
        box.lineEdit()->clear();
        TypeText(box, Root.filePath(QString::fromUtf8(c.Typed)));
        if (c.Pick) {
            // Whether the list stayed open while typing depends on the window system's focus.
            box.completer()->complete();
            // By now "th" has been visited too, but the prefix "thr" still fits only "three". With
            // exactly one entry, a single Down key is certain to pick it.
            ASSERT_EQ(box.completer()->completionCount(), 1);
            PressKey(box, Qt::Key_Down);
        }
        PressKey(box, Qt::Key_Return);
        EXPECT_EQ(Pane.SelectedLocalFolder(), Folder(QString::fromUtf8(c.Goes)));
        // An open list would receive the keys of the next case, because key presses go to the
        // active popup first.
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    }
}

TEST_F(LocalExplorer, StatusTexts)
{
    MakeFiles(Folder("one"), 5);
    Pane.SetSelectedFolder(Folder("one"));
    // The status text describes the part that has the focus, so the test moves the focus first and
    // lets the event loop deliver the change before reading.
    Pane.Dirs()->setFocus();
    QApplication::processEvents();
    const auto text = [this] { return Pane.StatusBar()->Text(0); };
    EXPECT_EQ(text(), QStringLiteral("Directory \"one\" selected"));
    // The flags add to the selection instead of replacing it, so "one" stays selected and the
    // count becomes three. With more than one folder the text gives a number instead of a name.
    for (const char *folder : {"two", "three"})
        Pane.Dirs()->selectionModel()->select(FolderIndex(folder), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    EXPECT_EQ(text(), QStringLiteral("3 directories selected"));
    Pane.Dirs()->selectionModel()->clearSelection();
    EXPECT_EQ(text(), QString());

    Pane.Files()->setFocus();
    QApplication::processEvents();
    // Without a selection the list reports all its rows; with one it reports the number of
    // selected rows.
    EXPECT_EQ(text(), QStringLiteral("5 item(s)"));
    Select({"f001", "f003"});
    EXPECT_EQ(text(), QStringLiteral("2 item(s) selected"));
}

TEST_F(LocalExplorer, FilterPanelAndDoubleClick)
{
    // The filter is global state shared with other tests, so it is put back at the end. This body
    // uses only EXPECT checks up to that point, because a failed ASSERT would return early and
    // leave the filter switched on.
    const TFilesFilter saved = g_FilterLocal;
    MakeFiles(Folder("one"), 3);
    Pane.SetSelectedFolder(Folder("one"));
    Pane.SetFilterImage(QIcon(QStringLiteral(":/toolbar/filter.svg")));
    EXPECT_FALSE(Pane.StatusBar()->ImageEnabled(1));

    // The dialog of the double click switches the filter on: the bar shows it at once.
    int dialogs = 0;
    // Runs inside the handling of the double click. The focus must already have moved from the
    // tree to the file list here, and the refresh makes the new mask count before the click
    // returns.
    Pane.OnFilterDialog = [&] {
        ++dialogs;
        EXPECT_TRUE(Pane.Files()->hasFocus());
        g_FilterLocal.Active = true;
        g_FilterLocal.IncludeMask = QStringLiteral("f001");
        Pane.RefreshFiles();
    };
    // The focus is placed on the tree first; otherwise the check inside the dialog handler would
    // prove nothing.
    Pane.Dirs()->setFocus();
    Pane.activateWindow();
    QApplication::processEvents();
    const QPointF at(5, 5);
    QMouseEvent click(QEvent::MouseButtonDblClick, at, Pane.StatusBar()->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, {});
    QApplication::sendEvent(Pane.StatusBar(), &click);
    EXPECT_EQ(dialogs, 1);
    EXPECT_TRUE(Pane.StatusBar()->ImageEnabled(1));
    // The mask "f001" leaves one of the three files, and the item count shows that the list has
    // the focus.
    EXPECT_EQ(Pane.StatusBar()->Text(0), QStringLiteral("1 item(s)"));
    g_FilterLocal = saved;
}

TEST_F(LocalExplorer, PopupsRememberTheRightClickedFolder)
{
    Pane.SetSelectedFolder(Folder("one"));
    QStringList shown;
    // Both handlers write to the same list, so the test sees their order too: the popup is
    // announced first, which leaves time to change it, and then shown. Recording instead of
    // showing keeps a menu from waiting for the user.
    Pane.OnPopup = [&](QMenu *AMenu) { shown << (AMenu == Pane.TreePopup() ? "tree" : "files"); };
    Pane.ShowPopup = [&](QMenu *, const QPoint &) { shown << QStringLiteral("shown"); };
    QTreeView *tree = Pane.Dirs();
    QApplication::processEvents();

    // Below the last folder: the selection stays and is remembered.
    emit tree->customContextMenuRequested(QPoint(5, 1'000'000));
    EXPECT_EQ(Pane.RightClickFolder(), Folder("one"));
    EXPECT_EQ(Pane.SelectedLocalFolder(), Folder("one"));

    // On a folder: it is selected and nothing is remembered.
    const QModelIndex two = FolderIndex("two");
    tree->scrollTo(two);
    // The tree lists a folder's children in the background: wait until "two" is laid out.
    for (int round = 0; round < 400 && !tree->visualRect(two).isValid(); ++round)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    ASSERT_TRUE(tree->visualRect(two).isValid());
    emit tree->customContextMenuRequested(tree->visualRect(two).center());
    EXPECT_TRUE(Pane.RightClickFolder().isEmpty());
    EXPECT_EQ(Pane.SelectedLocalFolder(), Folder("two"));

    emit Pane.Files()->customContextMenuRequested(QPoint(1, 1));
    // Three requests give three pairs. The signals are emitted and handled directly, so no events
    // need to be processed before the comparison.
    EXPECT_EQ(shown, (QStringList{"tree", "shown", "tree", "shown", "files", "shown"}));
    // An action without an object name would appear as an empty string, so the comparisons below
    // also notice extra unnamed entries such as separators.
    const auto names = [](QMenu *AMenu) {
        QStringList result;
        for (QAction *action : AMenu->actions())
            result << action->objectName();
        return result;
    };
    EXPECT_EQ(names(Pane.TreePopup()), (QStringList{"actLocalExplorerUp", "actLocalExplorerRefreshDirectories"}));
    EXPECT_EQ(names(Pane.FilesPopup()), QStringList{"actLocalExplorerRefreshFiles"});
}

TEST_F(LocalExplorer, ActionsStepAndRefresh)
{
    for (const char *folder : {"one", "two"})
        Pane.SetSelectedFolder(Folder(folder));
    // Actions are found by object name. A renamed action would give a null pointer here, so the
    // names are part of what the pane must keep.
    const auto trigger = [this](const char *AName) { Pane.findChild<QAction *>(QLatin1String(AName))->trigger(); };
    EXPECT_TRUE(Pane.findChild<QAction *>(QStringLiteral("actLocalExplorerBack"))->isEnabled());
    EXPECT_FALSE(Pane.findChild<QAction *>(QStringLiteral("actLocalExplorerForward"))->isEnabled());
    trigger("actLocalExplorerBack");
    EXPECT_EQ(Pane.SelectedLocalFolder(), Folder("one"));
    trigger("actLocalExplorerForward");
    EXPECT_EQ(Pane.SelectedLocalFolder(), Folder("two"));
    trigger("actLocalExplorerUp");
    EXPECT_EQ(Pane.SelectedLocalFolder(), QDir(Root.path()).absolutePath() + QLatin1Char('/'));

    Pane.SetSelectedFolder(Folder("one"));
    for (const char *refresh : {"actLocalExplorerRefresh", "actLocalExplorerRefreshFiles", "actLocalExplorerRefreshDirectories"}) {
        SCOPED_TRACE(refresh);
        // Each round adds exactly one file: with no rows it makes f000, with one row f000 and
        // f001, and so on. Every action therefore has something new to list.
        MakeFiles(Folder("one"), Pane.FileRows()->rowCount() + 1);
        trigger(refresh);
        // The directory count includes "." and "..", hence the two taken off: three entries mean
        // one row.
        EXPECT_EQ(Pane.FileRows()->rowCount(), QDir(Folder("one")).count() - 2);
    }
}

TEST_F(LocalExplorer, SizeColumnHoldsTenDigits)
{
    // The text is measured with the locale's group separators, so ten digits become thirteen
    // characters in an English locale. The column must be strictly wider than the bare text, as a
    // cell also has margins.
    const int needed = Pane.Files()->fontMetrics().horizontalAdvance(QLocale().toString(Q_INT64_C(9'999'999'999)));
    EXPECT_GT(Pane.Files()->columnWidth(1), needed);
    EXPECT_GE(Pane.Files()->columnWidth(1), 80);
    // A stored layout keeps its own width.
    Pane.ListLayout().SetColumnWidth(1, 80);
    EXPECT_EQ(Pane.Files()->columnWidth(1), 80);
}

// Sizes and dates are never cut: a listing widens their columns to the texts, never narrows them.
TEST_F(LocalExplorer, SizeAndDateColumnsWidenToTheirTexts)
{
    QFile big(Folder("one") + QStringLiteral("big.bin"));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    // The length is 200,000 MiB, chosen so that its digits cannot fit into the 30 pixels set
    // below.
    ASSERT_TRUE(big.resize(Q_INT64_C(209'715'200'000))); // sparse: no disk space taken
    big.close();
    // All three columns are narrowed before the folder is listed, so any growth can only come from
    // the listing.
    Pane.ListLayout().SetColumnWidth(0, 30);
    Pane.ListLayout().SetColumnWidth(1, 30);
    Pane.ListLayout().SetColumnWidth(2, 30);
    Pane.SetSelectedFolder(Folder("one"));
    ASSERT_EQ(Pane.FileRows()->rowCount(), 1);
    const QFontMetrics metrics = Pane.Files()->fontMetrics();
    // Column 1 holds the size and column 2 the date. The name column is left out and checked
    // separately, because it keeps its 30 pixels.
    for (int column : {1, 2}) {
        SCOPED_TRACE(column);
        const QString text = Pane.FileRows()->index(0, column).data().toString();
        ASSERT_FALSE(text.isEmpty());
        EXPECT_GT(Pane.Files()->columnWidth(column), metrics.horizontalAdvance(text));
    }
    EXPECT_EQ(Pane.Files()->columnWidth(0), 30) << "the name column keeps its width";
    // 900 is far more than a date needs, so the refresh would shrink the column if it fitted it
    // exactly.
    Pane.ListLayout().SetColumnWidth(2, 900);
    Pane.RefreshFiles();
    EXPECT_EQ(Pane.Files()->columnWidth(2), 900) << "a wider column stays";
}

TEST_F(LocalExplorer, ColumnClickReversesOrderAndArrow)
{
    MakeFiles(Folder("one"), 3);
    ASSERT_TRUE(QDir(Folder("one")).mkdir(QStringLiteral("sub")));
    Pane.SetSelectedFolder(Folder("one"));
    EXPECT_EQ(Names(), (QStringList{"sub", "f000", "f001", "f002"}));
    // Column 0 is already the sorted one, so a click reverses it. The reversal covers the folder
    // as well, which moves from first to last.
    Pane.ColumnClick(0);
    EXPECT_EQ(Names(), (QStringList{"f002", "f001", "f000", "sub"}));
    EXPECT_EQ(Pane.Files()->horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);
    // A click on another column starts ascending again, which is order 1, and brings the folder
    // back to the top.
    Pane.ColumnClick(1);
    EXPECT_EQ(Pane.Files()->SortOrder, 1);
    EXPECT_EQ(Pane.Files()->horizontalHeader()->sortIndicatorSection(), 1);
    EXPECT_EQ(Names().first(), QStringLiteral("sub"));
}

TEST_F(LocalExplorer, FileCreatedInShownFolderAppearsOnce)
{
    Pane.SetSelectedFolder(Folder("one"));
    int refills = 0;
    QEventLoop loop;
    // A refill resets the model, so counting resets counts refreshes. The loop is the connection's
    // context and is destroyed before the counter, so the lambda cannot run with a dead reference.
    QObject::connect(Pane.FileRows(), &QAbstractItemModel::modelReset, &loop, [&] {
        ++refills;
        // Stay a while longer, so that a second refresh of the same burst would be seen.
        QTimer::singleShot(1000, &loop, &QEventLoop::quit);
    });
    QTimer::singleShot(20000, &loop, &QEventLoop::quit); // the limit of a hung watcher
    // No events are processed while the files are made, so all 20 exist before the loop can handle
    // the first change.
    MakeFiles(Folder("one"), 20);
    loop.exec();
    EXPECT_EQ(refills, 1); // the burst gave one refresh
    EXPECT_EQ(Pane.FileRows()->rowCount(), 20);
}

// The tree lists its folders in the background; when every folder on the way has come, the start
// folder is still in sight, not scrolled away by the folders listed above it.
TEST_F(LocalExplorer, TheTreeShowsTheStartFolder)
{
    const QString deep = Root.filePath(QStringLiteral("a/b/c/d/e/f/g/h"));
    ASSERT_TRUE(QDir(Root.path()).mkpath(deep));
    // Forty siblings make the root's listing much longer than the viewport, so its arrival shifts
    // the layout of the tree.
    for (int i = 0; i < 40; ++i)
        ASSERT_TRUE(QDir(Root.path()).mkdir(QStringLiteral("a%1").arg(i)));
    // A separate pane is used because the fixture's one was shown before these folders existed,
    // whereas this test is about a start with the tree in place.
    TLocalExplorer pane;
    auto *model = static_cast<QFileSystemModel *>(pane.Dirs()->model());
    QStringList waiting;
    // Collects the parent of each level, from the folder above "h" up to the file system root. The
    // start folder itself is left out, as it need not be read to be seen. Canonical paths on both
    // sides make the comparison work when the temporary path runs through a link.
    for (QDir up(deep); !up.isRoot(); up.cdUp())
        waiting << QDir(up.filePath(QStringLiteral(".."))).canonicalPath();
    // Connected before the start folder is selected, so no finished listing is missed. A folder
    // reported twice does no harm.
    QObject::connect(model, &QFileSystemModel::directoryLoaded, &pane,
                     [&](const QString &APath) { waiting.removeAll(QDir(APath).canonicalPath()); });
    pane.resize(500, 400);
    // The folder is selected before the pane is shown, so it has to come into sight after a later
    // layout.
    pane.SelectStartFolder(deep);
    pane.show();
    QDeadlineTimer deadline(20000); // the limit of a hung listing
    while (!waiting.isEmpty() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    // One more round delivers what the last listing may have posted, such as a delayed layout or
    // scroll.
    QCoreApplication::processEvents();
    const QModelIndex current = pane.Dirs()->currentIndex();
    ASSERT_EQ(model->filePath(current), deep);
    // A partly visible row is enough. The message gives the unfinished listings and the scroll
    // position, which tell a slow listing from a wrong scroll.
    EXPECT_TRUE(pane.Dirs()->viewport()->rect().intersects(pane.Dirs()->visualRect(current)))
        << waiting.join(u',').toStdString() << " viewport " << pane.Dirs()->viewport()->height() << " item at "
        << pane.Dirs()->visualRect(current).y() << " scrolled " << pane.Dirs()->verticalScrollBar()->value();
}

// The tree lists folders only: reading a folder opens none of its files, not even one whose
// name gives no type (the stock icons would sniff its content).
TEST_F(LocalExplorer, TheTreeOpensNoFileOfAFolderItReads)
{
    const QString folder = Root.filePath(QStringLiteral("one"));
    for (const char *name : {"script", "notes", "picture.png"}) {
        QFile file(folder + u'/' + QLatin1String(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write("#!/bin/sh\necho hi\n") > 0);
    }
    // Non-blocking, so that the read loop at the end stops when no events are left instead of
    // waiting for more.
    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    // The watch starts after the files were written and closed, so the test's own opening of them
    // is not reported.
    ASSERT_GE(inotify_add_watch(watch, QFile::encodeName(folder).constData(), IN_OPEN), 0);
    auto *model = static_cast<QFileSystemModel *>(Pane.Dirs()->model());
    bool loaded = false;
    QObject::connect(model, &QFileSystemModel::directoryLoaded, &Pane,
                     [&](const QString &APath) { loaded = loaded || QDir(APath) == QDir(folder); });
    const QModelIndex index = model->index(folder);
    model->fetchMore(index);
    Pane.Dirs()->expand(index);
    QDeadlineTimer deadline(20000); // the limit of a hung listing
    while (!loaded && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    ASSERT_TRUE(loaded);
    // Icon or type lookups could follow the listing, so a few more rounds give them time to open a
    // file before the events are read.
    for (int i = 0; i < 10; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QStringList opened;
    // The buffer is read as event records, so it needs their alignment; a plain char array does
    // not promise it.
    alignas(inotify_event) char events[4096];
    for (ssize_t count; (count = ::read(watch, events, sizeof events)) > 0;) {
        for (char *at = events; at < events + count;) {
            const auto *event = reinterpret_cast<const inotify_event *>(at);
            // An event without a name concerns the watched folder itself, which has to be opened
            // to be listed. Only named events stand for entries inside it.
            if (event->len > 0)
                opened << QFile::decodeName(event->name);
            // Records vary in length: a fixed header is followed by the name field, whose padding
            // is included in its length. Stepping by the header alone would land inside a name.
            at += sizeof(inotify_event) + event->len;
        }
    }
    ::close(watch);
    EXPECT_TRUE(opened.isEmpty()) << opened.join(u',').toStdString();
}

// Folders made beside the selected one are listed and then sorted in front of it.
TEST_F(LocalExplorer, TheSelectedFolderStaysInSightWhenItsParentIsSortedAnew)
{
    auto *model = static_cast<QFileSystemModel *>(Pane.Dirs()->model());
    const auto inSight = [&] {
        const QModelIndex current = Pane.Dirs()->currentIndex();
        return current.isValid() && Pane.Dirs()->viewport()->rect().intersects(Pane.Dirs()->visualRect(current));
    };
    // Sorted when its first entry is the one named.
    const auto sortedWithFirst = [&](int ACount, const QString &AFirst) {
        // The row count alone is not enough, because new rows can arrive before they are sorted.
        // The first name shows that the sort has run too.
        const QModelIndex root = model->index(Root.path());
        return model->rowCount(root) == ACount && model->index(0, 0, root).data().toString() == AFirst;
    };
    Pane.SetSelectedFolder(Folder("two"));
    QDeadlineTimer deadline(20000); // the limit of a hung listing
    // In name order the four folders are "four", "one", "three", "two", so the selected one is
    // last. The test waits until it is listed, sorted and visible before it changes anything.
    while (!(sortedWithFirst(4, QStringLiteral("four")) && inSight()) && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    ASSERT_TRUE(inSight());

    // The names 000 to 039 sort before "four", so forty rows go in front of the selected folder,
    // giving 44 in all. Without scrolling after it, "two" would be pushed far below the viewport.
    for (int i = 0; i < 40; ++i)
        ASSERT_TRUE(QDir(Root.path()).mkdir(QStringLiteral("0%1").arg(i, 2, 10, QLatin1Char('0'))));
    deadline.setRemainingTime(20000);
    while (!sortedWithFirst(44, QStringLiteral("000")) && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    ASSERT_TRUE(sortedWithFirst(44, QStringLiteral("000")));
    // Checked apart from visibility: the current folder must still be "two", not another one that
    // took over its row.
    EXPECT_EQ(model->filePath(Pane.Dirs()->currentIndex()), Root.filePath(QStringLiteral("two")));
    EXPECT_TRUE(inSight());
}

TEST_F(LocalExplorer, StartupLockKeepsFolderChangesQuiet)
{
    Pane.SetStartupLocked(true);
    // While the lock is on, the pane takes no notice of the selection and reports no folder.
    Pane.SetSelectedFolder(Folder("one"));
    EXPECT_TRUE(Pane.SelectedLocalFolder().isEmpty());
    Pane.SetStartupLocked(false);
    Pane.SetSelectedFolder(Folder("two"));
    EXPECT_EQ(Pane.SelectedLocalFolder(), Folder("two"));
}

} // namespace

namespace {

TEST_F(LocalExplorer, StartFolderOrHomeWithMonitorQuietUntilThen)
{
    struct TCase
    {
        const char *Name;
        QString Start;
        QString Shown;
    };
    const std::vector<TCase> cases = {
        {"last folder", Folder("three"), Folder("three")},
        {"missing folder gives home", Folder("gone"), QDir::homePath() + QLatin1Char('/')},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TLocalExplorer pane;
        pane.SetStartupLocked(true);
        pane.SetSelectedFolder(Folder("one")); // ignored while starting
        EXPECT_TRUE(pane.SelectedLocalFolder().isEmpty());
        // Called with the startup lock still set: choosing the start folder has to end the locked
        // state by itself. The zero lock counts below confirm that no lock is left behind.
        pane.SelectStartFolder(c.Start);
        EXPECT_EQ(pane.SelectedLocalFolder(), c.Shown);
        EXPECT_EQ(pane.PathText(), c.Shown);
        EXPECT_EQ(pane.RefreshDirsLockCount(), 0);
        EXPECT_EQ(pane.RefreshFilesLockCount(), 0);
        EXPECT_EQ(pane.MonitorLockCount(), 0);
    }
}

TEST_F(LocalExplorer, ActionStateSnapshot)
{
    MakeFiles(Folder("one"), 2);
    ASSERT_TRUE(QDir(Folder("one")).mkdir(QStringLiteral("sub")));
    Pane.SetSelectedFolder(Folder("one"));
    Select({"sub", "f001"});
    // The snapshot names the part with the focus, so the list is focused first. The tree still
    // counts as selected without it.
    Pane.Files()->setFocus();
    QApplication::processEvents();
    TActionStateSnapshot snapshot;
    Pane.FillActionStates(snapshot);
    EXPECT_EQ(snapshot.SelectedLocalFolder, Folder("one"));
    EXPECT_EQ(snapshot.LocalPart, TPanePart::List);
    EXPECT_TRUE(snapshot.LocalTreeSelected);
    // "one" lies inside the temporary root, so there is a folder to go up to.
    EXPECT_TRUE(snapshot.LocalTreeSelectedHasParent);
    ASSERT_EQ(snapshot.LocalSelection.size(), 2);
    // Folders are listed before files, so "sub" comes first both in the rows and in the order of
    // selecting.
    EXPECT_EQ(snapshot.LocalSelection.at(0).Name, QStringLiteral("sub"));
    EXPECT_FALSE(snapshot.LocalSelection.at(0).IsFile);
    EXPECT_EQ(snapshot.LocalSelection.at(1).Name, QStringLiteral("f001"));
    EXPECT_TRUE(snapshot.LocalSelection.at(1).IsFile);
}

} // namespace
