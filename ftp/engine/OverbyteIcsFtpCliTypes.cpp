/*
 * Turns the numeric engine state and request codes into short English names by using the number as
 * an index into a fixed table. Both lookups check the range first and keep no state between calls.
 */
#include "ftp/engine/OverbyteIcsFtpCliTypes.h"

#include <array>

QString FtpStateName(int state)
{
    // Position is the key: state 0 gives "Not Connected" and 9 gives "PASV Ready", so a name
    // inserted in the middle shifts all those after it.
    static const std::array<const char *, 10> names = {
        "Not Connected", "Ready", "Internal Ready", "DNS Lookup", "Connected",
        "Abort", "Internal Abort", "Waiting Banner", "Waiting Response", "PASV Ready",
    };
    // The parameter is a plain int, so negative values must be stopped before the cast to size_t
    // turns them into huge indexes.
    if (state < 0 || state >= static_cast<int>(names.size()))
        return QStringLiteral("unknown");
    return QString::fromLatin1(names[static_cast<size_t>(state)]);
}

QString RequestName(int request)
{
    // Too many names for FtpRequestCount fail to compile, but too few leave null pointers at the
    // end, which fromLatin1 turns into empty names.
    static const std::array<const char *, FtpRequestCount> names = {
        "none", "OpenAsync", "UserAsync", "PassAsync", "CwdAsync", "ConnectAsync",
        "ReceiveAsync", "DirAsync", "LsAsync", "PortAsync", "GetAsync", "DirectoryAsync",
        "ListAsync", "SystemAsync", "SystAsync", "QuitAsync", "AbortXferAsync", "SizeAsync",
        "PutAsync", "AppendAsync", "FileSizeAsync", "RqAbort", "MkdAsync", "RmdAsync",
        "RenameAsync", "DeleAsync", "RenAsync", "RenToAsync", "RenFromAsync", "DeleteAsync",
        "MkdirAsync", "RmdirAsync", "PwdAsync", "QuoteAsync", "CDupAsync", "DoQuoteAsync",
        "TransmitAsync", "TypeSetAsync", "RestAsync", "RestGetAsync", "RestartGetAsync",
        "RestPutAsync", "RestartPutAsync", "MlsdAsync", "FeatAsync", "MlstAsync", "MdtmAsync",
        "MdtmyyAsync", "AuthAsync", "MfmtAsync", "Md5Async", "AccountAsync", "ProtAsync",
        "PbszAsync", "ModeZAsync", "OptsAsync", "CCCAsync", "XCrcAsync", "ClntAsync",
        "SitePaswdAsync", "SiteExecAsync", "SiteIndexAsync", "SiteZoneAsync", "SiteMagAsync",
        "SiteCmlsdAsync", "SiteDmlsdAsync", "AlloAsync", "CombAsync", "XMd5Async",
        "ConnectHostAsync", "ReinAsync", "HostAsync", "LangAsync", "XCmlsdAsync",
        "XDmlsdAsync", "ConnectFeatAsync", "ConnectFeatHostAsync",
    };
    if (request < 0 || request >= FtpRequestCount)
        return QStringLiteral("unknown");
    return QString::fromLatin1(names[static_cast<size_t>(request)]);
}
