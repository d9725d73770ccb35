#pragma once
// The enumerations, sets and the exception of the FTP client engine. The numeric values of
// TFtpRequest are compared by the storage and the transfer threads: keep the order.
#include "platform/core/Exception.h"

#include <QString>

#include <bitset>
#include <cstdint>

/// Raised for requests that cannot start when no OnError handler is set.
class FtpException : public Exception
{
public:
    using Exception::Exception;
};

enum TFtpState {
    ftpNotConnected,
    ftpReady,
    ftpInternalReady,
    ftpDnsLookup,
    ftpConnected,
    ftpAbort,
    ftpInternalAbort,
    ftpWaitingBanner,
    ftpWaitingResponse,
    ftpPasvReady,
};

/// The display name of a state ("Waiting Response"); "unknown" outside the list.
QString FtpStateName(int state);

enum TFtpRequest {
    ftpNone, ftpOpenAsync, ftpUserAsync, ftpPassAsync, ftpCwdAsync, ftpConnectAsync,
    ftpReceiveAsync, ftpDirAsync, ftpLsAsync, ftpPortAsync, ftpGetAsync, ftpDirectoryAsync,
    ftpListAsync, ftpSystemAsync, ftpSystAsync, ftpQuitAsync, ftpAbortXferAsync, ftpSizeAsync,
    ftpPutAsync, ftpAppendAsync, ftpFileSizeAsync, ftpRqAbort, ftpMkdAsync, ftpRmdAsync,
    ftpRenameAsync, ftpDeleAsync, ftpRenAsync, ftpRenToAsync, ftpRenFromAsync, ftpDeleteAsync,
    ftpMkdirAsync, ftpRmdirAsync, ftpPwdAsync, ftpQuoteAsync, ftpCDupAsync, ftpDoQuoteAsync,
    ftpTransmitAsync, ftpTypeSetAsync, ftpRestAsync, ftpRestGetAsync, ftpRestartGetAsync,
    ftpRestPutAsync, ftpRestartPutAsync, ftpMlsdAsync, ftpFeatAsync, ftpMlstAsync, ftpMdtmAsync,
    ftpMdtmyyAsync, ftpAuthAsync, ftpMfmtAsync, ftpMd5Async, ftpAccountAsync, ftpProtAsync,
    ftpPbszAsync, ftpModeZAsync, ftpOptsAsync, ftpCccAsync, ftpXCrcAsync, ftpClntAsync,
    ftpSitePaswdAsync, ftpSiteExecAsync, ftpSiteIndexAsync, ftpSiteZoneAsync, ftpSiteMsgAsync,
    ftpSiteCmlsdAsync, ftpSiteDmlsdAsync, ftpAlloAsync, ftpCombAsync, ftpXMd5Async,
    ftpConnectHostAsync, ftpReinAsync, ftpHostAsync, ftpLangAsync, ftpXCmlsdAsync,
    ftpXDmlsdAsync, ftpConnectFeatAsync, ftpConnectFeatHostAsync,
};
constexpr int FtpRequestCount = ftpConnectFeatHostAsync + 1;

/// The name of a request in messages: the value name without "ftp" ("none" for ftpNone,
/// "unknown" outside the list).
QString RequestName(int request);

enum TFtpOption {
    ftpAcceptLF,
    ftpNoAutoResumeAt,
    ftpWaitUsingSleep,
    ftpBandwidthControl,
    ftpAutoDetectCodePage,
    ftpFixPasvLanIP,
};

/// A small set of enumeration values, as the engine's option and flag sets are.
template <typename E, int N>
class TEnumSet
{
public:
    TEnumSet() = default;
    TEnumSet(std::initializer_list<E> values)
    {
        for (E v : values)
            FBits.set(static_cast<size_t>(v));
    }
    bool Has(E v) const { return FBits.test(static_cast<size_t>(v)); }
    void Include(E v) { FBits.set(static_cast<size_t>(v)); }
    void Exclude(E v) { FBits.reset(static_cast<size_t>(v)); }
    void Clear() { FBits.reset(); }
    bool IsEmpty() const { return FBits.none(); }
    bool operator==(const TEnumSet &other) const = default;

private:
    std::bitset<N> FBits;
};

using TFtpOptions = TEnumSet<TFtpOption, 8>;

enum TFtpConnectionType { ftpDirect, ftpProxy, ftpSocks4, ftpSocks4A, ftpSocks5, ftpHttpProxy };

enum TFtpShareMode {
    ftpShareCompat = 0x00,
    ftpShareExclusive = 0x10,
    ftpShareDenyWrite = 0x20,
    ftpShareDenyRead = 0x30,
    ftpShareDenyNone = 0x40,
};

enum TFtpDisplayFileMode { ftpLineByLine, ftpBinary };
enum TFtpTransMode { ftpTransModeStream, ftpTransModeZDeflate };
enum TFtpCliSslType { sslTypeNone, sslTypeAuthTls, sslTypeAuthSsl, sslTypeImplicit };

enum TFtpExtension {
    ftpFeatNone, ftpFeatSize, ftpFeatRest, ftpFeatMDTMYY, ftpFeatMDTM, ftpFeatMLST, ftpFeatMFMT,
    ftpFeatMD5, ftpFeatAuthSSL, ftpFeatAuthTLS, ftpFeatProtP, ftpFeatProtC, ftpFeatModeZ,
    ftpFeatCcc, ftpFeatPbsz, ftpFeatXCrc, ftpFeatXMD5, ftpFeatSitePaswd, ftpFeatSiteExec,
    ftpFeatSiteIndex, ftpFeatSiteZone, ftpFeatSiteMsg, ftpFeatSiteCmlsd, ftpFeatSiteDmlsd,
    ftpFeatClnt, ftpFeatComb, ftpFeatUtf8, ftpFeatLang, ftpFeatHost, ftpFeatXCmlsd, ftpFeatXDmlsd,
};
using TFtpExtensions = TEnumSet<TFtpExtension, 32>;

/// The functions a composite request runs (see HighLevelAsync).
enum TFtpFct {
    ftpFctNone, ftpFctOpen, ftpFctUser, ftpFctPass, ftpFctCwd, ftpFctSize, ftpFctMkd, ftpFctRmd,
    ftpFctRenFrom, ftpFctRenTo, ftpFctGet, ftpFctDir, ftpFctQuit, ftpFctSyst, ftpFctDele,
    ftpFctPwd, ftpFctQuote, ftpFctPut, ftpFctTypeSet, ftpFctRest, ftpFctCDup, ftpFctLs,
    ftpFctAppend, ftpFctPort, ftpFctAbortXfer, ftpFctMlsd, ftpFctFeat, ftpFctMlst, ftpFctMdtm,
    ftpFctMdtmyy, ftpFctAuth, ftpFctMfmt, ftpFctMd5, ftpFctAcct, ftpFctProt, ftpFctPbsz,
    ftpFctModeZ, ftpFctOpts, ftpFctCcc, ftpFctXCrc, ftpFctClnt, ftpFctSitePaswd, ftpFctSiteExec,
    ftpFctSiteIndex, ftpFctSiteZone, ftpFctSiteMsg, ftpFctSiteCmlsd, ftpFctSiteDmlsd, ftpFctAllo,
    ftpFctComb, ftpFctXMd5, ftpFctRein, ftpFctHost, ftpFctLang, ftpFctXCmlsd, ftpFctXDmlsd,
};
/// ftpFctXDmlsd is the last value: a set holds one bit per value.
constexpr int FtpFctCount = ftpFctXDmlsd + 1;
static_assert(FtpFctCount == 56, "TFtpFct has 56 values");
using TFtpFctSet = TEnumSet<TFtpFct, FtpFctCount>;
