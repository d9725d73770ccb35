// The window commands and small routines: toolbar images and icon sizes, Preferences and what
// follows its OK, help, the Task Planner's log, the support items, the shared task dialog, the
// message box with a check box, the path history and the search for a child control.
#include "client/layout/ovToolbarImages.h"
#include "client/mainform/ovWindowRoutines.h"
#include "client/mainform/ovClipboardMonitor.h"
#include "dialogs/common/ovDialogsQt.h"
#include "dialogs/common/ovHelpTopic.h"
#include "engine/options/ovDataFolders.h"
#include "engine/options/ovOptions.h"
#include "engine/options/ovTaskPlannerSettings.h"
#include "platform/registry/RegIniFile.h"
#include "tests/client/MainFormTesting.h"
#include "client/panes/ovRemoteExplorer.h"
#include "client/panes/ovSortListView.h"
#include "engine/options/OrvoGlobalsSettings.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QLabel>
#include <QLineEdit>
#include <QToolBar>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

// Checks the main window's commands by triggering actions by name and comparing what follows:
// settings, opened addresses, logged calls and the state of widgets. Dialogs are answered from a
// script queued before the command that asks, so a question too many or too few fails the test.
// Addresses are collected instead of opened. Tests that trigger actions make a window first, since
// the triggers act on the current one; settings live in globals, which tests change directly
// before the step that reads them. A few tests call free routines without a window.
class WindowCommandsTest : public MainFormTest
{
protected:
    TfrmFTPTrakonMain &RecordingWindow()
    {
        TfrmFTPTrakonMain &window = MakeWindow();
        window.OpenUrl = [this](const QUrl &AUrl) {
            Opened << AUrl.toString();
            return true;
        };
        return window;
    }
    // Needs a window and the object name of one of its actions. A disabled action ignores the
    // trigger, so nothing happens then.
    void Trigger(const char *AName) { Window->findChild<QAction *>(QLatin1String(AName))->trigger(); }

    QStringList Opened;
};

TEST_F(WindowCommandsTest, ToolbarImagesKeepTheirIndexes)
{
    TfrmFTPTrakonMain &window = RecordingWindow();
    window.LoadToolbarImages();
    for (TImageList *list : {window.SmallImages(), window.MediumImages(), window.LargeImages()})
        EXPECT_EQ(list->Icons.size(), ToolbarImageCount);
    EXPECT_EQ(window.SmallImages()->IconSize, QSize(16, 16));
    EXPECT_EQ(window.MediumImages()->IconSize, QSize(24, 24));
    EXPECT_EQ(window.LargeImages()->IconSize, QSize(32, 32));
    // These indexes must hold a picture and index 0 none. Empty places keep their entry as a null
    // icon, so the numbers behind them don't shift and each list keeps ToolbarImageCount entries.
    for (int index : {2, 11, 12, 19, 42, 43, 50, 51, 52, 53, 63, 64, 70, 71, 74, 75, 76, 77, 78, 79, 80, 81, 82, 85, 94,
                      115})
        EXPECT_FALSE(window.SmallImages()->Icons[index].isNull()) << index;
    EXPECT_TRUE(window.SmallImages()->Icons[0].isNull());
    // A denser screen gets more pixels for the same logical size, as 144 pixels per inch gives
    // 24-pixel small pictures.
    const QPixmap dense = window.SmallImages()->Icons[85].pixmap(QSize(16, 16), 1.5);
    EXPECT_EQ(dense.size(), QSize(24, 24));

    // Sizes 0, 1 and 2 choose small, medium and large; values outside that range, here 3 and -1,
    // fall back to medium.
    const struct
    {
        int IconSize;
        TImageList *Expected;
    } cases[] = {{0, window.SmallImages()}, {1, window.MediumImages()}, {2, window.LargeImages()},
                 {3, window.MediumImages()}, {-1, window.MediumImages()}};
    for (const auto &c : cases) {
        g_IconSize = c.IconSize;
        EXPECT_EQ(window.GetImageList(), c.Expected) << c.IconSize;
    }
}

TEST_F(WindowCommandsTest, ToolbarImagesTakeTheScreensColourDepth)
{
    // 16, 24 and 32 pass through; the other depths tried here, from 0 to 30, become 24.
    const struct
    {
        int Screen;
        int Lists;
    } depths[] = {{16, 16}, {32, 32}, {24, 24}, {15, 24}, {8, 24}, {30, 24}, {0, 24}};
    for (const auto &depth : depths)
        EXPECT_EQ(ToolbarColorDepth(depth.Screen), depth.Lists) << depth.Screen;

    // The window's own construction step reads the screen.
    Window = std::make_unique<TfrmFTPTrakonMain>(std::make_unique<TWithoutFirstStartWizardHooks>());
    const int screenDepth = QGuiApplication::primaryScreen()->depth();
    for (TImageList *list : {Window->SmallImages(), Window->MediumImages(), Window->LargeImages()})
        EXPECT_EQ(list->ColorDepth, ToolbarColorDepth(screenDepth));

    // A 16-bit list's pictures hold only colours of 16 bits and a one-bit mask; at 24 bits, the
    // depth X11 reports on nearly every desktop, and at 32 they keep their colours and soft edges.
    // What was transparent stays transparent.
    const auto heldBy16Bits = [](QRgb AColour) {
        // Sends the colour to 16 bits and back: one that returns unchanged fits. The red of
        // #2e3436 doesn't: 0x2e keeps its top five bits and comes back as 0x29.
        QImage pixel(1, 1, QImage::Format_RGB32);
        pixel.setPixel(0, 0, AColour);
        return pixel.convertToFormat(QImage::Format_RGB16).convertToFormat(QImage::Format_RGB32).pixel(0, 0)
            == (AColour | 0xff000000);
    };
    const struct
    {
        int Depth;
        bool Reduced;
    } lists[] = {{16, true}, {24, false}, {32, false}};
    for (const auto &list : lists) {
        // The depth is applied as the pictures are loaded, so it is set on all three lists before
        // the reload.
        for (TImageList *images : {Window->SmallImages(), Window->MediumImages(), Window->LargeImages()})
            images->ColorDepth = list.Depth;
        Window->LoadToolbarImages();
        // The filter picture is our own drawing: a dark funnel with soft edges on nothing.
        const QImage picture = Window->LargeImages()->Icons[85].pixmap(QSize(32, 32)).toImage().convertToFormat(
            QImage::Format_ARGB32);
        ASSERT_EQ(picture.size(), QSize(32, 32)) << list.Depth;
        EXPECT_EQ(qAlpha(picture.pixel(0, 31)), 0) << list.Depth;
        int opaque = 0;
        int softEdges = 0;
        // The funnel's one colour, #2e3436, is one that 16 bits cannot hold.
        bool allHeld = true;
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x) {
                const QRgb colour = picture.pixel(x, y);
                if (qAlpha(colour) == 0)
                    continue;
                ++opaque;
                softEdges += qAlpha(colour) != 255;
                allHeld = allHeld && heldBy16Bits(colour);
            }
        }
        EXPECT_GT(opaque, 50) << list.Depth;
        EXPECT_EQ(allHeld, list.Reduced) << list.Depth;
        // A one-bit mask gives alpha 0 or 255 only, so a single value between them proves soft
        // edges.
        EXPECT_EQ(softEdges > 0, !list.Reduced) << list.Depth;
    }
}

TEST_F(WindowCommandsTest, SmallIconsAreSavedWithTheSettings)
{
    TfrmFTPTrakonMain &window = RecordingWindow();
    window.LoadToolbarImages();
    // Set without any action, so the aASCII check below shows that the actions' marks follow the
    // setting.
    g_TransferMode = 2;
    Trigger("aSmallIcons");
    EXPECT_EQ(g_IconSize, 0);
    EXPECT_EQ(window.findChild<QToolBar *>(QStringLiteral("tlbMain"))->iconSize(), QSize(16, 16));
    const auto checked = [&window](const char *AName) {
        return window.findChild<QAction *>(QLatin1String(AName))->isChecked();
    };
    EXPECT_TRUE(checked("aSmallIcons"));
    EXPECT_FALSE(checked("aMediumIcons"));
    EXPECT_FALSE(checked("aLargeIcons"));
    EXPECT_TRUE(checked("aASCII"));
    EXPECT_FALSE(checked("aBinary"));
    // The way over large makes sure that the size can be changed back and that the last choice is
    // the one saved.
    Trigger("aLargeIcons");
    EXPECT_EQ(window.findChild<QToolBar *>(QStringLiteral("tlbMain"))->iconSize(), QSize(32, 32));
    Trigger("aSmallIcons");
    Window.reset();
    // Read after the window is gone; the default -1 would show that nothing was saved.
    const TRegIniFile settings(OptionsRegistryKey.mid(1));
    EXPECT_EQ(settings.ReadInteger(QStringLiteral("Settings"), QStringLiteral("g_IconSize"), -1), 0);
}

TEST_F(WindowCommandsTest, PreferencesWithoutARestartQuestion)
{
    RecordingWindow();
    Dialogs.Expect(QStringLiteral("ExecuteOptionsDialog"), mrCancel);
    Trigger("aPreferences");
    EXPECT_TRUE(Log.Between(QStringLiteral("ApplyLanguage")).isEmpty()) << "nothing follows Cancel";

    // Set before the OK, which must also start the clipboard monitor. No message box is scripted,
    // so a restart question would fail the test.
    g_MonitorClipboard = true;
    Dialogs.Expect(QStringLiteral("ExecuteOptionsDialog"), mrOk);
    Trigger("aPreferences");
    EXPECT_EQ(Log.Between(QStringLiteral("ApplyLanguage")),
              (QStringList{"ApplyLanguage", "UpdateImageLists", "ApplyTransferLimits", "ApplyLogHighlighter"}));
    EXPECT_TRUE(Window->ClipboardMonitor().ClipboardHooked());
}

TEST_F(WindowCommandsTest, ChangedMultipleConnectionsAskToRestart)
{
    TfrmFTPTrakonMain &window = RecordingWindow();
    window.show();
    // No comes first because it leaves the window open for the second round; Yes closes it.
    for (const TModalResult answer : {mrNo, mrYes}) {
        SCOPED_TRACE(answer);
        // Changes the setting as part of the dialog's answer, as a user would. Flipping it makes
        // it differ from its former value in both rounds.
        Dialogs.Expect(QStringLiteral("ExecuteOptionsDialog"), mrOk).Then = [] {
            g_UseMultiConnections = !g_UseMultiConnections;
        };
        Dialogs.Expect(QStringLiteral("MessageDlg"), answer, QStringLiteral("requires restart of the application"));
        Trigger("aPreferences");
        EXPECT_EQ(window.isVisible(), answer == mrNo);
    }
}

TEST_F(WindowCommandsTest, FilesAndAddressesOpenOnlyWhenThereIsSomething)
{
    TfrmFTPTrakonMain &window = RecordingWindow();
    // The guide is looked for beside the program's folder: with bin/ here, it is
    // share/orvo-ftp/guide/en/ under the same parent.
    window.ProgramFolder = Folder.path() + QStringLiteral("/bin/");
    // So far there is no guide and no log, so none of these commands may open anything.
    for (const char *name : {"aHelp", "aViewTaskLog", "miSupport", "miKnowledgeBase", "miFAQ", "aSearchForUpdates"})
        Trigger(name);
    ShowHelpTopic(29);
    EXPECT_TRUE(Opened.isEmpty()) << Opened.join(u' ').toStdString();

    const QString guide = Folder.path() + QStringLiteral("/share/orvo-ftp/guide/en/");
    ASSERT_TRUE(QDir().mkpath(guide));
    QFile help(guide + QStringLiteral("index.html"));
    ASSERT_TRUE(help.open(QIODevice::WriteOnly));
    // A topic is found by its anchor: 29 opens the page with #topic-29, while 404 has no anchor
    // and opens the plain page.
    help.write("<h1>Guide</h1>\n<a id=\"topic-29\"></a>\n");
    help.close();
    QDir().mkpath(GetTaskPlannerFolder());
    QFile log(GetTaskPlannerFolder() + QStringLiteral("taskplanner.log"));
    ASSERT_TRUE(log.open(QIODevice::WriteOnly));
    log.close();
    Trigger("aHelp");
    ShowHelpTopic(29);  // a dialog's Help button
    ShowHelpTopic(404); // a topic the guide has no section for
    Trigger("aHelp");   // the topic of the button before is not kept
    Trigger("aViewTaskLog");
    const QString page = QUrl::fromLocalFile(help.fileName()).toString();
    EXPECT_EQ(Opened, (QStringList{page, page + QStringLiteral("#topic-29"), page, page,
                                   QUrl::fromLocalFile(log.fileName()).toString()}));
    EXPECT_EQ(TaskLogFileName, log.fileName());
    // The first half of this test relies on a missing log, so none is left behind.
    log.remove();
}

// No updater and no support address is shipped: those items of the Help menu are not shown, as
// they would open nothing.
TEST_F(WindowCommandsTest, HelpMenuItemsThatOpenNothingAreHidden)
{
    for (const bool updater : {false, true}) {
        SCOPED_TRACE(updater);
        TfrmFTPTrakonMain &window = RecordingWindow();
        if (updater) {
            // The updater is in place before the window is shown, which is early enough for its
            // menu item to appear.
            QFile program(window.ProgramFolder + QStringLiteral("ovUpdater"));
            ASSERT_TRUE(program.open(QIODevice::WriteOnly));
            program.write("#!/bin/sh\nexit 0\n");
            program.close();
            program.setPermissions(program.permissions() | QFileDevice::ExeOwner);
        }
        ShowWindow();
        const auto visible = [&window](const char *AName) {
            return window.findChild<QAction *>(QLatin1String(AName))->isVisible();
        };
        EXPECT_EQ(visible("aSearchForUpdates"), updater);
        for (const char *name : {"miSupport", "miKnowledgeBase", "miFAQ"})
            EXPECT_FALSE(visible(name)) << name;
        EXPECT_TRUE(visible("aHelp"));
        EXPECT_TRUE(visible("aAbout"));
        Window.reset();
        QFile::remove(Folder.path() + QStringLiteral("/ovUpdater"));
    }
}

TEST_F(WindowCommandsTest, SharedTaskDialogKeepsItsCheckBox)
{
    TfrmFTPTrakonMain &window = RecordingWindow();
    TSharedTaskDialog &dialog = window.TaskDialog();
    dialog.Title = QStringLiteral("Delete?");
    dialog.Text = QStringLiteral("file.txt");
    dialog.Buttons = mbYes | mbNo;
    dialog.VerificationText = QStringLiteral("Also folders");
    // Between uses the shared object must not carry over texts or buttons of the last question;
    // only the caption has a standard value.
    dialog.Reset();
    EXPECT_EQ(dialog.Caption, QStringLiteral("ORVO-FTP 10"));
    EXPECT_TRUE(dialog.Title.isEmpty() && dialog.Text.isEmpty() && dialog.VerificationText.isEmpty());
    EXPECT_EQ(dialog.Buttons, 0);

    dialog.VerificationText = QStringLiteral("Also folders");
    Dialogs.Expect(QStringLiteral("TaskDialog"), mrYes).Check = true;
    EXPECT_EQ(dialog.Execute(), mrYes);
    EXPECT_TRUE(dialog.VerificationFlagChecked());
    // Reset leaves the check box's answer alone, and so does a dialog shown without one. The flag
    // may therefore be from an earlier question, and means something only after one with a
    // verification text.
    dialog.Reset();
    Dialogs.Expect(QStringLiteral("TaskDialog"), mrNo);
    EXPECT_EQ(dialog.Execute(), mrNo);
    EXPECT_TRUE(dialog.VerificationFlagChecked()) << "a dialog without the check box leaves it";
}

TEST_F(WindowCommandsTest, MessageBoxWithACheckBox)
{
    Dialogs.Expect(QStringLiteral("MessageDlgWithCheck"), mrOk, QStringLiteral("Overwrite?")).Check = true;
    bool checked = false;
    EXPECT_EQ(MessageDlgWithCheckBox(QStringLiteral("Overwrite?"), TMsgDlgType::mtConfirmation, mbOK, checked,
                                     QStringLiteral("Always"), 0),
              mrOk);
    EXPECT_TRUE(checked);
}

TEST(WindowRoutines, PathHistory)
{
    const auto entries = [](const QComboBox &ABox) {
        QStringList result;
        for (int i = 0; i < ABox.count(); ++i)
            result << ABox.itemText(i);
        return result;
    };
    QComboBox box;
    box.addItems({QStringLiteral("/a"), QStringLiteral("/b"), QStringLiteral("/c")});
    AddPathToHistory(&box, QString());
    EXPECT_EQ(entries(box), (QStringList{"/a", "/b", "/c"}));
    // A path already listed moves to the front and isn't added twice; the empty path above changes
    // nothing.
    AddPathToHistory(&box, QStringLiteral("/b"));
    EXPECT_EQ(entries(box), (QStringList{"/b", "/a", "/c"}));
    AddPathToHistory(&box, QStringLiteral("/d"));
    EXPECT_EQ(entries(box), (QStringList{"/d", "/b", "/a", "/c"}));
    for (int i = 0; i < 30; ++i)
        AddPathToHistory(&box, QStringLiteral("/n%1").arg(i));
    // The list is capped at 20, newest first. Of /n0 to /n29 the last twenty remain, so index 19
    // holds /n10 (29 - 19).
    EXPECT_EQ(box.count(), 20);
    EXPECT_EQ(box.itemText(0), QStringLiteral("/n29"));
    EXPECT_EQ(box.itemText(19), QStringLiteral("/n10"));
}

TEST(WindowRoutines, ChildControlOfExactlyAClass)
{
    QWidget container;
    auto *first = new QWidget(&container);
    auto *nestedLabel = new QLabel(first);
    auto *label = new QLabel(&container);
    auto *toolbar = new QToolBar(&container);
    toolbar->addAction(QStringLiteral("Up"));
    // A layout is a child object but no widget, so the search has to pass over it.
    new QVBoxLayout(&container);

    EXPECT_EQ(FindChildControlOfClass(&container, QLabel::staticMetaObject), nestedLabel) << "depth first, in order";
    EXPECT_NE(FindChildControlOfClass(&container, QLabel::staticMetaObject), label);
    EXPECT_EQ(FindChildControlOfClass(&container, QLineEdit::staticMetaObject), nullptr);
    // QLabel derives from QFrame, so a test by inheritance would return a label here.
    EXPECT_EQ(FindChildControlOfClass(&container, QFrame::staticMetaObject), nullptr) << "exactly the class";
    // The toolbar makes this button for its action. Its overflow button is of a class derived from
    // QToolButton and must not be taken for it.
    QWidget *button = FindChildControlOfClass(toolbar, QToolButton::staticMetaObject);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button, toolbar->widgetForAction(toolbar->actions().first()));
}

TEST_F(WindowCommandsTest, PreferencesCommandOpensTheRealDialog)
{
    RecordingWindow();
    // The real dialogs replace the script for this one command. They are local, so the script must
    // be put back before the test ends.
    TQtDialogs qtDialogs;
    SetDialogs(&qtDialogs);
    QString shown;
    // The dialog blocks the trigger until it closes, so the timer is set first and fires in the
    // dialog's own event loop. Without a modal window, the name stays empty and the check below
    // fails.
    QTimer::singleShot(0, [&shown] {
        if (QWidget *dialog = QApplication::activeModalWidget()) {
            shown = dialog->objectName();
            dialog->close();
        }
    });
    Trigger("aPreferences");
    SetDialogs(&Dialogs);
    EXPECT_EQ(shown, QStringLiteral("frmFTPOptions"));
    EXPECT_TRUE(Log.Between(QStringLiteral("ApplyLanguage")).isEmpty()) << "closed without OK";
}

TEST_F(WindowCommandsTest, AboutAndKeyGeneratorOpenTheirWindows)
{
    RecordingWindow();
    // Each command must open its own window; one not opened leaves its answer unused, which fails
    // the test.
    Dialogs.Expect(QStringLiteral("ShowAbout"), mrOk);
    Trigger("aAbout");
    Dialogs.Expect(QStringLiteral("ShowKeyPairGenerator"), mrOk);
    Trigger("aKeyPairGenerator");
}

TEST_F(WindowCommandsTest, FilterEditsTheFocusedPanesFilter)
{
    TfrmFTPTrakonMain &window = RecordingWindow();
    window.show();
    const TFilesFilter remoteBefore = g_FilterRemote;
    TFilesFilter wanted;
    wanted.IncludeMask = QStringLiteral("*.txt");
    // Larger than 32 bits can hold, so a size cut short on its way would break the comparison.
    wanted.BiggerThan = 5000000000;
    wanted.Active = true;
    Dialogs.Expect(QStringLiteral("ExecuteFilterDialog"), mrOk, QStringLiteral("|0")).Filter = wanted;
    Trigger("aFilter");
    EXPECT_EQ(g_FilterLocal, wanted);
    EXPECT_EQ(g_FilterRemote, remoteBefore);

    // A widget has the focus only in an active window. The assert matters, as without focus the
    // command would turn to the local filter.
    QApplication::setActiveWindow(&window);
    window.RemoteExplorer().Files()->setFocus();
    ASSERT_TRUE(window.RemoteExplorer().Files()->hasFocus());
    wanted.IncludeMask = QStringLiteral("*.log");
    Dialogs.Expect(QStringLiteral("ExecuteFilterDialog"), mrCancel);
    Trigger("aFilter");
    EXPECT_EQ(g_FilterRemote, remoteBefore) << "Cancel keeps the filter";
    Dialogs.Expect(QStringLiteral("ExecuteFilterDialog"), mrOk).Filter = wanted;
    Trigger("aFilter");
    EXPECT_EQ(g_FilterRemote, wanted);
    EXPECT_EQ(g_FilterLocal.IncludeMask, QStringLiteral("*.txt"));
}

TEST_F(WindowCommandsTest, ClosePromptOffersTheTaskPlannerAsInstalled)
{
    TfrmFTPTrakonMain &window = RecordingWindow();
    // Closing asks while a task is pending; Cancel keeps the window open.
    window.Transfers().TaskContainer()->TaskInfoItems().Add()->SetTaskState(TTaskInfo::tsPending);
    window.show();
    Dialogs.Expect(QStringLiteral("ClosePrompt"), mrCancel);
    EXPECT_FALSE(window.close());
    // The expected text follows the machine: Task Planner is offered only where its service is
    // installed.
    EXPECT_EQ(Dialogs.Asked, QStringList{QStringLiteral("ClosePrompt: ") +
                                         (window.TaskServiceInstalled() ? QStringLiteral("Task Planner") : QString())});
}
