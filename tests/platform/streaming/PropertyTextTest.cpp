// The kinds of the published properties and their values as text.
#include "tests/platform/streaming/SampleClasses.h"

#include <gtest/gtest.h>

namespace {

// Gives the one shared declaration of the sample root, so an index found through it can be used in
// any call on it in this file.
const PersistentClass<TSampleRoot> &published()
{
    return TSampleRoot::Published();
}

// Uses EXPECT because ASSERT cannot be used in a function that returns a value. An unknown name
// therefore marks the test as failed but still hands -1 to the caller.
qsizetype indexOf(const char *name)
{
    const qsizetype index = published().IndexOfProperty(QString::fromLatin1(name));
    EXPECT_GE(index, 0) << name;
    return index;
}

} // namespace

TEST(PropertyText, KindsAndWhichOfThemHaveText)
{
    // Only kinds with a single plain value have text here; sets, floats, lists, nested objects and
    // collections do not.
    const struct {
        const char *name;
        PropertyKind kind;
        bool text;
    } cases[] = {
        {"Limit", PropertyKind::Integer, true},      {"Total", PropertyKind::Int64, true},
        {"Passive", PropertyKind::Boolean, true},    {"Kind", PropertyKind::Enumeration, true},
        {"Options", PropertyKind::Set, false},       {"Offset", PropertyKind::Float, false},
        {"Host", PropertyKind::String, true},        {"Log", PropertyKind::Strings, false},
        {"Info", PropertyKind::Object, false},       {"Items", PropertyKind::Collection, false},
    };
    for (const auto &c : cases) {
        const qsizetype index = indexOf(c.name);
        EXPECT_EQ(published().PropertyName(index), QLatin1String(c.name));
        EXPECT_EQ(published().KindOf(index), c.kind) << c.name;
        EXPECT_EQ(published().HasText(index), c.text) << c.name;
    }
    EXPECT_EQ(published().IndexOfProperty(u"passive"), indexOf("Passive")) << "names ignore case";
    EXPECT_EQ(published().IndexOfProperty(u"Data"), -1) << "a defined property is not published";
    // Counts the declarations from Limit to Items, including Binary, which is never written; Data
    // is the one left out.
    EXPECT_EQ(published().PropertyCount(), 16);
}

TEST(PropertyText, ValuesGoBothWaysThroughTheAccessors)
{
    // The third column differs from the second where text is normalized: "false" reads back as
    // "False" and "SKFILE" as "skFile". Strings pass through unchanged, commas and quotes
    // included, and TaskID reads as unsigned although the stream stores its signed bits.
    const struct {
        const char *name;
        const char *text;     // set
        const char *readBack; // as written afterwards
    } cases[] = {
        {"Limit", "-1", "-1"},
        {"Limit", "2147483647", "2147483647"},
        {"TaskID", "4294967295", "4294967295"},
        {"State", "255", "255"},
        {"Total", "-9223372036854775808", "-9223372036854775808"},
        {"Passive", "True", "True"},
        {"Passive", "false", "False"},
        {"Kind", "skFolder", "skFolder"},
        {"Kind", "SKFILE", "skFile"},
        {"Host", "a, \"b\" c", "a, \"b\" c"},
    };
    for (const auto &c : cases) {
        TSampleRoot root;
        const qsizetype index = indexOf(c.name);
        published().SetPropertyText(root, index, QLatin1String(c.text));
        EXPECT_EQ(published().PropertyText(root, index), QLatin1String(c.readBack)) << c.name << " " << c.text;
    }
    TSampleRoot root;
    published().SetPropertyText(root, indexOf("State"), QStringLiteral("7"));
    EXPECT_EQ(root.StateWrites, 1) << "the setter is used";
}

TEST(PropertyText, TextThatIsNoValueOfThePropertyRaises)
{
    // The accepted range follows the type of the member: State is a quint8, so 256 is refused
    // instead of becoming 0, and TaskID refuses -1. "1" is refused for Kind although skFile has
    // that ordinal, because only names count.
    const struct {
        const char *name;
        const char *text;
    } cases[] = {
        {"Limit", "abc"},         {"Limit", "12345678901"}, {"Limit", "1.5"},
        {"TaskID", "-1"},         {"State", "256"},         {"State", "-1"},
        {"Total", "9223372036854775808"},                   {"Passive", "Yes"},
        {"Kind", "skOther"},      {"Kind", "1"},
    };
    for (const auto &c : cases) {
        TSampleRoot root;
        // An untouched root to compare with, since a refused text must leave the object exactly as
        // it was.
        const TSampleRoot before;
        EXPECT_THROW(published().SetPropertyText(root, indexOf(c.name), QLatin1String(c.text)), EConvertError)
            << c.name << " " << c.text;
        EXPECT_TRUE(root == before) << "nothing is wrapped into the value: " << c.name;
    }
}
