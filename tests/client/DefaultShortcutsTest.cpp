// The keys of the main commands: in the menus, reaching the command of the view that has the
// focus, F2 left to the in-place rename, and the user's own shortcuts winning.
#include "client/panes/ovLocalExplorer.h"
#include "client/panes/ovRemoteDirTree.h"
#include "client/panes/ovRemoteExplorer.h"
#include "client/panes/ovSortListView.h"
#include "dialogs/options/ovActionsShortcuts.h"
#include "platform/ini/IniFile.h"
#include "tests/client/MainFormTesting.h"
#include "tests/support/TestText.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

namespace {

// Records the shortcut events that reach the watched actions and keeps them from running.
class TShortcutRecorder : public QObject
{
public:
    // The filter sits on the action itself, so it sees a key only after Qt has worked out which
    // action the key belongs to.
    void Watch(QAction *AAction) { AAction->installEventFilter(this); }
    QStringList Reached;

protected:
    bool eventFilter(QObject *AWatched, QEvent *AEvent) override
    {
        // Other events go on to the action, so enabling it and changing it still work while it is
        // watched.
        if (AEvent->type() != QEvent::Shortcut)
            return false;
        Reached << AWatched->objectName();
        // Returning true stops the event before the action can trigger, so a Delete key is
        // recorded without deleting anything.
        return true;
    }
};

// Lists every key of the action, not just the first, joined as in "F5; Ctrl+R". The portable form
// gives the same text on each platform, and an action without keys gives an empty string.
QString Keys(const QAction *AAction)
{
    return QKeySequence::listToString(AAction->shortcuts(), QKeySequence::PortableText);
}

} // namespace

class DefaultShortcutsTest : public MainFormTest
{
protected:
    // Searches the whole object tree of the window by object name and gives nullptr when nothing
    // has that name.
    QAction *Action(const char *AName) const { return Window->findChild<QAction *>(QLatin1String(AName)); }
};

TEST_F(DefaultShortcutsTest, TheMainCommandsHaveTheirKeysInTheMenus)
{
    MakeWindow();
    // Del and F2 each belong to several commands here. That works only because the focused view
    // decides which one a key reaches, which the next test checks.
    const struct
    {
        const char *Action;
        const char *Keys;
    } cases[] = {
        {"actRemoteExplorerRefresh", "F5; Ctrl+R"},  {"actRemoteExplorerNewFolder", "F7"},
        {"actRemoteExplorerUpload", "Ctrl+U"},       {"actRemoteExplorerDownload", "Ctrl+D"},
        {"actRemoteExplorerDeleteFile", "Del"},      {"actRemoteExplorerDeleteFolder", "Del"},
        {"actRemoteExplorerRenameFile", "F2"},       {"actLocalExplorerDeleteFile", "Del"},
        {"actLocalExplorerDeleteFolder", "Del"},     {"actLocalExplorerRenameFile", "F2"},
    };
    const QMenu *commands = nullptr;
    // The search covers submenus as well, and the title is compared with its ampersand, as the
    // menu stores it.
    for (QMenu *menu : Window->menuBar()->findChildren<QMenu *>()) {
        if (menu->title() == QStringLiteral("&Commands"))
            commands = menu;
    }
    ASSERT_NE(commands, nullptr);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Action);
        // The assertion ends the test on a missing action, before Keys would use the null pointer.
        ASSERT_NE(Action(c.Action), nullptr);
        EXPECT_EQ(Keys(Action(c.Action)), QLatin1String(c.Keys));
    }
    // The Commands menu shows the keys of its items, also of the items that stand for a command.
    QStringList shown;
    for (const QAction *item : commands->actions()) {
        // An item without a shortcut of its own may carry the key in its text after a tab. Both
        // kinds end up as text, tab, key, so one comparison serves them.
        const QString key = item->shortcut().toString(QKeySequence::NativeText);
        shown << (key.isEmpty() ? item->text() : item->text() + u'\t' + key);
    }
    for (const char *name : {"actRemoteExplorerUpload", "actRemoteExplorerDownload", "actRemoteExplorerRefresh",
                             "actRemoteExplorerDeleteFile", "actRemoteExplorerRenameFile"}) {
        // shortcut() is the first key only, so for the refresh command the menu has to show F5 and
        // not Ctrl+R.
        const QAction *command = Action(name);
        EXPECT_TRUE(shown.contains(command->text() + u'\t' + command->shortcut().toString(QKeySequence::NativeText)))
            << name << ": " << shown.join(u'|').toStdString();
    }
}

TEST_F(DefaultShortcutsTest, AKeyReachesTheCommandOfTheFocusedView)
{
    TfrmFTPTrakonMain &window = MakeWindow();
    window.resize(1000, 700);
    ShowWindow();
    // Qt gives keyboard focus and matches shortcuts only in the active window, so the activation
    // has to be processed before the first key.
    window.activateWindow();
    QCoreApplication::processEvents();
    TShortcutRecorder recorder;
    const char *const watched[] = {"actRemoteExplorerRefresh",     "actRemoteExplorerNewFolder",
                                   "actRemoteExplorerDeleteFile",  "actRemoteExplorerDeleteFolder",
                                   "actRemoteExplorerRenameFile",  "actLocalExplorerDeleteFile",
                                   "actLocalExplorerDeleteFolder", "actLocalExplorerRenameFile"};
    for (const char *name : watched)
        recorder.Watch(Action(name));
    const struct
    {
        const char *Name;
        QWidget *View;
        Qt::Key Key;
        Qt::KeyboardModifiers Modifiers;
        // The exact list of watched commands the key may reach. Empty means that none of them gets
        // it and the key is left to the view.
        QStringList Reached;
    } cases[] = {
        {"Delete in the remote list", window.RemoteExplorer().Files(), Qt::Key_Delete, {}, {Q("actRemoteExplorerDeleteFile")}},
        {"Delete in the remote tree", window.RemoteExplorer().Dirs(), Qt::Key_Delete, {}, {Q("actRemoteExplorerDeleteFolder")}},
        {"Delete in the local list", window.LocalExplorer()->Files(), Qt::Key_Delete, {}, {Q("actLocalExplorerDeleteFile")}},
        {"Delete in the local tree", window.LocalExplorer()->Dirs(), Qt::Key_Delete, {}, {Q("actLocalExplorerDeleteFolder")}},
        {"F5 in the local list", window.LocalExplorer()->Files(), Qt::Key_F5, {}, {Q("actRemoteExplorerRefresh")}},
        {"Ctrl+R in the remote tree", window.RemoteExplorer().Dirs(), Qt::Key_R, Qt::ControlModifier,
         {Q("actRemoteExplorerRefresh")}},
        {"F7 in the local list", window.LocalExplorer()->Files(), Qt::Key_F7, {}, {Q("actRemoteExplorerNewFolder")}},
        // F2 edits the name in place, which the list's rename command then carries out.
        {"F2 in the remote list", window.RemoteExplorer().Files(), Qt::Key_F2, {}, {}},
        {"F2 in the local list", window.LocalExplorer()->Files(), Qt::Key_F2, {}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        c.View->setFocus();
        QCoreApplication::processEvents();
        // Without the focus in this view the key would be resolved for another one, and the case
        // would prove nothing.
        ASSERT_TRUE(c.View->hasFocus());
        // The rules would switch the commands off without a connection and a selection.
        for (const char *name : watched)
            Action(name)->setEnabled(true);
        recorder.Reached.clear();
        QTest::keyClick(c.View, c.Key, c.Modifiers);
        // Comparing the whole list also catches a key that reaches a second watched command.
        EXPECT_EQ(recorder.Reached, c.Reached);
    }
}

TEST_F(DefaultShortcutsTest, TheUsersOwnShortcutsWin)
{
    MakeWindow();
    TIniFile file(Folder.filePath(Q("shortcuts.ini")));
    file.WriteString(Q("Shortcuts"), Q("actRemoteExplorerRefresh"), Q("F9"));
    file.WriteString(Q("Shortcuts"), Q("actRemoteExplorerDeleteFile"), Q(""));
    LoadActionsShortcuts(file, ActionList(Window.get()));
    // The user's key replaces the whole list: F9 stands alone, and both F5 and Ctrl+R are gone.
    EXPECT_EQ(Keys(Action("actRemoteExplorerRefresh")), Q("F9"));
    EXPECT_EQ(Keys(Action("actRemoteExplorerDeleteFile")), QString()) << "a key taken away stays away";
    EXPECT_EQ(Keys(Action("actRemoteExplorerNewFolder")), Q("F7")) << "not in the file: the key stays";
    // Keys are settled per action: the local delete command keeps Del although the remote one has
    // lost it.
    EXPECT_EQ(Keys(Action("actLocalExplorerDeleteFile")), Q("Del"));
}
