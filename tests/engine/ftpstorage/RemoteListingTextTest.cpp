// A folder keeps its listing lines as one compact text: they come back as they went in, whole
// or part by part, whatever they hold.
#include "engine/ftpstorage/ovRemoteFTPStorageListingNames.h"
#include "engine/storage/ovRemoteListingText.h"

#include <gtest/gtest.h>

namespace {

const QStringList kLines = {
    QStringLiteral("-rw-r--r--   1 u g  5 Mar 01 12:00 plain.txt"),
    QString(),
    QStringLiteral("   "),
    QStringLiteral("-rw-r--r--   1 u g  5 Mar 01 12:00 \u0444\u0430\u0439\u043b.txt"),
    QStringLiteral("-rw-r--r--   1 u g  5 Mar 01 12:00 ") + QString::fromUcs4(U"\U0001F600") + QStringLiteral(".png"),
    QStringLiteral("-rw-r--r--   1 u g  5 Mar 01 12:00 two\nlines"), // SFTP names may hold a line feed
    QStringLiteral("last"),
};

TEST(RemoteListingText, GivesBackItsLinesWhole)
{
    const TRemoteListingText text = TRemoteListingText::FromLines(kLines);
    EXPECT_EQ(text.Count(), kLines.size());
    EXPECT_EQ(text.Lines(), kLines);
    EXPECT_EQ(text.Lines(3, 2), kLines.mid(3, 2));
    EXPECT_EQ(text.Lines(6, 5), kLines.mid(6));
}

TEST(RemoteListingText, GivesOutItsLinesPartByPartAndAgain)
{
    const TRemoteListingText text = TRemoteListingText::FromLines(kLines);
    TRemoteListingTextLines reader(text);
    for (int round = 0; round < 2; ++round) {
        reader.Restart();
        QStringList read;
        for (QStringList part = reader.Next(3); !part.isEmpty(); part = reader.Next(3))
            read += part;
        EXPECT_EQ(read, kLines);
    }
}

TEST(RemoteListingText, KnowsWhetherALineHoldsMoreThanBlanks)
{
    struct Case
    {
        QStringList Lines;
        bool Entries;
    };
    const Case cases[] = {
        {{}, false},
        {{QString(), QStringLiteral(" \t"), QString()}, false},
        {{QString(), QStringLiteral(" x ")}, true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TRemoteListingText::FromLines(c.Lines).HasEntryLines(), c.Entries) << c.Lines.join(u'|').toStdString();
}

// ASCII listings keep their lines in the received bytes, others are decoded line by line: both
// split the same way.
TEST(RemoteListingText, SplitsListingBytesAtEveryLineEnd)
{
    struct Case
    {
        QByteArray Bytes;
        QStringList Lines;
    };
    const Case cases[] = {
        {"", {}},
        {"\r\n", {QString()}},
        {"one\r\ntwo\r\n", {QStringLiteral("one"), QStringLiteral("two")}},
        {"one\ntwo", {QStringLiteral("one"), QStringLiteral("two")}},
        {"one\rtwo\r", {QStringLiteral("one"), QStringLiteral("two")}},
        {"one\n\rtwo", {QStringLiteral("one"), QString(), QStringLiteral("two")}},
        {"a x\r\n\r\n\tx \n", {QStringLiteral("a x"), QString(), QStringLiteral("\tx ")}},
        {QByteArray("x\0y\nend", 7), {QString::fromUtf8("x\0y", 3), QStringLiteral("end")}},
    };
    for (const Case &c : cases) {
        const std::string label = c.Bytes.toPercentEncoding().toStdString();
        EXPECT_EQ(TRemoteListingText::FromAsciiBytes(c.Bytes).Lines(), c.Lines) << label;
        EXPECT_EQ(TListingNames(0).Lines(c.Bytes).Lines(), c.Lines) << label;
        // The same lines with a name letter that is not ASCII take the decoding way.
        QByteArray bytes = c.Bytes;
        bytes.replace('x', "\xc3\xa9");
        QStringList lines = c.Lines;
        lines.replaceInStrings(QStringLiteral("x"), QStringLiteral("\u00e9"));
        EXPECT_EQ(TListingNames(0).Lines(bytes).Lines(), lines) << label;
    }
}

} // namespace
