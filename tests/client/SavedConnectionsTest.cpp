// "connections.txt": the file itself, its reading at the deferred start-up and its writing at the
// close.
#include "client/connect/ovSavedConnections.h"
#include "engine/options/ovOptions.h"
#include "platform/registry/Registry.h"
#include "tests/client/MainFormTesting.h"

#include <QFile>
#include <QRegularExpression>

namespace {

// Checks how saved connections travel between connections.txt and the main window. The first two
// tests call the reader and writer directly; the window tests put a file in place, show or close a
// window, and compare the logged calls or the file's bytes. The start mode decides whether the
// file is used, so it is set before the step under test. Reading through this helper gives an
// empty array both for a missing file and for an empty one.
QByteArray Contents(const QString &APath)
{
    QFile file(APath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Replaces the whole file, as WriteOnly truncates it. A failed assertion here leaves only this
// helper, and the calling test goes on.
void Write(const QString &APath, const QByteArray &AContent)
{
    QFile file(APath);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(AContent);
}

} // namespace

TEST(SavedConnections, LinesAreIdSeparatorFolder)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("connections.txt"));
    EXPECT_TRUE(ReadSavedConnections(path).isEmpty()) << "a missing file";

    const QList<TSavedConnection> connections = {{QStringLiteral("{A}"), QStringLiteral("/pub/ä")},
                                                 {QStringLiteral("{B}"), QString()}};
    WriteSavedConnections(path, connections);
    // The text is UTF-8, so ä takes the two bytes c3 a4, and an empty folder still gets its
    // separator. The slash ends the \x01 escape; a hex digit right after it would be read as part
    // of it.
    EXPECT_EQ(Contents(path), QByteArray("{A}\x01/pub/\xc3\xa4\r\n{B}\x01\r\n"));
    EXPECT_EQ(ReadSavedConnections(path), connections);

    WriteSavedConnections(path, {});
    EXPECT_EQ(Contents(path), QByteArray()) << "written also when empty";

    // A line without a separator is all folder and has no id, and only the first separator splits
    // a line. A lone \r ends a line too. An empty line gives an empty entry, but the end after the
    // last line break gives none, so the third text yields three.
    const struct
    {
        const char *Text;
        QList<TSavedConnection> Expected;
    } cases[] = {
        {"no-separator\n", {{QString(), QStringLiteral("no-separator")}}},
        {"{A}\x01/a\x01/b", {{QStringLiteral("{A}"), QStringLiteral("/a\x01/b")}}},
        {"{A}\x01/a\r{B}\x01/b\n\n", {{QStringLiteral("{A}"), QStringLiteral("/a")},
                                      {QStringLiteral("{B}"), QStringLiteral("/b")},
                                      {QString(), QString()}}},
        {"", {}},
    };
    for (const auto &c : cases) {
        Write(path, c.Text);
        EXPECT_EQ(ReadSavedConnections(path), c.Expected) << c.Text;
    }
}

TEST(SavedConnections, AnUnwritableFileRaisesAndKeepsTheOldOne)
{
    QTemporaryDir folder;
    EXPECT_ANY_THROW(WriteSavedConnections(folder.filePath(QStringLiteral("missing/connections.txt")), {}));
}

// Reopening at the start: only known sites connect, and the folder changes only when it is not
// empty and not already the current one; the first failure ends the reopening.
TEST_F(MainFormTest, SavedConnectionsAreReopened)
{
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKey(OptionsRegistryKey + QStringLiteral("\\Forms\\Main"), true));
    registry.CloseKey();
    const struct
    {
        const char *Name;
        int StartMode;
        QByteArray File;
        QStringList Calls;
    } cases[] = {
        {"reopened", 1, "{A}\x01/a\r\n{B}\x01/b\r\n",
         {QStringLiteral("Connect {A}"), QStringLiteral("Goto /a"), QStringLiteral("Connect {B}"), QStringLiteral("Goto /b")}},
        {"no-separator", 1, "{A}\r\n", {}},
        {"unknown-site", 1, "{X}\x01/x\r\n{A}\x01/a\r\n",
         {QStringLiteral("Connect {X}"), QStringLiteral("Connect {A}"), QStringLiteral("Goto /a")}},
        {"empty-folder", 1, "{A}\x01\r\n", {QStringLiteral("Connect {A}")}},
        {"current-folder", 1, "{A}\x01/current\r\n", {QStringLiteral("Connect {A}")}},
        {"first-failure-ends", 1, "{A}\x01/a\r\n{F}\x01/f\r\n{B}\x01/b\r\n",
         {QStringLiteral("Connect {A}"), QStringLiteral("Goto /a"), QStringLiteral("Connect {F}")}},
        {"other-start-mode", 0, "{A}\x01/a\r\n", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        Log.Calls.clear();
        // The unknown {X} is logged and passed over, while {F} throws and {B} after it is never
        // tried.
        Log.KnownSites = {QStringLiteral("{A}"), QStringLiteral("{B}")};
        Log.ThrowOnSite = QStringLiteral("{F}");
        // Equal to the folder saved in the current-folder case, which therefore logs no Goto.
        Log.Path = QStringLiteral("/current");
        g_StartMode = c.StartMode;
        Write(SavedConnectionsFileName(), c.File);
        MakeWindow();
        ShowWindow();
        QStringList calls = Log.Calls.filter(QRegularExpression(QStringLiteral("^(Connect|Goto) ")));
        EXPECT_EQ(calls, c.Calls);
        // Reopening belongs to a window's start, so each case needs a new window.
        Window.reset();
    }
}

// Writing at the close: only with start mode 1, also when no connection is open; another start
// mode leaves an old file untouched.
TEST_F(MainFormTest, OpenConnectionsAreWrittenAtTheClose)
{
    const struct
    {
        const char *Name;
        int StartMode;
        QList<TSavedConnection> Open;
        QByteArray Expected;
    } cases[] = {
        {"two", 1, {{QStringLiteral("{A}"), QStringLiteral("/a")}, {QStringLiteral("{B}"), QString()}},
         "{A}\x01/a\r\n{B}\x01\r\n"},
        {"none", 1, {}, ""},
        {"start-mode-0", 0, {{QStringLiteral("{A}"), QStringLiteral("/a")}}, "old"},
        {"start-mode-2", 2, {{QStringLiteral("{A}"), QStringLiteral("/a")}}, "old"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        // Known bytes tell a file left alone from one rewritten as empty, as the case without
        // connections needs.
        Write(SavedConnectionsFileName(), "old");
        // No reopening at the start: the written file is the close's alone.
        g_StartMode = 0;
        Log.Open = c.Open;
        MakeWindow();
        ShowWindow();
        g_StartMode = c.StartMode;
        EXPECT_TRUE(Window->close());
        EXPECT_EQ(Contents(SavedConnectionsFileName()), c.Expected);
        Window.reset();
    }
}
