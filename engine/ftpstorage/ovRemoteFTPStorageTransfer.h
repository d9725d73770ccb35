#pragma once
// One download or upload over the FTP kinds. Its steps (TYPE, CWD, SIZE of the server's part or
// of a file of unknown size, then REST and RETR or STOR) run as asynchronous engine requests; the
// end of each goes through one dispatcher to the next step. A download goes into its part file,
// which takes the target's place only after the server's 2xx and the expected size (the caller's,
// or the server's SIZE when the count differs from it). A transfer that moves
// neither bytes nor replies for its stall time is aborted. The caller's pump runs while it waits.
#include "engine/storage/ovRemoteFileStorageTransfer.h"
#include "engine/threads/ovPartFile.h"
#include "ftp/engine/OverbyteIcsFtpCliTypes.h"

#include <QString>

#include <memory>

class TFTPFileStorage;
class TSslFtpClient;

/// A remote file's path cut into the folder to change into and the name within it. A path
/// relative to the session's folder stays whole: a CWD would move that folder for the caller's
/// next relative name.
struct TRemotePathParts
{
    QString Folder;
    QString Name;
};
TRemotePathParts SplitRemoteFilePath(const QString &APath, bool AIsVMS);

/// A reply whose first three characters, compared as text, are at or above "400".
bool RefusalReply(const QString &AResponse);

/// The engine takes a new request in this state.
bool FtpEngineIdle(TFtpState AState);

class TFtpFileTransfer
{
public:
    /// AStorage is connected; it is the caller's and stays on the caller's thread.
    TFtpFileTransfer(TFTPFileStorage &AStorage, const TFileTransferRequest &ARequest, bool AUpload);

    /// Runs the steps to the end. An engine that refuses the first request raises its Exception.
    TFileTransferResult Run();

private:
    enum class TStep
    {
        System, // SYST, once, for text by the name rule: whether the server ends lines with LF
        Type,
        Cwd,
        ServerSize, // SIZE before a resumed upload: where the server's part ends
        FileSize, // SIZE before a download of unknown size: how many bytes must come
        Data,     // REST and RETR, or REST and STOR
        CheckSize, // SIZE after a download whose count is not the caller's size
        Done
    };

    /// The transfer goes binary: asked so, or text by the name rule that needs no conversion (a
    /// server that ends lines with LF) or is no text (an upload holding a NUL byte).
    bool GoesBinary() const;
    /// Sends the step's request, or goes straight on when the session is there already.
    void Start(TStep AStep);
    /// The dispatcher: the end of the current step's request.
    void StepDone(quint16 AErrCode);
    void StartData();
    /// Opens the download's part file where its bytes go on; false: the transfer has failed.
    bool OpenPartFile();
    void StartSegment();
    /// The data request has ended (AErrCode 0: with the server's success).
    void DataDone(quint16 AErrCode);
    /// The server's SIZE has come after a count that differed from the caller's size.
    void SizeChecked(quint16 AErrCode);
    /// The next file of this folder starts with its passive command: sent now, the server opens
    /// that data port while this file settles. A download's next RETR follows its answer.
    void SendNextPassiveAhead();
    /// Until the RETR sent ahead has gone: the server sends the next file while this one ends.
    void AwaitRetrieveAhead() const;
    /// A download's part file settles, then the transfer ends.
    void EndData(bool AOk, int ACode);
    /// The server refused to go on from the resume offset (REST, or the transfer command after
    /// it, refused on a connection that stands).
    bool RestartRefused() const;
    /// The server refused to go on from the resume offset: the whole file in this call.
    bool StartOver();
    /// A download the name rule fetched as text held a NUL byte: it is no text, and comes again
    /// in binary from its first byte.
    void FetchAgainInBinary();
    void Finish(bool AOk, int ACode);
    /// A failure of the local side: its text becomes the last response.
    void FinishLocalFault(const QString &AError);
    /// The part file after the data request: in the target's place when the transfer was good.
    bool SettlePartFile(bool AOk);
    void WaitIdle();
    void Wait();
    bool CanContinue() const;
    void Pump() const;
    void ExtendDeadline();
    bool Segment() const { return FRequest.RangeLength > 0; }
    TSslFtpClient *Engine() const;

    TFTPFileStorage &FStorage;
    const TFileTransferRequest &FRequest;
    const bool FUpload;
    bool FResume;
    /// The data request went on from an offset (REST): a refusal may start it over.
    bool FRestSent = false;
    TStep FStep = TStep::Done;
    bool FSizeKnown = false;
    qint64 FFileSize;
    /// FFileSize is the caller's (a listing's): a count that differs asks the server.
    bool FCallerSize = false;
    qint64 FReceived = 0;
    qint64 FProgress = 0;
    int FStallMs;
    qint64 FDeadline = 0;
    std::unique_ptr<TPartFile> FPart;
    TFileTransferResult FResult;
    bool FFinished = false;
};
