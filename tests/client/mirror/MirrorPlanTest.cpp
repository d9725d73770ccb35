// The comparison of a mirror run over lists built by hand: which target files go, which source
// files are transferred, under each option.
#include "client/mirror/ovMirrorLists.h"
#include "dialogs/synchro/ovMirrorOptionsModel.h"
#include "tests/support/TestText.h"

#include <gtest/gtest.h>

namespace {

// Feeds hand-built file lists to PlanMirror and checks the plan it returns, with no window, server
// or disk involved. FillMirrorList builds the source and target lists, MirrorOptionsOf the
// options, and PlannedPaths turns the indexes in a plan back into readable relative paths.
// Deletions index the target list and Transfers the source list, so each must be resolved against
// its own list.
struct TMirrorFile
{
    const char *SubDir;
    const char *Name;
    TDateTime Date;
};

void FillMirrorList(TFileInfoList &AList, std::initializer_list<TMirrorFile> AFiles)
{
    for (const TMirrorFile &file : AFiles) {
        TFileInfoData data;
        data.FileName = Q(file.Name);
        data.FileDate = file.Date;
        AList.Add(data, Q(file.SubDir), Q(file.Name));
    }
}

// Cuts the base folder off each path: with base /base/, the entry /base/sub/extra2.txt becomes
// sub/extra2.txt.
QStringList PlannedPaths(const TFileInfoList &AList, const std::vector<int> &AIndexes)
{
    QStringList paths;
    for (int index : AIndexes)
        paths << AList.LocalPath(index).mid(AList.BaseDir().size());
    return paths;
}

// AExisting decides about files present on both sides: 1 transfers a newer source file, 2
// transfers none of them, and 0 leaves the choice to the pane's command, reported as TransferAll.
TMirrorOptions MirrorOptionsOf(bool AEmpty, bool ADeleteExtra, int AExisting)
{
    TMirrorOptions options;
    options.EmptyTarget = AEmpty;
    options.DeleteExtraOnTarget = ADeleteExtra;
    options.ExistingOnTarget = AExisting;
    return options;
}

// TDateTime counts days, so the fraction .5 is noon and 1.0 / 24 is one hour.
constexpr TDateTime Noon = 46000.5;
constexpr TDateTime OneHour = 1.0 / 24;

} // namespace

TEST(MirrorPlanTest, OptionsDecideDeletionsAndTransfers)
{
    const struct
    {
        const char *Name;
        TMirrorOptions Options;
        QStringList Deleted;
        QStringList Transferred;
        // When this is true the plan lists no single transfers; the whole source is to be sent
        // instead.
        bool All;
    } cases[] = {
        {"delete additional, also in sub-folders; only new", MirrorOptionsOf(false, true, 1),
         {Q("extra.txt"), Q("sub/extra2.txt")}, {Q("new.txt"), Q("newer.txt"), Q("sub/only-source.txt")}, false},
        {"option 2 never transfers an existing file", MirrorOptionsOf(false, false, 2), {},
         {Q("new.txt"), Q("sub/only-source.txt")}, false},
        {"option 0 takes the pane's command", MirrorOptionsOf(false, true, 0), {Q("extra.txt"), Q("sub/extra2.txt")},
         {}, true},
        {"the clear option deletes nothing itself", MirrorOptionsOf(true, true, 1), {}, {}, true},
    };
    TFileInfoList source(Q("/base/"));
    TFileInfoList target(Q("/base/"));
    // Against the target, newer.txt is an hour ahead and goes under option 1, while older.txt is
    // an hour behind and stays. Data.TXT meets data.txt with an equal time, so it is neither sent
    // nor deleted.
    FillMirrorList(source, {{"", "same.txt", Noon},
                            {"", "newer.txt", Noon + OneHour},
                            {"", "older.txt", Noon - OneHour},
                            {"", "new.txt", Noon},
                            {"sub/", "only-source.txt", Noon},
                            {"sub/", "Data.TXT", Noon + OneHour}});
    // Sub-folder entries are added first on purpose of order: the expected deletions still name
    // extra.txt before sub/extra2.txt, so the result does not follow the order of adding.
    FillMirrorList(target, {{"sub/", "extra2.txt", Noon},
                            {"sub/", "data.txt", Noon + OneHour},
                            {"", "same.txt", Noon},
                            {"", "newer.txt", Noon},
                            {"", "older.txt", Noon},
                            {"", "extra.txt", Noon}});
    for (const auto &c : cases) {
        const TMirrorPlan plan = PlanMirror(source, target, c.Options);
        EXPECT_EQ(PlannedPaths(target, plan.Deletions), c.Deleted) << c.Name;
        EXPECT_EQ(PlannedPaths(source, plan.Transfers), c.Transferred) << c.Name;
        EXPECT_EQ(plan.TransferAll, c.All) << c.Name;
    }
}

TEST(MirrorPlanTest, AnIncompleteListDeletesNothing)
{
    for (const bool sourceIncomplete : {true, false}) {
        TFileInfoList source(Q("/b/"));
        TFileInfoList target(Q("/b/"));
        FillMirrorList(source, {{"", "a", Noon}});
        // The source lacks lost/x, so a complete comparison would delete it. A folder marked
        // unlisted on either side must prevent that, and a has equal times, so nothing is
        // transferred.
        FillMirrorList(target, {{"", "a", Noon}, {"lost/", "x", Noon}});
        (sourceIncomplete ? source : target).SetUnlisted(Q("/lost/"));
        const TMirrorPlan plan = PlanMirror(source, target, MirrorOptionsOf(false, true, 1));
        EXPECT_TRUE(plan.Deletions.empty()) << sourceIncomplete;
        EXPECT_TRUE(plan.Transfers.empty());
    }
    TFileInfoList source(Q("/b/"));
    TFileInfoList target(Q("/b/"));
    FillMirrorList(target, {{"", "x", Noon}});
    // An empty source would normally make x an extra file; the stop mark means the emptiness
    // proves nothing.
    source.SetStopped();
    EXPECT_TRUE(PlanMirror(source, target, MirrorOptionsOf(false, true, 1)).Deletions.empty()) << "cancelled";
}

TEST(MirrorPlanTest, NamesThatDifferInCaseOnlyAreOneFile)
{
    // Two local names of one key both count as present; the source's file meets the first.
    TFileInfoList source(Q("/b/"));
    TFileInfoList target(Q("/b/"));
    FillMirrorList(source, {{"", "readme.txt", Noon}});
    // The source's Noon equals the first entry's time. Had it met README.TXT, an hour older, the
    // file would count as newer and be transferred.
    FillMirrorList(target, {{"", "Readme.txt", Noon}, {"", "README.TXT", Noon - OneHour}});
    const TMirrorPlan plan = PlanMirror(source, target, MirrorOptionsOf(false, true, 1));
    EXPECT_TRUE(plan.Deletions.empty());
    EXPECT_TRUE(plan.Transfers.empty());
    EXPECT_EQ(target.IndexOf(Q("/b/readme.TXT")), 0);

    // Identical trees: nothing goes, nothing moves.
    TFileInfoList same(Q("/b/"));
    // Both source names meet the target's first entry: Readme.txt is equally old and README.TXT an
    // hour older, so neither is sent.
    FillMirrorList(same, {{"", "Readme.txt", Noon}, {"", "README.TXT", Noon - OneHour}});
    const TMirrorPlan identical = PlanMirror(same, target, MirrorOptionsOf(false, true, 1));
    EXPECT_TRUE(identical.Deletions.empty());
    EXPECT_TRUE(identical.Transfers.empty());
}
