/*
 * Checks the text line made from an SFTP entry in two ways. One test compares lines with exact
 * strings under a fixed clock. The other joins several lines into a listing, sends it through the
 * FTP listing parsers and expects the same names, sizes, kinds and times back. Both build their
 * entries with one helper, so the owner and group columns are the same throughout.
 */
#include "platform/ssh/SftpListingLine.h"

#include "ftp/listing/IdFTPList.h"
#include "ftp/listing/IdFTPListParseBaseRegistry.h"
#include "platform/core/DateTime.h"

#include <gtest/gtest.h>

namespace {

using K = TSftpEntry::TKind;

// The fixed ids are where the "1000 100" in each expected line comes from. Permissions carry only
// the mode bits; the leading "-", "d" or "l" of a line has to come from the kind.
TSftpEntry entry(const QString &name, K kind, quint64 size, quint32 permissions, qint64 modified)
{
    TSftpEntry e;
    e.Name = name;
    e.Kind = kind;
    e.Size = size;
    e.Uid = 1000;
    e.Gid = 100;
    e.Permissions = permissions;
    e.ModificationTime = modified;
    return e;
}

// 5368709120 bytes, more than 32 bits hold: a size cut to 32 bits would show as 1073741824.
constexpr quint64 FiveGiB = 5ULL << 30;

} // namespace

TEST(SftpListingLine, WritesTheUnixLongForm)
{
    // A fixed clock keeps the expected strings true on any day. Ten days back gives "Dec  3
    // 09:05"; seven years back gives the year in place of the time, "Mar 21  2019".
    const QDateTime now(QDate(2026, 12, 13), QTime(12, 0), Qt::UTC);
    const qint64 recent = QDateTime(QDate(2026, 12, 3), QTime(9, 5), Qt::UTC).toSecsSinceEpoch();
    const qint64 old = QDateTime(QDate(2019, 3, 21), QTime(17, 30), Qt::UTC).toSecsSinceEpoch();
    const struct
    {
        TSftpEntry Entry;
        QString Expected;
    } cases[] = {
        {entry(QStringLiteral("a.txt"), K::File, 5, 0644, recent), QStringLiteral("-rw-r--r-- 1 1000 100 5 Dec  3 09:05 a.txt\r\n")},
        {entry(QStringLiteral("sub dir"), K::Directory, 4096, 0755, old), QStringLiteral("drwxr-xr-x 1 1000 100 4096 Mar 21  2019 sub dir\r\n")},
        {entry(QStringLiteral("link"), K::Link, 5, 0777, recent), QStringLiteral("lrwxrwxrwx 1 1000 100 5 Dec  3 09:05 link\r\n")},
        {entry(QStringLiteral("big"), K::File, FiveGiB, 0600, recent), QStringLiteral("-rw------- 1 1000 100 5368709120 Dec  3 09:05 big\r\n")},
        {entry(QStringLiteral("set-id"), K::File, 1, 06755, recent), QStringLiteral("-rwsr-sr-x 1 1000 100 1 Dec  3 09:05 set-id\r\n")},
        {entry(QStringLiteral("tmp"), K::Directory, 1, 01770, recent), QStringLiteral("drwxrwx--T 1 1000 100 1 Dec  3 09:05 tmp\r\n")},
        {entry(QStringLiteral("evil\r\n-rw-r--r-- 1 0 0 1 Dec  3 09:05 forged"), K::File, 1, 0644, recent),
         QStringLiteral("-rw-r--r-- 1 1000 100 1 Dec  3 09:05 evil?" "?-rw-r--r-- 1 0 0 1 Dec  3 09:05 forged\r\n")},
        {entry(QStringLiteral("%1 %2"), K::File, 1, 0644, recent), QStringLiteral("-rw-r--r-- 1 1000 100 1 Dec  3 09:05 %1 %2\r\n")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Entry.Name.toStdString());
        EXPECT_EQ(SftpListingLine(c.Entry, now), c.Expected);
    }
}

// The lines of a listing come back through the listing parsers as the entries they were made from.
TEST(SftpListingLine, ParsesBackAsAUnixListing)
{
    // A line shows minutes for a recent time and only the day for an old one, so both are rounded
    // down to what survives: 17:30 on 21 March 2019 becomes midnight. The recent one follows the
    // real clock, as its line names no year.
    const qint64 recent = (QDateTime::currentSecsSinceEpoch() - 86400) / 60 * 60;
    const qint64 old = QDateTime(QDate(2019, 3, 21), QTime(17, 30), Qt::UTC).toSecsSinceEpoch() / 86400 * 86400;
    const TSftpEntry entries[] = {
        entry(QStringLiteral("a.txt"), K::File, 5, 0644, recent),
        entry(QStringLiteral("sub dir"), K::Directory, 4096, 0755, old),
        entry(QStringLiteral("link"), K::Link, 5, 0777, recent),
        entry(QStringLiteral("big"), K::File, FiveGiB, 0600, old),
        entry(QStringLiteral("two\nlines"), K::File, 1, 0644, recent),
    };
    QString text;
    for (const TSftpEntry &e : entries)
        text += SftpListingLine(e);
    // The last line ends in CR LF too; without skipping empty parts there would be six lines for
    // five entries.
    const QStringList lines = text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), std::size(entries));

    TIdFTPListItems items;
    QString ident;
    TIdFTPListParseClass parser = nullptr;
    ASSERT_TRUE(DetectListingFormat(lines, items, ident, parser, QString(), true));
    EXPECT_EQ(ident, QStringLiteral("Unix"));
    ASSERT_EQ(items.Count(), int(std::size(entries)));
    // Runs parallel to the entries above: a change to one list needs the same change in the other.
    const TIdDirItemType types[] = {ditFile, ditDirectory, ditSymbolicLink, ditFile, ditFile};
    for (int i = 0; i < items.Count(); ++i) {
        const TSftpEntry &e = entries[i];
        SCOPED_TRACE(e.Name.toStdString());
        // The newline went out as "?" and cannot come back, so the expected name gets the same
        // replacement, on a copy since the entry is const.
        EXPECT_EQ(items[i]->FileName(), QString(e.Name).replace(u'\n', u'?'));
        EXPECT_EQ(quint64(items[i]->Size()), e.Size);
        EXPECT_EQ(items[i]->ItemType(), types[i]);
        EXPECT_EQ(DateTimeToUnix(items[i]->ModifiedDate()), e.ModificationTime);
    }
}
