// Listing entries, their collection and the attribute words.
#include "ftp/listing/IdFTPList.h"
#include "ftp/listing/IdFTPListParseUnix.h"
#include "ftp/listing/IdFTPListTypes.h"

#include <gtest/gtest.h>

// While no local name has been set, it is derived from the file name: a name without lower-case
// letters is lowered, one with mixed case is kept.
TEST(ListItem, LocalNameFollowsTheFileName)
{
    // README.TXT becomes readme.txt, but ReadMe.txt already holds lower-case letters and stays.
    // The digits in 123.DAT do not count as lower case, so it becomes 123.dat. An empty name gives
    // an empty local name.
    const struct { const char16_t *name, *local; } cases[] = {
        {u"README.TXT", u"readme.txt"}, {u"ReadMe.txt", u"ReadMe.txt"}, {u"FOO", u"foo"},
        {u"123.DAT", u"123.dat"},       {u"", u""},
    };
    for (const auto &c : cases) {
        TIdFTPListItem item;
        item.SetFileName(QString::fromUtf16(c.name));
        EXPECT_EQ(item.LocalFileName(), QString::fromUtf16(c.local)) << QString::fromUtf16(c.name).toStdString();
    }
}

// Tells a local name that was set from one that was derived: the first must outlive a new file
// name, the second must be derived again.
TEST(ListItem, ExplicitLocalNameSurvivesRenames)
{
    // x.bin is more than another case of README.TXT, so the rename to NEW.BIN leaves it alone.
    TIdFTPListItem item;
    item.SetFileName(QStringLiteral("README.TXT"));
    item.SetLocalFileName(QStringLiteral("x.bin"));
    item.SetFileName(QStringLiteral("NEW.BIN"));
    EXPECT_EQ(item.LocalFileName(), QStringLiteral("x.bin"));

    TIdFTPListItem other;
    other.SetFileName(QStringLiteral("README.TXT")); // local name readme.txt: the same in another case
    other.SetFileName(QStringLiteral("NEW.BIN"));
    EXPECT_EQ(other.LocalFileName(), QStringLiteral("new.bin"));
}

// Guards against an entry that takes a set local name for a derived one. A.TXT set on the file
// A.TXT must read back in capitals, where the derived name would be a.txt, and an empty text must
// not bring the derived name back.
TEST(ListItem, LocalNameSetToAnyText)
{
    // Set before or after the name, equal to it or not, empty or not: read back as set.
    const struct { const char16_t *name, *local; bool localFirst; } cases[] = {
        {u"a.txt", u"a.txt", false}, {u"a.txt", u"", false},   {u"A.TXT", u"A.TXT", false},
        {u"dir/a", u"a", true},      {u"", u"local", false}, {u"a.txt", u"other", true},
    };
    for (const auto &c : cases) {
        TIdFTPListItem item;
        // Just one of the two conditions holds for each row, so the local name is set once, either
        // before the file name or after it.
        if (c.localFirst)
            item.SetLocalFileName(QString::fromUtf16(c.local));
        item.SetFileName(QString::fromUtf16(c.name));
        if (!c.localFirst)
            item.SetLocalFileName(QString::fromUtf16(c.local));
        EXPECT_EQ(item.FileName(), QString::fromUtf16(c.name));
        EXPECT_EQ(item.LocalFileName(), QString::fromUtf16(c.local)) << QString::fromUtf16(c.name).toStdString();
    }
}

// Treats the permission triplets, link target, family and local name as separate texts: whatever
// the length or letters of one, it must not cut, shift or overwrite another.
TEST(ListItem, UnixTextsReadBackAsSet)
{
    // The usual triplets, odd ones (any length, other letters) and empty ones, in every slot;
    // setting a slot again replaces only that slot.
    const QString triplets[] = {u"rwx"_qs, u"r-s"_qs, u"--T"_qs, u"lL-"_qs, u""_qs, u"rw"_qs, u"rwxa"_qs,
                                u"abc"_qs, u"r\u00e9x"_qs, u"---"_qs};
    // Ten texts in both loops give 100 pairs. The owner text also goes into the other-permissions
    // slot, and the inner one into group and family, so slots set one after the other mostly hold
    // different texts and a mix-up shows.
    for (const QString &owner : triplets) {
        for (const QString &other : triplets) {
            TIdUnitreeFTPListItem item;
            // A first value that the next line replaces. Any rest of zzz would show when the owner
            // text is empty or only two letters long.
            item.SetUnixOwnerPermissions(u"zzz"_qs);
            item.SetUnixOwnerPermissions(owner);
            item.SetUnixGroupPermissions(other);
            item.SetUnixOtherPermissions(owner);
            item.SetLinkedItemName(u"target"_qs);
            item.SetFileFamily(other);
            item.SetLocalFileName(u"local"_qs);
            EXPECT_EQ(item.UnixOwnerPermissions(), owner);
            EXPECT_EQ(item.UnixGroupPermissions(), other);
            EXPECT_EQ(item.UnixOtherPermissions(), owner);
            EXPECT_EQ(item.LinkedItemName(), u"target"_qs);
            EXPECT_EQ(item.FileFamily(), other);
            EXPECT_EQ(item.LocalFileName(), u"local"_qs);
            // Changes slots in the middle after all are filled. The group text may grow from empty
            // or shrink from rwxa to r--, and the owner and family texts checked below must not
            // move.
            item.SetUnixGroupPermissions(u"r--"_qs);
            // A null string takes the link target away again; it must then read as empty, with the
            // family still in place.
            item.SetLinkedItemName(QString());
            EXPECT_EQ(item.UnixOwnerPermissions(), owner);
            EXPECT_EQ(item.UnixGroupPermissions(), u"r--"_qs);
            EXPECT_TRUE(item.LinkedItemName().isEmpty());
            EXPECT_EQ(item.FileFamily(), other);
        }
    }
    // An entry with nothing set must give empty texts, not dashes or blanks.
    TIdUnixFTPListItem fresh;
    EXPECT_TRUE(fresh.UnixOwnerPermissions().isEmpty());
    EXPECT_TRUE(fresh.LinkedItemName().isEmpty());
    // Sets all three triplets in one call. The question mark is no permission letter and must
    // still come back as written.
    fresh.SetUnixPermissions(u"rwx", u"r-x", u"r-?");
    EXPECT_EQ(fresh.UnixGroupPermissions(), u"r-x"_qs);
    EXPECT_EQ(fresh.UnixOtherPermissions(), u"r-?"_qs);
}

// Size and date are marked available from the start on a plain entry, even though both are 0. A
// class whose listings may lack them starts with the mark off: the minimal one for the size, the
// MLST one for the date.
TEST(ListItem, NewEntryDefaults)
{
    TIdFTPListItems items;
    TIdFTPListItem *item = items.Add();
    EXPECT_EQ(item->ItemType(), ditFile);
    EXPECT_EQ(item->Size(), 0);
    EXPECT_EQ(item->ModifiedDate(), 0);
    EXPECT_TRUE(item->SizeAvail());
    EXPECT_TRUE(item->ModifiedAvail());
    EXPECT_FALSE(items.Add<TIdMinimalFTPListItem>()->SizeAvail());
    EXPECT_FALSE(items.Add<TIdMLSTFTPListItem>()->ModifiedAvail());
}

// Assign works on the fields of the base class, even between two Unix entries. Owner, group and
// link target stay as they were in the target, so code that needs them must copy them itself.
TEST(ListItem, AssignCopiesTheBaseFieldsOnly)
{
    TIdUnixFTPListItem source;
    source.SetData(QStringLiteral("raw"));
    source.SetFileName(QStringLiteral("Name"));
    source.SetLocalFileName(QStringLiteral("local"));
    // Above 4294967296, the range of 32 bits, so a size narrowed on the way would come out wrong.
    source.SetSize(5000000000LL);
    // The half has an exact binary form, so the copy can be compared with EXPECT_EQ and no
    // tolerance.
    source.SetModifiedDate(45000.5);
    source.SetItemType(ditSymbolicLink);
    source.SetPermissionDisplay(QStringLiteral("lrwxrwxrwx"));
    // A new entry starts with true, so only a real copy can make the target answer false.
    source.SetSizeAvail(false);
    source.SetOwnerName(QStringLiteral("owner"));
    source.SetGroupName(QStringLiteral("group"));
    source.SetLinkedItemName(QStringLiteral("target"));

    TIdUnixFTPListItem target;
    target.Assign(source);
    EXPECT_EQ(target.Data(), QStringLiteral("raw"));
    EXPECT_EQ(target.FileName(), QStringLiteral("Name"));
    EXPECT_EQ(target.LocalFileName(), QStringLiteral("local"));
    EXPECT_EQ(target.Size(), 5000000000LL);
    EXPECT_EQ(target.ModifiedDate(), 45000.5);
    EXPECT_EQ(target.ItemType(), ditSymbolicLink);
    EXPECT_EQ(target.PermissionDisplay(), QStringLiteral("lrwxrwxrwx"));
    EXPECT_FALSE(target.SizeAvail());
    EXPECT_TRUE(target.OwnerName().isEmpty());
    EXPECT_TRUE(target.GroupName().isEmpty());
    EXPECT_TRUE(target.LinkedItemName().isEmpty());
}

// Covers lookup by address, replacing an entry's values, and the rule that a change of directory
// name empties the collection.
TEST(ListItems, IndexOfSetItemsAndDirectoryName)
{
    TIdFTPListItems items;
    TIdFTPListItem *first = items.Add();
    TIdFTPListItem *second = items.Add();
    // Lives on the stack and belongs to no collection, so IndexOf must answer -1 for it.
    TIdFTPListItem stranger;
    EXPECT_EQ(items.IndexOf(first), 0);
    EXPECT_EQ(items.IndexOf(second), 1);
    EXPECT_EQ(items.IndexOf(&stranger), -1);
    EXPECT_THROW(items.Items(2), std::out_of_range);

    stranger.SetFileName(QStringLiteral("x"));
    // Copies the values into the entry already at place 1. The pointer there stays the same, so
    // callers that hold second see the new name.
    items.SetItems(1, stranger);
    EXPECT_EQ(items[1]->FileName(), QStringLiteral("x"));
    EXPECT_EQ(items[1], second);

    // The entries are deleted here, so first and second must not be used from this line on.
    items.SetDirectoryName(QStringLiteral("/pub"));
    EXPECT_EQ(items.Count(), 0); // from empty to /pub is a change
    items.Add();
    // Differs from /pub in case only, which is no change: the entry added above survives and the
    // old spelling is kept.
    items.SetDirectoryName(QStringLiteral("/PUB"));
    EXPECT_EQ(items.Count(), 1);
    EXPECT_EQ(items.DirectoryName(), QStringLiteral("/pub"));
    items.SetDirectoryName(QStringLiteral("/pub/x"));
    EXPECT_EQ(items.Count(), 0);
}

// Entries of different classes share the collection's memory, so this checks that addresses,
// values and class-specific parts hold while it grows, loses entries and is cleared.
TEST(ListItems, EntriesOfManyClassesLiveUntilDeletedOrCleared)
{
    // Enough entries to fill several of the collection's memory blocks, of mixed sizes.
    TIdFTPListItems items;
    // Far below the 3000 entries added next: the reserved count is a hint and no limit.
    items.Reserve(4);
    for (int i = 0; i < 3000; ++i) {
        // The remainder picks the class: 0 gives a Unitree entry, 1 an MLST entry and 2 a plain
        // one, so neighbours differ in class.
        TIdFTPListItem *item = i % 3 == 0   ? items.Add<TIdUnitreeFTPListItem>()
                               : i % 3 == 1 ? items.Add<TIdMLSTFTPListItem>()
                                            : items.Add();
        item->SetFileName(QStringLiteral("name%1").arg(i));
        EXPECT_EQ(item->Collection(), &items);
    }
    ASSERT_EQ(items.Count(), 3000);
    // The step 311 leaves remainder 2 when divided by 3, so the samples 0, 311, 622 and on to 2799
    // pass through all three classes.
    for (int i = 0; i < 3000; i += 311)
        EXPECT_EQ(items[i]->FileName(), QStringLiteral("name%1").arg(i));
    // Entry 1 was added as an MLST entry. The cast and the attribute set through it show that its
    // own part was built, not just the base.
    auto *attributed = dynamic_cast<TIdMLSTFTPListItem *>(items[1]);
    ASSERT_NE(attributed, nullptr);
    attributed->Attributes().SetHidden(true);
    EXPECT_TRUE(attributed->Attributes().Hidden());

    // The newest entry dropped: the next one takes its room and is a fresh entry.
    TIdFTPListItem *newest = items[2999];
    // After this, newest points to a deleted entry and may not be used. It was a plain entry, as
    // 2999 leaves remainder 2, and the Add below makes another plain one.
    items.Delete(items.IndexOf(newest));
    TIdFTPListItem *again = items.Add();
    EXPECT_TRUE(again->FileName().isEmpty());
    EXPECT_EQ(items.IndexOf(again), 2999);
    // One in the middle: the others keep their places and values.
    items.Delete(1500);
    // Of 3000 entries one is gone, so name1501 has moved down to index 1500 and the last valid
    // index is 2998. Deleting 2999 must therefore throw.
    EXPECT_EQ(items.Count(), 2999);
    EXPECT_EQ(items[1500]->FileName(), QStringLiteral("name1501"));
    EXPECT_THROW(items.Delete(2999), std::out_of_range);

    items.Clear();
    EXPECT_EQ(items.Count(), 0);
    EXPECT_TRUE(items.Add()->FileName().isEmpty());
}

// Letters are taken one by one in either case, and the result tells whether all of them were
// known.
TEST(DOSAttributes, AddAttributeWalksTheLetters)
{
    TIdDOSAttributes all;
    EXPECT_TRUE(all.AddAttribute(QStringLiteral("rash")));
    EXPECT_TRUE(all.Read_Only() && all.Archive() && all.System() && all.Hidden());
    // The text has fixed columns and its own order, whatever the order of the letters added: A,
    // two blanks, then S, H and R.
    EXPECT_EQ(all.AsString(), QStringLiteral("A  SHR"));

    TIdDOSAttributes stopped;
    // R is applied before X stops the walk, so a false answer does not mean that nothing was
    // changed.
    EXPECT_FALSE(stopped.AddAttribute(QStringLiteral("RX")));
    EXPECT_TRUE(stopped.Read_Only());

    TIdDOSAttributes cleared;
    // W takes back the read-only mark that R has just set, so the order of the letters matters. An
    // empty text, tried below, has no unknown letter and succeeds.
    EXPECT_TRUE(cleared.AddAttribute(QStringLiteral("RW")));
    EXPECT_FALSE(cleared.Read_Only());
    EXPECT_TRUE(cleared.AddAttribute(QString()));
}

// The single flags and the whole word are two views of the same bits, so a change through one must
// show in the other.
TEST(DOSAttributes, Win32AttributeWord)
{
    TIdWin32ea ea;
    ea.SetFileAttributes(0x20);
    EXPECT_TRUE(ea.Archive());
    EXPECT_EQ(ea.AsString(), QStringLiteral("   A         "));
    ea.SetCompressed(true);
    EXPECT_TRUE(ea.Compressed());
    // The archive bit 0x20 and the compressed bit 0x800 together give 0x820; setting the second
    // must keep the first.
    EXPECT_EQ(ea.FileAttributes(), 0x820u);
    EXPECT_FALSE(ea.Normal());

    // The item takes the attributes as a whole, including the compressed bit that plain DOS
    // attributes do not have.
    TIdDOSBaseFTPListItem item;
    item.SetAttributes(ea);
    EXPECT_EQ(item.Attributes().FileAttributes(), 0x820u);
}

TEST(MLSTItem, GetFactReadsTheRawLine)
{
    TIdMLSTFTPListItem item;
    // Only the raw line is set and no listing is parsed, so GetFact must find the facts in the
    // text itself. Their names match in any case, and a value ends at its semicolon.
    item.SetData(QStringLiteral("Type=file;Size=10;UNIX.mode=0644; a b.txt"));
    EXPECT_EQ(item.GetFact(QStringLiteral("size")), QStringLiteral("10"));
    EXPECT_EQ(item.GetFact(QStringLiteral("TYPE")), QStringLiteral("file"));
    EXPECT_EQ(item.GetFact(QStringLiteral("unix.mode")), QStringLiteral("0644"));
    // A fact the line does not have gives an empty text and no exception.
    EXPECT_TRUE(item.GetFact(QStringLiteral("modify")).isEmpty());
}
