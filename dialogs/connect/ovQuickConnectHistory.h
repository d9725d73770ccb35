#pragma once
// The quick-connection dialog apart from its widgets: the list of recent addresses kept in the
// registry, the site names offered beside them, and the rules of its buttons.
#include <QString>
#include <QStringList>

/// The registry key under the current user's root and the value of the recent addresses.
inline const QString QuickConnectRegistryKey = QStringLiteral("\\Software\\Keltrix\\ORVO-FTP 10\\QuickConnect");
inline const QString QuickConnectHistoryValue = QStringLiteral("MRU");
/// At most this many entries are written back.
constexpr int QuickConnectHistoryLimit = 10;

/// The recent addresses, in order; none when the value is missing. An address may hold a
/// password, so the value is kept enciphered; a plain value from before still loads.
QStringList LoadQuickConnectHistory();
/// Writes the first QuickConnectHistoryLimit entries, enciphered.
void SaveQuickConnectHistory(const QStringList &AEntries);

/// The drop-down list: the history, then each site name that is not in it yet (same text and
/// case). Names are taken as they are, so each one still finds its site.
QStringList QuickConnectEntries(const QStringList &AHistory, const QStringList &ASiteNames);
/// The list after AText was accepted: an entry equal to it (ignoring case) goes, AText comes
/// first, entries beyond the limit are dropped.
QStringList AddQuickConnectEntry(QStringList AEntries, const QString &AText);

/// OK needs a text that is not blank.
bool QuickConnectCanConnect(const QString &AText);
/// "Download file" is offered when the last path component of the address has a dot.
bool QuickConnectNamesFile(const QString &AText);
