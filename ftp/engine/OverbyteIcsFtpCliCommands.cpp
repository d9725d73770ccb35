// The requests that send one command and end with its reply, and what is read out of their
// replies.
#include "ftp/engine/OverbyteIcsFtpCli.h"

#include "ftp/engine/OverbyteIcsFtpCliInterpret.h"
#include "ftp/engine/OverbyteIcsFtpCliOtp.h"

namespace {

// Builds the argument shared by XMD5 and XCRC. The range is added only when start is non-negative
// and below end: a.bin with 0 and 100 gives "a.bin" 0 100, while 0 and 0 gives just the quoted
// name, leaving the server to take the whole file.
QString QuotedNameAndRange(const QString &name, qint64 start, qint64 end)
{
    QString text = u'"' + name + u'"';
    if (start >= 0 && start < end)
        text += u' ' + QString::number(start) + u' ' + QString::number(end);
    return text;
}

} // namespace

// Accepts 331, where the server still wants a password, and 230, where the user name alone was
// enough to log in.
void TCustomFtpCli::UserAsync()
{
    if (FUserName.isEmpty()) {
        RaiseEngineError(QStringLiteral("UserName empty"));
        return;
    }
    QString line = QStringLiteral("USER ") + FUserName;
    if (FConnectionType == ftpProxy) {
        // The FTP proxy learns the real server from the user name.
        line += u'@' + FHostName;
        if (FPort.compare(QLatin1String("ftp"), Qt::CaseInsensitive) != 0 && FPort != QLatin1String("21"))
            line += u':' + FPort;
    }
    IssueCommand(ftpUserAsync, ftpFctUser, line, {331, 230});
}

void TCustomFtpCli::PassAsync()
{
    if (FPassWord.isEmpty()) {
        RaiseEngineError(QStringLiteral("Password empty"));
        return;
    }
    QString password = FPassWord;
    TOtpChallenge challenge;
    // The one-time password challenge is read from the last reply, so this has to run while the
    // answer to USER is still held there. Without a challenge the password goes out unchanged.
    if (OtpParseChallenge(FLastResponse, challenge)) {
        // The response is computed from bytes, so the password is first encoded in the session's
        // code page.
        password = OtpResponse(challenge, FtpEncodeLine(FPassWord, FCodePage));
        TriggerDisplay(QStringLiteral("! Generated One Time Password: ") + password);
    }
    // 332 also counts as success: the password was taken but the server still wants an account,
    // which AcctAsync supplies.
    IssueCommand(ftpPassAsync, ftpFctPass, QStringLiteral("PASS ") + password, {230, 332});
}

void TCustomFtpCli::AcctAsync()
{
    if (FAccount.isEmpty()) {
        RaiseEngineError(QStringLiteral("Account empty!"));
        return;
    }
    IssueCommand(ftpAccountAsync, ftpFctAcct, QStringLiteral("ACCT ") + FAccount, {230, 202});
}

void TCustomFtpCli::CwdAsync()
{
    if (FHostDirName.isEmpty()) {
        RaiseEngineError(QStringLiteral("HostDirName empty"));
        return;
    }
    IssueCommand(ftpCwdAsync, ftpFctCwd, QStringLiteral("CWD ") + FHostDirName, {200, 250, 257});
}

void TCustomFtpCli::PwdAsync() { IssueCommand(ftpPwdAsync, ftpFctPwd, QStringLiteral("PWD"), {250, 257}); }
void TCustomFtpCli::CDupAsync() { IssueCommand(ftpCDupAsync, ftpFctCDup, QStringLiteral("CDUP"), {250, 257}); }

// The directory to create comes from FHostFileName, not from the FHostDirName that CwdAsync uses.
// RmdAsync does the same.
void TCustomFtpCli::MkdAsync()
{
    IssueCommand(ftpMkdAsync, ftpFctMkd, QStringLiteral("MKD ") + FHostFileName, {200, 250, 257});
}

void TCustomFtpCli::RmdAsync()
{
    IssueCommand(ftpRmdAsync, ftpFctRmd, QStringLiteral("RMD ") + FHostFileName, {200, 250, 257});
}

void TCustomFtpCli::DeleAsync()
{
    IssueCommand(ftpDeleAsync, ftpFctDele, QStringLiteral("DELE ") + FHostFileName, {200, 250, 257});
}

// First half of a rename. 350 means the server is holding the old name and waiting for RNTO, so
// RenToAsync has to follow directly.
void TCustomFtpCli::RenFromAsync()
{
    IssueCommand(ftpRenFromAsync, ftpFctRenFrom, QStringLiteral("RNFR ") + FHostFileName, {350});
}

void TCustomFtpCli::RenToAsync()
{
    // The new name travels in LocalFileName on purpose: callers rely on it.
    IssueCommand(ftpRenToAsync, ftpFctRenTo, QStringLiteral("RNTO ") + FLocalFileName, {200, 250, 257});
}

void TCustomFtpCli::SystAsync() { IssueCommand(ftpSystAsync, ftpFctSyst, QStringLiteral("SYST"), {215}); }

void TCustomFtpCli::SizeAsync()
{
    // Reset first so that a failed SIZE cannot leave the size of an earlier file behind.
    FSizeResult = 0;
    IssueCommand(ftpSizeAsync, ftpFctSize, QStringLiteral("SIZE ") + FHostFileName, {213});
}

void TCustomFtpCli::TypeSetAsync()
{
    IssueCommand(ftpTypeSetAsync, ftpFctTypeSet, QStringLiteral("TYPE ") + (FBinary ? u'I' : u'A'), {200});
}

void TCustomFtpCli::TypeBinaryAsync()
{
    FBinary = true;
    TypeSetAsync();
}

void TCustomFtpCli::TypeAsciiAsync()
{
    FBinary = false;
    TypeSetAsync();
}

// The raw line travels in LocalFileName on purpose: callers rely on it.
void TCustomFtpCli::QuoteAsync() { IssueCommand(ftpQuoteAsync, ftpFctQuote, FLocalFileName, {}); }

void TCustomFtpCli::AbortXferAsync()
{
    IssueCommand(ftpAbortXferAsync, ftpFctAbortXfer, QStringLiteral("ABOR"), {});
}

// Sends REST only for an offset above zero. With nothing to resume, the request completes locally
// without any traffic.
void TCustomFtpCli::RestAsync()
{
    PrepareResumeOffset();
    if (FResumeAt > 0) {
        IssueCommand(ftpRestAsync, ftpFctRest, QStringLiteral("REST ") + QString::number(FResumeAt), {});
        return;
    }
    // This path bypasses IssueCommand, so it makes the readiness check and sets up the step itself
    // before reporting success with 0.
    if (!IsReadyForRequest())
        return;
    SetupCommandStep(ftpRestAsync, ftpFctRest);
    FinishRequest(0);
}

void TCustomFtpCli::MlstAsync()
{
    // Facts from an earlier MLST are dropped before the new request starts.
    FRemFacts.clear();
    IssueCommand(ftpMlstAsync, ftpFctMlst, QStringLiteral("MLST ") + FHostFileName, {250});
}

void TCustomFtpCli::FeatAsync() { IssueCommand(ftpFeatAsync, ftpFctFeat, QStringLiteral("FEAT"), {211}); }

void TCustomFtpCli::MdtmAsync()
{
    IssueCommand(ftpMdtmAsync, ftpFctMdtm, QStringLiteral("MDTM ") + FHostFileName, {213});
}

void TCustomFtpCli::MdtmyyAsync()
{
    // Values below 10 count as no date set, so a zero field is refused before anything is sent. An
    // earlier MDTM also fills this field through InterpretReply.
    if (FRemFileDT < 10) {
        RaiseEngineError(QStringLiteral("Modification date empty"));
        return;
    }
    IssueCommand(ftpMdtmyyAsync, ftpFctMdtmyy,
                 QStringLiteral("MDTM ") + FtpDateTimeToMdtm(FRemFileDT) + u' ' + FHostFileName, {213, 253});
}

void TCustomFtpCli::MfmtAsync()
{
    if (FRemFileDT < 10) {
        RaiseEngineError(QStringLiteral("Modification date empty"));
        return;
    }
    IssueCommand(ftpMfmtAsync, ftpFctMfmt, QStringLiteral("MFMT ") + FtpDateTimeToMdtm(FRemFileDT) + u' ' + FHostFileName,
                 {213});
}

// Unlike XMD5, the name goes out unquoted and without a range, and success is 251 instead of 250.
void TCustomFtpCli::Md5Async() { IssueCommand(ftpMd5Async, ftpFctMd5, QStringLiteral("MD5 ") + FHostFileName, {251}); }

void TCustomFtpCli::XMd5Async()
{
    // Reported as ftpMd5Async on purpose: callers rely on it.
    IssueCommand(ftpMd5Async, ftpFctXMd5, QStringLiteral("XMD5 ") + QuotedNameAndRange(FHostFileName, FPosStart, FPosEnd),
                 {250});
}

void TCustomFtpCli::XCrcAsync()
{
    IssueCommand(ftpXCrcAsync, ftpFctXCrc, QStringLiteral("XCRC ") + QuotedNameAndRange(FHostFileName, FPosStart, FPosEnd),
                 {250});
}

void TCustomFtpCli::OptsAsync() { IssueCommand(ftpOptsAsync, ftpFctOpts, QStringLiteral("OPTS ") + FNewOpts, {200}); }

void TCustomFtpCli::ModeZAsync()
{
    // Every transfer mode other than ftpTransModeZDeflate falls back to stream mode.
    const QString mode = FTransferMode == ftpTransModeZDeflate ? QStringLiteral("MODE Z") : QStringLiteral("MODE S");
    IssueCommand(ftpModeZAsync, ftpFctModeZ, mode, {200});
}

void TCustomFtpCli::ClntAsync()
{
    IssueCommand(ftpClntAsync, ftpFctClnt, QStringLiteral("CLNT ") + FClientIdStr, {200, 215});
}

// The size to reserve is taken from FPosEnd, the field that also ends the XMD5 and XCRC range, so
// it must be set for this request beforehand.
void TCustomFtpCli::AlloAsync()
{
    IssueCommand(ftpAlloAsync, ftpFctAllo, QStringLiteral("ALLO ") + QString::number(FPosEnd), {200});
}

void TCustomFtpCli::CombAsync()
{
    IssueCommand(ftpCombAsync, ftpFctComb, QStringLiteral("COMB ") + FHostFileName, {200});
}

// Uses the same FPassWord field that PassAsync logs in with, so a value set for one is also what
// the other sends.
void TCustomFtpCli::SitePaswdAsync()
{
    IssueCommand(ftpSitePaswdAsync, ftpFctSitePaswd, QStringLiteral("SITE PSWD ") + FPassWord + u' ' + FHostFileName,
                 {200});
}

void TCustomFtpCli::SiteExecAsync()
{
    IssueCommand(ftpSiteExecAsync, ftpFctSiteExec, QStringLiteral("SITE EXEC ") + FHostFileName, {200});
}

void TCustomFtpCli::SiteZoneAsync()
{
    IssueCommand(ftpSiteZoneAsync, ftpFctSiteZone, QStringLiteral("SITE ZONE"), {210});
}

void TCustomFtpCli::SiteMsgAsync()
{
    IssueCommand(ftpSiteMsgAsync, ftpFctSiteMsg, QStringLiteral("SITE MSG ") + FHostFileName, {200});
}

// The verbs of these three requests end in a space because StartStreamedCommand appends the file
// name directly.
void TCustomFtpCli::SiteIndexAsync() { StartStreamedCommand(ftpSiteIndexAsync, ftpFctSiteIndex, QStringLiteral("SITE INDEX ")); }
void TCustomFtpCli::SiteCmlsdAsync() { StartStreamedCommand(ftpSiteCmlsdAsync, ftpFctSiteCmlsd, QStringLiteral("SITE CMLSD ")); }
void TCustomFtpCli::XCmlsdAsync() { StartStreamedCommand(ftpXCmlsdAsync, ftpFctXCmlsd, QStringLiteral("XCMLSD ")); }

void TCustomFtpCli::StartStreamedCommand(TFtpRequest request, TFtpFct fct, const QString &verb)
{
    if (!IsReadyForRequest())
        return;
    // Checked before the local file is created, so a request made while disconnected does not
    // touch the disk.
    if (!FConnected) {
        RaiseEngineError(QStringLiteral("FTP component not connected"));
        return;
    }
    // With FStreamFlag set, no local file is opened here.
    if (!FStreamFlag) {
        QString error;
        if (!CreateLocalFile(error)) {
            // IssueCommand has not run yet, so the step is set up here for the failure to be
            // reported against this request.
            SetupCommandStep(request, fct);
            FailStep(QStringLiteral("Unable to open local file ") + FLocalFileName + QStringLiteral(": ") + error);
            return;
        }
    }
    // A braced list cannot be an operand of the conditional operator, so both sets are named
    // first. Their storage lasts only until this function returns.
    const std::initializer_list<int> ok200 = {200};
    const std::initializer_list<int> ok200or250 = {200, 250};
    IssueCommand(request, fct, verb + FHostFileName, fct == ftpFctSiteIndex ? ok200 : ok200or250);
}

void TCustomFtpCli::ReinAsync() { IssueCommand(ftpReinAsync, ftpFctRein, QStringLiteral("REIN"), {220}); }

void TCustomFtpCli::HostAsync()
{
    // A literal address goes in brackets.
    const QString host = FDnsResult == FHostName ? u'[' + FHostName + u']' : FHostName;
    // Refusals such as 500 and 502 are listed as expected replies too, so a server that does not
    // know HOST does not fail the request.
    IssueCommand(ftpHostAsync, ftpFctHost, QStringLiteral("HOST ") + host, {200, 220, 421, 500, 502, 504, 530, 550});
}

void TCustomFtpCli::LangAsync()
{
    IssueCommand(ftpLangAsync, ftpFctLang, QStringLiteral("LANG ") + FLanguage, {200});
}

// This class sends nothing for the four security commands; each one only raises an error naming
// the class that is needed.
void TCustomFtpCli::AuthAsync() { RaiseEngineError(QStringLiteral("AUTH requires TSslFtpClient")); }
void TCustomFtpCli::ProtAsync() { RaiseEngineError(QStringLiteral("PROT requires TSslFtpClient")); }
void TCustomFtpCli::PbszAsync() { RaiseEngineError(QStringLiteral("PBSZ requires TSslFtpClient")); }
void TCustomFtpCli::CccAsync() { RaiseEngineError(QStringLiteral("CCC requires TSslFtpClient")); }

// Picks results out of the last reply according to the step in FFctPrv. Steps without a case store
// nothing. The scanner moves forward with each read, so the order of the calls must match the
// order of the fields in the reply.
void TCustomFtpCli::InterpretReply()
{
    TFtpReplyScanner scanner(FLastResponse);
    switch (FFctPrv) {
    case ftpFctSize:
        FSizeResult = FtpTokenToInt64(scanner.NextToken());
        break;
    case ftpFctMdtm:
        // Overwrites the same field that MdtmyyAsync and MfmtAsync send as the new date.
        FRemFileDT = FtpMdtmToDateTime(scanner.NextToken());
        break;
    case ftpFctCwd:
    case ftpFctMkd:
    case ftpFctPwd:
    case ftpFctCDup:
        FDirResult = scanner.NextQuoted();
        break;
    case ftpFctMd5:
    case ftpFctXMd5:
        // Both results are cleared first, so a status not handled below leaves them empty instead
        // of showing an earlier file's digest.
        FDirResult.clear();
        FMd5Result.clear();
        if (FStatusCode == 251) {
            // A 251 reply carries the file name before the digest. The quoted form is read as one
            // piece, so "a b.txt" keeps its space and the next token is still the digest.
            FDirResult = scanner.QuoteNext() ? scanner.NextQuoted() : scanner.NextToken();
            FMd5Result = scanner.NextToken();
        } else if (FStatusCode == 220 || FStatusCode == 250) {
            // These replies hold the digest alone, so FDirResult stays empty.
            FMd5Result = scanner.NextToken();
        }
        break;
    case ftpFctXCrc:
        if (FStatusCode == 250) {
            FCrcResult = scanner.NextToken();
            // Some replies repeat the command word before the value: for XCRC 1A2B3C4D the first
            // token is skipped and 1A2B3C4D is kept.
            if (FCrcResult == QLatin1String("XCRC"))
                FCrcResult = scanner.NextToken();
        }
        break;
    default:
        break;
    }
}
