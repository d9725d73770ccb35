// The comparison rules of a synchronisation over listed files, in the window's flat and recursive
// runs and a task's run: which rule counts in which run, names with and without case, one-sided
// files, first and any matches, folders as targets, 64-bit sizes and times to the second.
#include "engine/tasks/ovSynchroCompare.h"
#include "tests/support/TestText.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {

// Each rule is one bit, so rules join with "|" and 0 means that no rule is set.
constexpr TSynchroOptions ByName = 1 << soByName;
constexpr TSynchroOptions ByDate = 1 << soByDate;
constexpr TSynchroOptions BySize = 1 << soBySize;

/// "sub/name", its size and its time in seconds after a fixed day; a trailing "/" makes a folder.
struct TCompareEntry
{
    // Without its trailing "/", the path splits at the last "/" left: "a/f" is the file "f" in the
    // folder "a/".
    const char *Path;
    // 64 bits wide because the cases hold 5000000000 and 5000000001, which 32 bits cannot hold.
    qint64 Size;
    // A double, so that a case can set a time inside a second, such as 60.7.
    double Seconds;
};

// Keeps the order of the entries, so an index in a comparison's result also points at the entry of
// the case.
std::vector<TSynchroFile> CompareFiles(const std::vector<TCompareEntry> &AEntries)
{
    std::vector<TSynchroFile> files;
    for (const TCompareEntry &entry : AEntries) {
        QString path = Q(entry.Path);
        TSynchroFile file;
        // Has to be read before the "/" is chopped off, since that is the only mark of a folder.
        file.IsFolder = path.endsWith(u'/');
        if (file.IsFolder)
            path.chop(1);
        // Without a "/" this is -1, and slash + 1 = 0 then gives an empty SubPath and the whole
        // path as the name.
        const qsizetype slash = path.lastIndexOf(u'/');
        file.SubPath = path.left(slash + 1);
        // OtherName is the name a transfer writes on the other side. It equals Name here; a test
        // that needs them to differ sets it afterwards.
        file.Name = file.OtherName = path.mid(slash + 1);
        file.Size = entry.Size;
        // Modified counts in days, so 60 seconds add 60 / 86400. Both sides go through the same
        // sum, so equal Seconds give exactly equal times.
        file.Modified = 46000.5 + entry.Seconds / 86400.0;
        files.push_back(file);
    }
    return files;
}

// AFiles must be the list the transfers index into: the remote files for downloads, the local ones
// for uploads. The names keep the order of the transfers, so the expected lists check that order
// too.
QStringList ComparedNames(const std::vector<TSynchroTransfer> &ALeft, const std::vector<TSynchroFile> &AFiles)
{
    QStringList names;
    for (const TSynchroTransfer &left : ALeft)
        names << AFiles[size_t(left.Index)].SubPath + AFiles[size_t(left.Index)].Name
                     + (left.Compared >= 0 ? Q("*") : QString());
    return names;
}

// The same lists go through both runs, which differ in pairing. The flat run looks past folder and
// case: the remote "c/g" meets the local "b/g", is newer and comes down as "c/g*", while "b/g"
// stays. The recursive run finds no partner for either, so both go, unmarked.
TEST(SynchroCompareTest, RulesDecideWhatIsTransferredInEachRun)
{
    // A "*" marks a transfer whose file was compared with one of the other side.
    const struct
    {
        const char *Name;
        // For times, 60.7 against 60 transfers nothing: the fraction is dropped, as rounding up to
        // 61 would make the local file newer and upload it.
        TSynchroOptions Options;
        std::vector<TCompareEntry> Local, Remote;
        // An empty list is an expectation as well: nothing may go in that direction.
        QStringList FlatDownloads, FlatUploads, RecursiveDownloads, RecursiveUploads;
    } cases[] = {
        {"by date: a newer remote file is downloaded only", ByDate, {{"f", 10, 0}}, {{"f", 10, 60}},
         {Q("f*")}, {}, {Q("f*")}, {}},
        {"by date: equal times transfer nothing", ByDate, {{"f", 10, 60}}, {{"f", 99, 60}}, {}, {}, {}, {}},
        {"by date: a newer local file is uploaded only", ByDate, {{"f", 10, 61}}, {{"f", 10, 60}},
         {}, {Q("f*")}, {}, {Q("f*")}},
        {"times count to the second", ByDate, {{"f", 10, 60.7}}, {{"f", 10, 60}}, {}, {}, {}, {}},
        {"size and date: the recursive run compares the dates only", BySize | ByDate, {{"f", 10, 60}},
         {{"f", 20, 60}}, {Q("f*")}, {}, {}, {}},
        {"size alone: the larger remote file is downloaded", BySize, {{"f", 10, 0}}, {{"f", 20, 0}},
         {Q("f*")}, {}, {Q("f*")}, {}},
        {"sizes are 64-bit", BySize, {{"f", 5000000000, 0}}, {{"f", 5000000001, 0}}, {Q("f*")}, {}, {Q("f*")}, {}},
        {"by name: Readme.txt and readme.txt go both ways", ByName, {{"Readme.txt", 1, 0}}, {{"readme.txt", 1, 0}},
         {Q("readme.txt*")}, {Q("Readme.txt*")}, {Q("readme.txt")}, {Q("Readme.txt")}},
        {"no rule: a flat run pairs names without case", 0, {{"Readme.txt", 1, 0}}, {{"readme.txt", 9, 99}},
         {}, {}, {Q("readme.txt")}, {Q("Readme.txt")}},
        {"no rule: a file on both sides stays", 0, {{"f", 1, 0}}, {{"f", 9, 99}}, {}, {}, {}, {}},
        {"one side only is always transferred", AllSynchroOptions, {{"up", 1, 0}}, {{"down", 1, 0}},
         {Q("down")}, {Q("up")}, {Q("down")}, {Q("up")}},
        {"sub-paths pair only in the same folder", ByDate, {{"a/f", 1, 0}, {"b/g", 1, 0}},
         {{"a/f", 1, 60}, {"c/g", 1, 60}}, {Q("a/f*"), Q("c/g*")}, {}, {Q("a/f*"), Q("c/g")}, {Q("b/g")}},
        {"a remote folder of the name counts as the upload's target", 0, {{"d", 1, 0}}, {{"d/", 0, 0}},
         {}, {}, {}, {}},
        {"the first local file of the name is the one compared", ByName, {{"A.txt", 1, 0}, {"a.txt", 1, 0}},
         {{"a.txt", 1, 0}}, {Q("a.txt*")}, {Q("A.txt*")}, {}, {Q("A.txt")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        const std::vector<TSynchroFile> local = CompareFiles(c.Local);
        const std::vector<TSynchroFile> remote = CompareFiles(c.Remote);
        // With "A.txt" and "a.txt" here and "a.txt" there, the flat run stops at "A.txt", sees
        // another case and downloads. The recursive run matches "a.txt" exactly and downloads
        // nothing.
        const TSynchroComparison flat = CompareSynchroFlat(local, remote, c.Options);
        EXPECT_EQ(ComparedNames(flat.Downloads, remote), c.FlatDownloads);
        EXPECT_EQ(ComparedNames(flat.Uploads, local), c.FlatUploads);
        const TSynchroComparison recursive = CompareSynchroRecursive(local, remote, c.Options);
        EXPECT_EQ(ComparedNames(recursive.Downloads, remote), c.RecursiveDownloads);
        EXPECT_EQ(ComparedNames(recursive.Uploads, local), c.RecursiveUploads);
    }
}

// Pairing has to go by OtherName, not Name: by Name alone "a:b" and "Up.TXT" would find no target
// and be transferred too.
TEST(SynchroCompareTest, TheNameATransferWritesIsTheOneLookedFor)
{
    // The download of "a:b" writes "a_b", the upload of "Up.TXT" writes "up.txt".
    std::vector<TSynchroFile> local = CompareFiles({{"a_b", 1, 0}, {"Up.TXT", 1, 0}});
    std::vector<TSynchroFile> remote = CompareFiles({{"a:b", 1, 0}, {"up.txt", 1, 0}});
    // Only these two entries change their name on the way; "a_b" and "up.txt" keep theirs.
    remote[0].OtherName = Q("a_b");
    local[1].OtherName = Q("up.txt");
    for (const TSynchroComparison &result :
         {CompareSynchroFlat(local, remote, ByName), CompareSynchroRecursive(local, remote, ByName)}) {
        // Each file's own transfer finds its target; the other one of each side has none.
        ASSERT_EQ(result.Downloads.size(), 1u);
        // The remote "up.txt" would write "up.txt", and the local side only has "Up.TXT".
        EXPECT_EQ(result.Downloads[0].Index, 1);
        // An assertion rather than an expectation, since the next line reads the first element.
        ASSERT_EQ(result.Uploads.size(), 1u);
        // The local "a_b" would write "a_b", and the remote side only has "a:b".
        EXPECT_EQ(result.Uploads[0].Index, 0);
    }
}

// Unlike the flat run, this one does not stop at the first name that fits: the remote "A.txt"
// passes over the local "a.txt", finds "A.txt" and is not downloaded.
TEST(SynchroCompareTest, ATaskRunPairsByAnyEntryOfTheNameIgnoringAsciiCase)
{
    const struct
    {
        const char *Name;
        TSynchroOptions Options;
        std::vector<TCompareEntry> Local, Remote;
        // One pair of lists is enough, as a task has a single kind of run.
        QStringList Downloads, Uploads;
    } cases[] = {
        {"no rule: names pair without ASCII case", 0, {{"Readme.TXT", 1, 0}}, {{"readme.txt", 9, 99}}, {}, {}},
        {"other letters keep their case", 0, {{"\xc3\x84.txt", 1, 0}}, {{"\xc3\xa4.txt", 1, 0}},
         {Q("\xc3\xa4.txt")}, {Q("\xc3\x84.txt")}},
        {"by name: Readme.txt and readme.txt go both ways", ByName, {{"Readme.txt", 1, 0}}, {{"readme.txt", 1, 0}},
         {Q("readme.txt*")}, {Q("Readme.txt*")}},
        {"any local entry of the name may be the up-to-date one", ByName, {{"a.txt", 1, 0}, {"A.txt", 1, 0}},
         {{"A.txt", 1, 0}}, {}, {Q("a.txt*")}},
        {"by date: a newer remote file is downloaded only", ByDate, {{"f", 10, 0}}, {{"f", 10, 60}}, {Q("f*")}, {}},
        {"by date: a newer local file is uploaded only", ByDate, {{"f", 10, 61}}, {{"f", 10, 60}}, {}, {Q("f*")}},
        {"times count to the second", ByDate, {{"f", 10, 60.7}}, {{"f", 10, 60}}, {}, {}},
        {"size and date: only the dates count", BySize | ByDate, {{"f", 10, 60}}, {{"f", 20, 60}}, {}, {}},
        {"size alone: the larger side wins whatever the dates", BySize, {{"f", 10, 99}, {"g", 30, 0}},
         {{"f", 20, 0}, {"g", 20, 99}}, {Q("f*")}, {Q("g*")}},
        {"sizes are 64-bit", BySize, {{"f", 5000000000, 0}}, {{"f", 5000000001, 0}}, {Q("f*")}, {}},
        {"a folder of the other side counts as the target", 0, {{"d", 1, 0}, {"e/", 0, 0}},
         {{"d/", 0, 0}, {"e", 1, 0}}, {}, {}},
        {"one side only is always transferred", AllSynchroOptions, {{"up", 1, 0}}, {{"down", 1, 0}}, {Q("down")},
         {Q("up")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        const std::vector<TSynchroFile> local = CompareFiles(c.Local);
        const std::vector<TSynchroFile> remote = CompareFiles(c.Remote);
        // Compares the entries of one folder, so no case here has a sub-path. With size and date
        // both set it goes by the dates, as the recursive run does.
        const TSynchroComparison result = CompareSynchroTaskFolder(local, remote, c.Options);
        EXPECT_EQ(ComparedNames(result.Downloads, remote), c.Downloads);
        EXPECT_EQ(ComparedNames(result.Uploads, local), c.Uploads);
    }
}

} // namespace
