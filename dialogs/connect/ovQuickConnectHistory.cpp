/*
 * Loads and saves the recent addresses and holds the list and text rules the dialog applies to
 * them. The stored value is one comma text enciphered as a whole, so loading deciphers before it
 * splits, and saving joins before it enciphers.
 */
#include "dialogs/connect/ovQuickConnectHistory.h"

#include "engine/ciphers/hashtools.h"
#include "engine/options/ovOptions.h"
#include "engine/options/ovOptionsCommaText.h"
#include "platform/registry/Registry.h"

QStringList LoadQuickConnectHistory()
{
    TRegistry registry;
    if (!registry.OpenKeyReadOnly(QuickConnectRegistryKey) || !registry.ValueExists(QuickConnectHistoryValue))
        return {};
    return CommaTextToList(DecipherStoredSecret(registry.ReadString(QuickConnectHistoryValue)));
}

void SaveQuickConnectHistory(const QStringList &AEntries)
{
    TRegistry registry;
    // If the key cannot be opened, the history is not saved and the caller is not told.
    if (!registry.OpenKey(QuickConnectRegistryKey, true))
        return;
    registry.WriteString(QuickConnectHistoryValue, EncryptText(CommaTextOf(AEntries.mid(0, QuickConnectHistoryLimit))));
    registry.CloseKey();
}

QStringList QuickConnectEntries(const QStringList &AHistory, const QStringList &ASiteNames)
{
    QStringList entries = AHistory;
    for (const QString &name : ASiteNames)
        if (!entries.contains(name, Qt::CaseSensitive))
            entries << name;
    return entries;
}

QStringList AddQuickConnectEntry(QStringList AEntries, const QString &AText)
{
    // For the list a, B, c and the text b, B goes and the result is b, a, c.
    for (qsizetype i = 0; i < AEntries.size(); ++i)
        if (AEntries.at(i).compare(AText, Qt::CaseInsensitive) == 0) {
            AEntries.removeAt(i);
            break;
        }
    AEntries.prepend(AText);
    return AEntries.mid(0, QuickConnectHistoryLimit);
}

bool QuickConnectCanConnect(const QString &AText)
{
    return !AText.trimmed().isEmpty();
}

bool QuickConnectNamesFile(const QString &AText)
{
    // Read from the end: a dot before any "\" or ":" starts an extension.
    const QString text = QString(AText).replace(u'/', u'\\');
    // host/dir/a.txt meets the dot first and gives true; host.net/dir meets the slash first and
    // gives false.
    for (qsizetype i = text.size() - 1; i >= 0; --i) {
        const QChar c = text.at(i);
        if (c == u'.')
            return true;
        if (c == u'\\' || c == u':')
            return false;
    }
    return false;
}
