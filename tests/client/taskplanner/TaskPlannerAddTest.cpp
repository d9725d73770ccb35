// The names a task made from a pane's selection gets.
#include "client/taskplanner/ovTaskPlannerAdd.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Works out the local and remote name of a task from what is selected in a pane. UploadTaskNames
// and DownloadTaskNames join the folder of each side with the selected item, end folders in a
// delimiter and take the site's own folder off the front of the remote name. An upload looks at
// the disk to tell a folder from a file, so its test needs a real folder tree, while a download is
// told by a flag.
TEST(TaskPlannerAdd, UploadNames)
{
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    const QString local = temp.path() + QStringLiteral("/docs/");
    // Creates docs and sub in one call. The "sub" case needs the folder on disk to get its closing
    // delimiters; a.txt is never created and counts as a file.
    ASSERT_TRUE(QDir().mkpath(local + QStringLiteral("sub")));
    // An empty File means the local folder itself, whose own name then joins the remote folder:
    // docs under /pub gives /pub/docs/. With the host folder /home/web, /home/web/pub and a.txt
    // become /pub/a.txt.
    const struct
    {
        const char *Name;
        QString RemoteFolder;
        QString File;
        QString HostDir;
        TTaskNames Expected;
    } cases[] = {
        {"a file", "/pub", "a.txt", "", {local + "a.txt", "/pub/a.txt"}},
        {"a file into the root", "/", "a.txt", "", {local + "a.txt", "/a.txt"}},
        {"the folder itself ends in delimiters", "/pub", "", "", {local, "/pub/docs/"}},
        {"a selected folder ends in delimiters", "/pub", "sub", "", {local + "sub/", "/pub/sub/"}},
        {"the site's folder goes", "/home/web/pub", "a.txt", "/home/web", {local + "a.txt", "/pub/a.txt"}},
        {"another folder stays", "/srv/pub", "a.txt", "/home/web", {local + "a.txt", "/srv/pub/a.txt"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(UploadTaskNames(local, c.RemoteFolder, c.File, c.HostDir), c.Expected);
    }
}

TEST(TaskPlannerAdd, DownloadNames)
{
    // An empty Item means the remote folder itself. On VMS a folder entry goes inside the
    // brackets, so [ME] and SUB give [ME.SUB], and the folder keeps its full form even below the
    // site's folder, while a file directly in that folder shrinks to its bare name.
    const struct
    {
        const char *Name;
        QString RemoteFolder;
        bool VMS;
        QString Item;
        bool IsFolder;
        QString HostDir;
        TTaskNames Expected;
    } cases[] = {
        {"a file", "/pub", false, "a.txt", false, "", {"/home/u/a.txt", "/pub/a.txt"}},
        {"a folder entry", "/pub", false, "dir", true, "", {"/home/u/dir/", "/pub/dir/"}},
        {"a file of the root", "/", false, "a.txt", false, "", {"/home/u/a.txt", "/a.txt"}},
        {"the selected folder", "/pub/data", false, "", false, "", {"/home/u/data/", "/pub/data/"}},
        // On VMS the file and the folder in the bracket form, as the transfers name them.
        {"a file on VMS", "DISK$USER:[ME.SUB]", true, "A.TXT;1", false, "", {"/home/u/A.TXT;1", "DISK$USER:[ME.SUB]A.TXT;1"}},
        {"a file in the site's folder on VMS", "DISK$USER:[ME]", true, "A.TXT;1", false, "DISK$USER:[ME]",
         {"/home/u/A.TXT;1", "A.TXT;1"}},
        {"a folder entry on VMS", "DISK$USER:[ME]", true, "SUB", true, "DISK$USER:[ME]",
         {"/home/u/SUB/", "DISK$USER:[ME.SUB]"}},
        {"the selected folder on VMS", "DISK$USER:[ME.SUB]", true, "", false, "DISK$USER:[ME]",
         {"/home/u/data/", "DISK$USER:[ME.SUB]"}},
        {"the site's folder goes", "/home/web/pub", false, "a.txt", false, "/home/web", {"/home/u/a.txt", "/pub/a.txt"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        // "data" is the name of the selected folder and matters only when Item is empty. The VMS
        // case shows that the local folder takes this name and not the last part of the remote
        // path: [ME.SUB] is stored in /home/u/data/.
        EXPECT_EQ(DownloadTaskNames(c.RemoteFolder, c.VMS, QStringLiteral("/home/u/"), c.Item, c.IsFolder,
                                    QStringLiteral("data"), c.HostDir),
                  c.Expected);
    }
}

// The prefix goes but the slash after it stays, so the result is still a path from the root. A
// name outside the host folder and an empty host folder leave the name as it is.
TEST(TaskPlannerAdd, WithoutHostDirName)
{
    EXPECT_EQ(WithoutHostDirName(QStringLiteral("/home/web/a"), QStringLiteral("/home/web")), QStringLiteral("/a"));
    EXPECT_EQ(WithoutHostDirName(QStringLiteral("/srv/a"), QStringLiteral("/home/web")), QStringLiteral("/srv/a"));
    EXPECT_EQ(WithoutHostDirName(QStringLiteral("/a"), QString()), QStringLiteral("/a"));
}

} // namespace
