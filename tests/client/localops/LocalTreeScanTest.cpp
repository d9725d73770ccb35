// The local tree scan: hidden files are files, dots-only names are not, sub-folders only when
// recursive, links to folders under each rule (a link back up never loops), the first unreadable
// folder named, and the walk stopped by its caller.
#include "engine/localops/ovLocalTreeScan.h"
#include "tests/support/FileAccessChecksScope.h"
#include "tests/support/TestText.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Builds a small tree of files, links and one folder without permissions, then checks which files
// ScanLocalTree hands to its callback and what its result reports. One test scans the tree under
// each pairing of recursion and link rule; the other stops a scan early and scans a folder that
// does not exist. SetUp must lock the folder last, after its file is written, and TearDown unlocks
// it so that the temporary folder can be removed.
class LocalTreeScanTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // base/  a.txt  .hidden  ...  ext -> ../outside  locked/c.txt (mode 000)
        //        sub/b.txt  sub/up -> ..  sub/deeper/d.bin
        // outside/x.txt
        Base = Temp.path() + Q("/base");
        for (const char *folder : {"/base/sub/deeper", "/base/locked", "/outside"})
            ASSERT_TRUE(QDir().mkpath(Temp.path() + Q(folder)));
        for (const char *file : {"/base/a.txt", "/base/.hidden", "/base/...", "/base/sub/b.txt", "/base/locked/c.txt",
                                 "/outside/x.txt"})
            WriteScanFile(Temp.path() + Q(file), "data");
        // The size differs from the four bytes of the other files, so a size reported for the
        // wrong file would show.
        WriteScanFile(Base + Q("/sub/deeper/d.bin"), QByteArray(70000, 'd'));
        // Relative link texts resolve from the folder holding the link: "../outside" in base/
        // leads to outside/, and ".." in base/sub/ leads back to base/.
        ASSERT_TRUE(QFile::link(Q("../outside"), Base + Q("/ext")));
        ASSERT_TRUE(QFile::link(Q(".."), Base + Q("/sub/up")));
        ASSERT_TRUE(QFile::setPermissions(Base + Q("/locked"), QFileDevice::Permissions()));
    }
    void TearDown() override { QFile::setPermissions(Base + Q("/locked"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner); }

    // Returns void because ASSERT_TRUE needs it; a failure leaves only this helper, and SetUp
    // carries on.
    static void WriteScanFile(const QString &APath, const QByteArray &AData)
    {
        QFile file(APath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(AData) == AData.size()) << APath.toStdString();
    }

    QTemporaryDir Temp;
    QString Base;
};

TEST_F(LocalTreeScanTest, FilesFoundUnderEachRecursionAndLinkRule)
{
    // VisitOnce goes through ext and finds ext/x.txt, while sub/up leads to base/, already
    // visited, and adds nothing. NeverEnter reports both links as entries of their own. Flat scans
    // do not open locked/, so they report nothing unreadable.
    const struct
    {
        const char *Name;
        bool Recursive;
        TLocalLinks Links;
        QStringList Found; // sub-path and name, sorted
        bool LockedUnreadable;
    } cases[] = {
        {"recursive source", true, TLocalLinks::VisitOnce,
         {Q(".hidden"), Q("a.txt"), Q("ext/x.txt"), Q("sub/b.txt"), Q("sub/deeper/d.bin")}, true},
        {"recursive target", true, TLocalLinks::NeverEnter,
         {Q(".hidden"), Q("a.txt"), Q("ext"), Q("sub/b.txt"), Q("sub/deeper/d.bin"), Q("sub/up")}, true},
        {"flat source", false, TLocalLinks::VisitOnce, {Q(".hidden"), Q("a.txt")}, false},
        {"flat target", false, TLocalLinks::NeverEnter, {Q(".hidden"), Q("a.txt"), Q("ext")}, false},
    };
    // Mode 000 does not stop a process exempt from permission checks, such as root, so the locked/
    // results hold only with the checks in force.
    FileAccessChecksScope checks;
    ASSERT_TRUE(checks.IsActive());
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        QStringList found;
        QHash<QString, TLocalTreeFile> files;
        // The base has a trailing "/" here and none in the next test; the paths checked below must
        // not get a doubled one.
        const TLocalTreeScanResult result = ScanLocalTree(Base + u'/', c.Recursive, c.Links, [&](const TLocalTreeFile &AFile) {
            found << AFile.SubPath + AFile.Name;
            files.insert(AFile.SubPath + AFile.Name, AFile);
            return true;
        });
        found.sort();
        EXPECT_EQ(found, c.Found);
        EXPECT_FALSE(result.Stopped);
        EXPECT_EQ(result.Unreadable, c.LockedUnreadable ? Base + Q("/locked") : QString());
        const QFileInfo plain(Base + Q("/a.txt"));
        EXPECT_EQ(files.value(Q("a.txt")).Path, Base + Q("/a.txt"));
        EXPECT_EQ(files.value(Q("a.txt")).Modified, plain.lastModified().toMSecsSinceEpoch());
        EXPECT_EQ(files.value(Q("a.txt")).Size, 4);
        if (c.Recursive) {
            const TLocalTreeFile deep = files.value(Q("sub/deeper/d.bin"));
            EXPECT_EQ(deep.Path, Base + Q("/sub/deeper/d.bin"));
            EXPECT_EQ(deep.SubPath, Q("sub/deeper/"));
            EXPECT_EQ(deep.Name, Q("d.bin"));
            EXPECT_EQ(deep.Size, 70000);
        }
        if (c.Links == TLocalLinks::NeverEnter) { // the link itself, whose removal leaves its folder
            EXPECT_EQ(files.value(Q("ext")).Path, Base + Q("/ext"));
        }
    }
}

TEST_F(LocalTreeScanTest, FalseFromTheCallerStopsTheScan)
{
    int calls = 0;
    const TLocalTreeScanResult result = ScanLocalTree(Base, true, TLocalLinks::VisitOnce, [&](const TLocalTreeFile &) {
        ++calls;
        return false;
    });
    // The tree holds several files, so a single call shows that the first false ended the walk.
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(result.Stopped);

    const TLocalTreeScanResult missing =
        ScanLocalTree(Base + Q("/none"), true, TLocalLinks::VisitOnce, [](const TLocalTreeFile &) { return true; });
    // A start folder that does not exist is reported the same way as one that cannot be read.
    EXPECT_EQ(missing.Unreadable, Base + Q("/none"));
}

} // namespace
