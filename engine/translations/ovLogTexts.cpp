/*
 * Holds the English log texts in a constant array that serves two paths. LogTextRows hands the
 * array to the built-in table, while LogText and WinsockErrorText find a row by key and pass its
 * key and English text to MainText. The lookups differ on a missing row: LogText treats it as a
 * programming error, WinsockErrorText as an ordinary result.
 */
#include "engine/translations/ovLogTexts.h"

#include "engine/globals/ovServices.h"

#include <QByteArray>

#include <cstring>

namespace {

// Trailing blanks and doubled blanks are the texts' own.
constexpr TTranslationRow Rows[] = {
    {"WSE_10004", "WSAEINTR - Interrupted function call"},
    {"WSE_10013", "WSAEACCES - Permission denied"},
    {"WSE_10053", "WSAECONNABORTED - Software caused connection abort. An established connection was aborted "
                  "due to a data transmission time-out or protocol error. The time-out was possibly caused by a "
                  "Firewall program."},
    {"WSE_10061", "WSAECONNREFUSED - Connection refused. No connection could be established because the target "
                  "computer actively refused it. This usually happens when you try to connect to a service on "
                  "the foreign host that is inactive, i.e. a service for which no server application is "
                  "running."},
    {"WSE_11001", "WSAHOST_NOT_FOUND - Host not found.  No such host is known. The name is not an official host "
                  "name or alias, or it cannot be found in the database(s) being queried. This error may also "
                  "be returned for protocol and service queries, and means that the specified name could not "
                  "be found in the relevant database. "},
    {"WSE_11002", "WSATRY_AGAIN -  Unauthorized host not found. This is usually a temporary error during host "
                  "name resolution and means that the local server did not receive a response from an "
                  "authorized server. A retry at some time later may be successful. "},
    {"WSE_11003", "WSANO_RECOVERY - This is a nonrecoverable error. The message indicates that a nonrecoverable "
                  "error occurred during a database lookup. This may be because the database files (for "
                  "example, BSD-compatible HOSTS, SERVICES, or PROTOCOLS files) could not be found, or a DNS "
                  "request was returned by the server with a serious error. "},
    {"WSE_11004", "WSANO_DATA - Valid name, no data record of requested type. The requested name is valid and "
                  "was found in the database, but it does not have the correct associated data for resolving. "
                  "Make sure you are using a host name without prefixes like 'www', 'http://', or 'ftp://'. "},
    {"IDS_782", "> PASS (hidden)"},
    {"IDS_59", "Log is empty."},
    {"IDS_237", "Search string \"%s\" not found!"},
};

// Scans from the start with an exact, case-sensitive comparison. The result points into the
// constant array, so it stays valid for the whole run and must not be freed.
const TTranslationRow *FindRow(const char *AKey)
{
    for (const TTranslationRow &row : Rows) {
        if (std::strcmp(row.Key, AKey) == 0)
            return &row;
    }
    return nullptr;
}

QString RowText(const TTranslationRow &ARow)
{
    // The key is plain ASCII, so Latin-1 is enough for it; the English text is decoded as UTF-8,
    // the same way AddRows reads it.
    return MainText(QLatin1String(ARow.Key), QString::fromUtf8(ARow.English));
}

} // namespace

TTranslationRows LogTextRows()
{
    // The span refers to the static array and copies nothing.
    return Rows;
}

QString LogText(const char *AKey)
{
    const TTranslationRow *row = FindRow(AKey);
    // Stops a debug build on a misspelt key; where asserts are compiled out, the next line returns
    // an empty string instead. Placeholders such as the "%s" in IDS_237 are not filled in here.
    Q_ASSERT(row);
    return row ? RowText(*row) : QString();
}

QString WinsockErrorText(int ANumber)
{
    // 10061 gives the key "WSE_10061" and finds its row; 10060 has no row and yields an empty
    // string. The temporary byte array lives until FindRow has returned, and the row does not
    // point into it.
    const TTranslationRow *row = FindRow(("WSE_" + QByteArray::number(ANumber)).constData());
    return row ? RowText(*row) : QString();
}
