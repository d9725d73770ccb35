/*
 * Parses the server's passive mode replies and formats transfer sizes and rates. A 227 reply gives
 * an address and a port, and FtpFixPasvLanIP chooses between that address and the control
 * connection's; a 229 reply gives only a port. The two parsers write their outputs only when they
 * return true. FtpTransferStatsText builds on FtpCompactBytes, which builds on FtpCompactSize.
 */
#include "ftp/engine/OverbyteIcsFtpCliPasv.h"

#include <QHostAddress>
#include <QLocale>
#include <QStringList>

bool FtpIsPrivateIPv4(const QString &address)
{
    const QStringList parts = address.split(u'.');
    if (parts.size() != 4)
        return false;
    const int a = parts[0].toInt();
    const int b = parts[1].toInt();
    return a == 10 || (a == 172 && b == 16) || (a == 192 && b == 168);
}

QString FtpFixPasvLanIP(const QString &replyAddress, const QString &controlAddress, bool &changed)
{
    // A private reply address is kept when the control address is private too, since the server is
    // then already being reached inside a private network.
    changed = replyAddress != controlAddress
        && (FtpIsPrivateIPv4(replyAddress) || replyAddress == QLatin1String("127.0.0.1"))
        && !FtpIsPrivateIPv4(controlAddress);
    return changed ? controlAddress : replyAddress;
}

bool FtpParsePasvReply(const QString &reply, QString &address, quint16 &port)
{
    const qsizetype open = reply.indexOf(u'(');
    const qsizetype close = open < 0 ? -1 : reply.indexOf(u')', open);
    if (close < 0)
        return false;
    const QStringList fields = reply.mid(open + 1, close - open - 1).split(u',');
    if (fields.size() != 6)
        return false;
    int n[6];
    for (int i = 0; i < 6; ++i) {
        bool ok = false;
        n[i] = fields[i].trimmed().toInt(&ok);
        if (!ok || n[i] < 0 || n[i] > 255)
            return false;
    }
    // Port 0 cannot be connected to: such a reply is as unreadable as a broken one.
    if (n[4] == 0 && n[5] == 0)
        return false;
    address = QStringLiteral("%1.%2.%3.%4").arg(n[0]).arg(n[1]).arg(n[2]).arg(n[3]);
    // With n[4] = 4 and n[5] = 1 the port is 4 * 256 + 1 = 1025; the range check above limits the
    // result to 65535, which fits quint16.
    port = static_cast<quint16>(n[4] * 256 + n[5]);
    return true;
}

bool FtpParseEpsvReply(const QString &reply, quint16 &port)
{
    const qsizetype open = reply.indexOf(u'(');
    if (open < 0 || open + 1 >= reply.size())
        return false;
    const QChar delimiter = reply.at(open + 1);
    qsizetype at = open + 1;
    // Steps from the first delimiter to the third: in (|||5282|) the port runs from there to the
    // fourth. Text between the first three is skipped unread.
    for (int i = 0; i < 2; ++i) {
        at = reply.indexOf(delimiter, at + 1);
        if (at < 0)
            return false;
    }
    const qsizetype end = reply.indexOf(delimiter, at + 1);
    if (end < 0)
        return false;
    bool ok = false;
    const uint value = reply.mid(at + 1, end - at - 1).toUInt(&ok);
    if (!ok || value == 0 || value > 65535)
        return false;
    port = static_cast<quint16>(value);
    return true;
}

QString FtpCompactSize(qint64 size)
{
    if (size < 1024)
        return QString::number(size);
    // The user's decimal separator, but no thousands grouping ("1023K").
    QLocale locale = QLocale::system();
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    const auto format = [&](double value, int decimals, const char *unit) {
        return locale.toString(value, 'f', decimals).trimmed() + QLatin1String(unit);
    };
    const double x = static_cast<double>(size);
    // Decimals shrink as the number grows, keeping about three digits: 1536 gives 1.50K, 51200
    // gives 50.0K and 204800 gives 200K, with the system's decimal separator.
    if (size < 10240)
        return format(x / 1024, 2, "K");
    if (size < 102400)
        return format(x / 1024, 1, "K");
    if (size < 1048576)
        return format(x / 1024, 0, "K");
    if (size < 10485760)
        return format(x / 1048576, 2, "M");
    if (size < 104857600)
        return format(x / 1048576, 1, "M");
    if (size < 1073741824)
        return format(x / 1048576, 0, "M");
    const qint64 giga = 1073741824;
    // The same steps for gigabytes: two decimals below 10G, one below 100G, none from there on.
    const int decimals = size / 100 >= giga ? 0 : size / 10 >= giga ? 1 : 2;
    return format(x / giga, decimals, "G");
}

QString FtpCompactBytes(qint64 size)
{
    // A plain number needs the blank that a unit letter would have taken ("596 bytes", "1.46Kbytes").
    return FtpCompactSize(size) + (size < 1024 ? QStringLiteral(" bytes") : QStringLiteral("bytes"));
}

QString FtpTransferStatsText(qint64 count, qint64 msecs)
{
    QString text = FtpCompactBytes(count) + QStringLiteral(" received/sent in ");
    // Short transfers show no rate; this return also keeps msecs above zero for the divisions
    // below.
    if (msecs <= 4999)
        return text + QString::number(msecs) + QStringLiteral(" milliseconds");
    text += QString::number(msecs / 1000) + QStringLiteral(" seconds");
    // Small counts multiply first to keep precision: 20000 bytes in 8000 ms give 2500, where
    // dividing first would give 2000. Larger counts divide first, so the product cannot overflow,
    // and the rate is a multiple of 1000.
    const qint64 rate = count < 32768 ? count * 1000 / msecs : (count / msecs) * 1000;
    return text + QStringLiteral(" (") + FtpCompactBytes(rate) + QStringLiteral("/sec)");
}
