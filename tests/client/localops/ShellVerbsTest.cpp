// The desktop's commands on local files: copy and cut as file managers read them from the
// clipboard, paste that copies and never overwrites, and the file manager's windows asked for
// over D-Bus, checked with a file manager of our own on a private session bus.
#include "client/localops/ovShellVerbs.h"
#include "engine/options/ovDataFolders.h"
#include "tests/client/localops/LocalOpsTesting.h"
#include "tests/fixtures/DbusSessionBus.h"

#include <QClipboard>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QDeadlineTimer>
#include <QMenu>
#include <QMimeData>
#include <QUrl>

namespace {

QString FileUri(const QString &APath)
{
    return QString::fromLatin1(QUrl::fromLocalFile(APath).toEncoded());
}

QByteArray CopiedFilesMarker()
{
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    return data ? data->data(QStringLiteral("x-special/gnome-copied-files")) : QByteArray();
}

QStringList ClipboardUris()
{
    QStringList uris;
    if (const QMimeData *data = QGuiApplication::clipboard()->mimeData())
        for (const QUrl &url : data->urls())
            uris << QString::fromLatin1(url.toEncoded());
    return uris;
}

void PutOnClipboard(const QStringList &APaths)
{
    auto *data = new QMimeData;
    QList<QUrl> urls;
    for (const QString &path : APaths)
        urls << QUrl::fromLocalFile(path);
    data->setUrls(urls);
    QGuiApplication::clipboard()->setMimeData(data);
}

using ShellVerbsTest = LocalOpsTest;

TEST_F(ShellVerbsTest, CopyAndCutPutTheSelectionOnTheClipboardAsFileManagersReadIt)
{
    for (const char *name : {"a.txt", "b c.txt", "sub/in.txt"})
        ASSERT_TRUE(Write(Tree + u'/' + Q(name)));
    Open(Tree);
    SelectRows({Q("a.txt"), Q("b c.txt")});
    Trigger("aCopyLocalFile");
    const QStringList files = {FileUri(Tree + Q("/a.txt")), FileUri(Tree + Q("/b c.txt"))};
    EXPECT_EQ(ClipboardUris(), files);
    EXPECT_EQ(CopiedFilesMarker(), "copy\n" + files.join(u'\n').toLatin1());
    EXPECT_TRUE(files.at(1).endsWith(Q("/b%20c.txt")));

    // With the tree active: the selected folder, named in its parent.
    Pane->SetSelectedFolder(Tree + Q("/sub"));
    Pane->Dirs()->setFocus();
    QApplication::processEvents();
    Trigger("aCopyLocalFile");
    EXPECT_EQ(ClipboardUris(), QStringList{FileUri(Tree + Q("/sub"))});

    // Cut marks the list for a move; names that are not there are left out.
    InvokeShellVerb(*Window, Tree, {Q("a.txt"), Q("missing.txt")}, TShellVerb::Cut);
    EXPECT_EQ(CopiedFilesMarker(), "cut\n" + FileUri(Tree + Q("/a.txt")).toLatin1());
    // Nothing at all for a folder that is not there or no names.
    InvokeShellVerb(*Window, Tree + Q("/none"), {Q("a.txt")}, TShellVerb::Copy);
    InvokeShellVerb(*Window, Tree, {}, TShellVerb::Copy);
    EXPECT_EQ(CopiedFilesMarker(), "cut\n" + FileUri(Tree + Q("/a.txt")).toLatin1());
}

TEST_F(ShellVerbsTest, PasteCopiesIntoTheSelectedFolderAndNeverOverwrites)
{
    ASSERT_TRUE(Write(Outside + Q("/new.txt"), "new"));
    ASSERT_TRUE(Write(Outside + Q("/same.txt"), "theirs"));
    ASSERT_TRUE(Write(Outside + Q("/dir/inner.txt"), "inner"));
    ASSERT_TRUE(QFile::link(Outside + Q("/new.txt"), Outside + Q("/dir/link.txt")));
    ASSERT_TRUE(Write(Tree + Q("/target/same.txt"), "ours"));

    // "Paste" shows only while the clipboard holds files.
    QMenu *shown = nullptr;
    Pane->ShowPopup = [&shown](QMenu *AMenu, const QPoint &) { shown = AMenu; };
    const auto pasteOffered = [&] {
        emit Pane->Dirs()->customContextMenuRequested(QPoint(1, 1'000'000));
        return shown && shown->actions().contains(Window->findChild<QAction *>(Q("aPasteLocal")));
    };
    QGuiApplication::clipboard()->setText(Q("no files"));
    Pane->SetSelectedFolder(Tree + Q("/target"));
    EXPECT_FALSE(pasteOffered());
    PutOnClipboard({Outside + Q("/new.txt"), Outside + Q("/same.txt"), Outside + Q("/dir"), Tree + Q("/target")});
    Pane->SetSelectedFolder(Tree + Q("/target"));
    EXPECT_TRUE(pasteOffered());

    Trigger("aPasteLocal");
    EXPECT_EQ(Entries(Tree + Q("/target")), QStringList({Q("dir/"), Q("new.txt"), Q("same.txt")}));
    EXPECT_EQ(Read(Tree + Q("/target/same.txt")), "ours");
    EXPECT_EQ(Read(Tree + Q("/target/new.txt")), "new");
    EXPECT_EQ(Read(Tree + Q("/target/dir/inner.txt")), "inner");
    EXPECT_EQ(QFileInfo(Tree + Q("/target/dir/link.txt")).symLinkTarget(), Outside + Q("/new.txt"));
    // A copy: the sources stay.
    EXPECT_EQ(Entries(Outside), QStringList({Q("dir/"), Q("new.txt"), Q("same.txt")}));
    EXPECT_EQ(SimpleLog(), QStringList{Q("%1/target/same.txt already exists; it was not pasted.").arg(Tree)});
    EXPECT_EQ(RowNames(), QStringList({Q("dir"), Q("new.txt"), Q("same.txt")}));
}

// The file manager's side: every call written down and answered.
class TFakeFileManager : public QDBusVirtualObject
{
public:
    QStringList Calls;

    QString introspect(const QString &) const override { return QString(); }
    bool handleMessage(const QDBusMessage &AMessage, const QDBusConnection &AConnection) override
    {
        Calls << AMessage.member() + u' ' + AMessage.arguments().value(0).toStringList().join(u' ');
        AConnection.send(AMessage.createReply());
        return true;
    }
};

class FileManagerCallsTest : public LocalOpsTest
{
protected:
    void SetUp() override
    {
        // Set before anything of the process opens the session bus.
        FOldBus = qgetenv("DBUS_SESSION_BUS_ADDRESS");
        if (!FBus.Start())
            GTEST_SKIP() << "no dbus-daemon";
        qputenv("DBUS_SESSION_BUS_ADDRESS", FBus.Address().toUtf8());
        LocalOpsTest::SetUp();
        ASSERT_TRUE(Write(Tree + Q("/a.txt")));
        ASSERT_TRUE(QDir().mkpath(Tree + Q("/sub")));
    }
    void TearDown() override
    {
        LocalOpsTest::TearDown();
        if (FFileManager)
            QDBusConnection::sessionBus().unregisterObject(Q("/org/freedesktop/FileManager1"));
        qputenv("DBUS_SESSION_BUS_ADDRESS", FOldBus);
    }
    bool RegisterFileManager()
    {
        // The program's own connection serves as the file manager's: the calls still travel
        // through the bus.
        QDBusConnection bus = QDBusConnection::sessionBus();
        FFileManager = std::make_unique<TFakeFileManager>();
        return bus.registerService(Q("org.freedesktop.FileManager1"))
               && bus.registerVirtualObject(Q("/org/freedesktop/FileManager1"), FFileManager.get());
    }
    /// The calls the file manager got, once it got ACount of them.
    QStringList Calls(qsizetype ACount)
    {
        // The calls travel through the bus process: wait for them, but never for ever.
        QDeadlineTimer patience(30'000);
        while (FFileManager->Calls.size() < ACount && !patience.hasExpired())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
        return FFileManager->Calls;
    }

    std::unique_ptr<TFakeFileManager> FFileManager;

private:
    DbusSessionBus FBus;
    QByteArray FOldBus;
};

TEST_F(FileManagerCallsTest, PropertiesFindFileAndSettingsDirectoryAskTheFileManager)
{
    // Without a file manager on the bus nothing happens.
    SelectRows({Q("a.txt")});
    Trigger("aLocProperties");
    Trigger("aLocalFindFile");
    QApplication::processEvents();

    ASSERT_TRUE(RegisterFileManager());
    SelectRows({Q("a.txt"), Q("sub")});
    Trigger("aLocProperties");
    Pane->SetSelectedFolder(Tree + Q("/sub"));
    Pane->Dirs()->setFocus();
    QApplication::processEvents();
    Trigger("aLocProperties");
    Trigger("aLocalFindFile");
    Trigger("aSettingsDirectory");
    EXPECT_EQ(Calls(4), QStringList({Q("ShowItemProperties %1 %2").arg(FileUri(Tree + Q("/sub")), FileUri(Tree + Q("/a.txt"))),
                                     Q("ShowItemProperties ") + FileUri(Tree + Q("/sub")),
                                     Q("ShowFolders ") + FileUri(Tree + Q("/sub/")),
                                     Q("ShowFolders ") + FileUri(GetUserDataFolder())}));
}

class NoSessionBusTest : public LocalOpsTest
{
protected:
    void SetUp() override
    {
        // Set before anything of the process opens the session bus.
        FOldBus = qgetenv("DBUS_SESSION_BUS_ADDRESS");
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus");
        LocalOpsTest::SetUp();
    }
    void TearDown() override
    {
        LocalOpsTest::TearDown();
        qputenv("DBUS_SESSION_BUS_ADDRESS", FOldBus);
    }

private:
    QByteArray FOldBus;
};

TEST_F(NoSessionBusTest, TheFileManagerCommandsDoNothing)
{
    ASSERT_TRUE(Write(Tree + Q("/a.txt")));
    SelectRows({Q("a.txt")});
    Trigger("aLocProperties");
    Trigger("aLocalFindFile");
    Trigger("aSettingsDirectory");
    EXPECT_FALSE(QDBusConnection::sessionBus().isConnected());
    EXPECT_EQ(Entries(Tree), QStringList{Q("a.txt")});
}

} // namespace
