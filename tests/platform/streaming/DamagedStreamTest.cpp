// Damaged streams: the load stops at the damage, keeps what was read and says so; nothing
// crashes, hangs or reads past the data.
#include "tests/platform/streaming/SampleClasses.h"

#include <gtest/gtest.h>

namespace {

const QByteArray kHeader = "TPF0" + S("TSampleRoot") + S("");
// The first zero ends the root's properties, the second its list of child components.
const QByteArray kEnd = H("0000");

// The root belongs to the caller, so after a failed load the test can still look at what was
// stored before the damage.
ComponentReadResult load(const QByteArray &bytes, TSampleRoot &root)
{
    return ReadComponent(bytes, root, TSampleRoot::Published());
}

// Items nested through SubItems to the given depth, each closed properly.
QByteArray nestedItems(int depth)
{
    // Opens the first collection and its item, which is depth 1; the loop below adds the other
    // levels.
    QByteArray bytes = S("Items") + H("0e01");
    for (int i = 1; i < depth; ++i)
        bytes += S("SubItems") + H("0e01");
    // Two zeros for each level: one ends the item's properties, the other the collection around
    // it.
    for (int i = 0; i < depth; ++i)
        bytes += H("0000");
    return kHeader + bytes + kEnd;
}

} // namespace

TEST(DamagedStream, WrongSignatureReadsNothing)
{
    // An empty stream, one too short for a signature, a good stream with only the signature's last
    // character changed, and plain rubbish. All must fail at offset 0 before anything in the root
    // is touched.
    const QByteArray streams[] = {QByteArray(), "TPF", "TPF1" + kHeader.mid(4) + kEnd, "XXXXXXXX"};
    for (const QByteArray &bytes : streams) {
        TSampleRoot root;
        const ComponentReadResult result = load(bytes, root);
        EXPECT_FALSE(result.Ok);
        EXPECT_EQ(result.Error, "Invalid stream format");
        EXPECT_EQ(result.ErrorOffset, 0);
        EXPECT_EQ(root.StateWrites, 0);
        EXPECT_EQ(root.LoadedCount, 0);
    }
}

TEST(DamagedStream, EveryTruncationFailsAndKeepsWhatWasRead)
{
    const QByteArray full = sampleStream();
    // Tries every length short of the full stream, so each possible cut is covered: inside a name,
    // a length, a value or the closing zeros.
    for (qsizetype size = 0; size < full.size(); ++size) {
        TSampleRoot root;
        const ComponentReadResult result = load(full.left(size), root);
        ASSERT_FALSE(result.Ok) << size;
        EXPECT_LE(result.ErrorOffset, size);
        EXPECT_EQ(root.LoadedCount, 0) << "the after-load hook runs only after a complete read";
    }

    struct Case { QByteArray cutBefore; std::function<void(const TSampleRoot &)> check; };
    // Each row cuts the stream right before the given bytes and checks that everything ahead of
    // them was stored. The second one cuts at the second log line, so only "one" is there.
    const Case cases[] = {
        {S("Comment"), [](const TSampleRoot &r) { EXPECT_EQ(r.Host, "ftp.example.com"); EXPECT_TRUE(r.Log.isEmpty()); }},
        {H("1404000000"), [](const TSampleRoot &r) { EXPECT_EQ(r.Log, QStringList{"one"}); }},
        {S("Data"), [](const TSampleRoot &r) {
             ASSERT_EQ(r.Items.Count(), 2);
             EXPECT_EQ(r.Items.Items(0)->Password, "pw");
             // A finished item gets its after-load call at once, even though the root, which is
             // never completed, does not get one.
             EXPECT_EQ(r.Items.Items(0)->LoadedCount, 1);
             EXPECT_TRUE(r.Blob.isEmpty());
         }},
        {S("Password") + H("06") + S("wp"), [](const TSampleRoot &r) {
             ASSERT_EQ(r.Items.Count(), 1); // an item read in part stays
             EXPECT_EQ(r.Items.Items(0)->Name, "a");
             EXPECT_EQ(r.Items.Items(0)->SubItems.Count(), 1);
             EXPECT_EQ(r.Items.Items(0)->LoadedCount, 0);
         }},
    };
    for (const Case &c : cases) {
        const qsizetype at = full.indexOf(c.cutBefore);
        // indexOf returns -1 for bytes that are not in the sample; without this stop, left(-1)
        // would take the whole stream and test no cut at all.
        ASSERT_GT(at, 0);
        TSampleRoot root;
        const ComponentReadResult result = load(full.left(at), root);
        EXPECT_EQ(result.Error, "Stream read error");
        EXPECT_EQ(result.ErrorOffset, at);
        c.check(root);
    }
}

TEST(DamagedStream, UnknownValueTagStopsTheLoad)
{
    for (const char tag : {'\x16', '\x7f', '\xff'}) {
        QByteArray bytes = sampleStream();
        // The name takes five bytes, its length and four letters, so this is the offset of the tag
        // of Host's value.
        const qsizetype host = bytes.indexOf(S("Host")) + 5;
        bytes[host] = tag;
        TSampleRoot root;
        const ComponentReadResult result = load(bytes, root);
        EXPECT_EQ(result.Error, "Invalid stream format");
        EXPECT_EQ(result.ErrorOffset, host);
        // Kind comes before Host in the sample and keeps its value; Host itself stays as it was.
        EXPECT_EQ(root.Kind, TSampleKind::skFolder);
        EXPECT_TRUE(root.Host.isEmpty());
    }
}

TEST(DamagedStream, ValueOfTheWrongKindStopsTheLoad)
{
    // Every value here is well formed by itself but does not suit its property: text for a number,
    // an integer for a boolean, an enumeration or a string, an unknown enumeration or set name, a
    // list where a collection belongs. Nothing is converted, not even 1 to true.
    const QByteArray values[] = {
        S("Limit") + H("06") + S("1"),
        S("Limit") + H("130000000000000000"),          // 64 bits for a 32-bit property
        S("Passive") + H("0201"),
        S("Kind") + H("07") + S("skUnknown"),
        S("Kind") + H("0201"),
        S("Options") + H("0b") + S("soNever") + H("00"),
        S("Host") + H("0201"),
        S("Offset") + H("06") + S("1"),
        S("Log.Strings") + H("0201"),
        S("Log.Strings") + H("010201") + H("00"),
        S("Items") + H("0100"),
        S("Items") + H("0e") + H("06") + S("x"),
        S("Data") + H("06") + S("x"),
    };
    for (const QByteArray &value : values) {
        TSampleRoot root;
        // Total stands before the bad value, so its 7 shows that the load got that far and kept
        // it.
        const ComponentReadResult result = load(kHeader + S("Total") + H("0207") + value + kEnd, root);
        EXPECT_EQ(result.Error, "Invalid property value") << value.toHex().toStdString();
        EXPECT_EQ(root.Total, 7);
    }
}

TEST(DamagedStream, UnknownPropertiesArePassedOver)
{
    // An unknown name can come in many shapes: at the top level, below a known object, below a
    // plain string property, with an empty last part, or as a property that only the item class
    // has. Each value must be skipped by its exact length, or the next name would be read from the
    // wrong byte.
    const QByteArray unknown = S("Bogus") + H("0e01") + S("X") + H("0201") + H("0000")
        + S("Info.Bogus") + H("0b") + S("a") + H("00")
        + S("Info.Notes.Lines") + H("0100")
        + S("Host.Length") + H("0203")
        + S("Log.Bogus") + H("0603") + "abc"
        + S("Info") + H("0d")
        + S("Info.") + H("09")
        + S("Items.Count") + H("0201")
        + S("Password") + H("0601") + "x";  // a defined name of another class
    // The unknown property stands before Name, so Name arrives only if the skip inside an item is
    // exact as well.
    const QByteArray item = H("01") + S("Extra") + H("1403000000e282ac") + S("Name") + H("06") + S("i") + H("00");
    const QByteArray bytes = kHeader + unknown + S("Host") + H("06") + S("h") + S("Items") + H("0e") + item + H("00")
        + S("Total") + H("0209") + kEnd;
    TSampleRoot root;
    const ComponentReadResult result = load(bytes, root);
    ASSERT_TRUE(result.Ok) << result.Error.toStdString();
    EXPECT_EQ(root.Host, "h");
    EXPECT_EQ(root.Total, 9);
    ASSERT_EQ(root.Items.Count(), 1);
    EXPECT_EQ(root.Items.Items(0)->Name, "i");
    // Unknown properties are no damage: the load counts as complete and the after-load call is
    // made.
    EXPECT_EQ(root.LoadedCount, 1);
}

TEST(DamagedStream, HugeLengthsNeverReadPastTheData)
{
    // Only a few bytes follow each claimed length. 0cffffff7f claims 2147483647 bytes. Under tag
    // 12 the count is doubled for UTF-16: 80000000 times two is 0 in 32 bits, so a check after a
    // narrow multiplication would let it through. The Bogus rows take the way that skips a value
    // instead of the one that stores it, and the last row puts the bad length on a property name.
    const QByteArray values[] = {
        S("Host") + H("0cffffff7f") + "abc",
        S("Host") + H("0cffffffff") + "abc",           // negative
        S("Host") + H("12ffffff7f") + "abc",           // UTF-16 units: twice the count
        S("Host") + H("1200000080") + "abc",
        S("Host") + H("1400000040") + "abc",
        S("Host") + H("06ff") + "abc",
        S("Data") + H("0af0ffff7f") + "abc",
        S("Bogus") + H("0affffff7f") + "abc",
        S("Bogus") + H("12ffffff7f") + "abc",
        S("Bogus") + H("07ff") + "abc",
        H("ff") + "Bogus",
    };
    for (const QByteArray &value : values) {
        TSampleRoot root;
        const ComponentReadResult result = load(kHeader + S("Total") + H("0207") + value + kEnd, root);
        EXPECT_EQ(result.Error, "Stream read error") << value.toHex().toStdString();
        EXPECT_EQ(root.Total, 7);
        // A string that cannot be read whole is not stored in part.
        EXPECT_TRUE(root.Host.isEmpty());
    }
}

TEST(DamagedStream, NestingBeyondTheLimitStopsTheLoad)
{
    TSampleRoot root;
    // The limit itself is still allowed; the next load goes one level beyond it.
    EXPECT_TRUE(load(nestedItems(ComponentReader::MaxNesting), root).Ok);

    const ComponentReadResult result = load(nestedItems(ComponentReader::MaxNesting + 1), root);
    EXPECT_EQ(result.Error, "Stream nested too deeply");
    // Both loads went into the same root, so a count of 1 also shows that the second did not add
    // its items to those of the first.
    EXPECT_EQ(root.Items.Count(), 1);

    // Deep lists under a name nobody knows, and deep child components.
    const QByteArray lists = kHeader + S("Bogus") + QByteArray(100000, '\x01') + QByteArray(100001, '\0') + kEnd;
    EXPECT_EQ(load(lists, root).Error, "Stream nested too deeply");
    // The zero ends the root's properties, so what follows is read as its children. Each child in
    // the loop ends its own properties but never its list of children, which puts every next one a
    // level deeper.
    QByteArray children = kHeader + H("00");
    for (int i = 0; i < 100000; ++i)
        children += S("TChild") + S("") + H("00");
    EXPECT_EQ(load(children, root).Error, "Stream nested too deeply");
}

TEST(DamagedStream, ChildComponentsOfTheRootArePassedOver)
{
    // The button has flags and a position, 5, in front of its class. Its first zero ends its
    // properties, the two after TImage end that component's properties and children, and the last
    // ends the button's children.
    const QByteArray child = H("f30205") + S("TButton") + S("Button1") + S("Caption") + H("06") + S("OK") + H("00")
        + S("TImage") + S("Image1") + H("00") + H("00")   // a grandchild
        + H("00");
    const QByteArray bytes = kHeader + S("Host") + H("06") + S("h") + H("00") + child + H("00");
    TSampleRoot root;
    const ComponentReadResult result = load(bytes, root);
    ASSERT_TRUE(result.Ok) << result.Error.toStdString();
    EXPECT_EQ(root.Host, "h");
    EXPECT_EQ(root.LoadedCount, 1);
}

// Every byte of a good stream replaced by a few values: each load ends, with or without damage.
TEST(DamagedStream, SingleByteChangesNeverCrash)
{
    const QByteArray full = sampleStream();
    for (qsizetype at = 0; at < full.size(); ++at) {
        // Zero ends lists, 01 and 0e open a list and a collection, and 7f and ff make invalid tags
        // or large lengths.
        for (const char value : {'\x00', '\x01', '\x0e', '\x7f', '\xff'}) {
            QByteArray bytes = full;
            bytes[at] = value;
            TSampleRoot root;
            const ComponentReadResult result = load(bytes, root);
            // A changed letter inside a text still loads, and so does a byte replaced by itself,
            // so success is allowed. A failure must say what went wrong.
            EXPECT_TRUE(result.Ok || !result.Error.isEmpty());
        }
    }
}
