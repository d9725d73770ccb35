// Transfers over the data connection: downloads and listings (RETR, LIST, NLST, MLSD, SITE
// DMLSD, XDMLSD) and uploads (STOR, APPE, STOU). A transfer ends when both its final reply
// and the close of its data connection have come; it is a failure when the connection ended
// early or with an error, or the local side failed, whatever the server answered.
#include "ftp/engine/OverbyteIcsFtpCli.h"

#include "ftp/engine/OverbyteIcsFtpCliPasv.h"
#include "ftp/engine/OverbyteIcsFtpCliZlib.h"

#include <QFile>
#include <QRegularExpression>
#include <QTimer>

#include <chrono>
#include <cstring>

namespace {

// A download takes what the socket holds in one read where it can (a buffer the system has
// grown, what a TLS layer has decrypted at once) and writes it in one piece; an upload reads
// and sends blocks of the same size. Larger blocks would leave the processor's cache between
// the read and the write.
constexpr qsizetype TransferBufferSize = 256 << 10;
// An upload sends at most this many blocks per wake-up while the socket takes them at once.
constexpr int UploadBlocksPerWakeUp = 4;

char *TransferBuffer(QByteArray &buffer)
{
    if (buffer.size() != TransferBufferSize)
        buffer.resize(TransferBufferSize);
    return buffer.data();
}

// "150 Opening BINARY mode data connection for f (1234 bytes)."
qint64 AnnouncedSize(const QString &reply)
{
    static const QRegularExpression pattern(QStringLiteral("\\((\\d+) bytes\\)"));
    const QRegularExpressionMatch match = pattern.match(reply);
    bool ok = false;
    const qint64 size = match.hasMatch() ? match.captured(1).toLongLong(&ok) : -1;
    return ok ? size : -1;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// The steps

void TCustomFtpCli::ExecGetAsync() { StartDownloadCommand(ftpGetAsync, QStringLiteral("RETR")); }
void TCustomFtpCli::ExecDirAsync() { StartDownloadCommand(ftpDirAsync, (QStringLiteral("LIST ") + ListParam).trimmed()); }
void TCustomFtpCli::ExecLsAsync() { StartDownloadCommand(ftpLsAsync, QStringLiteral("NLST")); }
void TCustomFtpCli::ExecMlsdAsync() { StartDownloadCommand(ftpMlsdAsync, QStringLiteral("MLSD")); }
void TCustomFtpCli::ExecSiteDmlsdAsync() { StartDownloadCommand(ftpSiteDmlsdAsync, QStringLiteral("SITE DMLSD")); }
void TCustomFtpCli::ExecXDmlsdAsync() { StartDownloadCommand(ftpXDmlsdAsync, QStringLiteral("XDMLSD")); }

void TCustomFtpCli::ExecPutAsync()
{
    FAppendFlag = false;
    StartUploadCommand();
}

void TCustomFtpCli::ExecAppendAsync()
{
    FAppendFlag = true;
    StartUploadCommand();
}

void TCustomFtpCli::StartTransfer()
{
    FXfer = {};
    ++FTransferSerial;
    FStartTime = 0;
    FByteCount = 0;
    FDurationMsecs = 0;
}

void TCustomFtpCli::NoteTransferFault(const QString &text)
{
    if (FXfer.Fault.isEmpty())
        FXfer.Fault = text;
}

void TCustomFtpCli::PreferTransferFault()
{
    // A fault on our side (a full disk, a file that cannot be read) is why the server gave up:
    // it says more than the server's reply to the broken connection.
    if (FXfer.Fault.isEmpty())
        return;
    FLastResponse = FXfer.Fault;
    FStatusCode = FXfer.Fault.left(3).toInt();
}

void TCustomFtpCli::NoteLocalFault(const QString &text)
{
    FLastResponse = text;
    FStatusCode = text.left(3).toInt();
    FErrorMessage = text;
    TriggerDisplay(QStringLiteral("! ") + text);
}

void TCustomFtpCli::FailTransferStart(const QString &text, int code)
{
    DropZlibFile();
    FailStep(text, code);
}

void TCustomFtpCli::EndTransfer()
{
    int code = FXfer.Error;
    // A fault noted on our side comes first: the connection's error is often only its
    // consequence (the reset that follows our own shutdown after a local write failed).
    if (!FXfer.Fault.isEmpty()) {
        FLastResponse = FXfer.Fault;
        FStatusCode = code = FXfer.Fault.left(3).toInt();
        NoteErrorMessage();
    } else if (code != 0) {
        FLastResponse = QStringLiteral("426 Data connection closed - ") + WSocketErrorText(code, FSocketErrs);
        FStatusCode = 426;
        NoteErrorMessage();
    }
    FRequestResult = code;
    FinishRequest(code);
}

// ---------------------------------------------------------------------------------------------
// Downloads and listings

void TCustomFtpCli::StartDownloadCommand(TFtpRequest request, const QString &command)
{
    WriteDebugLine(QStringLiteral("Start command, Req=Get - ") + FLocalFileName);
    if (!FConnected) {
        RaiseEngineError(command + QStringLiteral(": not connected"));
        return;
    }
    if (!IsReadyForRequest())
        return;
    if (FLocalFileName.isEmpty() && !FDisplayFileFlag && !FStreamFlag) {
        RaiseEngineError(QStringLiteral("LocalFileName empty"));
        return;
    }
    if (!FHighLevelFlag)
        FRequestType = request;
    FGetCommand = command;
    if (request != ftpGetAsync)
        FResumeAt = 0;
    FRequestDoneFlag = false;
    FRequestResult = 0;
    FErrorMessage.clear();
    StartTransfer();
    // A text file arrives with the network's line ends; the local ones are LF.
    FXfer.Text = !FBinary && !FDisplayFileFlag && command == QLatin1String("RETR") && !ModeZActive();
    FLocalWriteFailed = false;
    FDataSocket->OnSessionAvailable = [this](TWSocket *, int) { DataSessionAvailable(false); };
    if (!FDisplayFileFlag)
        FinishLocalStream();
    if (FRetrieveAhead.State == TRetrieveAhead::TState::Taken) {
        ResumeRetrieveAhead();
        return;
    }

    if (FPassive) {
        QString address;
        quint16 port = 0;
        if (!ReadPasvReply(address, port))
            return;
        PrepareDownloadDataSocket(port, address);
        WriteDebugLine(QStringLiteral("! Data Socket Connect"));
        try {
            FDataSocket->Connect();
        } catch (const ESocketException &e) {
            FailTransferStart(QStringLiteral("550 ESocketException: ") + e.Message(), 550);
            return;
        }
    }
    SetEngineState(ftpWaitingResponse);
    SetNextStep(FNext, "DownloadPreliminaryReply", [this] { DownloadPreliminaryReply(); });
    SendCommandLine(FHostFileName.isEmpty() ? FGetCommand : FGetCommand + u' ' + FHostFileName);
}

void TCustomFtpCli::DownloadPreliminaryReply()
{
    ShowLastReply();
    if ((FStatusCode >= 150 && FStatusCode <= 159) || FStatusCode == 125) {
        FXfer.AnnouncedSize = AnnouncedSize(FLastResponse);
        SetNextStep(FNext, "DownloadFinalReply", [this] { DownloadFinalReply(); });
        if (!OpenDownloadTarget())
            return;
        FXfer.DownloadAccepted = true;
        // Bytes that came before the reply wait in the data socket.
        if (FDataSocket->State() == wsConnected)
            DownloadData();
        return;
    }
    RefusedTransferCommand();
}

bool TCustomFtpCli::OpenDownloadTarget()
{
    if (FDisplayFileFlag)
        return true;
    QString error;
    if (!FStreamFlag) {
        if (FLocalOffset >= 0) {
            if (!OpenLocalFileAt(FLocalOffset, false))
                return false;
        } else if (FResumeAt > 0) {
            if (!OpenLocalFileAt(FResumeAt, true))
                return false;
        } else if (!CreateLocalFile(error)) {
            FailTransferStart(QStringLiteral("Unable to open local file ") + FLocalFileName + QStringLiteral(": ") + error, 550);
            return false;
        }
    }
    if (ModeZActive()) {
        if (!CreateZlibFile(error)) {
            FailTransferStart(QStringLiteral("Unable to open local file ") + FLocalFileName + QStringLiteral(": ") + error, 550);
            return false;
        }
        FZlibDecompressPending = true;
    }
    return true;
}

bool TCustomFtpCli::OpenLocalFileAt(qint64 offset, bool replaceTail)
{
    auto file = std::make_unique<QFile>(FLocalFileName);
    if (!file->open(QIODevice::ReadWrite | QIODevice::ExistingOnly)) {
        FailTransferStart(QStringLiteral("Unable to open local file ") + FLocalFileName + QStringLiteral(": ")
                              + file->errorString(),
                          550);
        return false;
    }
    const bool tailReplaced = !replaceTail || (file->size() >= offset && file->resize(offset));
    if (!tailReplaced || !file->seek(offset) || file->pos() != offset) {
        FailTransferStart(QStringLiteral("Unable to set resume position in local file"), 550);
        return false;
    }
    FLocalStream = file.get();
    FOwnedStream = std::move(file);
    return true;
}

void TCustomFtpCli::RefusedTransferCommand()
{
    NoteErrorMessage();
    SetNextStep(FNext);
    FResumeAt = 0;
    FRequestResult = FStatusCode;
    FinishRequest(FStatusCode);
}

void TCustomFtpCli::DownloadFinalReply()
{
    ShowLastReply();
    if (FStatusCode == 125 || FStatusCode == 226 || FStatusCode == 250) {
        FXfer.ServerSaidDone = true;
        Next3GetAsync();
        return;
    }
    PreferTransferFault();
    NoteErrorMessage();
    FResumeAt = 0;
    TriggerDisplay(QStringLiteral("! RETR/LIST/NLST Failed"));
    FRequestResult = FStatusCode;
    FinishRequest(FStatusCode);
}

void TCustomFtpCli::DownloadData()
{
    // Nothing is read before the server has accepted the transfer and the local side is open.
    if (!FXfer.DownloadAccepted || !ReportProgress())
        return;
    char *buffer = TransferBuffer(FTransferBuffer);
    const qint64 count = FDataSocket->Receive(buffer, TransferBufferSize);
    if (count <= 0) {
        if (count < 0 && FDataSocket->LastError() != WSAEWOULDBLOCK && FDataSocket->State() == wsConnected) {
            TriggerDisplay(QStringLiteral("! Data: Receive Error - ") + WSocketErrorText(FDataSocket->LastError(), FSocketErrs));
            FDataSocket->ShutDown(2);
        }
        return;
    }
    if (FState == ftpAbort || FState == ftpInternalAbort) {
        TriggerDisplay(QStringLiteral("! Data ignored while aborting"));
        return;
    }
    if (FZlibDecompressPending) {
        if (FZlibFile->File().write(buffer, count) != count) {
            LocalWriteFailed(FZlibFile->File().errorString());
            return;
        }
    } else if (FLocalStream && !WriteDownloadBlock(buffer, count)) {
        LocalWriteFailed(FLocalStream->errorString());
        return;
    }
    FByteCount += count;
    if (!FDisplayFileFlag || !OnDisplayFile)
        return;
    const auto show = [this](const QByteArray &bytes) {
        QString text = FtpDecodeLine(bytes, FCodePage, FOptions.Has(ftpAutoDetectCodePage));
        OnDisplayFile(this, text);
    };
    const QByteArray chunk(buffer, count);
    if (FDisplayFileMode == ftpBinary) {
        show(chunk);
        return;
    }
    // Each run of CR and LF bytes ends one line.
    qsizetype start = 0;
    for (qsizetype i = 0; i < chunk.size();) {
        if (chunk[i] != '\r' && chunk[i] != '\n') {
            ++i;
            continue;
        }
        show(chunk.mid(start, i - start));
        while (i < chunk.size() && (chunk[i] == '\r' || chunk[i] == '\n'))
            ++i;
        start = i;
    }
    if (start < chunk.size())
        show(chunk.mid(start));
}

void TCustomFtpCli::LocalWriteFailed(const QString &error)
{
    TriggerDisplay(QStringLiteral("! Error writing local file"));
    NoteTransferFault(QStringLiteral("550 Error writing local file: ") + error);
    // A reset, not a shutdown: a server whose bytes stay unread would wait with its reply for good.
    FDataSocket->Abort();
}

bool TCustomFtpCli::WriteDownloadBlock(const char *data, qint64 count)
{
    if (!FXfer.Text)
        return WriteReceivedData(data, count);
    FXfer.TextHeldNul = FXfer.TextHeldNul || std::memchr(data, 0, size_t(count)) != nullptr;
    const QByteArray local = FXfer.LineEnds.ToLocal(data, count);
    return WriteReceivedData(local.constData(), local.size());
}

void TCustomFtpCli::DownloadClosed(int error)
{
    WriteDebugLine(QStringLiteral("! Data Session closed"));
    if (FXfer.Text && FLocalStream) {
        const QByteArray rest = FXfer.LineEnds.LocalRest();
        if (!WriteReceivedData(rest.constData(), rest.size()))
            NoteTransferFault(QStringLiteral("550 Error writing local file: ") + FLocalStream->errorString());
    }
    FinishLocalStream();
    FXfer.FileReceived = true;
    FXfer.Error = error;
    if (!error)
        CheckDownloadSize();
    Next3GetAsync();
}

void TCustomFtpCli::CheckDownloadSize()
{
    // Sizes count bytes as they travel: type A converts line ends, MODE Z compresses.
    if (!FBinary || ModeZActive() || FGetCommand != QLatin1String("RETR"))
        return;
    // The 150 reply's "(N bytes)" is the whole file or what is left of it after REST.
    if (FXfer.AnnouncedSize >= 0 && FByteCount < FXfer.AnnouncedSize && FByteCount + FResumeAt < FXfer.AnnouncedSize) {
        NoteTransferFault(
            QStringLiteral("426 Data connection closed after %1 of %2 bytes").arg(FByteCount).arg(FXfer.AnnouncedSize));
        return;
    }
    if (FExpectedSize >= 0 && FResumeAt + FByteCount != FExpectedSize) {
        if (FXfer.Fault.isEmpty())
            FXfer.CountBesideExpected = FResumeAt + FByteCount;
        NoteTransferFault(QStringLiteral("426 Received %1 bytes, the file has %2").arg(FResumeAt + FByteCount).arg(FExpectedSize));
    }
}

void TCustomFtpCli::Next3GetAsync()
{
    WriteDebugLine(QStringLiteral("! Next3GetAsync"));
    if (!FXfer.ServerSaidDone || !FXfer.FileReceived)
        return;
    ReportTransferStats();
    FResumeAt = 0;
    EndTransfer();
}

// ---------------------------------------------------------------------------------------------
// Uploads

void TCustomFtpCli::StartUploadCommand()
{
    WriteDebugLine(QStringLiteral("Start command, Req=Put/Append - ") + FLocalFileName);
    if (!FConnected) {
        RaiseEngineError(QStringLiteral("STOR/APPE: not connected"));
        return;
    }
    if (!IsReadyForRequest())
        return;
    if (!FStreamFlag && FLocalFileName.isEmpty()) {
        RaiseEngineError(QStringLiteral("LocalFileName empty"));
        return;
    }
    FRequestType = FAppendFlag ? ftpAppendAsync : ftpPutAsync;
    FRequestDoneFlag = false;
    FRequestResult = 0;
    FErrorMessage.clear();
    StartTransfer();
    bool cancel = false;
    if (OnReadyToTransmit)
        OnReadyToTransmit(this, cancel);
    if (cancel) {
        FErrorMessage = QStringLiteral("426 Transmit cancelled by application");
        FStatusCode = FRequestResult = 426;
        TriggerDisplay(QStringLiteral("! ") + FErrorMessage);
        FinishRequest(426);
        return;
    }
    FDataSocket->OnSessionAvailable = [this](TWSocket *, int) { DataSessionAvailable(true); };

    FinishLocalStream();
    // A text file leaves with the network's line ends.
    FXfer.Text = !FBinary && !ModeZActive();
    if (!FStreamFlag) {
        auto file = std::make_unique<QFile>(FLocalFileName);
        if (!file->open(QIODevice::ReadOnly)) {
            const QString text =
                QStringLiteral("Unable to open local file ") + FLocalFileName + QStringLiteral(": ") + file->errorString();
            FailTransferStart(text, 426);
            TriggerDisplay(QStringLiteral("! ") + FErrorMessage);
            return;
        }
        if (FResumeAt > 0 && (!file->seek(FResumeAt) || file->pos() != FResumeAt || file->size() < FResumeAt)) {
            FailTransferStart(QStringLiteral("Unable to set resume position in local file"), 550);
            return;
        }
        FLocalStream = file.get();
        FOwnedStream = std::move(file);
    }
    qint64 size = FLocalStream->size() - FLocalStream->pos();
    FXfer.SourceSize = size;
    if (ModeZActive()) {
        QString error;
        const qint64 plain = size;
        if (!CompressUpload(size, error)) {
            FinishLocalStream();
            TriggerDisplay(QStringLiteral("! Failed to Compress Stream - ") + error);
            FailTransferStart(QStringLiteral("426 Failed to Compress Stream - ") + error, 426);
            return;
        }
        FXfer.SourceSize = size;
        TriggerDisplay(QStringLiteral("! Upload Size, compressed ") + FtpCompactSize(size) + QStringLiteral(" bytes, Uncompressed ")
                       + FtpCompactBytes(plain));
    } else {
        TriggerDisplay(QStringLiteral("! Upload Size ") + FtpCompactSize(size));
    }

    if (FPassive) {
        QString address;
        quint16 port = 0;
        if (!ReadPasvReply(address, port))
            return;
        PrepareUploadDataSocket(port, address);
        SetEngineState(ftpWaitingResponse);
        try {
            FDataSocket->Connect();
        } catch (const ESocketException &e) {
            FailTransferStart(QStringLiteral("426 ESocketException: ") + e.Message(), 426);
        }
        return;
    }
    SendUploadCommand();
}

void TCustomFtpCli::SendUploadCommand()
{
    SetEngineState(ftpWaitingResponse);
    SetNextStep(FNext, "UploadPreliminaryReply", [this] { UploadPreliminaryReply(); });
    if (FAppendFlag)
        SendCommandLine(QStringLiteral("APPE ") + FHostFileName);
    else if (StoreUnique)
        SendCommandLine(QStringLiteral("STOU"));
    else
        SendCommandLine(QStringLiteral("STOR ") + FHostFileName);
}

void TCustomFtpCli::UploadPreliminaryReply()
{
    ShowLastReply();
    if (FStatusCode == 150 || FStatusCode == 125) {
        FXfer.StorAnswerRcvd = true;
        SetNextStep(FNext, "UploadFinalReply", [this] { UploadFinalReply(); });
        if (FXfer.PutSessionOpened)
            PostSendData();
        return;
    }
    RefusedTransferCommand();
}

void TCustomFtpCli::UploadFinalReply()
{
    ShowLastReply();
    if (FStatusCode == 226 || FStatusCode == 250) {
        FXfer.ServerSaidDone = true;
        Next3PutAsync();
        return;
    }
    PreferTransferFault();
    NoteErrorMessage();
    TriggerDisplay(QStringLiteral("! STOR Failed"));
    FRequestResult = FStatusCode;
    FinishRequest(FStatusCode);
}

void TCustomFtpCli::PostSendData()
{
    if (FXfer.SendPosted || FXfer.DataSocketSentFlag)
        return;
    FXfer.SendPosted = true;
    QPointer<TCustomFtpCli> self(this);
    QMetaObject::invokeMethod(
        this, [self] {
            if (!self || self->FRequestDoneFlag)
                return;
            self->FXfer.SendPosted = false;
            self->FStartTime = NowMsecs();
            self->FDurationMsecs = 0;
            if (!self->FXfer.DataSocketSentFlag)
                self->DataSocketPutDataSent(0);
        },
        Qt::QueuedConnection);
}

void TCustomFtpCli::DataSocketPutDataSent(int error)
{
    if ((!FLocalStream && !FZlibUploadFromFile) || FXfer.EofFlag || FRequestDoneFlag)
        return;
    if (error) {
        TriggerDisplay(QStringLiteral("! Error sending data - ") + WSocketErrorText(error, FSocketErrs));
        NoteTransferFault(QStringLiteral("426 Error sending data - ") + WSocketErrorText(error, FSocketErrs));
        FDataSocket->Abort();
        return;
    }
    if (!FXfer.StorAnswerRcvd || !FXfer.PutSessionOpened)
        return;
    FXfer.DataSocketSentFlag = true;
    const auto uploadSource = [this]() -> QIODevice * {
        if (FZlibUploadFromFile)
            return FZlibFile ? &FZlibFile->File() : nullptr;
        return FLocalStream;
    };
    QIODevice &source = *uploadSource();
    char *buffer = TransferBuffer(FTransferBuffer);
    // Keep the system's buffer full: several blocks while it takes them at once.
    for (int blocks = 0; blocks < UploadBlocksPerWakeUp && FDataSocket->BufferedByteCount() == 0; ++blocks) {
        const qint64 count = source.read(buffer, TransferBufferSize);
        WriteDebugLine(QStringLiteral("DataSocketPutDataSent ") + QString::number(count));
        if (count < 0) {
            const QString text = QStringLiteral("Error reading file ") + source.errorString();
            TriggerDisplay(QStringLiteral("! ") + text);
            NoteTransferFault(QStringLiteral("426 ") + text);
            // A reset, so that the server does not keep a short file as a complete one.
            FDataSocket->Abort();
            return;
        }
        if (count == 0) {
            EndUploadSource(source);
            return;
        }
        FByteCount += count;
        const QByteArray text = FXfer.Text ? TFtpLineEnds::ToNetwork(buffer, count) : QByteArray();
        const qint64 sent = FXfer.Text ? FDataSocket->Send(text.constData(), text.size()) : FDataSocket->Send(buffer, count);
        if (sent < 0)
            return; // the close reports the failure
        // Once per block that went to the socket, so the last one counts the whole file.
        if (!ReportProgress())
            return;
        // The report lets messages run (a worker pumps its queue): this transfer may have ended
        // and freed its file meanwhile, or another one begun.
        if (FRequestDoneFlag || FXfer.EofFlag || uploadSource() != &source)
            return;
        if (FDataSocket->BufferedByteCount() > 0 && !source.isSequential() && source.atEnd()) {
            EndUploadSource(source);
            return;
        }
    }
}

void TCustomFtpCli::EndUploadSource(const QIODevice &source)
{
    // A file cut while it was sent: what the server got is no copy of it.
    if (!source.isSequential() && FByteCount < FXfer.SourceSize) {
        const QString text =
            QStringLiteral("426 The local file ended after %1 of its %2 bytes").arg(FByteCount).arg(FXfer.SourceSize);
        TriggerDisplay(QStringLiteral("! ") + text);
        NoteTransferFault(text);
        // A reset, so that the server does not keep a short file as a complete one.
        FDataSocket->Abort();
        return;
    }
    StartCloseDown();
}

void TCustomFtpCli::StartCloseDown()
{
    // The send direction closes once the buffer has gone.
    FXfer.EofFlag = true;
    FDataSocket->ShutDown(1);
    FXfer.CloseDownLeft = FDataSocket->UndeliveredByteCount();
    ScheduleCloseDownCheck();
}

void TCustomFtpCli::ScheduleCloseDownCheck()
{
    QPointer<TCustomFtpCli> self(this);
    const quint64 transfer = FTransferSerial;
    QTimer::singleShot(std::chrono::seconds(FCloseEndSecs), this, [self, transfer] {
        if (self && self->FTransferSerial == transfer && !self->FRequestDoneFlag && !self->FXfer.FileSent)
            self->CheckCloseDown();
    });
}

void TCustomFtpCli::CheckCloseDown()
{
    // The close-down lasts as long as the server keeps taking bytes; once they have all reached
    // it, its reply ends the transfer.
    const qint64 left = FDataSocket->UndeliveredByteCount();
    if (left == 0)
        return;
    if (left < FXfer.CloseDownLeft) {
        FXfer.CloseDownLeft = left;
        ScheduleCloseDownCheck();
        return;
    }
    const QString text = QStringLiteral("426 Upload close-down timed out, %1 bytes not taken by the server").arg(left);
    TriggerDisplay(QStringLiteral("! ") + text);
    NoteTransferFault(text);
    ReleaseDataSocket();
    FDataSocket->Abort();
    ReportTransferStats();
    FResumeAt = 0;
    EndTransfer();
}

void TCustomFtpCli::UploadClosed(int error)
{
    WriteDebugLine(QStringLiteral("! Data Session closed"));
    FinishLocalStream();
    FXfer.FileSent = true;
    FXfer.Error = error;
    if (!error && !FXfer.EofFlag)
        NoteTransferFault(QStringLiteral("426 Data connection closed before the end of the file"));
    Next3PutAsync();
}

void TCustomFtpCli::Next3PutAsync()
{
    WriteDebugLine(QStringLiteral("! Next3PutAsync"));
    if (!FXfer.ServerSaidDone || !FXfer.FileSent)
        return;
    ReportTransferStats();
    FResumeAt = 0;
    EndTransfer();
}
