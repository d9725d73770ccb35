// A folder keeps its listing lines as one compact text: they come back as they went in, whole
// or part by part, whatever they hold.
#include "engine/ftpstorage/ovRemoteFTPStorageListingNames.h"
#include "engine/storage/ovRemoteListingText.h"
#include "ftp/engine/OverbyteIcsFtpCliNames.h"
#include "ftp/listing/IdFTPList.h"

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

// A long listing: enough lines to be kept in several packed blocks, with a line longer than a
// block and lines of every length class.
QStringList longListing()
{
    QStringList lines;
    for (int i = 0; i < 30000; ++i) {
        QString line = QStringLiteral("-rw-r--r--   1 u g %1 Mar 01 12:00 file-%2.dat").arg(i * 7).arg(i);
        if (i % 997 == 0)
            line += QString(200 + i % 300, u'\u00e9');
        if (i % 5000 == 1)
            line.clear();
        lines << line;
    }
    lines[12345] = QString(300 * 1024, u'x');
    lines[20000] = QString(20000, u'y');
    return lines;
}

TEST(RemoteListingText, GivesBackTheLinesOfALongListing)
{
    const QStringList lines = longListing();
    const TRemoteListingText text = TRemoteListingText::FromLines(lines);
    ASSERT_EQ(text.Count(), lines.size());
    EXPECT_EQ(text.Lines(), lines);
    for (const qsizetype first : {0, 1, 4095, 12340, 12345, 12346, 29990})
        EXPECT_EQ(text.Lines(first, 7000), lines.mid(first, 7000)) << first;
    for (const qsizetype index : {29999, 0, 20000, 12345, 15000, 1})
        EXPECT_EQ(text.Line(index), lines[index]) << index;

    TRemoteListingTextLines reader(text);
    for (const int partSize : {4096, 1000, 1}) {
        reader.Restart();
        QStringList read;
        for (QStringList part = reader.Next(partSize); !part.isEmpty(); part = reader.Next(partSize))
            read += part;
        EXPECT_EQ(read, lines) << partSize;
    }

    QByteArray bytes;
    QStringList asciiLines;
    for (const QString &line : lines) {
        if (line.contains(u'\u00e9'))
            continue;
        asciiLines << line;
        bytes += line.toLatin1() + "\r\n";
    }
    EXPECT_EQ(TListingNames(0).Lines(bytes).Lines(), asciiLines);
}

TEST(RemoteListingText, FindsTheOnlyEntryLineAtTheEndOfALongListing)
{
    QStringList lines(100000, QStringLiteral("   "));
    EXPECT_FALSE(TRemoteListingText::FromLines(lines).HasEntryLines());
    lines.last() = QStringLiteral(" x");
    EXPECT_TRUE(TRemoteListingText::FromLines(lines).HasEntryLines());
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

struct SplitCase
{
    QByteArray Bytes;
    QStringList Lines;
};

const SplitCase kSplitCases[] = {
    {"", {}},
    {"\r\n", {QString()}},
    {"one\r\ntwo\r\n", {QStringLiteral("one"), QStringLiteral("two")}},
    {"one\ntwo", {QStringLiteral("one"), QStringLiteral("two")}},
    {"one\rtwo\r", {QStringLiteral("one"), QStringLiteral("two")}},
    {"one\n\rtwo", {QStringLiteral("one"), QString(), QStringLiteral("two")}},
    {"one\r\r\ntwo", {QStringLiteral("one"), QString(), QStringLiteral("two")}},
    {"a x\r\n\r\n\tx \n", {QStringLiteral("a x"), QString(), QStringLiteral("\tx ")}},
    {QByteArray("x\0y\nend", 7), {QString::fromUtf8("x\0y", 3), QStringLiteral("end")}},
};

// ASCII lines are kept as they were received, others are decoded line by line: both split the
// same way.
TEST(RemoteListingText, SplitsListingBytesAtEveryLineEnd)
{
    for (const SplitCase &c : kSplitCases) {
        const std::string label = c.Bytes.toPercentEncoding().toStdString();
        EXPECT_EQ(TListingNames(0).Lines(c.Bytes).Lines(), c.Lines) << label;
        // The same lines with a name letter that is not ASCII take the decoding way.
        QByteArray bytes = c.Bytes;
        bytes.replace('x', "\xc3\xa9");
        QStringList lines = c.Lines;
        lines.replaceInStrings(QStringLiteral("x"), QStringLiteral("\u00e9"));
        EXPECT_EQ(TListingNames(0).Lines(bytes).Lines(), lines) << label;
    }
}

// The data connection brings a listing in pieces cut anywhere: in a line, between CR and LF, in
// the middle of a UTF-8 letter. The lines are those of the whole bytes.
TEST(RemoteListingText, SplitsListingBytesReceivedInPiecesAsWhole)
{
    for (const SplitCase &c : kSplitCases) {
        for (const QByteArray &bytes : {c.Bytes, QByteArray(c.Bytes).replace('x', "\xc3\xa9")}) {
            const QStringList whole = TListingNames(0).Lines(bytes).Lines();
            for (qsizetype cut = 0; cut <= bytes.size(); ++cut) {
                for (qsizetype second = cut; second <= bytes.size(); ++second) {
                    TListingNames names(0);
                    names.Receive(QByteArrayView(bytes).first(cut));
                    names.Receive(QByteArrayView(bytes).sliced(cut, second - cut));
                    names.Receive({});
                    names.Receive(QByteArrayView(bytes).sliced(second));
                    EXPECT_EQ(names.Finish().Lines(), whole)
                        << bytes.toPercentEncoding().toStdString() << " cut at " << cut << " and " << second;
                }
            }
        }
    }
    // One byte at a time, through a long listing of several packed blocks.
    QByteArray bytes;
    QStringList lines;
    for (int i = 0; i < 20000; ++i) {
        lines << QStringLiteral("-rw-r--r--   1 u g %1 Mar 01 12:00 f\u00e9-%2").arg(i * 7).arg(i);
        bytes += lines.last().toUtf8() + (i % 3 == 0 ? "\r\n" : i % 3 == 1 ? "\n" : "\r");
    }
    TListingNames names(0);
    for (qsizetype i = 0; i < bytes.size(); ++i)
        names.Receive(QByteArrayView(bytes).sliced(i, 1));
    EXPECT_EQ(names.Finish().Lines(), lines);
}

// A listing's names go back to the server in the bytes of the line they were read from, also far
// into a long listing; of two lines read alike the later one counts, and an entry whose text is
// no line of the listing leaves its name to the code page.
TEST(ListingNames, NamesGoBackInTheBytesOfTheirLine)
{
    const QByteArray prefix = "-rw-r--r-- 1 u g 5 Mar 01 12:00 ";
    QByteArray listing;
    constexpr int kUtf8Lines = 20000; // several packed blocks
    for (int i = 0; i < kUtf8Lines; ++i)
        listing += prefix + "n\xC3\xA4me-" + QByteArray::number(i) + "\r\n";
    listing += prefix + "caf\xC3\xA9 twice\r\n" + prefix + "caf\xE9 twice\r\n" + prefix + "gr\xFC\xDF-once\r\n";
    TListingNames names(0); // commands in Windows-1252
    const TRemoteListingText lines = names.Lines(listing);
    ASSERT_EQ(lines.Count(), kUtf8Lines + 3);
    const auto parsed = [&](const QString &AData, const QString &AName) {
        TIdFTPListItem entry;
        entry.SetData(AData);
        entry.SetFileName(AName);
        names.RememberName(entry);
    };
    for (int i = 0; i < kUtf8Lines; i += 997)
        parsed(lines.Line(i), QStringLiteral("n\u00e4me-%1").arg(i));
    parsed(lines.Line(kUtf8Lines), QStringLiteral("caf\u00e9 twice"));
    parsed(lines.Line(kUtf8Lines + 2), QStringLiteral("gr\u00fc\u00df-once"));
    parsed(QStringLiteral("no such line \u00e4"), QStringLiteral("n\u00e4me-no-line"));

    const struct
    {
        QString Name;
        QByteArray Bytes;
    } cases[] = {
        {QStringLiteral("n\u00e4me-0"), "n\xC3\xA4me-0"},
        {QStringLiteral("n\u00e4me-19940"), "n\xC3\xA4me-19940"},
        {QStringLiteral("caf\u00e9 twice"), "caf\xE9 twice"},
        {QStringLiteral("gr\u00fc\u00df-once"), "gr\xFC\xDF-once"},
        {QStringLiteral("n\u00e4me-no-line"), "n\xE4me-no-line"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FtpEncodeCommandLine(QStringLiteral("DELE ") + c.Name, 0), QByteArray("DELE ") + c.Bytes)
            << c.Name.toStdString();
}

} // namespace
