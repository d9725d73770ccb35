/*
 * Decodes a name as UTF-8, or as a whole through AnsiCodePage if any sequence is invalid.
 */
#include "platform/archive/ArchiveText.h"

#include "platform/core/AnsiCodePage.h"

#include <QStringDecoder>

QString DecodeArchiveName(const QByteArray &bytes)
{
    // Stateless makes a sequence cut off at the end an error instead of keeping it for a next
    // call.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    return utf8.hasError() ? AnsiCodePage::decode(bytes) : text;
}
