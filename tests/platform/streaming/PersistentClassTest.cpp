// Declarations saved and loaded: golden streams written out by hand from the format, and
// round trips of every kind of property and every storing rule.
#include "platform/core/StrUtils.h"
#include "tests/platform/streaming/SampleClasses.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

namespace {

// The custom commands of the client, declared as their file needs them.
struct TCustomCommandItem
{
    // Saving skips Command and Params when they are empty; the HELP item below, with no
    // parameters, has no Params entry in its bytes.
    QString Command;
    QString Params;
    // Holds the title as it was set, blank or not. The blank case is resolved in Title() at each
    // call, so a later change of Command or Params shows up there.
    QString FTitle;
    quint16 ShortCut = 0;

    // The separating space stays when Params is empty, so "NOOP" without parameters gives "NOOP "
    // with a trailing space, and that is what gets written.
    QString Title() const { return Trim(FTitle).isEmpty() ? Command + u' ' + Params : FTitle; }
    void SetTitle(const QString &value) { FTitle = value; }

    static const PersistentClass<TCustomCommandItem> &Published()
    {
        using C = TCustomCommandItem;
        // The order of these calls is the order of the properties in the stream, so reordering
        // them breaks the expected bytes below. Title goes through its accessor pair, which puts
        // the computed text in the stream instead of the raw FTitle.
        static const PersistentClass<C> published = PersistentClass<C>("TCustomCommandItem")
            .String("Command", &C::Command)
            .String("Params", &C::Params)
            .String("Title", ReadWrite(&C::Title, &C::SetTitle))
            .Integer("ShortCut", &C::ShortCut);
        return published;
    }
};

struct TCustomCommandsContainer
{
    // The collection owns its items; Add() below only borrows the pointer to fill in the fields.
    TestCollection<TCustomCommandItem> Commands;

    void Add(const char *title, const char *command, const char *params, quint16 shortCut)
    {
        TCustomCommandItem *item = Commands.Add();
        item->FTitle = title;
        item->Command = command;
        item->Params = params;
        item->ShortCut = shortCut;
    }

    static const PersistentClass<TCustomCommandsContainer> &Published()
    {
        using C = TCustomCommandsContainer;
        static const PersistentClass<C> published = PersistentClass<C>("TCustomCommandsContainer")
            .Collection("Commands", &C::Commands, &TCustomCommandItem::Published);
        return published;
    }
};

// Counts factory calls across the whole process, so a test has to reset it just before the read it
// wants to measure.
int gItemsMade = 0;

// Items made by a factory of the owner's choosing rather than by the collection's Add().
struct TFactoryRoot
{
    TestCollection<TSampleItem> Items;

    static const PersistentClass<TFactoryRoot> &Published()
    {
        using C = TFactoryRoot;
        // The lambda is the optional last argument of Collection and stands in for the plain
        // Add(). It still has to add the item to the collection and return it, because the reader
        // fills the object it gets back.
        static const PersistentClass<C> published = PersistentClass<C>("TFactoryRoot")
            .Collection("Items", &C::Items, &TSampleItem::Published, [](TestCollection<TSampleItem> &items) {
                ++gItemsMade;
                return items.Add();
            });
        return published;
    }
};

} // namespace

TEST(PersistentClass, CustomCommandsFileHasItsExactForm)
{
    TCustomCommandsContainer container;
    container.Add("HELP (Help)", "HELP", "", 0x6031);
    container.Add("FEAT (Features)", "FEAT", "", 0x6032);
    container.Add("SYST (System)", "SYST", "", 0x6033);
    container.Add("XCRC", "XCRC", "$FILE", 0x6034);
    container.Add("ALLO (Allocate)", "ALLO", "$PROMPT", 0x6035);

    // Each length byte is a literal of its own because a hex escape takes in any hex digits that
    // follow: "\x08" joined to "Commands" would swallow the C. Zero bytes are added as
    // QByteArray(n, '\0') since a char pointer ends at its first zero. 0x6031 appears as type 03
    // and the bytes 31 60, low byte first. One zero ends each item, one more ends the collection,
    // and the last two end the root's properties and its empty list of children.
    const QByteArray expected = QByteArray("TPF0")
        + "\x18" "TCustomCommandsContainer" + QByteArray(1, '\0')
        + "\x08" "Commands" "\x0e"
        + "\x01" "\x07" "Command" "\x06" "\x04" "HELP"
        +        "\x05" "Title" "\x06" "\x0b" "HELP (Help)"
        +        "\x08" "ShortCut" "\x03" "\x31" "\x60" + QByteArray(1, '\0')
        + "\x01" "\x07" "Command" "\x06" "\x04" "FEAT"
        +        "\x05" "Title" "\x06" "\x0f" "FEAT (Features)"
        +        "\x08" "ShortCut" "\x03" "\x32" "\x60" + QByteArray(1, '\0')
        + "\x01" "\x07" "Command" "\x06" "\x04" "SYST"
        +        "\x05" "Title" "\x06" "\x0d" "SYST (System)"
        +        "\x08" "ShortCut" "\x03" "\x33" "\x60" + QByteArray(1, '\0')
        + "\x01" "\x07" "Command" "\x06" "\x04" "XCRC"
        +        "\x06" "Params" "\x06" "\x05" "$FILE"
        +        "\x05" "Title" "\x06" "\x04" "XCRC"
        +        "\x08" "ShortCut" "\x03" "\x34" "\x60" + QByteArray(1, '\0')
        + "\x01" "\x07" "Command" "\x06" "\x04" "ALLO"
        +        "\x06" "Params" "\x06" "\x07" "$PROMPT"
        +        "\x05" "Title" "\x06" "\x0f" "ALLO (Allocate)"
        +        "\x08" "ShortCut" "\x03" "\x35" "\x60" + QByteArray(2, '\0')
        + QByteArray(2, '\0');
    // Comparing as hex text makes a mismatch readable in the test output, where raw bytes with
    // zeros would not be.
    EXPECT_EQ(WriteComponent(container, TCustomCommandsContainer::Published()).toHex().toStdString(), expected.toHex().toStdString());

    TCustomCommandsContainer loaded;
    // This item must be gone after the read. If reading appended to the collection, the count
    // below would be 6 instead of 5.
    loaded.Add("stale", "NOOP", "", 0);
    const ComponentReadResult result = ReadComponent(expected, loaded, TCustomCommandsContainer::Published());
    ASSERT_TRUE(result.Ok) << result.Error.toStdString();
    EXPECT_EQ(result.ClassName, "TCustomCommandsContainer");
    EXPECT_EQ(result.ComponentName, "");
    ASSERT_EQ(loaded.Commands.Count(), 5);
    // The title comes from the stream. Had it been lost, Title() would have fallen back to "XCRC
    // $FILE".
    EXPECT_EQ(loaded.Commands.Items(3)->Title(), "XCRC");
    EXPECT_EQ(loaded.Commands.Items(4)->Params, "$PROMPT");
    EXPECT_EQ(loaded.Commands.Items(4)->ShortCut, 0x6035);
}

// A property written through its getter: a blank title goes out as command and parameters, and
// a shortcut of 0 is still written; one that needs 32 bits takes vaInt32.
TEST(PersistentClass, WritesThroughGettersAndAlwaysWritesNoDefaultIntegers)
{
    TCustomCommandsContainer container;
    container.Add("  ", "NOOP", "", 0);
    // 0xC058 is 49240, above the signed 16-bit maximum of 32767, so it needs type 04 and four
    // bytes, 58 c0 00 00, although the field itself has only 16 bits.
    container.Add("x", "STAT", "", 0xC058);
    const QByteArray expected = "TPF0" + S("TCustomCommandsContainer") + S("") + S("Commands") + H("0e")
        + H("01") + S("Command") + H("06") + S("NOOP") + S("Title") + H("06") + S("NOOP ") + S("ShortCut") + H("0200") + H("00")
        + H("01") + S("Command") + H("06") + S("STAT") + S("Title") + H("06") + S("x") + S("ShortCut") + H("0458c00000") + H("00")
        + H("00") + H("0000");
    EXPECT_EQ(WriteComponent(container, TCustomCommandsContainer::Published()).toHex().toStdString(), expected.toHex().toStdString());
}

TEST(PersistentClass, SampleStreamMatchesTheHandBuiltBytes)
{
    TSampleRoot root;
    fillSample(root);
    EXPECT_EQ(WriteComponent(root, TSampleRoot::Published(), "Root1").toHex().toStdString(), sampleStream().toHex().toStdString());

    TSampleRoot loaded;
    const ComponentReadResult result = ReadComponent(sampleStream(), loaded, TSampleRoot::Published());
    ASSERT_TRUE(result.Ok) << result.Error.toStdString();
    EXPECT_EQ(result.ComponentName, "Root1");
    root.Binary = true; // never written: the loaded object keeps its own value
    EXPECT_TRUE(loaded == root);
    // The stream holds this as the single signed byte ff, that is -1, which must widen back to all
    // 32 bits set.
    EXPECT_EQ(loaded.TaskID, 0xFFFFFFFFu);
    // The counters are left out of operator==, so they are checked by hand: the setter ran once,
    // and the after-load step ran once for the root and once for each item looked at, at both
    // levels.
    EXPECT_EQ(loaded.StateWrites, 1);
    EXPECT_EQ(loaded.LoadedCount, 1);
    EXPECT_EQ(loaded.Items.Items(0)->LoadedCount, 1);
    EXPECT_EQ(loaded.Items.Items(0)->SubItems.Items(0)->LoadedCount, 1);
}

// A new object writes only what has no default or differs from it; a missing nested object
// writes nothing.
TEST(PersistentClass, NewObjectWritesOnlyValuesWithoutDefault)
{
    TSampleRoot root;
    // With no nested object there is nothing to ask for Active, which is otherwise written even at
    // its default, so no name starting with "Info." may appear.
    root.Info.reset();
    // Limit, UseGlobal and Options sit at their declared defaults and are left out, as are the
    // zero Total and Offset and the empty Host and Log. The empty Items is still written, as 0e00.
    const QByteArray expected = "TPF0" + S("TSampleRoot") + S("")
        + S("TaskID") + H("0200") + S("State") + H("024b") + S("Passive") + H("08")
        + S("Kind") + H("07") + S("skNone") + S("Comment") + H("0600") + S("Items") + H("0e00")
        + H("00") + H("00");
    EXPECT_EQ(WriteComponent(root, TSampleRoot::Published()).toHex().toStdString(), expected.toHex().toStdString());

    TSampleRoot loaded;
    // The stream carries Info.Active and Info.Notes.Strings, but there is no object to take them.
    // The read must step over both values, a Boolean and a list, and still succeed without
    // creating Info.
    loaded.Info.reset();
    ASSERT_TRUE(ReadComponent(sampleStream(), loaded, TSampleRoot::Published()).Ok);
    EXPECT_FALSE(loaded.Info);
    EXPECT_EQ(loaded.Host, "ftp.example.com"); // the values after the skipped nested ones
}

TEST(PersistentClass, EveryKindAndRuleSurvivesARoundTrip)
{
    struct Case { const char *name; std::function<void(TSampleRoot &)> change; };
    // Each case changes a fresh root. Values at a default are as important as the extremes: Limit
    // = -1 is omitted and must come back from the member's initializer, while Limit = 0 and an
    // empty Options differ from their defaults of -1 and 15 and must be written.
    const Case cases[] = {
        {"integer at its default", [](TSampleRoot &r) { r.Limit = -1; }},
        {"integer zero", [](TSampleRoot &r) { r.Limit = 0; }},
        {"integer minimum", [](TSampleRoot &r) { r.Limit = std::numeric_limits<int>::min(); }},
        {"integer maximum", [](TSampleRoot &r) { r.Limit = std::numeric_limits<int>::max(); }},
        {"unsigned 32-bit high bit", [](TSampleRoot &r) { r.TaskID = 0x80000000u; }},
        {"byte extremes", [](TSampleRoot &r) { r.State = 255; }},
        {"64-bit minimum", [](TSampleRoot &r) { r.Total = std::numeric_limits<qint64>::min(); }},
        {"64-bit maximum", [](TSampleRoot &r) { r.Total = std::numeric_limits<qint64>::max(); }},
        {"Booleans against their defaults", [](TSampleRoot &r) { r.Passive = true; r.UseGlobal = false; }},
        {"enumeration", [](TSampleRoot &r) { r.Kind = TSampleKind::skFile; }},
        {"empty set", [](TSampleRoot &r) { r.Options = 0; }},
        {"negative fraction", [](TSampleRoot &r) { r.Offset = -0.041666666666666664; }},
        {"date before 1899", [](TSampleRoot &r) { r.LastAccessed = -1.25; }},
        {"tiny float", [](TSampleRoot &r) { r.Offset = std::numeric_limits<double>::denorm_min(); }},
        {"text of every form", [](TSampleRoot &r) { r.Host = QString::fromUtf8("h\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80") + QString(300, u'x'); }},
        {"long ASCII text", [](TSampleRoot &r) { r.Comment = QString(70000, u'c'); }},
        {"string list with empty lines", [](TSampleRoot &r) { r.Log = QStringList{"", "b", ""}; }},
        {"nested values", [](TSampleRoot &r) { r.Info->AuthKind = TSampleKind::skNone; r.Info->CertificateFileName = "c.pem"; }},
        {"nested never-written value stays", [](TSampleRoot &r) { r.Info->UseTLS1_2 = true; }},
        {"deep items", [](TSampleRoot &r) {
             TSampleItem *item = r.Items.Add();
             // Each pass fills one item and steps into a new child, so 40 passes give a chain of
             // 41 items, the innermost left at its initial values.
             for (int depth = 0; depth < 40; ++depth) {
                 item->Name = QString::number(depth);
                 item->Date = depth;
                 item = item->SubItems.Add();
             }
         }},
        {"binary with every byte", [](TSampleRoot &r) { for (int b = 0; b < 256; ++b) r.Blob.append(char(b)); }},
        {"everything", fillSample},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TSampleRoot root;
        c.change(root);
        // Has to follow the change, because fillSample sets Binary to false and that value would
        // be lost on the way, failing the comparison.
        root.Binary = true; // never written (see below)
        const QByteArray bytes = WriteComponent(root, TSampleRoot::Published());
        TSampleRoot loaded;
        const ComponentReadResult result = ReadComponent(bytes, loaded, TSampleRoot::Published());
        // A failure here leaves the whole test, so the cases after it do not run; the trace names
        // the one that stopped it.
        ASSERT_TRUE(result.Ok) << result.Error.toStdString();
        EXPECT_TRUE(loaded == root);
        // Saving the loaded object again must give the same bytes, so a load followed by a save
        // does not alter a stream.
        EXPECT_EQ(WriteComponent(loaded, TSampleRoot::Published()), bytes);
    }
}

TEST(PersistentClass, NeverWrittenPropertyIsStillRead)
{
    TSampleRoot root;
    // Both values are moved away from their initial true, so their absence from the bytes comes
    // from the NeverStored rule and not from a match with a default.
    root.Binary = false;
    root.Info->UseTLS1_2 = false;
    const QByteArray bytes = WriteComponent(root, TSampleRoot::Published());
    EXPECT_FALSE(bytes.contains("Binary"));
    EXPECT_FALSE(bytes.contains("UseTLS1_2"));

    // An older writer that did write them.
    const QByteArray older = "TPF0" + S("TSampleRoot") + S("") + S("binary") + H("08") + S("INFO.UseTLS1_2") + H("08")
        + H("00") + H("00");
    // Both flags start as true here, so false can only have come from the stream. Its names,
    // "binary" and "INFO.UseTLS1_2", differ in case from the declared ones and must match all the
    // same, also in the part before the dot.
    TSampleRoot loaded;
    ASSERT_TRUE(ReadComponent(older, loaded, TSampleRoot::Published()).Ok);
    EXPECT_FALSE(loaded.Binary);
    EXPECT_FALSE(loaded.Info->UseTLS1_2);
}

// Reading a collection replaces its items; an empty one clears it.
TEST(PersistentClass, CollectionReadingReplacesTheItems)
{
    TSampleRoot loaded;
    loaded.Items.Add()->Name = "old";
    // The empty collection is still written, as a name and 0e00. That entry is what clears the old
    // item; if the writer left it out, "old" would survive the read.
    const QByteArray bytes = WriteComponent(TSampleRoot(), TSampleRoot::Published());
    ASSERT_TRUE(ReadComponent(bytes, loaded, TSampleRoot::Published()).Ok);
    EXPECT_EQ(loaded.Items.Count(), 0);
}

TEST(PersistentClass, CollectionItemsComeFromTheGivenFactory)
{
    TFactoryRoot root;
    root.Items.Add()->Name = "a";
    root.Items.Add()->Name = "b";
    TFactoryRoot loaded;
    // The root's own items were made by direct Add() calls, which bypass the factory, so from here
    // on only the read can raise the count.
    gItemsMade = 0;
    ASSERT_TRUE(ReadComponent(WriteComponent(root, TFactoryRoot::Published()), loaded, TFactoryRoot::Published()).Ok);
    EXPECT_EQ(gItemsMade, 2);
    EXPECT_TRUE(loaded.Items == root.Items);
}
