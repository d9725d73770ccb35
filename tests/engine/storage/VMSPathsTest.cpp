// The bracket form of VMS paths: parent, child and file of a folder, and the cut of a file path.
#include "engine/ftpstorage/ovRemoteFTPStorageTransfer.h"
#include "engine/storage/ovVMSPaths.h"

#include <gtest/gtest.h>

namespace {

// Qt treats a null and an empty string as equal, so an expected "" also matches a function that
// returns QString().
QString Q(const char *AText)
{
    return QString::fromUtf8(AText);
}

TEST(VMSPaths, FolderArithmetic)
{
    // Empty expectations: no such path (no parent, a name that is no level or no file name).
    const struct
    {
        const char *folder;
        bool isFolder;
        const char *parent;
        // One name is tried both as a level below the folder and as a file in it. "LOGIN.COM;5"
        // shows the difference: it is a valid file name but no level, because the dot would split
        // it in two.
        const char *name;
        const char *child;
        const char *file;
    } cases[] = {
        {"DISK$USER:[DIR.SUB]", true, "DISK$USER:[DIR]", "X", "DISK$USER:[DIR.SUB.X]", "DISK$USER:[DIR.SUB]X"},
        {"DISK$USER:[DIR]", true, "", "SUB", "DISK$USER:[DIR.SUB]", "DISK$USER:[DIR]SUB"},
        {"[A.B.C]", true, "[A.B]", "LOGIN.COM;5", "", "[A.B.C]LOGIN.COM;5"},
        {"SYS$SYSDEVICE:[000000]", true, "", "USERS", "SYS$SYSDEVICE:[000000.USERS]", "SYS$SYSDEVICE:[000000]USERS"},
        // Names that would add a level, a device, a second folder or a command.
        {"DISK:[D]", true, "", "A.B", "", "DISK:[D]A.B"},
        {"DISK:[D]", true, "", "X]Y", "", ""},
        {"DISK:[D]", true, "", "[E]F", "", ""},
        {"DISK:[D]", true, "", "DEV:F", "", ""},
        {"DISK:[D]", true, "", "F\\r\\nDELE X", "", ""},
        {"DISK:[D]", true, "", "F\r\nDELE X", "", ""},
        {"DISK:[D]", true, "", "../F", "", ""},
        {"DISK:[D]", true, "", "", "", ""},
        {"DISK:[D]", true, "", " ", "", ""},
        // No absolute folder in the bracket form.
        {"/home/u", false, "", "X", "", ""},
        {"/home/[x]", false, "", "X", "", ""},
        {"[.SUB]", true, "", "X", "", ""},
        {"[-]", true, "", "X", "", ""},
        {"[A..B]", true, "", "X", "", ""},
        {"DISK[A]", true, "", "X", "", ""},
        {"[A][B]", false, "", "X", "", ""},
        {"", false, "", "X", "", ""},
    };
    // Each row goes through all the functions, so a folder that is no absolute bracket path must
    // be refused by each of them, not just by IsVMSFolderPath.
    for (const auto &c : cases) {
        const QString folder = Q(c.folder);
        EXPECT_EQ(IsVMSFolderPath(folder), c.isFolder) << c.folder;
        EXPECT_EQ(VMSParentFolder(folder), Q(c.parent)) << c.folder;
        EXPECT_EQ(VMSChildFolder(folder, Q(c.name)), Q(c.child)) << c.folder << " + " << c.name;
        EXPECT_EQ(VMSFilePath(folder, Q(c.name)), Q(c.file)) << c.folder << " + " << c.name;
        // Whatever can be parsed must be composed back to exactly the same text, device included;
        // folders that cannot be parsed skip this check.
        if (std::optional<TVMSFolder> parsed = ParseVMSFolder(folder)) {
            EXPECT_EQ(ComposeVMSFolder(*parsed), folder);
        }
    }
}

TEST(VMSPaths, AFolderIsNamedByItsDirectoryFileInItsParent)
{
    const struct
    {
        // The last level becomes a file in the parent: "[A.B.C]" gives "[A.B]" plus "C.DIR;1". A
        // folder with a single level has no parent to hold that file, so the result is empty.
        const char *folder;
        const char *file;
    } cases[] = {
        {"DISK$USER:[ME.SUB]", "DISK$USER:[ME]SUB.DIR;1"},
        {"[A.B.C]", "[A.B]C.DIR;1"},
        // No parent, no folder.
        {"DISK$USER:[ME]", ""},
        {"/home/u", ""},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(VMSDirectoryFile(Q(c.folder)), Q(c.file)) << c.folder;
}

TEST(VMSPaths, FileCutAfterTheFolder)
{
    // The cut comes after the closing bracket and keeps the version with the name. Without a
    // bracket the folder is empty and the whole text is the name.
    const struct
    {
        const char *path;
        const char *folder;
        const char *name;
    } cases[] = {
        {"DISK$USER:[DIR.SUB]FILE.TXT;1", "DISK$USER:[DIR.SUB]", "FILE.TXT;1"},
        {"[A]B.C", "[A]", "B.C"},
        // Paths that other makers wrote with a separator after the bracket.
        {"DISK$USER:[ME].A.TXT", "DISK$USER:[ME]", "A.TXT"},
        {"DISK$USER:[ME]/A.TXT", "DISK$USER:[ME]", "A.TXT"},
        {"FILE.TXT;1", "", "FILE.TXT;1"},
    };
    for (const auto &c : cases) {
        // With true the path is read in the bracket form, and one dot or slash right after the
        // bracket is dropped, so "[ME].A.TXT" names "A.TXT".
        const TRemotePathParts parts = SplitRemoteFilePath(Q(c.path), true);
        EXPECT_EQ(parts.Folder, Q(c.folder)) << c.path;
        EXPECT_EQ(parts.Name, Q(c.name)) << c.path;
    }
    // The plain VMS cut keeps that dot as part of the name; dropping it is left to
    // SplitRemoteFilePath.
    EXPECT_EQ(SplitVMSFilePath(Q("[A].B")).Name, Q(".B"));
}

TEST(VMSPaths, LevelsJoinedBelowAFolder)
{
    // The relative path uses slashes, and empty parts are skipped: "/SUB//DEEP/" adds just SUB and
    // DEEP. One part that cannot be a level, such as "MY.DIR" or "B C", makes the whole result
    // empty instead of a shorter path. An empty relative path gives the folder itself.
    const struct
    {
        const char *folder;
        const char *relative;
        const char *below;
    } cases[] = {
        {"DISK$USER:[ME]", "SUB/", "DISK$USER:[ME.SUB]"},
        {"DISK$USER:[ME]", "SUB/DEEP", "DISK$USER:[ME.SUB.DEEP]"},
        {"DISK$USER:[ME]", "/SUB//DEEP/", "DISK$USER:[ME.SUB.DEEP]"},
        {"[ME]", "", "[ME]"},
        {"DISK$USER:[ME]", "MY.DIR/", ""},
        {"DISK$USER:[ME]", "A/B C/", ""},
        {"/home/me", "SUB/", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(VMSFolderBelow(Q(c.folder), Q(c.relative)), Q(c.below)) << c.folder << " " << c.relative;
}

TEST(VMSPaths, VersionCutFromAFileName)
{
    // Only digits after the last semicolon count as a version, so "A;B.TXT;1" splits into
    // "A;B.TXT" and 1. A sign, a letter, nothing after the semicolon or nothing before it leaves
    // the name whole with version 0, which therefore means that no version was given.
    const struct
    {
        const char *name;
        const char *bare;
        int version;
    } cases[] = {
        {"B.TXT;2", "B.TXT", 2},
        {"B.TXT;32767", "B.TXT", 32767},
        {"A;B.TXT;1", "A;B.TXT", 1},
        {"B.TXT", "B.TXT", 0},
        {"B.TXT;", "B.TXT;", 0},
        {"B.TXT;X", "B.TXT;X", 0},
        {"B.TXT;-1", "B.TXT;-1", 0},
        {"B.TXT;+1", "B.TXT;+1", 0},
        {";1", ";1", 0},
    };
    for (const auto &c : cases) {
        const TVMSVersionedName split = SplitVMSVersion(Q(c.name));
        EXPECT_EQ(split.Name, Q(c.bare)) << c.name;
        EXPECT_EQ(split.Version, c.version) << c.name;
    }
}

} // namespace
