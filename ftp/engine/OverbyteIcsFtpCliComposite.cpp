// Composite requests: several protocol steps run as one request with one OnRequestDone. The
// sequencer picks the next pending function in one fixed order each time a step has ended
// with 0; the first step that fails ends the whole request.
#include "ftp/engine/OverbyteIcsFtpCli.h"

#include <array>

namespace {

// The order in which pending functions run, whatever set a request names.
constexpr std::array<TFtpFct, 37> SequenceOrder = {
    ftpFctOpen, ftpFctHost, ftpFctAuth, ftpFctPbsz, ftpFctProt, ftpFctCcc, ftpFctUser, ftpFctPass,
    ftpFctAcct, ftpFctCwd, ftpFctFeat, ftpFctCDup, ftpFctTypeSet, ftpFctPort, ftpFctRest, ftpFctGet,
    ftpFctPut, ftpFctAppend, ftpFctDir, ftpFctLs, ftpFctSyst, ftpFctMkd, ftpFctRmd, ftpFctRenFrom,
    ftpFctRenTo, ftpFctSize, ftpFctDele, ftpFctPwd, ftpFctAbortXfer, ftpFctQuote, ftpFctQuit,
    ftpFctMlsd, ftpFctModeZ, ftpFctOpts, ftpFctSiteDmlsd, ftpFctXDmlsd, ftpFctClnt,
};

// AUTH belongs to each login, but HighLevelAsync runs it only for the two AUTH kinds of FSslType.
// PASS and ACCT are candidates too: StartFunction leaves them out when the server's replies show
// they are not needed.
const TFtpFctSet LoginSet = {ftpFctOpen, ftpFctAuth, ftpFctUser, ftpFctPass, ftpFctAcct};

// Adds to a copy, so LoginSet stays as it is for the next request. The order of the arguments has
// no effect, because SequenceOrder alone decides when each function runs.
TFtpFctSet Login(std::initializer_list<TFtpFct> more)
{
    TFtpFctSet set = LoginSet;
    for (TFtpFct fct : more)
        set.Include(fct);
    return set;
}

} // namespace

// Sets up the state shared by the steps, then runs the first pass of HighLevelAsync in the
// caller's own call. Later passes come through FNextRequest as the steps end.
void TCustomFtpCli::StartComposite(TFtpRequest request, const TFtpFctSet &set)
{
    // Only sets that open the connection themselves are refused here. A set without ftpFctOpen,
    // such as that of GetAsync, is meant to run on a session that is already open.
    if (FConnected && set.Has(ftpFctOpen)) {
        RaiseEngineError(QStringLiteral("FTP component already connected"));
        return;
    }
    if (!IsReadyForRequest()) {
        TriggerDisplay(QStringLiteral("Not ready for Request, Req=") + RequestName(request));
        return;
    }
    // Taken before FLastResponse is cleared below. The -1 stands until a QUIT step stores the
    // status of the step before it.
    FLastResponseSave = FLastResponse;
    FStatusCodeSave = -1;
    FRequestType = request;
    FRequestResult = 0;
    FFctSet = set;
    // StartFunction judges a step by the one before it. A value left by an earlier request would
    // mislead it: an old ftpFctRest, for example, could let a plain GET keep a restart offset.
    FFctPrv = ftpFctNone;
    FHighLevelResult = 0;
    // Must be set before the first step, because OpenAsync otherwise replaces FRequestType with
    // ftpOpenAsync.
    FHighLevelFlag = true;
    FLastResponse.clear();
    FErrorMessage.clear();
    FRestartFlag = false;
    FNextRequest = nullptr;
    FRefusal.clear();
    // Refusals of the steps run within this call go to the caller: the request has not
    // started. Later ones end the request (HighLevelAsync).
    FStartingComposite = true;
    // On an exception both flags are taken back before it goes on to the caller, so the next call
    // does not look like a step of this composite.
    try {
        HighLevelAsync();
    } catch (...) {
        FStartingComposite = false;
        FHighLevelFlag = false;
        throw;
    }
    FStartingComposite = false;
    // A refusal can also come back without an exception. If no request is in progress then, the
    // composite is over and its flag must not stay set.
    if (!FRefusal.isEmpty() && FRequestDoneFlag)
        FHighLevelFlag = false;
}

// One pass starts at most one step and returns; the end of that step leads to the next pass. With
// {Port, Rest, Get}, the first three passes start one function each and the fourth finds nothing
// pending and finishes the request.
void TCustomFtpCli::HighLevelAsync()
{
    WriteDebugLine(QStringLiteral("! HighLevelAsync ") + QString::number(FRequestResult));
    // Emptying the set makes the loop below find no work, so the pass goes straight to the final
    // FinishRequest with 426.
    if (FState == ftpAbort) {
        WriteDebugLine(QStringLiteral("! Abort detected"));
        FFctSet.Clear();
        FHighLevelResult = 426;
        FErrorMessage = QStringLiteral("426 Operation aborted.");
    }
    // Set before a step can start, because a step may end within its own call and must already
    // know where to go on.
    FNextRequest = [this] { HighLevelAsync(); };
    InterpretReply();
    // The scan starts from the top each time. Functions already run have left the set, so it
    // resumes at the first one still pending.
    for (TFtpFct fct : SequenceOrder) {
        if (!FFctSet.Has(fct))
            continue;
        if (fct == ftpFctAuth && FSslType != sslTypeAuthTls && FSslType != sslTypeAuthSsl)
            continue; // stays pending, never runs
        // Removed before the call: a step that ends at once can bring on the next pass inside
        // StartFunction, and that pass must not find the same function pending.
        FFctSet.Exclude(fct);
        FRefusal.clear();
        try {
            // False means the step is not needed after the last reply. The scan then moves on
            // within the same pass, and FFctPrv still names the last step that ran.
            if (!StartFunction(fct))
                continue;
        } catch (const FtpException &) {
            // While StartComposite is on the stack, its caller gets the exception. In a later pass
            // it stops here, and the text in FRefusal ends the request below.
            if (FStartingComposite)
                throw;
        }
        if (!FRefusal.isEmpty() && !FStartingComposite) {
            // A step refused inside a socket event: the request still ends, once.
            const QString refusal = FRefusal;
            // The sequencer is unhooked first, so that ending the failed step does not start the
            // remaining functions.
            FNextRequest = nullptr;
            FRequestDoneFlag = false;
            FailStep(QStringLiteral("550 ") + refusal);
        }
        return;
    }
    WriteDebugLine(QStringLiteral("! HighLevelAsync done"));
    // Also drops an AUTH that stayed pending because FSslType did not ask for it.
    FFctSet.Clear();
    // With no next step set, FinishRequest ends the composite itself instead of coming back here.
    // The result is 0 unless something such as the abort above has changed FHighLevelResult.
    FNextRequest = nullptr;
    FRequestDoneFlag = false;
    FinishRequest(FHighLevelResult);
}

// Works in two stages: the first switch may skip the step or adjust state, judging by the previous
// step and its FStatusCode; the second starts it. The previous step is read first because FFctPrv
// is overwritten in between.
bool TCustomFtpCli::StartFunction(TFtpFct fct)
{
    const TFtpFct before = FFctPrv;
    switch (fct) {
    case ftpFctPass:
        // A server that took the user without a password answered USER with 230.
        if (before == ftpFctUser && FStatusCode != 331)
            return false;
        break;
    // ACCT runs after PASS only if that was answered 332. If USER got 230, PASS was skipped and
    // FFctPrv is still ftpFctUser, so ACCT is skipped as well.
    case ftpFctAcct:
        if ((before == ftpFctPass && FStatusCode != 332) || before == ftpFctUser)
            return false;
        break;
    // With no directory named, the session stays where the login put it.
    case ftpFctCwd:
        if (FHostDirName.isEmpty())
            return false;
        break;
    case ftpFctGet:
        // A restart offset counts only when the server took it.
        if (before != ftpFctRest || FResumeAt < 0 || FStatusCode != 350)
            FResumeAt = 0;
        break;
    // QUIT brings its own reply, so the reply and status of the last working step are kept aside
    // first.
    case ftpFctQuit:
        FLastResponseSave = FLastResponse;
        FStatusCodeSave = FStatusCode;
        break;
    default:
        break;
    }
    // Set before the call, since a step that ends at once can start its successor inside it.
    // Setting it afterwards would overwrite the successor's value.
    FFctPrv = fct;
    switch (fct) {
    case ftpFctOpen: OpenAsync(); break;
    case ftpFctHost: HostAsync(); break;
    case ftpFctAuth: AuthAsync(); break;
    case ftpFctPbsz: PbszAsync(); break;
    case ftpFctProt: ProtAsync(); break;
    case ftpFctCcc: CccAsync(); break;
    case ftpFctUser: UserAsync(); break;
    case ftpFctPass: PassAsync(); break;
    case ftpFctAcct: AcctAsync(); break;
    case ftpFctCwd: CwdAsync(); break;
    case ftpFctFeat: FeatAsync(); break;
    case ftpFctCDup: CDupAsync(); break;
    case ftpFctTypeSet: TypeSetAsync(); break;
    case ftpFctPort: PortAsync(); break;
    case ftpFctRest: RestAsync(); break;
    // The transfer steps use the Exec functions. GetAsync, PutAsync and their like are composites
    // themselves and would start a new request in the middle of this one.
    case ftpFctGet: ExecGetAsync(); break;
    case ftpFctPut: ExecPutAsync(); break;
    case ftpFctAppend: ExecAppendAsync(); break;
    case ftpFctDir: ExecDirAsync(); break;
    case ftpFctLs: ExecLsAsync(); break;
    case ftpFctSyst: SystAsync(); break;
    case ftpFctMkd: MkdAsync(); break;
    case ftpFctRmd: RmdAsync(); break;
    case ftpFctRenFrom: RenFromAsync(); break;
    case ftpFctRenTo: RenToAsync(); break;
    case ftpFctSize: SizeAsync(); break;
    case ftpFctDele: DeleAsync(); break;
    case ftpFctPwd: PwdAsync(); break;
    case ftpFctAbortXfer: AbortXferAsync(); break;
    case ftpFctQuote: QuoteAsync(); break;
    case ftpFctQuit: QuitAsync(); break;
    case ftpFctMlsd: ExecMlsdAsync(); break;
    case ftpFctModeZ: ModeZAsync(); break;
    case ftpFctOpts: OptsAsync(); break;
    case ftpFctSiteDmlsd: ExecSiteDmlsdAsync(); break;
    case ftpFctXDmlsd: ExecXDmlsdAsync(); break;
    case ftpFctClnt: ClntAsync(); break;
    // Each entry of SequenceOrder has a case above. A new function needs both a place in that
    // table and a case here, or it never runs.
    default: return false;
    }
    return true;
}

void TCustomFtpCli::ConnectAsync() { StartComposite(ftpConnectAsync, LoginSet); }
void TCustomFtpCli::ConnectHostAsync() { StartComposite(ftpConnectHostAsync, Login({ftpFctHost})); }
void TCustomFtpCli::ConnectFeatAsync() { StartComposite(ftpConnectFeatAsync, Login({ftpFctFeat})); }
// HOST still goes out before AUTH and USER, and FEAT after the login, as SequenceOrder has it.
void TCustomFtpCli::ConnectFeatHostAsync() { StartComposite(ftpConnectFeatHostAsync, Login({ftpFctHost, ftpFctFeat})); }

void TCustomFtpCli::ReceiveAsync()
{
    StartComposite(ftpReceiveAsync, Login({ftpFctCwd, ftpFctTypeSet, ftpFctPort, ftpFctGet, ftpFctQuit}));
}

// Needs an open, logged-in session: the set has neither login nor CWD, type or QUIT.
void TCustomFtpCli::GetAsync() { StartComposite(ftpGetAsync, {ftpFctPort, ftpFctGet}); }
// REST runs between the port step and RETR. StartFunction keeps the offset only if REST is the
// step just before GET and was answered 350.
void TCustomFtpCli::RestGetAsync() { StartComposite(ftpRestGetAsync, {ftpFctPort, ftpFctRest, ftpFctGet}); }

void TCustomFtpCli::RestartGetAsync()
{
    StartComposite(ftpRestartGetAsync,
                   Login({ftpFctCwd, ftpFctTypeSet, ftpFctPort, ftpFctRest, ftpFctGet, ftpFctQuit}));
}

void TCustomFtpCli::PutAsync()
{
    // Cleared first, so that the check after StartComposite sees only an error raised during this
    // call. A transfer still running by then reports later errors through its own events.
    FDataSocket->ClearLastError();
    StartComposite(ftpPutAsync, {ftpFctPort, ftpFctPut});
    if (const int error = FDataSocket->LastError())
        throw FtpException(QStringLiteral("Socket Error - ") + WSocketErrorText(error, FSocketErrs));
}

void TCustomFtpCli::RestPutAsync() { StartComposite(ftpRestPutAsync, {ftpFctPort, ftpFctRest, ftpFctPut}); }

void TCustomFtpCli::RestartPutAsync()
{
    StartComposite(ftpRestartPutAsync,
                   Login({ftpFctCwd, ftpFctTypeSet, ftpFctPort, ftpFctRest, ftpFctPut, ftpFctQuit}));
}

void TCustomFtpCli::TransmitAsync()
{
    StartComposite(ftpTransmitAsync, Login({ftpFctCwd, ftpFctTypeSet, ftpFctPort, ftpFctPut, ftpFctQuit}));
}

void TCustomFtpCli::AppendAsync() { StartComposite(ftpAppendAsync, {ftpFctPort, ftpFctAppend}); }

void TCustomFtpCli::AppendFileAsync()
{
    StartComposite(ftpTransmitAsync, Login({ftpFctCwd, ftpFctTypeSet, ftpFctPort, ftpFctAppend, ftpFctQuit}));
}

void TCustomFtpCli::DirAsync() { StartComposite(ftpDirAsync, {ftpFctPort, ftpFctDir}); }

void TCustomFtpCli::DirectoryAsync()
{
    StartComposite(ftpDirectoryAsync, Login({ftpFctCwd, ftpFctPort, ftpFctDir, ftpFctQuit}));
}

void TCustomFtpCli::LsAsync() { StartComposite(ftpLsAsync, {ftpFctPort, ftpFctLs}); }
void TCustomFtpCli::ListAsync() { StartComposite(ftpListAsync, Login({ftpFctCwd, ftpFctPort, ftpFctLs, ftpFctQuit})); }
void TCustomFtpCli::MlsdAsync() { StartComposite(ftpMlsdAsync, {ftpFctPort, ftpFctMlsd}); }
void TCustomFtpCli::SiteDmlsdAsync() { StartComposite(ftpSiteDmlsdAsync, {ftpFctPort, ftpFctSiteDmlsd}); }
void TCustomFtpCli::XDmlsdAsync() { StartComposite(ftpXDmlsdAsync, {ftpFctPort, ftpFctXDmlsd}); }
void TCustomFtpCli::SystemAsync() { StartComposite(ftpSystemAsync, Login({ftpFctSyst, ftpFctQuit})); }
// Logs nobody in: it opens, sends AUTH and quits. If FSslType is neither AUTH kind, only the open
// and the QUIT run.
void TCustomFtpCli::AuthenticateSslAsync() { StartComposite(ftpAuthAsync, {ftpFctOpen, ftpFctAuth, ftpFctQuit}); }
void TCustomFtpCli::MkdirAsync() { StartComposite(ftpMkdirAsync, Login({ftpFctCwd, ftpFctMkd, ftpFctQuit})); }
void TCustomFtpCli::RmdirAsync() { StartComposite(ftpRmdirAsync, Login({ftpFctCwd, ftpFctRmd, ftpFctQuit})); }
void TCustomFtpCli::DeleteAsync() { StartComposite(ftpDeleteAsync, Login({ftpFctCwd, ftpFctDele, ftpFctQuit})); }
void TCustomFtpCli::DoQuoteAsync() { StartComposite(ftpDoQuoteAsync, Login({ftpFctCwd, ftpFctQuote, ftpFctQuit})); }

void TCustomFtpCli::RenameAsync()
{
    // SequenceOrder has the two rename steps side by side, so no other command comes between the
    // old name and the new one.
    StartComposite(ftpRenameAsync, Login({ftpFctCwd, ftpFctRenFrom, ftpFctRenTo, ftpFctQuit}));
}

void TCustomFtpCli::RenAsync() { StartComposite(ftpRenAsync, {ftpFctRenFrom, ftpFctRenTo}); }
void TCustomFtpCli::FileSizeAsync() { StartComposite(ftpSizeAsync, Login({ftpFctCwd, ftpFctSize, ftpFctQuit})); }
