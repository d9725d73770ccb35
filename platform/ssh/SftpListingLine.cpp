/*
 * Builds a listing line from an entry's attributes: kind letter, permissions, a fixed link count
 * of 1, ids, size, time and cleaned name. Month names are fixed English and times are UTC,
 * whatever the locale.
 */
#include "platform/ssh/SftpListingLine.h"

namespace {

constexpr qint64 HalfYearSeconds = 182LL * 24 * 60 * 60;

QChar kindLetter(TSftpEntry::TKind kind)
{
    switch (kind) {
    case TSftpEntry::TKind::Directory: return u'd';
    case TSftpEntry::TKind::Link: return u'l';
    default: return u'-';
    }
}

// "rwxr-x---" with the set-id and sticky bits in the execute places, as ls shows them.
QString permissionText(quint32 mode)
{
    QString text(9, u'-');
    static const char letters[] = "rwxrwxrwx";
    for (int i = 0; i < 9; ++i)
        if (mode & (0400u >> i))
            text[i] = QLatin1Char(letters[i]);
    const struct
    {
        quint32 Bit;
        int Place;
        char Set;
    } specials[] = {{04000, 2, 's'}, {02000, 5, 's'}, {01000, 8, 't'}};
    // Must follow the loop above, as it reads the execute letter set there: 04755 gives rwsr-xr-x,
    // while 04644, without execute, gives rwSr--r--.
    for (const auto &special : specials)
        if (mode & special.Bit)
            text[special.Place] = text[special.Place] == u'x' ? QChar(special.Set) : QChar(special.Set).toUpper();
    return text;
}

QString timeText(qint64 seconds, const QDateTime &now)
{
    static const char *const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const QDateTime time = QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC);
    const QDate date = time.date();
    const QString day = QStringLiteral("%1 %2").arg(QLatin1String(months[date.month() - 1])).arg(date.day(), 2);
    // The distance counts both ways, so a time 182 days or more ahead shows its year too. With a
    // four-digit year both forms add six characters, which keeps the columns even.
    if (qAbs(now.toSecsSinceEpoch() - seconds) < HalfYearSeconds)
        return day + time.toString(QStringLiteral(" HH:mm"));
    return day + QStringLiteral("  %1").arg(date.year());
}

} // namespace

QString SftpListingLine(const TSftpEntry &entry, const QDateTime &now)
{
    QString name = entry.Name;
    name.replace(u'\r', u'?').replace(u'\n', u'?');
    // The name goes in last, so a "%1" inside it is not taken for a place to fill.
    return QStringLiteral("%1%2 1 %3 %4 %5 %6 %7\r\n")
        .arg(kindLetter(entry.Kind))
        .arg(permissionText(entry.Permissions))
        .arg(entry.Uid)
        .arg(entry.Gid)
        .arg(entry.Size)
        .arg(timeText(entry.ModificationTime, now), name);
}
