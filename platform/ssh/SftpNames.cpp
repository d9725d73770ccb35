/*
 * Turns a server's name bytes into text and back. SftpNameText records the bytes of names whose
 * text would not encode back to them, in one table shared by all callers, and SftpPathBytes looks
 * up each path component there before it falls back to UTF-8.
 */
#include "platform/ssh/SftpNames.h"

#include "platform/core/AnsiCodePage.h"
#include "platform/core/RemoteNameBytes.h"

#include <QList>

namespace {

TKeptNameBytes &KeptNames()
{
    static TKeptNameBytes names;
    return names;
}

} // namespace

QString SftpNameText(const QByteArray &bytes)
{
    QString text = IsValidUtf8(bytes) ? QString::fromUtf8(bytes) : AnsiCodePage::decode(bytes);
    text.replace(u'\r', QChar(0x240D)).replace(u'\n', QChar(0x240A));
    const QByteArray encoded = text.toUtf8();
    // Different bytes can give the same text: a CR and a real U+240D both come out as U+240D. Once
    // the table holds anything, names that encode back exactly are recorded too.
    if (!text.isEmpty() && !text.contains(u'/') && (encoded != bytes || !KeptNames().IsEmpty()))
        KeptNames().Remember(text, bytes, encoded);
    return text;
}

QString SftpPathText(const QByteArray &bytes)
{
    // Empty components survive the split and the join, so "/a//b" keeps all its slashes.
    QStringList components;
    for (const QByteArray &component : bytes.split('/'))
        components << SftpNameText(component);
    return components.join(u'/');
}

QByteArray SftpPathBytes(const QString &path)
{
    const TKeptNameBytes &kept = KeptNames();
    if (kept.IsEmpty())
        return path.toUtf8();
    QList<QByteArray> components;
    for (const QString &component : path.split(u'/'))
        components << kept.Find(component).value_or(component.toUtf8());
    return components.join('/');
}
