// Values of the component stream against bytes written out by hand from the format.
#include "platform/streaming/ComponentReader.h"
#include "platform/streaming/ComponentWriter.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}

// Each call starts with an empty writer, so the result is exactly the bytes of the calls made in
// it, with no stream header around them.
QByteArray written(const std::function<void(ComponentWriter &)> &write)
{
    ComponentWriter writer;
    write(writer);
    return writer.Data();
}

// The position in the list is the bit in the set: soByName is bit 0, soRecursive bit 3.
const QStringList kSynchroOptions = {"soByName", "soByDate", "soBySize", "soRecursive"};

} // namespace

TEST(ComponentValues, IntegersTakeTheSmallestTag)
{
    struct Case { qint64 value; const char *bytes; };
    // Tag 02 holds one signed byte, 03 two, 04 four and 13 eight, low byte first. The rows sit on
    // both sides of each limit: 127 fits one byte as 027f, but 128 would read back as -128 there
    // and becomes 038000. The smallest 32-bit value is written as a subtraction because 2147483648
    // does not fit an int.
    const Case cases[] = {
        {0, "0200"},
        {127, "027f"},
        {-128, "0280"},
        {128, "038000"},
        {-129, "037fff"},
        {32767, "03ff7f"},
        {-32768, "030080"},
        {32768, "0400800000"},
        {-32769, "04ff7fffff"},
        {2147483647, "04ffffff7f"},
        {-2147483647 - 1, "0400000080"},
        {2147483648LL, "130000008000000000"},
        {-2147483649LL, "13ffffff7fffffffff"},
        {5000000000LL, "1300f2052a01000000"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(written([&](ComponentWriter &w) { w.WriteInteger(c.value); }).toHex(), QByteArray(c.bytes)) << c.value;
        ComponentReader reader(hex(c.bytes));
        EXPECT_EQ(reader.ReadInt64(), c.value);
        // Two hex digits make a byte, so the reader must have used up the value exactly, neither
        // less nor more.
        EXPECT_EQ(reader.Position(), qint64(strlen(c.bytes) / 2));
    }
}

TEST(ComponentValues, StringsTakeTheirFormByContent)
{
    struct Case { QString text; QByteArray bytes; };
    // Pure ASCII takes tag 06 with a one-byte length up to 255 and tag 0c with a four-byte length
    // from 256 on. Other text goes out as UTF-8 under tag 14, counted in bytes, so the single
    // letter é has length 2. Text that UTF-8 cannot hold goes out under tag 12, counted in UTF-16
    // units.
    const Case cases[] = {
        {"", hex("0600")},
        {"abc", hex("0603616263")},
        {QString(255, u'a'), hex("06ff") + QByteArray(255, 'a')},
        {QString(256, u'a'), hex("0c00010000") + QByteArray(256, 'a')},
        {QString::fromUtf8("\xc3\xa9"), hex("1402000000c3a9")},
        {QString::fromUtf8("\xe2\x82\xac"), hex("1403000000e282ac")},
        {QString(QChar(0xD87D)) + u'a', hex("12020000007dd86100")}, // a lone surrogate stays UTF-16
        {QString(QChar(0xFEFF)), hex("1403000000efbbbf")},          // not taken for a byte-order mark
    };
    for (const Case &c : cases) {
        EXPECT_EQ(written([&](ComponentWriter &w) { w.WriteString(c.text); }), c.bytes) << c.text.toStdString();
        ComponentReader reader(c.bytes);
        EXPECT_EQ(reader.ReadString(), c.text);
    }
}

// Includes forms the writer does not choose for such text, for streams that come from elsewhere.
// In the ANSI rows e9 is é and 80 is the euro sign, as in Windows-1252; a Latin-1 reading would
// turn 80 into a control character.
TEST(ComponentValues, ReaderAcceptsEveryStringForm)
{
    struct Case { const char *bytes; QString text; };
    const Case cases[] = {
        {"0602e980", QString::fromUtf8("\xc3\xa9\xe2\x82\xac")},            // ANSI bytes
        {"0c0200000041e9", QString::fromUtf8("A\xc3\xa9")},
        {"12020000004100e900", QString::fromUtf8("A\xc3\xa9")},             // UTF-16 units
        {"12010000003dd8", QString(QChar(0xD83D))},                          // a lone surrogate stays
        {"1403000000e282ac", QString::fromUtf8("\xe2\x82\xac")},
    };
    for (const Case &c : cases) {
        ComponentReader reader(hex(c.bytes));
        EXPECT_EQ(reader.ReadString(), c.text) << c.bytes;
    }
}

TEST(ComponentValues, IdentsBooleansAndSets)
{
    EXPECT_EQ(written([](ComponentWriter &w) { w.WriteIdent("ttGet"); }), hex("0705") + "ttGet");
    // Four names have a tag of their own and are written as that single byte, whatever their case;
    // other names follow tag 07 as text.
    EXPECT_EQ(written([](ComponentWriter &w) { w.WriteIdent("true"); }), hex("09"));
    EXPECT_EQ(written([](ComponentWriter &w) { w.WriteIdent("False"); }), hex("08"));
    EXPECT_EQ(written([](ComponentWriter &w) { w.WriteIdent("nil"); }), hex("0d"));
    EXPECT_EQ(written([](ComponentWriter &w) { w.WriteIdent("Null"); }), hex("00"));
    EXPECT_EQ(written([](ComponentWriter &w) { w.WriteBoolean(true); w.WriteBoolean(false); }), hex("0908"));
    // 1001 has bits 0 and 3 set, so the first and last names are written. The second 0b is not
    // another set tag but the length of "soRecursive", 11 letters; the closing 00 is an empty name
    // that ends the set.
    EXPECT_EQ(written([](ComponentWriter &w) { w.WriteSet(0b1001, kSynchroOptions); }),
              hex("0b08") + "soByName" + hex("0b") + "soRecursive" + hex("00"));
    EXPECT_EQ(written([](ComponentWriter &w) { w.WriteSet(0, kSynchroOptions); }), hex("0b00"));

    // The reads below must follow the order of the values here. Names match without regard to
    // case, a boolean may be a tag or the name "true", and soByDate with soBySize gives bits 1 and
    // 2, 0110.
    ComponentReader reader(hex("0705") + "TTGET" + hex("09") + hex("0704") + "true" + hex("0b08") + "SOBYDATE" +
                           hex("08") + "soBySize" + hex("00"));
    EXPECT_EQ(reader.ReadEnumeration({"ttGet", "ttPut"}), 0);
    EXPECT_TRUE(reader.ReadBoolean());
    EXPECT_TRUE(reader.ReadBoolean());
    EXPECT_EQ(reader.ReadSet(kSynchroOptions), 0b0110u);
}

TEST(ComponentValues, FloatsAreWrittenExtendedAndReadInEveryForm)
{
    EXPECT_EQ(written([](ComponentWriter &w) { w.WriteFloat(45000.25); }).toHex(), QByteArray("05000000000040c8af0e40"));

    struct Case { const char *bytes; double value; };
    // Whole numbers are accepted as floats too. In the last row the eight bytes are the integer
    // -2^52; taken as the bits of a double they would be minus infinity, so the tag has to decide.
    const Case cases[] = {
        {"05000000000040c8af0e40", 45000.25},
        {"150000000000000440", 2.5},                 // vaDouble
        {"110000000008f9e540", 45000.25},            // vaDate
        {"0f0000003f", 0.5},                         // vaSingle
        {"103930000000000000", 1.2345},              // vaCurrency: 12345 ten-thousandths
        {"0207", 7.0},
        {"13000000000000f0ff", -4503599627370496.0},
    };
    for (const Case &c : cases) {
        ComponentReader reader(hex(c.bytes));
        EXPECT_DOUBLE_EQ(reader.ReadFloat(), c.value) << c.bytes;
        EXPECT_EQ(reader.Position(), qint64(strlen(c.bytes) / 2));
    }
}

TEST(ComponentValues, BinaryListsAndComponentHeaders)
{
    EXPECT_EQ(written([](ComponentWriter &w) { w.WriteBinary(hex("010203")); }), hex("0a03000000010203"));
    EXPECT_EQ(written([](ComponentWriter &w) { w.WriteComponentHeader("TServers", "Servers1"); }),
              hex("08") + "TServers" + hex("08") + "Servers1");
    // A header with flags starts with a prefix byte, f0 plus the flags, here f3. The child
    // position follows as an ordinary integer value, 0203, and then come class and name. Without
    // flags, as in the case above, there is no prefix.
    EXPECT_EQ(written([](ComponentWriter &w) { w.WriteComponentHeader("TButton", "", ffInherited | ffChildPos, 3); }),
              hex("f3020307") + "TButton" + hex("00"));
    EXPECT_EQ(written([](ComponentWriter &w) { w.SetPropPath("Info."); w.WritePropName("Active"); }),
              hex("0b") + "Info.Active");
    // Names longer than a short string are cut at a character boundary.
    const QString longName = QString(254, u'a') + QString::fromUtf8("\xc3\xa9");
    // The text is 256 bytes in UTF-8 and a short string holds 255. Cutting at 255 would split the
    // two-byte é, so all of it goes and 254 bytes, fe, remain.
    EXPECT_EQ(written([&](ComponentWriter &w) { w.WriteStr(longName); }), hex("fe") + QByteArray(254, 'a'));

    // The binary value behind the header shows that the header read stops at the right byte.
    ComponentReader reader(hex("f3020307") + "TButton" + hex("07") + "Button1" + hex("0a03000000010203"));
    QString className, name;
    quint8 flags;
    int childPos;
    reader.ReadComponentHeader(className, name, flags, childPos);
    EXPECT_EQ(className, "TButton");
    EXPECT_EQ(name, "Button1");
    EXPECT_EQ(flags, ffInherited | ffChildPos);
    EXPECT_EQ(childPos, 3);
    EXPECT_EQ(reader.ReadBinary(), hex("010203"));
}

// One value of every tag, each followed by a marker byte that must be the next thing read.
TEST(ComponentValues, SkipPassesOverEveryKindOfValue)
{
    // The blanks only group the digits and are taken out below. In the last row 0e opens a
    // collection whose first item has one property, A; 0205 is an index before the second item,
    // whose property B is a collection with one empty item. The four closing zeros end the inner
    // item, the inner collection, the outer item and the outer collection.
    const char *values[] = {
        "00", "08", "09", "0d", "0201", "030102", "0401020304", "1301020304050607 08",
        "050000000000000080ff3f", "0603616263", "0703616263", "0c03000000616263", "0a0200000001 02",
        "1402000000c3a9", "12020000004100e900", "0b0361626303646566 00", "0f0000003f",
        "100100000000000000", "110000000000000000", "150000000000000000",
        "0102010603616263 01 0200 00 00",                                     // nested lists
        "0e 01 0141 0201 00 0205 01 0142 0e 01 00 00 00 00",                    // items, an index, a nested collection
    };
    for (const char *value : values) {
        QByteArray bytes = QByteArray(value).replace(" ", "");
        bytes = QByteArray::fromHex(bytes) + "\x2a";
        ComponentReader reader(bytes);
        reader.SkipValue();
        EXPECT_EQ(reader.Position(), bytes.size() - 1) << value;
    }
}
