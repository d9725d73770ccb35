/*
 * Turns OpenSSL's error queue into one line of text, emptying it on the way.
 */
#include "platform/net/TlsError.h"

#include <QStringList>

#include <openssl/err.h>

QString TakeOpenSslErrors(const QString &fallback)
{
    QStringList texts;
    while (const unsigned long code = ERR_get_error()) {
        const char *reason = ERR_reason_error_string(code);
        // An error without a known text shows its number in hexadecimal: 0x1A ends in "0000001a".
        QString text = reason ? QString::fromLatin1(reason)
                              : QStringLiteral("OpenSSL error %1").arg(code, 8, 16, QLatin1Char('0'));
        if (!texts.contains(text))
            texts.append(text);
    }
    return texts.isEmpty() ? fallback : texts.join(QStringLiteral("; "));
}
